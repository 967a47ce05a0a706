// The program's words in other languages: patterns with their pieces, counts
// in a language's forms, and the dates in words as each language writes them.
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/calendar.hpp"
#include "format/dates.hpp"
#include "format/words.hpp"
#include "screens/counted.hpp"
#include "zone_keeper.hpp"

using scorvane::Catalogue;
using scorvane::fill;

namespace {

// A language's catalogue as the translators keep it (po/<lang>.po), read
// here without the toolkit: each message's first form.
std::map<std::string, std::string> read_catalogue(const std::string& language) {
    std::ifstream in(std::string(SCORVANE_SOURCE_DIR) + "/po/" + language + ".po");
    std::map<std::string, std::string> found;
    std::string line, id, text, *filling = nullptr;
    bool in_context = false;  // a message with a msgctxt: not the plain one of its msgid
    auto unquote = [](const std::string& quoted) {
        std::string out;
        for (size_t i = 1; i + 1 < quoted.size(); ++i) {
            if (quoted[i] == '\\' && i + 2 < quoted.size()) {
                ++i;
                out += quoted[i] == 'n' ? '\n' : quoted[i];
            } else {
                out += quoted[i];
            }
        }
        return out;
    };
    auto keep = [&] {
        if (!id.empty() && !text.empty() && !in_context) found[id] = text;
        in_context = false;
        id.clear();
        text.clear();
        filling = nullptr;
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgctxt", 0) == 0) {
            keep();
            in_context = true;
        } else if (line.rfind("msgid \"", 0) == 0) {
            const bool context = in_context;
            keep();
            in_context = context;
            id = unquote(line.substr(6));
            filling = &id;
        } else if (line.rfind("msgid_plural", 0) == 0) {
            filling = nullptr;
        } else if (line.rfind("msgstr \"", 0) == 0 || line.rfind("msgstr[0] \"", 0) == 0) {
            text = unquote(line.substr(line.find('"')));
            filling = &text;
        } else if (line.rfind("msgstr[", 0) == 0) {
            filling = nullptr;
        } else if (!line.empty() && line[0] == '"' && filling) {
            *filling += unquote(line);
        }
    }
    keep();
    return found;
}

std::map<std::string, std::string>* in_use = nullptr;

std::string from_catalogue(const char* english) {
    auto found = in_use->find(english);
    return found == in_use->end() ? english : found->second;
}

// Puts a language in use for one test, and English back after it.
class InLanguage : public ZoneKeeper {
protected:
    void use(const std::string& language) {
        catalogue_ = read_catalogue(language);
        in_use = &catalogue_;
        scorvane::use_catalogue({from_catalogue, nullptr, nullptr, language});
    }
    void TearDown() override {
        scorvane::use_catalogue({});
        in_use = nullptr;
        ZoneKeeper::TearDown();
    }

private:
    std::map<std::string, std::string> catalogue_;
};

}  // namespace

TEST(Words, PatternsTakeTheirPiecesInTheLanguagesOrder) {
    struct Case {
        std::string pattern;
        std::vector<std::string> pieces;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"%1$s verses %2$s", {"Home FC", "Away FC"}, "Home FC verses Away FC"},
        {"%2$s empfängt %1$s", {"Away FC", "Home FC"}, "Home FC empfängt Away FC"},
        {"%s at %s", {"March 5th", "16:00"}, "March 5th at 16:00"},
        {"100%% sure: %s", {"yes"}, "100% sure: yes"},
        // A piece is put in as it is: its own "%1$s" is no place.
        {"%1$s and %2$s", {"50%1$s", "%s"}, "50%1$s and %s"},
        // A place without a piece stays empty; a lone "%" at the end stays.
        {"%1$s, %3$s %", {"a", "b"}, "a,  %"},
        {"no places", {"unused"}, "no places"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::string text;
        if (c.pieces.size() == 1) text = fill(c.pattern, {c.pieces[0]});
        if (c.pieces.size() == 2) text = fill(c.pattern, {c.pieces[0], c.pieces[1]});
        EXPECT_EQ(text, c.expected);
    }
}

namespace {
unsigned long asked_for = 0;
std::string record_count(const char* one, const char* many, unsigned long n) {
    asked_for = n;
    return n == 1 ? one : many;
}
}  // namespace

