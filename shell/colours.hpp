#pragma once
// The colours of a screen: the caption's panel is white on a light desktop, as
// it always was, and takes the theme's own colours on a dark one and under any
// high-contrast mode, where white would blind or hide the text. The choice is
// made here from the theme's colours alone; what the theme says is read by
// the window (mywin.cpp) and, for "is a high-contrast mode on?", by one small
// file a platform (theme_linux.cpp, theme_windows.cpp).
#include <cstdint>

namespace scorvane {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb black{0, 0, 0};

// Relative luminance, 0 (black) to 1 (white), as the WCAG define it.
double luminance(Rgb colour);
// The WCAG contrast ratio of two colours, from 1 (none) to 21 (black on white).
double contrast(Rgb one, Rgb other);
// The least contrast the WCAG ask of text (level AA).
inline constexpr double readable_contrast = 4.5;

// A light colour: one that black text stands out on better than white text.
bool is_light(Rgb colour);

// Whether screens are white: only where the theme's background is light and
// no high-contrast mode is on.
bool white_screens(Rgb theme_background, bool high_contrast);

struct ScreenColours {
    Rgb background;
    Rgb text;
};

// The caption panel's colours, from the theme's window background and text
// colours and whether a high-contrast mode is on. White only where the
// theme's background is light and no high-contrast mode is on; otherwise the
// theme's background. The text is the theme's own wherever it is readable
// there, and black or white (whichever stands out more) where it is not, so
// the caption always keeps a contrast of at least 4.5:1.
ScreenColours screen_colours(Rgb theme_background, Rgb theme_text, bool high_contrast);

// `background`, darkened (under light text) or lightened (under dark text)
// just enough for `text` to stand out at 4.5:1; unchanged where it does
// already. For a theme's selected row, whose colours some themes choose for
// looks rather than for reading.
Rgb readable_background(Rgb background, Rgb text);

// Whether a high-contrast mode of the desktop is on: Windows' own setting;
// on GTK, a high-contrast theme. One small file a platform.
bool high_contrast_on();

// Keeps the lists' column heading and selected row readable under the theme
// in use, where the theme draws them faintly; called at start and after each
// change of theme. One small file a platform.
void readable_lists();

}  // namespace scorvane
