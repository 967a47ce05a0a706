// Linux: the file is made with mode 0600 by the call that makes it, so no
// other user can open it even before it is written.
#include "service/private_file.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace scorvane {

NewFile write_new_private_file(const std::filesystem::path& file, std::string_view text, std::string& why) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return NewFile::exists;
        why = std::strerror(errno);
        return NewFile::failed;
    }
    const char* at = text.data();
    size_t left = text.size();
    bool ok = true;
    while (ok && left > 0) {
        ssize_t wrote = ::write(fd, at, left);
        if (wrote < 0 && errno == EINTR) continue;
        ok = wrote > 0;
        if (ok) {
            at += wrote;
            left -= static_cast<size_t>(wrote);
        }
    }
    if (ok) ok = ::fsync(fd) == 0;
    if (!ok) why = std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) ::unlink(file.c_str());
    return ok ? NewFile::made : NewFile::failed;
}

}  // namespace scorvane
