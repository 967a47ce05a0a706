#!/usr/bin/env python3
"""Writes the invented demo data set that the local stand-in server serves.

Every club, player, coach, referee and competition here is made up.  The
output is deterministic: a fixed seed plus per-object seeds, so running the
script twice gives byte-identical files.  Run it from anywhere:

    python3 demo/generate.py

It deletes and recreates demo/data/ first, so no stale files survive.
"""

import datetime as dt
import json
import random
import shutil
import sys
import unicodedata
from pathlib import Path

SEED = 20231111
HERE = Path(__file__).resolve().parent
DATA = HERE / "data"

CREST_BASE = "https://crests.example"

# Collected while generating; printed at the end so DATA.md can be checked.
NOTES = []


def note(text):
    NOTES.append(text)


def rng_for(*parts):
    """A private random stream per object, so adding one club or season
    does not reshuffle everything generated after it."""
    return random.Random(":".join(str(p) for p in (SEED,) + parts))


# ---------------------------------------------------------------------------
# Writing documents

def request_to_file(request):
    """Same mapping the stand-in server uses: path without its final '/',
    then '/' + query if there is one, then '.json'."""
    path, _, query = request.partition("?")
    if path.endswith("/"):
        path = path[:-1]
    if query:
        path += "/" + query
    return path + ".json"


WRITTEN = []


def write(request, doc):
    rel = request_to_file(request)
    target = DATA / rel
    target.parent.mkdir(parents=True, exist_ok=True)
    with open(target, "w", encoding="utf-8", newline="\n") as fh:
        json.dump(doc, fh, ensure_ascii=False, separators=(",", ":"))
        fh.write("\n")
    WRITTEN.append(rel)


# ---------------------------------------------------------------------------
# Time helpers.  Kick-offs are planned in local time and stored in UTC, so
# the UTC clock time moves by an hour across the daylight-saving changes
# (last Sunday of March and of October, at 01:00 UTC).

def last_sunday(year, month):
    d = dt.date(year, month + 1, 1) - dt.timedelta(days=1) if month < 12 \
        else dt.date(year, 12, 31)
    while d.weekday() != 6:
        d -= dt.timedelta(days=1)
    return d


def summer_time(utc):
    start = dt.datetime.combine(last_sunday(utc.year, 3), dt.time(1, 0))
    end = dt.datetime.combine(last_sunday(utc.year, 10), dt.time(1, 0))
    return start <= utc < end


def local_to_utc(day, hhmm, base_offset):
    """base_offset: 0 for Examplia (like GMT), 1 for the continent."""
    h, m = map(int, hhmm.split(":"))
    naive = dt.datetime.combine(day, dt.time(h, m))
    guess = naive - dt.timedelta(hours=base_offset)
    if summer_time(guess - dt.timedelta(hours=1)):
        return guess - dt.timedelta(hours=1)
    return guess


def iso(ts):
    return ts.strftime("%Y-%m-%dT%H:%M:%SZ")


def d(s):
    return dt.date.fromisoformat(s)


# ---------------------------------------------------------------------------
# Areas

def area(aid, name, code, flag=True):
    return {"id": aid, "name": name, "code": code,
            "flag": f"{CREST_BASE}/areas/{code}.svg" if flag else None}


AREAS = {
    "EXA": area(2072, "Examplia", "EXA"),
    # The continental area has no flag of its own.
    "EXC": area(2077, "Examplia Continent", "EXC", flag=False),
    "NDM": area(2073, "Nordmark", "NDM"),
    "SUR": area(2074, "Sureña", "SUR"),
    "GAL": area(2075, "Galvany", "GAL"),
    "HES": area(2076, "Hestria", "HES"),
    "CRV": area(2078, "Corvania", "CRV"),
    "DLM": area(2079, "Dalmoria", "DLM"),
    "BRL": area(2080, "Brelland", "BRL"),
}

# Language of addresses and of people's names, by area code / nationality.
AREA_LANG = {"EXA": "en", "EXC": "en", "NDM": "no", "SUR": "es", "GAL": "de",
             "HES": "fr", "CRV": "it", "DLM": "sl", "BRL": "nl"}

NATIONALITY_LANG = {
    "Examplia": "en", "Nordmark": "no", "Sureña": "es", "Galvany": "de",
    "Hestria": "fr", "Corvania": "it", "Dalmoria": "sl", "Brelland": "nl",
    "Norway": "no", "Denmark": "no", "Spain": "es", "Germany": "de",
    "France": "fr", "Italy": "it", "Netherlands": "nl", "Brazil": "pt",
    "Portugal": "pt", "Nigeria": "wa", "Ghana": "wa", "Senegal": "wa",
    "Japan": "ja",
}
FOREIGN_NATIONALITIES = [
    "Nordmark", "Sureña", "Galvany", "Hestria", "Corvania", "Dalmoria",
    "Brelland", "Norway", "Spain", "France", "Germany", "Brazil", "Portugal",
    "Nigeria", "Ghana", "Senegal", "Japan", "Denmark", "Netherlands",
    "Examplia",
]

# ---------------------------------------------------------------------------
# Invented people names.  First names are common ones; surnames are picked
# to be unusual so random pairs do not land on anyone well known.

FIRST = {
    "en": ["Oliver", "Harry", "Jack", "Callum", "Reece", "Toby", "Ewan", "Owen",
           "Declan", "Rhys", "Liam", "Kieran", "Aaron", "Connor", "Joel",
           "Ryan", "Scott", "Dale", "Nathan", "Tom", "Ben", "Luke", "Adam",
           "Marcus", "Alfie", "Archie", "Finley", "Jamie", "Lewis", "Ross",
           "Ellis", "Mason"],
    "no": ["Sindre", "Håkon", "Eirik", "Sjur", "Torbjørn", "Øyvind", "Jørgen",
           "Åsmund", "Kjetil", "Magnus", "Sondre", "Bjørn", "Lasse", "Mads",
           "Rasmus", "Trygve", "Espen", "Halvard"],
    "es": ["Íñigo", "Álvaro", "Joaquín", "Rubén", "Sergio", "Andrés",
           "Julián", "Tomás", "Adrián", "Iván", "Raúl", "Néstor", "Ramón",
           "Mateo", "Óscar", "Unai", "Gonzalo", "Fermín"],
    "de": ["Lukas", "Jonas", "Felix", "Niklas", "Tobias", "Moritz", "Jörg",
           "Jürgen", "Maximilian", "Till", "Florian", "Björn", "Sören",
           "Malte", "Jannik", "Henrik"],
    "fr": ["Théo", "Mathéo", "Loïc", "Clément", "Jérôme", "Benoît", "Rémi",
           "Gaël", "Anaël", "Étienne", "Hugo", "Killian", "Noé", "Aurélien",
           "Maël", "Titouan"],
    "it": ["Lorenzo", "Matteo", "Niccolò", "Gianluca", "Davide", "Tommaso",
           "Edoardo", "Federico", "Simone", "Riccardo", "Leonardo", "Elia",
           "Pietro", "Samuele"],
    "sl": ["Luka", "Marko", "Ivan", "Matej", "Dominik", "Filip", "Nikola",
           "Petar", "Jakub", "Tomáš", "Ondřej", "Vedran", "Dario", "Žan"],
    "nl": ["Joris", "Sven", "Daan", "Thijs", "Bram", "Stijn", "Jelle", "Ruud",
           "Wout", "Sem", "Niels", "Gijs"],
    "pt": ["João", "Gonçalo", "Thiago", "Vinícius", "Caio", "Rafael", "Lucas",
           "Tomé", "Rodrigo", "Leandro", "Diogo"],
    "wa": ["Chidi", "Emeka", "Kwame", "Kofi", "Ousmane", "Mamadou", "Yaw",
           "Tunde", "Femi", "Kojo", "Abdoulaye", "Ebuka"],
    "ja": ["Haruto", "Sota", "Riku", "Yuto", "Kaito", "Ren", "Daiki",
           "Shun"],
}

