#pragma once
// The keys every list screen answers besides the list's own (arrows, Home,
// End, Page keys, Enter and type-ahead).
namespace scorvane {

enum class ListKey {
    none,     // the list's own business
    back,     // Escape, Backspace, Alt+Left: what activating "Back." does
    refresh,  // F5: the screen's document fetched again, the screen rebuilt
    copy,     // Ctrl+C, Ctrl+Insert: the selected row's text to the clipboard
    remove,   // Delete: the selected row's thing taken off its list, where a screen has one
};

// What a key press (a wxWidgets key code and wxMOD_* modifiers) asks of a list screen.
ListKey list_key(int key_code, int modifiers);

}  // namespace scorvane
