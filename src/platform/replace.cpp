// Replacing a whole file so that a reader finds the old content or the new,
// never a missing or half-written file, and a failure leaves the old file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"

namespace platform {

namespace {

bool syncpath(const std::string& path, int flags) {
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool replacefile(std::string_view path, std::string_view bytes) {
    std::string real = resolvepath(path);
    std::string::size_type slash = real.rfind('/');
    std::string dir = slash == std::string::npos ? "." : real.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? real : real.substr(slash + 1);

    // A hidden name of our own beside the file, made exclusively, so that a
    // link planted under that name is never written through. It ends with
    // the file's own name, so the write-fault seam reaches it as that file.
    std::string temp;
    for (int attempt = 0; attempt < 100 && temp.empty(); ++attempt) {
        std::string candidate =
            joinpath(dir, "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + "." + name);
        if (createexclusive(candidate)) temp = candidate;
    }
    if (temp.empty()) return false;

    bool ok = false;
    {
        File f = File::open(temp, ACC_WRITE, Share::denyall);
        ok = f && f.write(bytes) == long(bytes.size()) && ::fsync(f.fd()) == 0;
        f.close();
    }
    ok = ok && ::rename(temp.c_str(), real.c_str()) == 0;
    if (!ok) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return false;
    }
    // The rename itself reaches the disk with the directory.
    syncpath(dir, O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace platform
