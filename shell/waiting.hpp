#pragma once
// How the window waits for the service: it stays alive (repaints, answers
// the system, keeps its focus) in a loop of its own while the screens take
// no input, and after about a second a small box "Please wait" says what is
// awaited and offers Cancel (Escape).
namespace scorvane {

// The wait box's caption.
extern const char* const wait_caption;

// Makes every request of the service wait this way, its errors shown in the
// error box, and its answers to background requests handed to the window's
// thread. Called once at start, before the first request; the box then has
// no window to belong to yet.
void install_waiting();

}  // namespace scorvane
