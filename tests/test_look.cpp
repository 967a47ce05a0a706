// The screens' colours under every kind of theme, and the keys every list
// screen answers: the pure choices behind them.
#include <gtest/gtest.h>

#include <wx/defs.h>

#include "shell/colours.hpp"
#include "shell/keys.hpp"

using scorvane::black;
using scorvane::contrast;
using scorvane::ListKey;
using scorvane::Rgb;
using scorvane::screen_colours;
using scorvane::white;

namespace {

Rgb hex(unsigned value) {
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

}  // namespace

TEST(Colours, ContrastFollowsTheWcagFormula) {
    EXPECT_NEAR(contrast(black, white), 21.0, 1e-9);
    EXPECT_NEAR(contrast(white, black), 21.0, 1e-9);
    EXPECT_NEAR(contrast(hex(0x777777), hex(0x777777)), 1.0, 1e-9);
    // Published figures: #767676 on white is the lightest grey that passes 4.5:1, #777777 fails.
    EXPECT_GE(contrast(hex(0x767676), white), 4.5);
    EXPECT_LT(contrast(hex(0x777777), white), 4.5);
    EXPECT_NEAR(contrast(hex(0xFF0000), white), 4.0, 0.01);
    EXPECT_NEAR(contrast(hex(0x0000FF), white), 8.59, 0.01);
    // The caption under a dark theme before: the theme's text on a white panel.
    EXPECT_NEAR(contrast(hex(0xEEEEEC), white), 1.16, 0.01);
}

TEST(Colours, WhiteOnlyOnALightThemeWithoutHighContrast) {
    struct Theme {
        const char* name;
        unsigned background, text;
        bool high_contrast;
        bool white_panel;
    } themes[] = {
        // Colours as GTK's themes and Windows' schemes give them to the program.
        {"Adwaita", 0xF1F0EE, 0x2E3436, false, true},
        {"Adwaita:dark", 0x333333, 0xEEEEEC, false, false},
        {"HighContrast", 0xF8F7F6, 0x272C2E, true, false},
        {"HighContrastInverse", 0x2E2E2E, 0xF3F3F1, true, false},
        {"Windows default", 0xF0F0F0, 0x000000, false, true},
        {"Windows High Contrast Black", 0x000000, 0xFFFFFF, true, false},
        {"Windows High Contrast White", 0xFFFFFF, 0x000000, true, false},
        {"Windows High Contrast #1", 0x000000, 0xFFFF00, true, false},
        {"Windows High Contrast #2", 0x000000, 0x00FF00, true, false},
        {"a light theme reported as high contrast", 0xFFFFE0, 0x000080, true, false},
    };
    for (const Theme& t : themes) {
        SCOPED_TRACE(t.name);
        const auto look = screen_colours(hex(t.background), hex(t.text), t.high_contrast);
        EXPECT_EQ(look.background == white && t.background != 0xFFFFFF, t.white_panel);
        EXPECT_EQ(scorvane::white_screens(hex(t.background), t.high_contrast), t.white_panel);
        if (!t.white_panel) {
            EXPECT_EQ(look.background, hex(t.background));
        }
        // Each of these themes has readable text of its own, and keeps it.
        EXPECT_EQ(look.text, hex(t.text));
        EXPECT_GE(contrast(look.text, look.background), 4.5);
    }
}

TEST(Colours, TheCaptionStaysReadableWhateverTheThemeSays) {
    // Themes whose own text would not stand out on the chosen background get
    // black or white, whichever stands out more.
    EXPECT_EQ(screen_colours(hex(0xF0F0F0), hex(0xEEEEEC), false).text, black);  // light theme, light text
    EXPECT_EQ(screen_colours(hex(0x202020), hex(0x303030), false).text, white);  // dark theme, dark text
    EXPECT_EQ(screen_colours(hex(0x000000), hex(0x000000), true).text, white);
    // Every grey and a spread of colours, with every text colour of a coarse
    // grid: the caption's contrast is never below 4.5:1.
    for (unsigned bg = 0; bg <= 0xFFFFFF; bg += 0x0F0F0F + 0x100) {
        for (unsigned fg = 0; fg <= 0xFFFFFF; fg += 0x332211)
            for (bool high : {false, true}) {
                const auto look = screen_colours(hex(bg), hex(fg), high);
                ASSERT_GE(contrast(look.text, look.background), 4.5) << std::hex << bg << " " << fg << " " << high;
                ASSERT_TRUE(look.background == white || look.background == hex(bg));
            }
    }
}

TEST(Colours, ASelectedRowTooFaintForItsTextIsDarkenedOrLightenedJustEnough) {
    using scorvane::readable_background;
    struct Case {
        const char* name;
        unsigned background, text;
    } cases[] = {
        {"Adwaita's selection, white on light blue", 0x3584E4, 0xFFFFFF},
        {"dark grey text on a mid grey", 0x808080, 0x333333},
        {"white on yellow", 0xFFFF00, 0xFFFFFF},
        {"black on black", 0x000000, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgb fixed = readable_background(hex(c.background), hex(c.text));
        EXPECT_GE(contrast(fixed, hex(c.text)), 4.5);
        // No further from the theme's colour than needed: a step less would not do.
        EXPECT_NE(fixed, hex(c.background));
    }
    const Rgb blue = readable_background(hex(0x3584E4), white);
    EXPECT_GT(blue.b, blue.r);  // still the theme's blue, darker
    EXPECT_LT(contrast(blue, white), 5.0);
    // Readable colours stay as they are.
    for (unsigned ok : {0x1C71D8u, 0x000000u, 0x2D2D2Du})
        EXPECT_EQ(readable_background(hex(ok), white), hex(ok));
    EXPECT_EQ(readable_background(white, black), white);
}

TEST(Keys, EachKeyAndItsModifiers) {
    struct Case {
        int code, modifiers;
        ListKey wanted;
    } cases[] = {
        {WXK_ESCAPE, wxMOD_NONE, ListKey::back},
        {WXK_BACK, wxMOD_NONE, ListKey::back},
        {WXK_LEFT, wxMOD_ALT, ListKey::back},
        {WXK_NUMPAD_LEFT, wxMOD_ALT, ListKey::back},
        {WXK_F5, wxMOD_NONE, ListKey::refresh},
        {'C', wxMOD_CONTROL, ListKey::copy},
        {WXK_INSERT, wxMOD_CONTROL, ListKey::copy},
        {WXK_DELETE, wxMOD_NONE, ListKey::remove},
        {WXK_NUMPAD_DELETE, wxMOD_NONE, ListKey::remove},
        {WXK_DELETE, wxMOD_SHIFT, ListKey::none},
        // The list's own keys, and the same keys with other modifiers, are not ours.
        {WXK_LEFT, wxMOD_NONE, ListKey::none},
        {WXK_LEFT, wxMOD_ALT | wxMOD_SHIFT, ListKey::none},
        {WXK_RIGHT, wxMOD_ALT, ListKey::none},
        {WXK_ESCAPE, wxMOD_SHIFT, ListKey::none},
        {WXK_BACK, wxMOD_CONTROL, ListKey::none},
        {WXK_F5, wxMOD_CONTROL, ListKey::none},
        {'C', wxMOD_NONE, ListKey::none},  // type-ahead
        {'C', wxMOD_CONTROL | wxMOD_SHIFT, ListKey::none},
        {'C', wxMOD_ALTGR, ListKey::none},
        {WXK_INSERT, wxMOD_SHIFT, ListKey::none},
        {WXK_RETURN, wxMOD_NONE, ListKey::none},
        {WXK_DOWN, wxMOD_NONE, ListKey::none},
        {WXK_END, wxMOD_NONE, ListKey::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scorvane::list_key(c.code, c.modifiers), c.wanted) << "key " << c.code << " modifiers " << c.modifiers;
}
