#pragma once
// Writing a file that holds the token: made new, readable by the user alone
// from its first byte on. How a file gets that is the platform's (a mode on
// Linux; the folder's access list, which is the user's own, on Windows): one
// file a platform, private_file_linux.cpp and private_file_windows.cpp.
#include <filesystem>
#include <string>
#include <string_view>

namespace scorvane {

enum class NewFile { made, exists, failed };

// Makes the file `file`, which must not exist yet (not even as a link),
// writes `text` into it and puts it on the disk. On `failed`, `why` says what
// went wrong; a file begun is removed again.
NewFile write_new_private_file(const std::filesystem::path& file, std::string_view text, std::string& why);

}  // namespace scorvane
