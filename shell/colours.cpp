#include "shell/colours.hpp"

#include <algorithm>
#include <cmath>

namespace scorvane {

namespace {
double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

double luminance(Rgb colour) {
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double contrast(Rgb one, Rgb other) {
    const double a = luminance(one), b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool is_light(Rgb colour) { return contrast(colour, black) >= contrast(colour, white); }

bool white_screens(Rgb theme_background, bool high_contrast) {
    return is_light(theme_background) && !high_contrast;
}

ScreenColours screen_colours(Rgb theme_background, Rgb theme_text, bool high_contrast) {
    const Rgb background = white_screens(theme_background, high_contrast) ? white : theme_background;
    Rgb text = theme_text;
    if (contrast(text, background) < readable_contrast)
        text = contrast(black, background) >= contrast(white, background) ? black : white;
    return {background, text};
}

Rgb readable_background(Rgb background, Rgb text) {
    const Rgb away = is_light(text) ? black : white;
    Rgb mixed = background;
    for (int step = 1; contrast(mixed, text) < readable_contrast && step <= 50; ++step) {
        auto mix = [step](std::uint8_t from, std::uint8_t to) {
            return static_cast<std::uint8_t>(std::lround(from + (to - from) * step / 50.0));
        };
        mixed = {mix(background.r, away.r), mix(background.g, away.g), mix(background.b, away.b)};
    }
    return mixed;
}

}  // namespace scorvane
