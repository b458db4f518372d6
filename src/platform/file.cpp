// Opening files with DOS share modes, as whole-file open-file-description
// locks, and the reads, writes and record locks on an open file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/files.h"
#include "platform/writefaults.h"

namespace platform {

namespace {

// Takes (or drops, with F_UNLCK) a lock owned by the open file description,
// so two opens conflict even inside one process, never waiting.
bool setlock(int fd, short type, std::int64_t offset, std::int64_t length) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    int rc;
    do rc = fcntl(fd, F_OFD_SETLK, &fl);
    while (rc < 0 && errno == EINTR);
    return rc == 0;
}

void closekeepingerrno(int fd) {
    int saved = errno;
    ::close(fd);
    errno = saved;
}

}  // namespace

File::~File() { close(); }

File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

File File::open(std::string_view path, unsigned access, Share share, OpenError* error) {
    OpenError dummy;
    OpenError& err = error ? *error : dummy;
    err = OpenError::other;
    File f;
    std::string real = resolvepath(path);
    if ((access & (ACC_WRITE | ACC_CREATE | ACC_APPEND | ACC_TRUNCATE)) && takeopenfault(real)) {
        errno = EACCES;
        return f;
    }

    int flags = O_CLOEXEC;
    switch (access & ACC_READWRITE) {
    case ACC_WRITE: flags |= O_WRONLY; break;
    case ACC_READWRITE: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    if (access & ACC_CREATE) flags |= O_CREAT;
    if (access & ACC_APPEND) flags |= O_APPEND;
    // Whatever is written goes into a regular file of the directory itself:
    // never through a link planted under the name (the link's target would
    // get card data), never into a FIFO or a device.
    if (access & (ACC_WRITE | ACC_CREATE | ACC_APPEND | ACC_TRUNCATE)) access |= ACC_NOLINK;
    if (access & ACC_NOLINK) access |= ACC_REGULAR;
    if (access & ACC_NOLINK) flags |= O_NOFOLLOW;
    // Opening a FIFO waits for its other end: a file that must be regular
    // is opened without waiting, and its kind looked at before anything else.
    if (access & ACC_REGULAR) flags |= O_NONBLOCK | O_NOCTTY;
    // Never O_TRUNC: the file may only be cut once its lock is ours.
    int fd;
    do fd = ::open(real.c_str(), flags, 0660);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) err = OpenError::notfound;
        // O_NOFOLLOW meets a link as ELOOP; a FIFO without a reader opened
        // for writing without waiting as ENXIO.
        if ((access & ACC_NOLINK) && errno == ELOOP) err = OpenError::notregular;
        if ((access & ACC_REGULAR) && errno == ENXIO) {
            errno = EINVAL;
            err = OpenError::notregular;
        }
        return f;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) errno = EISDIR;
        if (S_ISDIR(st.st_mode) && (access & ACC_REGULAR)) err = OpenError::notregular;
        closekeepingerrno(fd);
        return f;
    }
    if (access & ACC_REGULAR) {
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            errno = EINVAL;
            err = OpenError::notregular;
            return f;
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }

    if (share != Share::denynone) {
        bool readable = (flags & O_ACCMODE) != O_WRONLY;
        bool writable = (flags & O_ACCMODE) != O_RDONLY;
        // A descriptor can only take the lock its access allows: a reader that
        // asks to deny all still keeps writers out with its shared lock.
        short type = (share == Share::denyall && writable) || !readable ? F_WRLCK : F_RDLCK;
        if (!setlock(fd, type, 0, 0)) {
            if (errno == EAGAIN || errno == EACCES) err = OpenError::denied;
            closekeepingerrno(fd);
            return f;
        }
        // Whoever held the lock may have deleted or replaced the file before
        // letting go of it (the sysop clearing the invoices): a lock on a
        // file no longer under its name guards nothing, and what is written
        // there is lost. Such an open counts as refused for sharing, and the
        // retry opens the name again.
        struct stat named;
        if (fstat(fd, &st) != 0 || st.st_nlink == 0 || stat(real.c_str(), &named) != 0 ||
            named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
            closekeepingerrno(fd);
            errno = EAGAIN;
            err = OpenError::denied;
            return f;
        }
    }
    if ((access & ACC_TRUNCATE) && ftruncate(fd, 0) != 0) {
        closekeepingerrno(fd);
        return f;
    }
    f.fd_ = fd;
    f.path_ = std::move(real);
    err = OpenError::none;
    return f;
}

