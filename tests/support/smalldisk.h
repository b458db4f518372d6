// A real full disk for tests: a small tmpfs mounted over a directory (this
// needs root, as the tests have in CI), its files carried over, and then
// filled to the last page, so that the next write that needs a new page of
// the file system fails with ENOSPC from the kernel itself.
#pragma once

#include <string>

namespace testing_support {

class SmallDisk {
public:
    SmallDisk() = default;
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Mounts a tmpfs of `bytes` over `dir`, with the regular files `dir`
    // held. False when this process may not mount (why() says why).
    bool mount(const std::string& dir, std::size_t bytes);
    const std::string& why() const { return why_; }
    // Takes every free page with a file of its own; false when it could
    // not make the disk full.
    bool fill();
    // Gives the pages back.
    void free();

private:
    std::string dir_;
    std::string why_;
    bool mounted_ = false;
};

}  // namespace testing_support
