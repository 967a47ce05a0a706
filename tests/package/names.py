"""names.py ROOT
Every file that the unpacked package's desktop entries, AppStream metadata
and manual pages name, looked up in the unpacked tree ROOT (dpkg-deb -x):

  desktop entry    Exec= and TryExec= of the entry and of each action (the
                   command, in usr/bin/ when it is no path), Icon= (an icon
                   of the hicolor theme, or a path);
  AppStream        the file named after its <id>, the desktop entry of each
                   <launchable type="desktop-id">, each <provides><binary>,
                   each <icon> of type stock or local;
  manual pages     each name of the NAME line and the command of the
                   SYNOPSIS (in usr/bin/, and a page of that name), every
                   reference name(N) to a page of the package's own, every
                   /usr/ path, every library lib*.so named.

Prints each reference with what was found, and "missing:" for those not in
the package. Exit status 1 when one is missing, or when a kind of file has no
reference at all (a reading that finds nothing checks nothing)."""
import glob
import gzip
import os
import re
import sys
import xml.etree.ElementTree as ET

root = os.path.abspath(sys.argv[1])
usr = os.path.join(root, "usr")
missing = []
counted = {"desktop entry": 0, "AppStream": 0, "manual page": 0}


def shipped(path):
    """The path inside the tree, links followed within it, or None."""
    for _ in range(10):
        if not os.path.lexists(path):
            return None
        if not os.path.islink(path):
            return path
        target = os.readlink(path)
        path = os.path.join(root, target.lstrip("/")) if target.startswith("/") \
            else os.path.join(os.path.dirname(path), target)
    return None


def named(kind, who, what, candidates):
    """One reference: `who` names `what`, found when one of `candidates` (paths
    below ROOT, globs allowed) is in the package."""
    counted[kind] += 1
    found = [p for c in candidates for p in sorted(glob.glob(os.path.join(root, c.lstrip("/")), recursive=True))
             if shipped(p)]
    if found:
        print(f"  {who}: {what} -> {os.path.relpath(found[0], root)}")
    else:
        print(f"  missing: {who} names {what}, not in the package ({', '.join(candidates)})")
        missing.append(f"{who}: {what}")


def command(kind, who, name):
    if name.startswith("/"):
        named(kind, who, name, [name])
    else:
        named(kind, who, name, [f"/usr/bin/{name}"])


def icon(kind, who, name):
    if name.startswith("/"):
        named(kind, who, name, [name])
    else:
        named(kind, who, f"icon {name}", [f"/usr/share/icons/hicolor/*/apps/{name}.{ext}"
                                          for ext in ("svg", "png", "xpm")])


# --- Desktop entries --------------------------------------------------------------
for path in sorted(glob.glob(os.path.join(usr, "share", "applications", "*.desktop"))):
    who = os.path.relpath(path, root)
    group = None
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if line.startswith("["):
            group = line
            continue
        key, _, value = line.partition("=")
        if group == "[Desktop Entry]" or (group or "").startswith("[Desktop Action "):
            place = f"{who} {group}"
            if key in ("Exec", "TryExec") and value:
                command("desktop entry", f"{place} {key}", value.split()[0])
            elif key == "Icon" and value:
                icon("desktop entry", place, value)

# --- AppStream metadata ----------------------------------------------------------
for path in sorted(glob.glob(os.path.join(usr, "share", "metainfo", "*.xml"))):
    who = os.path.relpath(path, root)
    component = ET.parse(path).getroot()
    ident = component.findtext("id", "").strip()
    named("AppStream", who, f"its own id {ident}",
          [f"/usr/share/metainfo/{ident}.metainfo.xml", f"/usr/share/metainfo/{ident}.appdata.xml"])
    for launchable in component.findall("launchable"):
        if launchable.get("type") == "desktop-id":
            named("AppStream", who, f"launchable {launchable.text.strip()}",
                  [f"/usr/share/applications/{launchable.text.strip()}"])
    for binary in component.findall("provides/binary"):
        command("AppStream", f"{who} provides", binary.text.strip())
    for element in component.findall("icon"):
        if element.get("type") == "stock":
            icon("AppStream", who, element.text.strip())
        elif element.get("type") == "local":
            named("AppStream", who, f"icon {element.text.strip()}", [element.text.strip()])

# --- Manual pages ----------------------------------------------------------------
# The package's own name: its documentation folder.
own = [os.path.basename(d) for d in glob.glob(os.path.join(usr, "share", "doc", "*"))]


def plain(line):
    """A line of roff as it reads: escapes of fonts, dashes and quotes undone."""
    line = re.sub(r"\\f[BIRP]", "", line)
    line = line.replace("\\-", "-").replace("\\(aq", "'").replace("\\e", "\\")
    return re.sub(r"\\\(..", " ", line)


for path in sorted(glob.glob(os.path.join(usr, "share", "man", "man*", "*.gz"))):
    if os.path.islink(path):
        continue   # a second name of a page: read once, through the page itself
    who = os.path.relpath(path, root)
    section = None
    lines = gzip.open(path, "rt", encoding="utf-8").read().splitlines()
    for number, raw in enumerate(lines):
        if raw.startswith(".SH "):
            section = raw[4:].strip().strip('"')
            continue
        text = plain(raw)
        words = text.split()
        if section == "NAME" and " - " in text:
            for name in text.split(" - ", 1)[0].split(","):
                name = name.strip()
                command("manual page", f"{who} NAME", name)
                page = os.path.basename(os.path.dirname(path))[3:]
                named("manual page", f"{who} NAME", f"man {name}", [f"/usr/share/man/man{page}/{name}.{page}.gz"])
        if section == "SYNOPSIS" and raw.startswith(".B ") and words[1:] and not words[1].startswith("-"):
            command("manual page", f"{who} SYNOPSIS", words[1])
        # References to pages, as ".BR name (N)" or "name(N)" in running text.
        joined = " ".join(words[1:]) if raw.startswith(".") else text
        for name, page in re.findall(r"([A-Za-z0-9_.+-]+) ?\((\d)\)", joined):
            if any(name.lower() == o or name.lower().startswith(o + "-") for o in own):
                named("manual page", f"{who} line {number + 1}", f"{name}({page})",
                      [f"/usr/share/man/man{page}/{name}.{page}.gz"])
        for found in re.findall(r"/usr/[A-Za-z0-9_./+-]*[A-Za-z0-9_+-]", text):
            named("manual page", f"{who} line {number + 1}", found, [found])
        for library in re.findall(r"\blib[A-Za-z0-9_+-]*\.so\b", text):
            named("manual page", f"{who} line {number + 1}", library, [f"/usr/lib/**/{library}"])

for kind, count in counted.items():
    if count == 0:
        print(f"  missing: no {kind} names anything (none found, or none read)")
        missing.append(kind)
print(f"{sum(counted.values())} references, {len(missing)} missing")
sys.exit(1 if missing else 0)