LAST = {
    "en": ["Ashdown", "Brindle", "Carrow", "Dunmore", "Fairbrook", "Gadsby",
           "Hollis", "Inchley", "Jessop", "Kettley", "Langridge", "Mabberley",
           "Netherton", "Orrell", "Pennock", "Quarrie", "Selwood", "Tranter",
           "Upcott", "Venning", "Wadlow", "Yeardley", "Thackwray", "Bramall",
           "Chilcott", "Dewsnap", "Everitt", "Fothergill", "Gorrod",
           "Hebblethwaite", "Ibbotson", "Jowett", "Kimberlin", "Loxley",
           "Mawdsley", "Nuttall", "Ormerod", "Pickersgill", "Rudge",
           "Scargill", "Tunnicliffe", "Waddilove"],
    "no": ["Strømsvik", "Haugland", "Bråten", "Øvrebø", "Kvålsvik",
           "Fjeldstad", "Sæther", "Tveitå", "Nygård", "Solbakk", "Dahlhaug",
           "Vindenes", "Løvlie", "Grønnevik", "Hægeland", "Rønneberg",
           "Aasheim", "Skjærvø"],
    "es": ["Peñalver", "Ibáñez", "Ordóñez", "Valcárcel", "Montaño", "Urquijo",
           "Beltrán", "Cisneros", "Zubiaurre", "Lasheras", "Moncayo",
           "Villalón", "Carbajosa", "Echeverría", "Galdós", "Arriazu",
           "Quiñones", "Salcedo"],
    "de": ["Müllerhoff", "Brückner", "Kößler", "Grünberg", "Hölzl",
           "Weißbach", "Dörfler", "Krämer", "Lüttgens", "Schönau", "Pfäffle",
           "Vögele", "Rößler", "Tiedemann", "Overkamp", "Sieverding"],
    "fr": ["Lefébure", "Duchêne", "Bérenger", "Vasseur", "Ménard", "Garnier",
           "Poiré", "Aubrac", "Fauvel", "Lagardère", "Tessier", "Bréhault",
           "Chevrier", "Marchadier", "Quéré", "Rouxel"],
    "it": ["Baldacci", "Castellini", "Ferraù", "Galeotti", "Manzolini",
           "Pellegatti", "Roncaglia", "Santangelo", "Tagliaferri",
           "Zanardelli", "Bertolè", "Cavazzuti", "Orlandini", "Sgarbossa"],
    "sl": ["Brajković", "Horvatić", "Šimunec", "Petrušić", "Žagar",
           "Mlinarić", "Vukadin", "Dvořáček", "Hrubeš", "Kolařík", "Zdravčić",
           "Bešlić", "Ropret", "Čuček"],
    "nl": ["van der Kolk", "Hoogendijk", "de Wijs", "Brinkers", "Veldhoven",
           "ter Haar", "Oosterveld", "Wijnbergen", "Kuipers-Dam", "Rietveldt",
           "van Aalst", "Smeding"],
    "pt": ["Albuquerque", "Magalhães", "Peixoto", "Brandão", "Esteves",
           "Sobral", "Tavares", "Quintela", "Veríssimo", "Assunção",
           "Carapeto"],
    "wa": ["Adekanmi", "Oyelaran", "Ezenwafor", "Owusu-Darko",
           "Fofanah-Bello", "Amankwaa", "Thiombiane", "Nwaokafor",
           "Asiedu-Mensa", "Oduwole", "Sagnane"],
    "ja": ["Takamine", "Furuhata", "Kagemura", "Hoshimura", "Ishizaki",
           "Morozumi", "Tsukamura", "Yanagiya"],
}


def person_name(rng, nationality):
    lang = NATIONALITY_LANG.get(nationality, "en")
    return rng.choice(FIRST[lang]), rng.choice(LAST[lang])


def birth_date(rng, season_year, min_age, max_age):
    year = season_year - rng.randint(min_age, max_age)
    return f"{year:04d}-{rng.randint(1, 12):02d}-{rng.randint(1, 28):02d}"


# ---------------------------------------------------------------------------
# Clubs
#
# (id, name, shortName, tla, areaCode, founded, clubColors, venue, strength)
# Strength only drives the random scores.

PEL_CLUBS = [
    (57, "Northfield United FC", "Northfield Utd", "NFU", "EXA", 1889, "Red / White", "Northfield Park", 1.50),
    (58, "Eldermoor City FC", "Eldermoor", "ELD", "EXA", 1894, "Sky Blue / White", "Eldermoor Stadium", 1.55),
    (61, "Brackenholt Rovers FC", "Brackenholt", "BRK", "EXA", 1905, "Royal Blue / White", "Holt Lane", 1.20),
    (62, "Quillbridge Athletic FC", "Quillbridge", "QUI", "EXA", 1883, "Claret / Sky Blue", "The Quill Ground", 1.00),
    (63, "Saltmere Town FC", "Saltmere", "SAL", "EXA", 1899, "Tangerine / Black", "Harbour Road", 0.85),
    (64, "Ravenscroft Albion FC", "Ravenscroft", "RAV", "EXA", 1878, "Black / White", "Ravenscroft Road", 1.30),
    (65, "Kestrel Vale FC", "Kestrel Vale", "KES", "EXA", 1920, "Green / Gold", "Kestrel Meadow", 0.95),
    (66, "Thistlewick Wanderers FC", "Thistlewick", "THI", "EXA", 1877, "Old Gold / Black", "Wick Lane", 0.90),
    (67, "Gullhaven FC", "Gullhaven", "GUL", "EXA", 1902, "Navy / White", "Gullhaven Quay", 0.80),
    (68, "Ironmoor Forge FC", "Ironmoor", "IRO", "EXA", 1912, "Maroon / Grey", "The Forge", 0.90),
    (71, "Westbeck Athletic FC", "Westbeck", "WBK", "EXA", 1896, "Amber / Black", "Beckside", 0.85),
    (73, "Ambermouth FC", "Ambermouth", "AMB", "EXA", 1888, "Red / Black", "Ambermouth Arena", 1.00),
    (74, "Fernlow Park FC", "Fernlow", "FER", "EXA", 1910, "Lime / Navy", "Fernlow Park", 0.80),
    (76, "Oakhollow Town FC", "Oakhollow", "OAK", "EXA", 1901, "White / Navy", "Hollow Road", 0.75),
    (102, "Halcyon Bay FC", "Halcyon Bay", "HAL", "EXA", 1926, "Teal / White", "Bayfront Stadium", 1.05),
    (118, "Merrowfield Town FC", "Merrowfield", "MER", "EXA", 1908, "Yellow / Blue", "Merrow Lane", 0.80),
    (124, "Glenharrow FC", "Glenharrow", "GLE", "EXA", 1892, "Purple / White", "Glen Park", 0.90),
    (131, "Saint-Émeric FC", "Saint-Émeric", "SEM", "EXA", 1904, "Blue / Yellow", "Émeric Park", 1.10),
    (147, "Hølmby Town FC", "Hølmby", "HOL", "EXA", 1919, "Red / Blue", "Hølmby Ground", 0.85),
    (152, "Foxgrove United FC", "Foxgrove", "FOX", "EXA", 1887, "Blue / White", "Grove Park", 1.15),
]
# Come up from the second division for 2023, replacing the bottom three.
PEL_PROMOTED_2023 = [
    (163, "Dunmarrow Athletic FC", "Dunmarrow", "DUN", "EXA", 1897, "Green / White", "Marrow Road", 0.85),
    (171, "Caskwell City FC", "Caskwell", "CAS", "EXA", 1921, "Orange / Navy", "Caskwell Stadium", 0.90),
    (189, "Wrenford Rovers FC", "Wrenford", "WRE", "EXA", 1893, "Blue / Black", "Wrenford Lane", 0.80),
]

CEC_FOREIGN = [
    (210, "Sølvhavn FK", "Sølvhavn", "SOL", "NDM", 1911, "White / Black", "Sølvhavn Stadion", 1.20),
    (214, "Kråkefjord IL", "Kråkefjord", "KRA", "NDM", 1919, "Yellow / Black", "Fjordparken", 0.90),
    (223, "Trøndvik BK", "Trøndvik", "TRO", "NDM", 1907, "Red / White", "Trøndvik Arena", 1.00),
    (229, "Østerlund FF", "Østerlund", "OST", "NDM", 1925, "Green / White", "Østerlund Idrettspark", 0.85),
    (236, "Bjørkeli SK", "Bjørkeli", "BJO", "NDM", 1932, "Blue / White", "Bjørkeli Stadion", 0.80),
    (301, "Club Atlético Peñascal", "Peñascal", "PEN", "SUR", 1903, "Red / White", "Estadio La Peña", 1.45),
    (305, "CD Villaseñora", "Villaseñora", "VIL", "SUR", 1921, "Yellow / Green", "Estadio Municipal de Villaseñora", 1.00),
    (312, "Deportivo Cañaveral", "Cañaveral", "CNV", "SUR", 1928, "Blue / White", "Campo de Los Juncos", 0.95),
    (318, "Unión Peñarosa", "Peñarosa", "UPR", "SUR", 1914, "Pink / Black", "Estadio Rosaleda Alta", 1.10),
    (324, "Atlético Bellavía", "Bellavía", "ABV", "SUR", 1931, "Sky Blue / Navy", "Nuevo Bellavía", 0.90),
    (401, "FC Mühlenbruck", "Mühlenbruck", "MUE", "GAL", 1900, "Red / White", "Mühlenpark", 1.40),
    (407, "SV Kälberstein", "Kälberstein", "KAE", "GAL", 1909, "Green / White", "Steinbruch-Arena", 0.95),
    (415, "TSV Lindenmühl", "Lindenmühl", "LIN", "GAL", 1896, "Blue / Yellow", "Lindenstadion", 1.00),
    (422, "Blau-Weiß Ottersee", "Ottersee", "OTT", "GAL", 1919, "Blue / White", "Seeufer-Stadion", 0.85),
    (501, "Olympique Vérancourt", "Vérancourt", "VER", "HES", 1899, "Sky Blue / White", "Stade de la Côte", 1.25),
    (508, "AS Saint-Lézin", "Saint-Lézin", "ASL", "HES", 1933, "Green / White", "Stade Lézinois", 0.95),
    (513, "Racing Club Montéclair", "Montéclair", "RCM", "HES", 1906, "Blue / Red", "Parc de Montéclair", 1.10),
    (519, "Stade Brévanne", "Brévanne", "STB", "HES", 1911, "Red / Black", "Stade des Écluses", 0.85),
    (601, "AC Roccavento", "Roccavento", "ACR", "CRV", 1899, "Red / Black", "Stadio della Rocca", 1.35),
    (606, "Virtus Castelmarone", "Castelmarone", "VCM", "CRV", 1910, "Black / White", "Stadio Comunale Castelmarone", 1.15),
    (611, "US Valdimonte", "Valdimonte", "USV", "CRV", 1927, "Yellow / Red", "Stadio del Monte", 0.90),
    (617, "Sporting Fioravera", "Fioravera", "SFI", "CRV", 1926, "Violet / White", "Arena dei Fiori", 0.95),
    (701, "NK Brajkovo", "Brajkovo", "NKB", "DLM", 1911, "Blue / White", "Stadion Brajkovo", 1.00),
    (706, "FK Željeznik", "Željeznik", "ZEL", "DLM", 1945, "Red / Blue", "Gradski stadion Željeznik", 0.90),
    (712, "Dinamo Vrhovec", "Vrhovec", "DVR", "DLM", 1948, "Blue / Black", "Stadion pod Vrhom", 0.95),
    (801, "SC Veldhaven", "Veldhaven", "SCV", "BRL", 1908, "Red / White", "Havenpark", 1.05),
    (807, "FC Dorrestein", "Dorrestein", "DOR", "BRL", 1910, "Green / Yellow", "De Steenberg", 0.90),
]