TEST(Words, CountsTakeTheFormTheirNumberAsks) {
    struct Case {
        scorvane::Json value;
        std::optional<std::string> english;
        unsigned long form_for;  // the number the language's forms are chosen by
    };
    const std::vector<Case> cases = {
        {1, "1 goal", 1},
        {0, "0 goals", 0},
        {19, "19 goals", 19},
        {-1, "-1 goals", 100},
        {"a few", "a few goals", 100},
        // Beyond a million only the last two figures count, as they do for Arabic's forms.
        {1000001, "1000001 goals", 1000001},
        {123456789012LL, "123456789012 goals", 1000012},
        {nullptr, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(scorvane::counted(c.value, "%s goal", "%s goals"), c.english);
        asked_for = 0;
        scorvane::use_catalogue({nullptr, record_count, nullptr, "xx"});
        const auto counted = scorvane::counted(c.value, "%s goal", "%s goals");
        scorvane::use_catalogue({});
        EXPECT_EQ(counted, c.english);
        EXPECT_EQ(asked_for, c.form_for);
    }
}

// The dates in words of each language, from the platform's locale data, and
// the kick-off's words around them from the language's catalogue: month
// names, the order of day, month and year, the 24-hour time, and the zone by
// its identifier.
TEST_F(InLanguage, DatesReadAsEachLanguageWritesThem) {
    struct Case {
        std::string language;
        std::vector<std::string> days;  // 2026-01-01, 2022-03-05, 1990-12-31, 0900-07-04
        std::string month_only;          // "2021-07"
    };
    const std::vector<Case> cases = {
        {"de", {"1. Januar 2026", "5. März 2022", "31. Dezember 1990", "4. Juli 900"}, "1. Juli 2021"},
        {"es", {"1 de enero de 2026", "5 de marzo de 2022", "31 de diciembre de 1990", "4 de julio de 900"},
         "1 de julio de 2021"},
        {"fr", {"1 janvier 2026", "5 mars 2022", "31 décembre 1990", "4 juillet 900"}, "1 juillet 2021"},
        {"it", {"1 gennaio 2026", "5 marzo 2022", "31 dicembre 1990", "4 luglio 900"}, "1 luglio 2021"},
        {"pt_BR", {"1 de janeiro de 2026", "5 de março de 2022", "31 de dezembro de 1990", "4 de julho de 900"},
         "1 de julho de 2021"},
        {"ar", {"1 يناير 2026", "5 مارس 2022", "31 ديسمبر 1990", "4 يوليو 900"}, "1 يوليو 2021"},
    };
    const std::vector<std::string> inputs = {"2026-01-01", "2022-03-05", "1990-12-31", "0900-07-04"};
    scorvane::use_zone("Europe/London");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        use(c.language);
        for (size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(scorvane::nice_date(inputs[i]), c.days[i]);
        EXPECT_EQ(scorvane::nice_date("2021-07"), c.month_only);
        // The kick-off: the day, then the time and the zone in the catalogue's words.
        const std::string kickoff = scorvane::nice_date2("2026-01-01T15:00:00Z");
        EXPECT_EQ(kickoff.rfind(c.days[0], 0), 0u) << kickoff;
        EXPECT_NE(kickoff.find("15:00"), std::string::npos) << kickoff;
        EXPECT_NE(kickoff.find("Europe/London"), std::string::npos) << kickoff;
        EXPECT_EQ(kickoff.find(" at "), std::string::npos) << kickoff;
        EXPECT_EQ(kickoff.find("time."), std::string::npos) << kickoff;
        // Summer time: the local hour, not the service's UTC one.
        EXPECT_NE(scorvane::nice_date2("2022-07-09T09:05:00Z").find("10:05"), std::string::npos);
    }
}

TEST_F(InLanguage, EnglishAndUnknownLanguagesKeepTheEnglishDate) {
    for (const std::string language : {"", "en", "en_GB"}) {
        SCOPED_TRACE(language);
        scorvane::use_catalogue({nullptr, nullptr, nullptr, language});
        EXPECT_EQ(scorvane::nice_date("2022-03-05"), "March 5th, 2022");
    }
    // A language the locale data does not know is written in some form, never an empty one.
    scorvane::use_catalogue({nullptr, nullptr, nullptr, "zz"});
    EXPECT_FALSE(scorvane::nice_date("2022-03-05").empty());
}
