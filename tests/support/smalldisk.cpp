// Mounting, filling and letting go of a small tmpfs.
#include "support/smalldisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "hostbbs/hostbbs.h"

namespace testing_support {

namespace {

// The filler's name is joined to dir_ with no separator, so dir_ must end in one, as the copies
// written back in mount also need.
constexpr const char* FILLER = ".filler";

}  // namespace

SmallDisk::~SmallDisk() {
    // MNT_DETACH unmounts lazily, so this succeeds even while a file on the tmpfs is still open.
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
}

bool SmallDisk::mount(const std::string& dir, std::size_t bytes) {
    // Regular files are read before mounting because the tmpfs hides what the directory held; they
    // are written back once it is mounted, and subdirectories are not carried over.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().filename()] = hostbbs::readfile(e.path());
    std::string options = "size=" + std::to_string(bytes) + ",mode=0770";
    if (::mount("booth-test", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        why_ = std::string("mount -t tmpfs: ") + std::strerror(errno);
        return false;
    }
    mounted_ = true;
    dir_ = dir;
    for (const auto& [name, content] : files) hostbbs::writefile(dir + name, content);
    return true;
}

bool SmallDisk::fill() {
    int fd = ::open((dir_ + FILLER).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    static const char page[4096] = {};
    // Zero pages are appended until write fails; only ENOSPC counts as full, and statvfs must then
    // also report no blocks left.
    while (::write(fd, page, sizeof page) > 0) {
    }
    bool full = errno == ENOSPC;
    ::close(fd);
    struct statvfs st;
    return full && statvfs(dir_.c_str(), &st) == 0 && st.f_bavail == 0;
}

void SmallDisk::free() { ::unlink((dir_ + FILLER).c_str()); }

}  // namespace testing_support
