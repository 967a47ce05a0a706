#pragma once
// Finding and loading the application library "program" from fixed places
// relative to the launcher, never from a search path. One file a platform:
// library_linux.cpp (libprogram.so), library_windows.cpp (program.dll).

using entry_fn = void (*)();

// Loads the library and gives its function `entry_name`, or null when the
// library has none. False when the library cannot be loaded, after telling
// the user why.
bool load_program(const char* entry_name, entry_fn& entry);