ESD_CLUBS = [
    (1044, "Ashcombe Wanderers FC", "Ashcombe", "ASH", "EXA", 1895, "Blue / White", "Combe Lane", 1.05),
    (1055, "Brindlewood Town FC", "Brindlewood", "BRW", "EXA", 1903, "Red / White", "Brindlewood Park", 0.95),
    (1068, "Cragside Athletic FC", "Cragside", "CRA", "EXA", 1910, "Blue/Gold", "The Crag", 1.00),
    (1072, "Dovecote United FC", "Dovecote", "DOV", "EXA", 1922, "White / Black", "Dovecote Road", 0.90),
    (1076, "Farrowby City FC", "Farrowby", "FAR", "EXA", 1899, "Claret / Amber", "Farrowby Stadium", 1.10),
    (1081, "Gorsemoor FC", "Gorsemoor", "GOR", "EXA", 1885, "Yellow / Green", "Gorse Park", 1.15),
    (1093, "Hollinsby Rangers FC", "Hollinsby", "HOR", "EXA", 1891, "Navy / Red", "Hollinsby Lane", 0.85),
    (1102, "Kilnsworth Town FC", "Kilnsworth", "KIL", "EXA", 1907, "Black / Amber", "The Kilns", 0.95),
    (1117, "Lanthorn United FC", "Lanthorn", "LAN", "EXA", 1919, "Orange / White", "Lanthorn Green", 0.90),
    (1130, "Mossbeck Rovers FC", "Mossbeck", "MOS", "EXA", 1898, "Green / Black", "Mossbeck Meadow", 1.00),
    (1145, "Brønholt Athletic FC", "Brønholt", "BRO", "EXA", 1913, "Maroon / Sky Blue", "Brønholt Ground", 0.85),
    (1160, "Saint-Aurèle FC", "Saint-Aurèle", "SAU", "EXA", 1924, "Purple / Gold", "Stade Aurèle", 0.95),
]

# Clubs and national teams that only ever appear as season winners.
WINNER_ONLY = [
    (9057, "Northfield United WFC", "Northfield Utd W", "NFW", "EXA", 1971, "Red / White", "Northfield Lane", 1.0),
    (9102, "Halcyon Bay WFC", "Halcyon Bay W", "HBW", "EXA", 1989, "Teal / White", "Bayside Ground", 1.0),
    (7704, "Sureña", "Sureña", "SUR", "SUR", 1913, "Red / Yellow", None, 1.0),
    (7706, "Hestria", "Hestria", "HES", "HES", 1919, "Blue / White", None, 1.0),
    (7701, "Nordmark", "Nordmark", "NDM", "NDM", 1902, "Red / White / Blue", None, 1.0),
]

CLUBS = {}
for row in PEL_CLUBS + PEL_PROMOTED_2023 + CEC_FOREIGN + ESD_CLUBS + WINNER_ONLY:
    cid, name, short, tla, acode, founded, colors, venue, strength = row
    assert cid not in CLUBS, cid
    CLUBS[cid] = {"id": cid, "name": name, "shortName": short, "tla": tla,
                  "areaCode": acode, "founded": founded, "clubColors": colors,
                  "venue": venue, "strength": strength}
ESD_IDS = {c[0] for c in ESD_CLUBS}
_tlas = [c["tla"] for c in CLUBS.values() if c["id"] < 7000]
assert len(_tlas) == len(set(_tlas)), "duplicate TLA"


def ascii_slug(text):
    text = (text.replace("ø", "o").replace("Ø", "O").replace("æ", "ae")
            .replace("ß", "ss").replace("œ", "oe").replace("Ž", "Z"))
    text = unicodedata.normalize("NFKD", text)
    return "".join(ch for ch in text.lower() if ch.isascii() and ch.isalnum())


STREETS = {
    "en": ["Station Road", "Mill Lane", "Church Street", "Harbour Road",
           "Park Avenue", "Victoria Terrace", "Chapel Row", "Bridge Street"],
    "no": ["Stadionveien", "Havnegata", "Kirkebakken", "Idrettsveien"],
    "es": ["Calle del Estadio", "Avenida de los Olivos", "Calle Mayor",
           "Paseo del Río"],
    "de": ["Stadionstraße", "Am Sportpark", "Mühlenweg", "Seestraße"],
    "fr": ["rue du Stade", "avenue des Tilleuls", "rue des Peupliers",
           "boulevard du Port"],
    "it": ["Via dello Stadio", "Viale dei Pini", "Via del Porto",
           "Piazza Garibaldi"],
    "sl": ["Stadionska ulica", "Sportska cesta", "Obala"],
    "nl": ["Stadionweg", "Sportlaan", "Havenkade"],
}


def club_address(club):
    rng = rng_for("address", club["id"])
    lang = AREA_LANG[club["areaCode"]]
    # The short name is the town, minus any "Utd" / women's "W" suffix.
    town = club["shortName"]
    for suffix in (" Utd W", " Utd", " W"):
        if town.endswith(suffix):
            town = town[:-len(suffix)]
            break
    street = rng.choice(STREETS[lang])
    num = rng.randint(1, 180)
    if lang == "en":
        letters = "ABDEFGHJLNPQRSTUWXYZ"
        pc = (f"{club['tla'][:2]}{rng.randint(1, 19)} "
              f"{rng.randint(1, 9)}{rng.choice(letters)}{rng.choice(letters)}")
        return f"{num} {street} {town} {pc}"
    if lang == "fr":
        return f"{num} {street} {rng.randint(10000, 95999)} {town}"
    if lang in ("it", "es"):
        return f"{street} {num}, {rng.randint(10000, 59999)} {town}"
    return f"{street} {num}, {rng.randint(1000, 9999)} {town}"


def team_ref(cid):
    """The short team object used in tables and matches."""
    c = CLUBS[cid]
    return {"id": cid, "name": c["name"], "shortName": c["shortName"],
            "tla": c["tla"], "crest": f"{CREST_BASE}/teams/{cid}.png"}


NULL_TEAM = {"id": None, "name": None, "shortName": None, "tla": None,
             "crest": None}


def team_full(cid, last_updated):
    """The team object used as a season winner."""
    c = CLUBS[cid]
    return {"id": cid, "name": c["name"], "shortName": c["shortName"],
            "tla": c["tla"], "crest": f"{CREST_BASE}/teams/{cid}.png",
            "address": club_address(c),
            "website": f"https://www.{ascii_slug(c['name'])}.example",
            "founded": c["founded"], "clubColors": c["clubColors"],
            "venue": c["venue"], "lastUpdated": last_updated}


# ---------------------------------------------------------------------------
# Competitions and seasons

def season(sid, start, end, matchday, winner=None):
    return {"id": sid, "startDate": start, "endDate": end,
            "currentMatchday": matchday, "winner": winner}


def comp_ref(comp):
    return {"id": comp["id"], "name": comp["name"], "code": comp["code"],
            "type": comp["type"], "emblem": comp["emblem"]}


def make_comp(cid, name, code, acode, ctype, plan, last_updated):
    comp = {"id": cid, "name": name, "code": code, "area": AREAS[acode],
            "type": ctype, "emblem": f"{CREST_BASE}/competitions/{code}.png",
            "lastUpdated": last_updated, "current": None, "seasons": []}
    if plan is not None:
        comp["plan"] = plan
    return comp


