// Windows: the high-contrast setting of Ease of Access (SPI_GETHIGHCONTRAST).
#include "shell/colours.hpp"

#include <windows.h>

namespace scorvane {

bool high_contrast_on() {
    HIGHCONTRASTW setting{};
    setting.cbSize = sizeof setting;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof setting, &setting, 0) &&
           (setting.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// The list view draws its heading and selected row in the system's colours,
// which Windows' schemes, high contrast included, keep readable.
void readable_lists() {}

}  // namespace scorvane
