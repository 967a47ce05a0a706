#include "screens/help/rows.hpp"

namespace scorvane {

std::vector<std::string> key_rows() {
    return {
        "Up and Down arrows: the row above or below.",
        "Home and End: the first or the last row.",
        "Page Up and Page Down: a page of rows up or down.",
        "Letters: the next row that begins with them.",
        "Enter: opens the selected row.",
        "Escape, Backspace or Alt+Left: back to the screen before.",
        "F5: fetches the screen's data again.",
        "Ctrl+C or Ctrl+Insert: copies the selected row.",
        "Ctrl+T: today's matches.",
        "Ctrl+M: the matches of the team on the screen.",
        "Ctrl+F: follows the team or match on the screen, or no longer.",
        "Ctrl+L: the teams and matches you follow.",
        "Delete: on the teams and matches you follow, no longer follows the selected one.",
        "F10 or Alt: the menu bar.",
        "F1: these keys.",
    };
}

}  // namespace scorvane