WIN_STAMP = "2023-06-01T09:00:00Z"

PEL = make_comp(2021, "Premier Example League", "PEL", "EXA", "LEAGUE",
                "TIER_ONE", "2023-11-11T18:04:31Z")
CEC = make_comp(2001, "Continental Example Cup", "CEC", "EXC", "CUP",
                "TIER_ONE", "2023-12-18T13:20:44Z")
ESD = make_comp(2016, "Examplia Second Division", "ESD", "EXA", "LEAGUE",
                None, "2024-08-31T17:45:02Z")
FTR = make_comp(2099, "Founders Trophy", "FTR", "EXA", "CUP", "TIER_FOUR",
                "2024-01-02T10:00:00Z")
EWL = make_comp(2030, "Examplia Women's League", "EWL", "EXA", "LEAGUE",
                "TIER_THREE", "2023-11-06T07:30:18Z")
NPD = make_comp(2013, "Nordmark Premier Division", "NPD", "NDM", "LEAGUE",
                "TIER_TWO", "2023-11-06T07:31:02Z")
LSU = make_comp(2014, "Liga Sureña", "LSU", "SUR", "LEAGUE", "TIER_ONE",
                "2023-11-13T08:12:55Z")
CNC = make_comp(2018, "Continental Nations Cup", "CNC", "EXC", "CUP",
                "TIER_ONE", "2023-12-02T19:00:00Z")


# ---------------------------------------------------------------------------
# Scores and tables

def poisson(rng, lam):
    limit, k, p = pow(2.718281828459045, -lam), 0, 1.0
    while True:
        p *= rng.random()
        if p <= limit:
            return k
        k += 1


def random_result(rng, home, away):
    sh, sa = CLUBS[home]["strength"], CLUBS[away]["strength"]
    hg = min(poisson(rng, 1.40 * sh / sa), 7)
    ag = min(poisson(rng, 1.10 * sa / sh), 7)
    # Each goal falls before the break with a little under even odds, so
    # half-time never exceeds full-time.
    hh = sum(1 for _ in range(hg) if rng.random() < 0.44)
    ha = sum(1 for _ in range(ag) if rng.random() < 0.44)
    return hg, ag, hh, ha


def winner_of(hg, ag):
    if hg > ag:
        return "HOME_TEAM"
    if hg < ag:
        return "AWAY_TEAM"
    return "DRAW"


def build_table(team_ids, results, kind, with_form=True):
    """results: (utc, home, away, hg, ag) of counted matches.  Ordered by
    points, goal difference, goals for, then name."""
    st = {t: {"p": 0, "w": 0, "d": 0, "l": 0, "gf": 0, "ga": 0, "seq": []}
          for t in team_ids}

    def add(t, gf, ga):
        s = st[t]
        s["p"] += 1
        s["gf"] += gf
        s["ga"] += ga
        if gf > ga:
            s["w"] += 1
            s["seq"].append("W")
        elif gf == ga:
            s["d"] += 1
            s["seq"].append("D")
        else:
            s["l"] += 1
            s["seq"].append("L")

    for _, h, a, hg, ag in sorted(results):
        if kind in ("TOTAL", "HOME") and h in st:
            add(h, hg, ag)
        if kind in ("TOTAL", "AWAY") and a in st:
            add(a, ag, hg)

    def key(t):
        s = st[t]
        pts = 3 * s["w"] + s["d"]
        return (-pts, -(s["gf"] - s["ga"]), -s["gf"], CLUBS[t]["name"])

    rows = []
    for pos, t in enumerate(sorted(team_ids, key=key), start=1):
        s = st[t]
        # Form: the last five results, oldest first, most recent last.
        form = ",".join(s["seq"][-5:]) if (with_form and s["seq"]) else None
        rows.append({"position": pos, "team": team_ref(t),
                     "playedGames": s["p"], "form": form, "won": s["w"],
                     "draw": s["d"], "lost": s["l"],
                     "points": 3 * s["w"] + s["d"], "goalsFor": s["gf"],
                     "goalsAgainst": s["ga"],
                     "goalDifference": s["gf"] - s["ga"]})
    return rows


