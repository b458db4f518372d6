// Replacing a whole file so that a reader finds the old content or the new,
// never a missing or half-written file, and a failure leaves the old file.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"

namespace platform {

bool replacefile(std::string_view path, std::string_view bytes) {
    std::string real = resolvepath(path);
    std::string::size_type slash = real.rfind('/');
    std::string dir = slash == std::string::npos ? "." : real.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? real : real.substr(slash + 1);

    // A hidden name of our own beside the file, made exclusively, so that a
    // file or link planted under that name is never written through. It
    // ends with the file's own name, so the fault seam of the tests reaches
    // it as that file.
    File f;
    std::string temp;
    for (int attempt = 0; attempt < 100 && !f; ++attempt) {
        std::string hidden = ".";
        hidden.append(std::to_string(::getpid())).append(".").append(std::to_string(attempt)).append(".").append(name);
        temp = joinpath(dir, hidden);
        f = File::createnew(temp);
        if (!f && errno != EEXIST) break;
    }
    if (!f) return false;

    bool whole = f.write(bytes) == long(bytes.size()) && f.sync();
    int error = errno;
    // A close that fails may have lost what the flush had taken.
    bool closed = f.close();
    if (!closed) error = errno;
    if (!whole || !closed || !renamefile(temp, real)) {
        if (whole && closed) error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    // The rename itself reaches the disk with the directory.
    return syncdir(dir);
}

}  // namespace platform
