// The run lock VDIALER.LOC: only one run at a time handles requests, and a
// lock file left by a run that died does not keep later runs out.
#pragma once

#include <string>

#include "platform/files.h"

namespace dialer {

enum class LockResult {
    held,    // this run holds the lock
    busy,    // a live run holds it
    failed,  // the lock file cannot be made
};

class RunLock {
public:
    RunLock() = default;
    ~RunLock() { release(); }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Creates the lock file when missing and locks it for as long as this
    // object holds it. A file nobody has locked is taken over.
    LockResult acquire(const std::string& path);
    // Removes the lock file, then lets go of it. Nothing when not held.
    void release();
    bool held() const { return file_.valid(); }

private:
    platform::File file_;
    std::string path_;
};

}  // namespace dialer