def round_robin(team_ids):
    """Circle method: n-1 rounds of n/2 pairs, home sides alternating."""
    n = len(team_ids)
    arr = list(team_ids)
    rounds = []
    for r in range(n - 1):
        pairs = []
        for i in range(n // 2):
            a, b = arr[i], arr[n - 1 - i]
            flip = (r % 2 == 1) if i == 0 else ((r + i) % 2 == 1)
            pairs.append((b, a) if flip else (a, b))
        rounds.append(pairs)
        arr = [arr[0], arr[-1]] + arr[1:-1]
    return rounds


# ---------------------------------------------------------------------------
# Referees

REF_TYPES = ["REFEREE", "ASSISTANT_REFEREE_N1", "ASSISTANT_REFEREE_N2",
             "FOURTH_OFFICIAL", "VIDEO_ASSISTANT_REFEREE_N1"]


def referee_pool(tag, first_id, nationalities, null_nat):
    rng = rng_for("referees", tag)
    pool, seen = [], set()
    for i, nat in enumerate(nationalities):
        while True:
            first, last = person_name(rng, nat)
            if (first, last) not in seen:
                seen.add((first, last))
                break
        pool.append({"id": first_id + i * 7, "name": f"{first} {last}",
                     "nationality": None if i in null_nat else nat})
    return pool


DOMESTIC_REFS = referee_pool(
    "EXA", 11301,
    ["Examplia"] * 19 + ["Nordmark", "Hestria", "Examplia", "Examplia",
                         "Examplia"],
    null_nat={4, 11, 17, 22})
# A namesake of pool entry 2: same name and nationality, a different person.
NAMESAKE = {"id": 11301 + 24 * 7, "name": DOMESTIC_REFS[2]["name"],
            "nationality": DOMESTIC_REFS[2]["nationality"]}

CONTINENTAL_REFS = referee_pool(
    "EXC", 12401,
    ["Nordmark", "Sureña", "Galvany", "Hestria", "Corvania", "Dalmoria",
     "Brelland", "Examplia", "Norway", "Spain", "France", "Germany",
     "Netherlands", "Portugal", "Nordmark", "Galvany", "Corvania",
     "Hestria"],
    null_nat={6, 13})


def officials(rng, pool, types=REF_TYPES, fixed=None):
    """One referee per role; fixed maps a role index to a given person."""
    fixed = fixed or {}
    fixed_ids = {r["id"] for r in fixed.values()}
    others = rng.sample([r for r in pool if r["id"] not in fixed_ids],
                        len(types) - len(fixed))
    picked = [fixed[i] if i in fixed else others.pop(0)
              for i in range(len(types))]
    return [{"id": r["id"], "name": r["name"], "type": t,
             "nationality": r["nationality"]} for r, t in zip(picked, types)]


def match_doc(comp, season_obj, mid, utc, status, matchday, stage, group,
              last_updated, home, away, score, referees):
    return {"area": comp["area"], "competition": comp_ref(comp),
            "season": season_obj, "id": mid, "utcDate": iso(utc),
            "status": status, "matchday": matchday, "stage": stage,
            "group": group, "lastUpdated": last_updated,
            "homeTeam": home, "awayTeam": away, "score": score,
            "odds": {"msg": "Activate Odds-Package in User-Panel to retrieve odds."},
            "referees": referees}


def score_doc(winner, fh, fa, hh, ha, duration="REGULAR"):
    return {"winner": winner, "duration": duration,
            "fullTime": {"home": fh, "away": fa},
            "halfTime": {"home": hh, "away": ha}}


def empty_score():
    return score_doc(None, None, None, None, None)


def matches_doc(season_year, comp, matches):
    dates = sorted(m["utcDate"][:10] for m in matches)
    played = sum(1 for m in matches if m["status"] in ("FINISHED", "AWARDED"))
    return {"filters": {"season": str(season_year)},
            "resultSet": {"count": len(matches), "first": dates[0],
                          "last": dates[-1], "played": played},
            "competition": comp_ref(comp), "matches": matches}


def standings_doc(season_year, comp, season_obj, entries):
    return {"filters": {"season": str(season_year)}, "area": comp["area"],
            "competition": comp_ref(comp), "season": season_obj,
            "standings": entries}


def standing(stage, typ, group, table):
    return {"stage": stage, "type": typ, "group": group, "table": table}


# ---------------------------------------------------------------------------
# League calendars.  One Saturday per matchday; the weekend spreads from
# Friday evening to Monday evening.  The last matchday is played all at once
# on the Sunday.

# Ten matches: Fri 20:00, Sat 12:30, 3 x 15:00, 17:30, Sun 14:00 x2, 16:30,
# Mon 20:00 (local times; day offsets from the Saturday).
WEEKEND_SLOTS = [(-1, "20:00"), (0, "12:30"), (0, "15:00"), (0, "15:00"),
                 (0, "15:00"), (0, "17:30"), (1, "14:00"), (1, "14:00"),
                 (1, "16:30"), (2, "20:00")]


def saturdays(first, last, skip):
    out, day = [], d(first)
    while day <= d(last):
        if day.isoformat() not in skip:
            out.append(day)
        day += dt.timedelta(days=7)
    return out


def plan_league(rng, team_ids, sats, slots_per_round):
    """Double round robin: returns [(matchday, home, away, utc)] in order."""
    first_half = round_robin(team_ids)
    rounds = first_half + [[(b, a) for a, b in r] for r in first_half]
    assert len(rounds) == len(sats)
    fixtures = []
    for md, (pairs, sat) in enumerate(zip(rounds, sats), start=1):
        pairs = list(pairs)
        rng.shuffle(pairs)
        if md == len(rounds):
            times = [local_to_utc(sat + dt.timedelta(days=1), "16:00", 0)] * len(pairs)
        else:
            slots = slots_per_round(len(pairs))
            times = [local_to_utc(sat + dt.timedelta(days=off), hhmm, 0)
                     for off, hhmm in slots]
        for (h, a), t in zip(pairs, times):
            fixtures.append((md, h, a, t))
    fixtures.sort(key=lambda f: (f[3], f[0]))
    return fixtures


def pel_slots(n):
    assert len(WEEKEND_SLOTS) == n
    return WEEKEND_SLOTS


def stamp_after(rng, utc, minutes=(115, 200)):
    return iso(utc + dt.timedelta(minutes=rng.randint(*minutes),
                                  seconds=rng.randint(0, 59)))


# ---------------------------------------------------------------------------
# Squads and team documents

POSITION_PLAN = ["Goalkeeper"] * 3 + ["Defence"] * 9 + ["Midfield"] * 9 + \
    ["Offence"] * 6


def make_player(rng, club, slot, position, season_year, taken):
    home_nat = AREAS[club["areaCode"]]["name"]
    nat = home_nat if rng.random() < 0.58 else rng.choice(FOREIGN_NATIONALITIES)
    while True:
        first, last = person_name(rng, nat)
        if f"{first} {last}" not in taken:
            break
    taken.add(f"{first} {last}")
    return {"id": 100000 + club["id"] * 100 + slot, "name": f"{first} {last}",
            "position": position,
            "dateOfBirth": birth_date(rng, season_year, 17, 35),
            "nationality": nat}


def base_roster(club, size, year):
    """The club's players for its first filled season, in slot order."""
    rng = rng_for("roster", club["id"])
    plan = list(POSITION_PLAN)
    extra = ["Defence", "Midfield", "Offence", "Midfield", "Defence",
             "Offence", "Goalkeeper", "Midfield"]
    while len(plan) < size:
        plan.append(extra[(len(plan) - len(POSITION_PLAN)) % len(extra)])
    plan = plan[:size]
    order = {"Goalkeeper": 0, "Defence": 1, "Midfield": 2, "Offence": 3}
    plan.sort(key=order.get)
    taken = set()
    return [make_player(rng, club, i, pos, year, taken)
            for i, pos in enumerate(plan)]


def roster_size(cid):
    return rng_for("roster-size", cid).randint(25, 32)


def first_year(cid):
    return 2020 if CLUBS[cid]["id"] in ESD_IDS else 2022


def squad_for(cid, season_year):
    club = CLUBS[cid]
    players = base_roster(club, roster_size(cid), first_year(cid))
    if season_year <= first_year(cid):
        return players
    # Next season: a few leave, a few arrive (new ids from slot 50 up).
    rng = rng_for("transfers", cid, season_year)
    n_in = rng.randint(2, 4)
    leaving = set(rng.sample(range(3, len(players)), rng.randint(2, n_in)))
    kept = [p for i, p in enumerate(players) if i not in leaving]
    taken = {p["name"] for p in kept}
    arrivals = [make_player(rng, club, 50 + k, rng.choice(
        ["Defence", "Midfield", "Offence"]), season_year, taken)
        for k in range(n_in)]
    squad = kept + arrivals
    order = {"Goalkeeper": 0, "Defence": 1, "Midfield": 2, "Offence": 3}
    squad.sort(key=lambda p: (order[p["position"]], p["id"]))
    return squad[:35]


def make_coach(cid, season_year):
    club = CLUBS[cid]
    # A couple of clubs changed manager for 2023.
    k = 1 if (season_year >= 2023 and cid in (63, 66, 124)) else 0
    rng = rng_for("coach", cid, k)
    nat = AREAS[club["areaCode"]]["name"] if rng.random() < 0.6 else \
        rng.choice(FOREIGN_NATIONALITIES)
    first, last = person_name(rng, nat)
    start_year = (2023 if k else rng.randint(2017, season_year))
    return {"id": 500000 + cid * 10 + k, "firstName": first, "lastName": last,
            "name": f"{first} {last}",
            "dateOfBirth": birth_date(rng, season_year, 38, 64),
            "nationality": nat,
            "contract": {"start": f"{start_year}-{rng.choice(['06', '07']):s}",
                         "until": f"{max(start_year, season_year) + rng.randint(1, 3)}-06"}}


def team_doc(cid, season_year, competitions, last_updated, squad=None,
             coach="auto"):
    club = CLUBS[cid]
    full = team_full(cid, last_updated)
    doc = {"area": AREAS[club["areaCode"]]}
    for key in ("id", "name", "shortName", "tla", "crest", "address",
                "website", "founded", "clubColors", "venue"):
        doc[key] = full[key]
    doc["runningCompetitions"] = [comp_ref(c) for c in competitions]
    doc["coach"] = make_coach(cid, season_year) if coach == "auto" else coach
    doc["squad"] = squad_for(cid, season_year) if squad is None else squad
    doc["staff"] = []
    doc["lastUpdated"] = last_updated
    return doc


def write_team(doc, season_year):
    write(f"teams/{doc['id']}/?season={season_year}", doc)


# ---------------------------------------------------------------------------
# Premier Example League

def pel_season_2022():
    rng = rng_for("PEL", 2022)
    team_ids = [c[0] for c in PEL_CLUBS]
    rng.shuffle(team_ids)
    sats = saturdays("2022-08-06", "2023-05-27",
                     {"2022-09-24", "2022-11-19", "2022-11-26", "2022-12-03",
                      "2022-12-24"})
    fixtures = plan_league(rng, team_ids, sats, pel_slots)
    results = [random_result(rng, h, a) for _, h, a, _ in fixtures]

    # Fixed results for the matches that carry awkward score shapes, so the
    # standings stay consistent with what is shown.
    forced = {10: (2, 1, 1, 1), 20: (3, 1, 2, 0), 30: (0, 0, 0, 0),
              40: (1, 2, 0, 1)}
    for i, r in forced.items():
        results[i] = r
    return team_ids, fixtures, results


def pel_2022_documents(team_ids, fixtures, results, season_obj):
    rng = rng_for("PEL", 2022, "docs")
    matches = []
    for i, ((md, h, a, utc), (hg, ag, hh, ha)) in enumerate(zip(fixtures, results)):
        score = score_doc(winner_of(hg, ag), hg, ag, hh, ha)
        refs = officials(rng, DOMESTIC_REFS)
        matches.append(match_doc(PEL, season_obj, 416000 + i * 3 + 1, utc,
                                 "FINISHED", md, "REGULAR_SEASON", None,
                                 stamp_after(rng, utc), team_ref(h),
                                 team_ref(a), score, refs))

    # --- awkward cases, at fixed positions in the list ---------------------
    for i in (3, 150, 377):
        matches[i]["score"] = None
    note("PEL 2022 matches: score null at index 3, 150, 377")
    matches[10]["score"]["halfTime"] = {"home": None, "away": 1}
    note("PEL 2022 matches[10]: halfTime {home: null, away: 1} (FT 2-1)")
    matches[20]["score"]["halfTime"] = {"home": 2, "away": None}
    note("PEL 2022 matches[20]: halfTime {home: 2, away: null} (FT 3-1)")
    note("PEL 2022 matches[30]: 0-0, winner DRAW")
    matches[40]["score"]["winner"] = None
    note("PEL 2022 matches[40]: FINISHED 1-2 but winner null")
    matches[50]["referees"] = None
    note("PEL 2022 matches[50]: referees null")
    matches[60]["referees"] = []
    note("PEL 2022 matches[60]: referees []")
    matches[70]["referees"][2]["name"] = None
    note("PEL 2022 matches[70]: referees[2] (ASSISTANT_REFEREE_N2) name null")
    # Namesakes: the referee and the fourth official share name and
    # nationality but are different people.
    twin_a = DOMESTIC_REFS[2]
    matches[80]["referees"] = officials(rng, DOMESTIC_REFS,
                                        fixed={0: twin_a, 3: NAMESAKE})
    note(f"PEL 2022 matches[80]: referees[0] and [3] both '{twin_a['name']}' "
         f"({twin_a['nationality']}), ids {twin_a['id']} / {NAMESAKE['id']}")
    matches[5]["referees"] = officials(rng, DOMESTIC_REFS,
                                       fixed={0: DOMESTIC_REFS[4]})
    note("PEL 2022 matches[5]: referees[0] nationality null "
         "(pool has 4 such referees, used throughout)")
    matches[90]["stage"] = None
    note("PEL 2022 matches[90]: stage null")
    matches[100]["group"] = "GROUP_A"
    note("PEL 2022 matches[100]: group 'GROUP_A' in a league")
    for want in ("HOME_TEAM", "AWAY_TEAM", "DRAW"):
        first = next(i for i, m in enumerate(matches)
                     if m["score"] and m["score"]["winner"] == want)
        note(f"PEL 2022 first {want} winner: matches[{first}]")

    counted = [(iso(utc), h, a, r[0], r[1])
               for (md, h, a, utc), r in zip(fixtures, results)]
    tables = {k: build_table(team_ids, counted, k) for k in
              ("TOTAL", "HOME", "AWAY")}
    return matches, tables


def pel_season_2023(team_ids):
    rng = rng_for("PEL", 2023)
    team_ids = list(team_ids)
    rng.shuffle(team_ids)
    sats = saturdays("2023-08-12", "2024-05-18",
                     {"2023-09-09", "2023-10-14", "2023-11-18"})
    fixtures = plan_league(rng, team_ids, sats, pel_slots)
    return team_ids, fixtures, sats


PEL_NOW = dt.datetime(2023, 11, 11, 18, 0)


def pel_2023_documents(team_ids, fixtures, sats, season_obj):
    rng = rng_for("PEL", 2023, "docs")
    matches, counted = [], []
    for i, (md, h, a, utc) in enumerate(fixtures):
        mid = 436000 + i * 3 + 2
        if utc + dt.timedelta(minutes=115) <= PEL_NOW:
            hg, ag, hh, ha = random_result(rng, h, a)
            counted.append((iso(utc), h, a, hg, ag))
            m = match_doc(PEL, season_obj, mid, utc, "FINISHED", md,
                          "REGULAR_SEASON", None, stamp_after(rng, utc),
                          team_ref(h), team_ref(a),
                          score_doc(winner_of(hg, ag), hg, ag, hh, ha),
                          officials(rng, DOMESTIC_REFS))
        else:
            # Times are fixed a few weeks ahead; later rounds are still
            # placeholders at Saturday 15:00 local.
            if md <= 16:
                status = "TIMED"
            else:
                status = "SCHEDULED"
                if md < 38:
                    utc = local_to_utc(sats[md - 1], "15:00", 0)
            m = match_doc(PEL, season_obj, mid, utc, status, md,
                          "REGULAR_SEASON", None, "2023-11-11T18:04:31Z",
                          team_ref(h), team_ref(a), empty_score(), [])
        matches.append(m)
    # Re-sort: placeholder times may move a match within its weekend.
    matches.sort(key=lambda m: (m["utcDate"], m["id"]))
    tables = {k: build_table(team_ids, counted, k) for k in
              ("TOTAL", "HOME", "AWAY")}
    return matches, tables


# ---------------------------------------------------------------------------
# Continental Example Cup

CE_DAYS = [("2023-09-19", "2023-09-20"), ("2023-10-03", "2023-10-04"),
           ("2023-10-24", "2023-10-25"), ("2023-11-07", "2023-11-08"),
           ("2023-11-28", "2023-11-29"), ("2023-12-12", "2023-12-13")]
GROUPS = [f"GROUP_{c}" for c in "ABCDEFGH"]


def cec_groups(pel_qualifiers):
    """Four pots of eight; no two clubs from one country in a group."""
    clubs = list(pel_qualifiers) + [c[0] for c in CEC_FOREIGN]
    assert len(clubs) == 32
    clubs.sort(key=lambda c: (-CLUBS[c]["strength"], c))
    pots = [clubs[i * 8:(i + 1) * 8] for i in range(4)]
    rng = rng_for("CEC", "draw")
    while True:
        groups = [[] for _ in range(8)]
        ok = True
        for pi, pot in enumerate(pots):
            pot = list(pot)
            rng.shuffle(pot)
            for club in pot:
                free = [g for g in groups if len(g) == pi and all(
                    CLUBS[o]["areaCode"] != CLUBS[club]["areaCode"] for o in g)]
                if not free:
                    ok = False
                    break
                free[0].append(club)
            if not ok:
                break
        if ok:
            return groups


def cec_documents(season_obj, groups):
    rng = rng_for("CEC", 2023)
    fixtures = []  # (utc, matchday, group, home, away)
    for gi, teams in enumerate(groups):
        a, b, c, dd = teams
        first = [[(a, b), (c, dd)], [(dd, a), (b, c)], [(a, c), (b, dd)]]
        rounds = first + [[(y, x) for x, y in r] for r in reversed(first)]
        for md, pairs in enumerate(rounds, start=1):
            tue, wed = CE_DAYS[md - 1]
            early_half = (gi < 4) == (md % 2 == 1)
            day = d(tue if early_half else wed)
            for k, (h, aw) in enumerate(pairs):
                # Two early games a night at 18:45, the rest at 21:00 local.
                hhmm = "18:45" if (gi % 2 == md % 2 and k == 0) else "21:00"
                fixtures.append((local_to_utc(day, hhmm, 1), md, GROUPS[gi],
                                 h, aw))
    fixtures.sort(key=lambda f: (f[0], f[2]))

    matches, counted = [], {g: [] for g in GROUPS}
    mid = 620001
    for utc, md, grp, h, a in fixtures:
        hg, ag, hh, ha = random_result(rng, h, a)
        counted[grp].append((iso(utc), h, a, hg, ag))
        matches.append(match_doc(CEC, season_obj, mid, utc, "FINISHED", md,
                                 "GROUP_STAGE", grp, stamp_after(rng, utc),
                                 team_ref(h), team_ref(a),
                                 score_doc(winner_of(hg, ag), hg, ag, hh, ha),
                                 officials(rng, CONTINENTAL_REFS)))
        mid += 1

    entries, firsts, seconds = [], [], []
    for gi, grp in enumerate(GROUPS):
        table = build_table(groups[gi], counted[grp], "TOTAL", with_form=False)
        entries.append(standing("GROUP_STAGE", "TOTAL", grp, table))
        firsts.append(table[0]["team"]["id"])
        seconds.append(table[1]["team"]["id"])

    # Last 16: group winner meets a runner-up from the neighbouring group;
    # runner-up at home in the first leg.
    ties = []
    for gi in range(8):
        other = gi + 1 if gi % 2 == 0 else gi - 1
        ties.append((firsts[gi], seconds[other]))
    leg_days = ["2024-02-13", "2024-02-14", "2024-02-20", "2024-02-21"]
    back_days = ["2024-03-05", "2024-03-06", "2024-03-12", "2024-03-13"]
    ko = []
    for k, (winner, runner) in enumerate(ties):
        ko.append((local_to_utc(d(leg_days[k // 2]), "21:00", 1), "LAST_16",
                   "TIMED", team_ref(runner), team_ref(winner)))
    for k, (winner, runner) in enumerate(ties):
        ko.append((local_to_utc(d(back_days[k // 2]), "21:00", 1), "LAST_16",
                   "TIMED", team_ref(winner), team_ref(runner)))
    for days in (["2024-04-09", "2024-04-10"], ["2024-04-16", "2024-04-17"]):
        for k in range(4):
            ko.append((local_to_utc(d(days[k // 2]), "21:00", 1),
                       "QUARTER_FINALS", "SCHEDULED", dict(NULL_TEAM),
                       dict(NULL_TEAM)))
    for days in (["2024-04-30", "2024-05-01"], ["2024-05-07", "2024-05-08"]):
        for k in range(2):
            ko.append((local_to_utc(d(days[k]), "21:00", 1), "SEMI_FINALS",
                       "SCHEDULED", dict(NULL_TEAM), dict(NULL_TEAM)))
    ko.append((local_to_utc(d("2024-06-01"), "21:00", 1), "FINAL", "TIMED",
               dict(NULL_TEAM), dict(NULL_TEAM)))
    ko.sort(key=lambda k: k[0])
    for utc, stage, status, home, away in ko:
        matches.append(match_doc(CEC, season_obj, mid, utc, status, None,
                                 stage, None, "2023-12-18T13:20:44Z", home,
                                 away, empty_score(), []))
        mid += 1

    # One knock-out match with only the home side known, one with only the
    # away side known.
    qf = [i for i, m in enumerate(matches) if m["stage"] == "QUARTER_FINALS"]
    matches[qf[0]]["homeTeam"] = team_ref(firsts[0])
    matches[qf[1]]["awayTeam"] = team_ref(firsts[2])
    note(f"CEC 2023 matches[{qf[0]}]: QUARTER_FINALS, home known, away all null")
    note(f"CEC 2023 matches[{qf[1]}]: QUARTER_FINALS, home all null, away known")
    note(f"CEC 2023 matches[96..111]: LAST_16 TIMED, both teams known, "
         f"matchday null; [{qf[0]}..124] later rounds")
    return matches, entries, firsts


# ---------------------------------------------------------------------------
# Examplia Second Division 2020 (single round robin, awkward on purpose)

def esd_documents(season_obj):
    rng = rng_for("ESD", 2020)
    team_ids = [c[0] for c in ESD_CLUBS]
    order = list(team_ids)
    rng.shuffle(order)
    rounds = round_robin(order)
    slots = [(0, "12:30"), (0, "15:00"), (0, "15:00"), (0, "15:00"),
             (0, "15:00"), (1, "14:00")]
    fixtures = []
    for md, pairs in enumerate(rounds, start=1):
        sat = d("2020-08-08") + dt.timedelta(weeks=3 * (md - 1))
        pairs = list(pairs)
        rng.shuffle(pairs)
        for (h, a), (off, hhmm) in zip(pairs, slots):
            fixtures.append((local_to_utc(sat + dt.timedelta(days=off), hhmm, 0),
                             md, h, a))
    fixtures.sort()

    esd_types = REF_TYPES[:4]  # no video assistant in the second tier
    matches, counted, counted_md6 = [], [], []
    for i, (utc, md, h, a) in enumerate(fixtures):
        hg, ag, hh, ha = random_result(rng, h, a)
        status = "FINISHED"
        score = score_doc(winner_of(hg, ag), hg, ag, hh, ha)
        refs = officials(rng, DOMESTIC_REFS, esd_types)
        if i == 7:
            status, score, refs = "POSTPONED", empty_score(), []
        elif i == 15:
            # Awarded 3-0 after the away side fielded an ineligible player.
            hg, ag = 3, 0
            status = "AWARDED"
            score = score_doc("HOME_TEAM", 3, 0, None, None)
        if status != "POSTPONED":
            counted.append((iso(utc), h, a, hg, ag))
            if md <= 6:
                counted_md6.append((iso(utc), h, a, hg, ag))
        m = match_doc(ESD, season_obj, 590001 + i, utc, status, md,
                      "REGULAR_SEASON", None, stamp_after(rng, utc),
                      team_ref(h), team_ref(a), score, refs)
        matches.append(m)
    note("ESD 2020 matches[7]: POSTPONED, null scores, referees []")
    note("ESD 2020 matches[15]: AWARDED 3-0, halfTime both null")
    matches[22]["homeTeam"].update({"shortName": None, "tla": None,
                                     "crest": None})
    note("ESD 2020 matches[22]: homeTeam shortName/tla/crest null (name set)")
    matches[30]["matchday"] = None
    note("ESD 2020 matches[30]: matchday null")
    note("ESD 2020 matches: 4 officials each, no VIDEO_ASSISTANT_REFEREE_N1")

    total = build_table(team_ids, counted, "TOTAL")
    home = build_table(team_ids, counted, "HOME", with_form=False)
    home_md6 = build_table(team_ids, counted_md6, "HOME", with_form=False)
    north = build_table(team_ids[:6], counted, "AWAY", with_form=False)
    total[-1]["position"] = None
    entries = [
        standing("REGULAR_SEASON", "TOTAL", None, total),
        standing("REGULAR_SEASON", "HOME", None, home),
        standing("REGULAR_SEASON", "HOME", None, home_md6),
        standing("Regular_Season", "AWAY", "Group North", north),
        standing("REGULAR_SEASON", "AWAY", None, []),
    ]
    note("ESD 2020 standings[0]: TOTAL, table[11].position null")
    note("ESD 2020 standings[1] and [2]: both HOME/null/REGULAR_SEASON, "
         "[2] is the home table after matchday 6")
    note("ESD 2020 standings[3]: type AWAY, group 'Group North', "
         "stage 'Regular_Season' (6 rows, form null)")
    note("ESD 2020 standings[4]: AWAY/null/REGULAR_SEASON, table []")

    # Promotion play-offs between 2nd-5th; not part of the tables.
    ranked = [r["team"]["id"] for r in total]
    s1 = (ranked[1], ranked[4])
    s2 = (ranked[2], ranked[3])
    po = [
        (local_to_utc(d("2021-05-08"), "15:00", 0), s1,
         {"winner": "HOME_TEAM", "duration": "EXTRA_TIME",
          "fullTime": {"home": 2, "away": 1}, "halfTime": {"home": 0, "away": 1},
          "regularTime": {"home": 1, "away": 1},
          "extraTime": {"home": 1, "away": 0}}),
        (local_to_utc(d("2021-05-09"), "14:00", 0), s2,
         {"winner": "AWAY_TEAM", "duration": "PENALTY_SHOOTOUT",
          "fullTime": {"home": 1, "away": 1}, "halfTime": {"home": 1, "away": 0},
          "regularTime": {"home": 1, "away": 1},
          "extraTime": {"home": 0, "away": 0},
          "penalties": {"home": 4, "away": 5}}),
    ]
    final_pair = (s1[0], s2[1])
    po.append((local_to_utc(d("2021-05-16"), "15:00", 0), final_pair,
               score_doc("AWAY_TEAM", 0, 2, 0, 1)))
    base = len(matches)
    for k, (utc, (h, a), score) in enumerate(po):
        matches.append(match_doc(ESD, season_obj, 590101 + k, utc, "FINISHED",
                                 None, "PLAYOFFS", None, stamp_after(rng, utc),
                                 team_ref(h), team_ref(a), score,
                                 officials(rng, DOMESTIC_REFS, REF_TYPES)))
    note(f"ESD 2020 matches[{base}]: PLAYOFFS, duration EXTRA_TIME "
         f"(score has regularTime/extraTime)")
    note(f"ESD 2020 matches[{base + 1}]: PLAYOFFS, duration PENALTY_SHOOTOUT "
         f"(score has regularTime/extraTime/penalties)")
    return matches, entries, total


def esd_team_docs():
    stamp = "2021-05-21T10:15:00Z"
    docs = []
    for idx, (cid, *_rest) in enumerate(ESD_CLUBS):
        docs.append(team_doc(cid, 2020, [ESD], stamp))

    name = lambda i: ESD_CLUBS[i][1]
    docs[0]["founded"] = None
    note(f"ESD team {ESD_CLUBS[0][0]} ({name(0)}) 2020: founded null")
    note(f"ESD team {ESD_CLUBS[1][0]} ({name(1)}) 2020: clubColors 'Red / White';"
         f" coach contract until '2021-07'")
    docs[1]["coach"]["contract"] = {"start": "2019-07", "until": "2021-07"}
    note(f"ESD team {ESD_CLUBS[2][0]} ({name(2)}) 2020: clubColors 'Blue/Gold'")
    docs[3]["venue"] = None
    docs[3]["coach"]["contract"] = {"start": "2020-07-01", "until": "2022-06-30"}
    note(f"ESD team {ESD_CLUBS[3][0]} ({name(3)}) 2020: venue null; coach "
         f"contract with full dates")
    docs[4]["coach"] = None
    note(f"ESD team {ESD_CLUBS[4][0]} ({name(4)}) 2020: coach null")
    docs[5]["coach"]["name"] = None
    docs[5]["squad"] = base_roster(CLUBS[ESD_CLUBS[5][0]], 35, 2020)
    note(f"ESD team {ESD_CLUBS[5][0]} ({name(5)}) 2020: coach name null "
         f"(first/last set); squad of 35")
    sq = docs[6]["squad"]
    sq[10]["name"] = sq[3]["name"]
    note(f"ESD team {ESD_CLUBS[6][0]} ({name(6)}) 2020: squad[3] and squad[10] "
         f"both '{sq[3]['name']}'")
    for k in (2, 9, 16):
        del docs[7]["squad"][k]["position"]
    note(f"ESD team {ESD_CLUBS[7][0]} ({name(7)}) 2020: squad[2], [9], [16] "
         f"have no position key")
    docs[8]["squad"][5]["position"] = None
    note(f"ESD team {ESD_CLUBS[8][0]} ({name(8)}) 2020: squad[5] position null")
    docs[9]["squad"][7]["dateOfBirth"] = None
    note(f"ESD team {ESD_CLUBS[9][0]} ({name(9)}) 2020: squad[7] dateOfBirth null")
    docs[10]["coach"]["contract"]["start"] = None
    note(f"ESD team {ESD_CLUBS[10][0]} ({name(10)}) 2020: coach contract start null")
    docs[11]["squad"] = []
    note(f"ESD team {ESD_CLUBS[11][0]} ({name(11)}) 2020: empty squad")
    return docs


# ---------------------------------------------------------------------------

def competition_docs(comps):
    listing = []
    for c in comps:
        entry = {"id": c["id"], "area": c["area"], "name": c["name"],
                 "code": c["code"], "type": c["type"], "emblem": c["emblem"]}
        if "plan" in c:
            entry["plan"] = c["plan"]
        entry["currentSeason"] = c["current"]
        entry["numberOfAvailableSeasons"] = len(c["seasons"])
        entry["lastUpdated"] = c["lastUpdated"]
        listing.append(entry)

        one = {"area": c["area"], "id": c["id"], "name": c["name"],
               "code": c["code"], "type": c["type"], "emblem": c["emblem"]}
        if "plan" in c:
            one["plan"] = c["plan"]
        one["currentSeason"] = c["current"]
        one["seasons"] = c["seasons"]
        one["lastUpdated"] = c["lastUpdated"]
        write(f"competitions/{c['code']}", one)
    write("competitions", {"count": len(listing), "filters": {},
                           "competitions": listing})


def main():
    if DATA.exists():
        shutil.rmtree(DATA)
    DATA.mkdir(parents=True)

    teams_by_season = {}

    # --- PEL ---------------------------------------------------------------
    pel22_ids, pel22_fix, pel22_res = pel_season_2022()
    # The champion is known only after the tables are built; build with a
    # placeholder season first, then patch the winner into the same object.
    s22 = season(4981, "2022-08-05", "2023-05-28", 38, None)
    pel22_matches, pel22_tables = pel_2022_documents(pel22_ids, pel22_fix,
                                                     pel22_res, s22)
    champion22 = pel22_tables["TOTAL"][0]["team"]["id"]
    s22["winner"] = team_full(champion22, WIN_STAMP)
    relegated = [r["team"]["id"] for r in pel22_tables["TOTAL"][-3:]]
    assert 57 not in relegated

    pel23_ids = [t for t in pel22_ids if t not in relegated] + \
        [c[0] for c in PEL_PROMOTED_2023]
    s23 = season(5120, "2023-08-11", "2024-05-19", 12, None)
    pel23_ids, pel23_fix, pel23_sats = pel_season_2023(pel23_ids)
    pel23_matches, pel23_tables = pel_2023_documents(pel23_ids, pel23_fix,
                                                     pel23_sats, s23)
    PEL["current"] = s23
    PEL["seasons"] = [
        s23, s22,
        season(4842, "2021-08-13", "2022-05-22", 38, team_full(57, WIN_STAMP)),
        season(4703, "2020-09-12", "2021-05-23", 38, team_full(58, WIN_STAMP)),
        season(4564, "2019-08-09", "2020-07-26", 38, team_full(64, WIN_STAMP)),
    ]

    for year, s, matches, tables in ((2022, s22, pel22_matches, pel22_tables),
                                     (2023, s23, pel23_matches, pel23_tables)):
        write(f"competitions/2021/standings/?season={year}",
              standings_doc(year, PEL, s, [
                  standing("REGULAR_SEASON", k, None, tables[k])
                  for k in ("TOTAL", "HOME", "AWAY")]))
        write(f"competitions/2021/matches/?season={year}",
              matches_doc(year, PEL, matches))

    for cid in pel22_ids:
        write_team(team_doc(cid, 2022, [PEL], "2023-06-02T08:00:00Z"), 2022)
    teams_by_season[("PEL", 2022)] = sorted(pel22_ids)

    # --- CEC ---------------------------------------------------------------
    pel_qualifiers = [r["team"]["id"] for r in pel22_tables["TOTAL"][:5]]
    c23 = season(5131, "2023-09-19", "2024-06-01", 6, None)
    groups = cec_groups(pel_qualifiers)
    cec_matches, cec_entries, _ = cec_documents(c23, groups)
    CEC["current"] = c23
    CEC["seasons"] = [c23, season(4990, "2022-09-06", "2023-06-10", 6,
                                  team_full(513, WIN_STAMP))]
    write("competitions/2001/standings/?season=2023",
          standings_doc(2023, CEC, c23, cec_entries))
    write("competitions/2001/matches/?season=2023",
          matches_doc(2023, CEC, cec_matches))
    cec_ids = [t for g in groups for t in g]
    teams_by_season[("CEC", 2023)] = sorted(cec_ids)

    stamp23 = "2023-11-10T16:42:19Z"
    domestic = {"NDM": [NPD], "SUR": [LSU]}
    for cid in sorted(set(pel23_ids) | set(cec_ids)):
        area_code = CLUBS[cid]["areaCode"]
        comps = ([PEL] if cid in pel23_ids else domestic.get(area_code, [])) \
            + ([CEC] if cid in cec_ids else [])
        write_team(team_doc(cid, 2023, comps, stamp23), 2023)
    teams_by_season[("PEL", 2023)] = sorted(pel23_ids)

    # --- ESD ---------------------------------------------------------------
    e20 = season(4795, "2020-08-05", "2021-05-20", 11, None)
    esd_matches, esd_entries, esd_total = esd_documents(e20)
    e20["winner"] = team_full(esd_total[0]["team"]["id"], "2021-05-21T10:15:00Z")
    nameless = team_full(1093, "2022-05-09T12:00:00Z")
    nameless["name"] = None
    ESD["current"] = season(5350, "2024-08-02", "2025-05-10", 3, None)
    ESD["seasons"] = [
        season(5210, "2023-08-04", "2024-05-04", 46, None),
        season(5072, "2022-07-29", "2023-05-06", None,
               team_full(1081, "2023-05-08T09:00:00Z")),
        season(4931, "2021-08-06", "2022-05-07", 46, nameless),
        e20,
        season(4702, "2020-01-10", "2020-06-30", 22,
               team_full(1044, "2020-07-01T09:00:00Z")),
        season(4588, "2019-07", "2020", 46,
               team_full(1102, "2020-07-01T09:00:00Z")),
        season(120, "1990", "1991-05", 42,
               team_full(1130, "1991-06-01T00:00:00Z")),
    ]
    note("ESD seasons[0] (2023): winner null although finished")
    note("ESD seasons[1] (2022): currentMatchday null")
    note("ESD seasons[2] (2021): winner.name null (id 1093)")
    note("ESD seasons[3] 2020-08-05..2021-05-20 and seasons[4] "
         "2020-01-10..2020-06-30 both start in 2020; data files use seasons[3]")
    note("ESD seasons[5]: startDate '2019-07', endDate '2020'")
    note("ESD seasons[6]: startDate '1990', endDate '1991-05'")
    note("ESD currentSeason id 5350 (2024-08-02..2025-05-10) is not in seasons")
    write("competitions/2016/standings/?season=2020",
          standings_doc(2020, ESD, e20, esd_entries))
    write("competitions/2016/matches/?season=2020",
          matches_doc(2020, ESD, esd_matches))
    for doc in esd_team_docs():
        write_team(doc, 2020)
    teams_by_season[("ESD", 2020)] = sorted(c[0] for c in ESD_CLUBS)

    # --- competitions with seasons only ----------------------------------
    FTR["current"] = season(5500, "2024-01-06", "2024-05-04", None, None)
    FTR["seasons"] = []
    EWL["current"] = season(5400, "2023-09-02", "2024-05-18", 8, None)
    EWL["seasons"] = [EWL["current"],
                      season(5255, "2022-09-10", "2023-05-27", 22,
                             team_full(9057, WIN_STAMP)),
                      ]
    NPD["current"] = season(5101, "2023-04-01", "2023-12-02", 28, None)
    NPD["seasons"] = [NPD["current"],
                      season(4960, "2022-04-02", "2022-11-06", 30,
                             team_full(223, "2022-11-07T09:00:00Z")),
                      season(4822, "2021-05-09", "2021-12-12", 30,
                             team_full(210, "2021-12-13T09:00:00Z")),
                      season(4690, "2020-06-13", "2020-12-20", 30,
                             team_full(210, "2020-12-21T09:00:00Z"))]
    LSU["current"] = season(5133, "2023-08-11", "2024-05-26", 13, None)
    LSU["seasons"] = [LSU["current"],
                      season(4993, "2022-08-12", "2023-06-04", 38,
                             team_full(301, WIN_STAMP)),
                      season(4851, "2021-08-13", "2022-05-22", 38,
                             team_full(305, "2022-05-23T09:00:00Z")),
                      season(4712, "2020-09-11", "2021-05-23", 38,
                             team_full(301, "2021-05-24T09:00:00Z"))]
    CNC["current"] = season(5180, "2024-06-14", "2024-07-14", 1, None)
    CNC["seasons"] = [CNC["current"],
                      season(4411, "2021-06-11", "2021-07-11", 7,
                             team_full(7706, "2021-07-12T09:00:00Z")),
                      season(3960, "2016-06-10", "2016-07-10", 7,
                             team_full(7704, "2016-07-11T09:00:00Z"))]

    competition_docs([CEC, NPD, LSU, ESD, CNC, PEL, EWL, FTR])

    # --- summary ---------------------------------------------------------
    total = sum((DATA / f).stat().st_size for f in WRITTEN)
    print(f"wrote {len(WRITTEN)} files, {total} bytes, into {DATA}")
    for (code, year), ids in sorted(teams_by_season.items()):
        print(f"teams {code} {year}: {ids}")
    print(f"PEL 2022 champion {champion22}, relegated {relegated}, "
          f"CEC entrants from PEL {pel_qualifiers}")
    for line in NOTES:
        print(line)


if __name__ == "__main__":
    sys.exit(main())