std::string_view refusalreason(int error) {
    return error == ELOOP ? "a symbolic link" : "not a regular file";
}

File File::createnew(std::string_view path, OpenError* error) {
    OpenError dummy;
    OpenError& err = error ? *error : dummy;
    err = OpenError::other;
    File f;
    std::string real = resolvepath(path);
    if (takeopenfault(real)) {
        errno = EACCES;
        return f;
    }
    int fd;
    do fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0660);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) err = OpenError::notfound;
        // A link found under the name is EEXIST, as any other file there.
        return f;
    }
    // Nobody else can hold a lock on a file this new; the lock keeps readers
    // that share the rules of File::open out while it is being written.
    if (!setlock(fd, F_WRLCK, 0, 0)) {
        // Somebody opened it in the moment since it was made and holds it
        // now: theirs to keep or remove.
        if (errno == EAGAIN || errno == EACCES) {
            err = OpenError::denied;
            closekeepingerrno(fd);
            return f;
        }
        closekeepingerrno(fd);
        ::unlink(real.c_str());
        return f;
    }
    f.fd_ = fd;
    f.path_ = std::move(real);
    err = OpenError::none;
    return f;
}

long File::read(void* buf, std::size_t n) {
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd_, static_cast<char*>(buf) + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return got ? long(got) : -1;
        if (r == 0) break;
        got += std::size_t(r);
    }
    return long(got);
}

long File::write(const void* buf, std::size_t n) {
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    std::size_t limit = n;
    WriteFault fault = takewritefault(path_, n);
    if (fault.active) limit = fault.keep;
    std::size_t put = 0;
    while (put < limit) {
        ssize_t w = ::write(fd_, static_cast<const char*>(buf) + put, limit - put);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return put ? long(put) : -1;
        put += std::size_t(w);
    }
    if (fault.active && fault.error) {
        errno = fault.error;
        if (put == 0) return -1;
    }
    return long(put);
}

bool File::readall(std::string& out) {
    out.clear();
    if (!seek(0)) return false;
    char chunk[65536];
    while (true) {
        long r = read(chunk, sizeof chunk);
        if (r < 0) return false;
        if (r == 0) return true;
        out.append(chunk, std::size_t(r));
    }
}

bool File::seek(std::int64_t offset) { return fd_ >= 0 && lseek(fd_, offset, SEEK_SET) >= 0; }

std::int64_t File::size() const {
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
    return st.st_size;
}

bool File::truncate(std::int64_t length) {
    if (fd_ < 0) return false;
    int rc;
    do rc = ftruncate(fd_, length);
    while (rc < 0 && errno == EINTR);
    return rc == 0;
}

bool File::sync() {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    if (takesyncfault(path_)) {
        errno = EIO;
        return false;
    }
    int rc;
    do rc = ::fsync(fd_);
    while (rc < 0 && errno == EINTR);
    return rc == 0;
}

bool File::lockrange(std::int64_t offset, std::int64_t length) {
    return fd_ >= 0 && setlock(fd_, F_WRLCK, offset, length);
}

bool File::unlockrange(std::int64_t offset, std::int64_t length) {
    return fd_ >= 0 && setlock(fd_, F_UNLCK, offset, length);
}

bool File::close() {
    if (fd_ < 0) return true;
    bool fault = takeclosefault(path_);
    // Not retried on EINTR: the descriptor is gone whatever close reports.
    bool ok = ::close(fd_) == 0;
    fd_ = -1;
    path_.clear();
    if (fault) {
        errno = EIO;
        return false;
    }
    return ok;
}

}  // namespace platform
