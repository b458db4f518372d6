// Taking and giving back the run lock.
#include "dialer/lockfile.h"

#include <cerrno>
#include <cstdint>

#include "platform/system.h"

namespace dialer {

namespace {

// Rounds of open-and-lock; each lost round means a run ended in between.
constexpr int LOCK_ROUNDS = 20;

}  // namespace

LockResult RunLock::acquire(const std::string& path) {
    release();
    for (int round = 0; round < LOCK_ROUNDS; ++round) {
        platform::OpenError err = platform::OpenError::none;
        // Made afresh where there is none; a file left by a run that died is
        // opened as it is, but never through a link (which would have its
        // target cut short on every run) and only when it is a regular file.
        platform::File f = platform::File::createnew(path, &err);
        if (!f && errno == EEXIST) {
            f = platform::File::open(path, platform::ACC_READWRITE, platform::Share::denyall, &err);
            // The run that had the file removed it in between: try again.
            if (!f && err == platform::OpenError::notfound) continue;
        }
        if (err == platform::OpenError::denied) return LockResult::busy;
        if (!f) return LockResult::failed;
        // A run that ends removes the file and then lets go of its lock, so
        // our lock may be on a file that no longer has a name (and another
        // run may have made a new one). Mark the file we hold and look
        // whether the name still leads to it.
        std::string mark = std::to_string(platform::processid()) + ":" +
                           std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ":" + std::to_string(round);
        if (!f.truncate(0) || !f.seek(0) || f.write(mark) != long(mark.size())) return LockResult::failed;
        platform::File named = platform::File::open(path, platform::ACC_READ, platform::Share::denynone, &err);
        std::string seen;
        bool ours = named && named.readall(seen) && seen == mark;
        named.close();
        if (ours) {
            // The file stays empty while a run holds it.
            if (!f.truncate(0)) return LockResult::failed;
            file_ = std::move(f);
            path_ = path;
            return LockResult::held;
        }
        // Try again: the name is gone, or it is a newer run's file now.
    }
    return LockResult::busy;
}

void RunLock::release() {
    if (!file_.valid()) return;
    // Remove while still holding it: a run that opened the file a moment
    // ago gets its lock only once the name is gone, and sees that.
    platform::removefile(path_);
    file_.close();
    path_.clear();
}

}  // namespace dialer
