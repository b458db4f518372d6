// Writing to a file or device the user named, such as a printer: the bytes
// are appended as they are, through the write-fault seam like every write.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"
#include "platform/writefaults.h"

namespace platform {

bool appendto(std::string_view path, std::string_view bytes) {
    std::string real(path);
    if (takeopenfault(real)) {
        errno = EACCES;
        return false;
    }
    int fd;
    do fd = ::open(real.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    WriteFault fault = takewritefault(real, bytes.size());
    std::size_t limit = fault.active ? fault.keep : bytes.size();
    std::size_t put = 0;
    int error = 0;
    while (put < limit) {
        ssize_t w = ::write(fd, bytes.data() + put, limit - put);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) {
            error = errno;
            break;
        }
        put += std::size_t(w);
    }
    if (error == 0 && put < bytes.size()) error = fault.active && fault.error ? fault.error : ENOSPC;
    // A device or network file may report its write error only here.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (takeclosefault(real) && error == 0) error = EIO;
    errno = error;
    return error == 0;
}

}  // namespace platform
