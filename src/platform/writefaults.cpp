// Armed write faults: tests make the n-th write to a named file fail, run
// short or find the disk full, or its sync or close fail, to prove that no
// file is left torn. Built only with BOOTH_FAULT_SEAM (test builds).
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"
#include "platform/writefaults.h"

namespace platform {

namespace {

// One armed fault; the suffix is matched against the end of the upper-cased path, so "usr" arms
// any path ending in "USR" in any case.
struct Armed {
    std::string suffix;  // upper case
    FaultKind kind;
    int countdown;       // matching writes (opens, for denyopen) before it fires
    std::size_t keep;
    bool full = false;   // a disk that ran full stays full
};

// Built on first use and shared by every hook; entries leave it when they fire, except disk-full
// and denyopen ones.
std::vector<Armed>& armed() {
    static std::vector<Armed> list;
    return list;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

bool endswith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The kinds counted by takewritefault; crash is among them so that it fires at a write.
bool writeskind(FaultKind k) {
    return k == FaultKind::fail || k == FaultKind::shortwrite || k == FaultKind::diskfull || k == FaultKind::crash;
}

// A sync or close fault: the n-th matching call fails, once. A directory's
// path is matched without its trailing separator.
bool takeonce(std::string_view path, FaultKind kind) {
    std::vector<Armed>& list = armed();
    if (list.empty()) return false;
    std::string name = upper(path);
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
    bool fire = false;
    for (std::size_t i = 0; i < list.size();) {
        Armed& a = list[i];
        // The short-circuit order matters: the countdown drops only for an entry of this kind
        // whose suffix matches. With nth 2 the first call goes through, and the second fails and
        // removes the entry.
        if (a.kind != kind || !endswith(name, a.suffix) || --a.countdown > 0) {
            ++i;
            continue;
        }
        fire = true;
        list.erase(list.begin() + long(i));
    }
    return fire;
}

}  // namespace

void armwritefault(std::string_view namesuffix, FaultKind kind, int nth, std::size_t keep) {
    if (kind == FaultKind::none || namesuffix.empty()) return;
    // An nth below 1, including the 0 that atoi gives for text, means the first matching call.
    armed().push_back({upper(namesuffix), kind, nth < 1 ? 1 : nth, keep});
}

void clearfaults() { armed().clear(); }

void loadfaultsfromenv() {
    std::optional<std::string> setting = getenvvar("BOOTH_FAULTS");
    if (!setting) return;
    std::size_t pos = 0;
    // Entries are "suffix:kind[:nth[:keep]]" separated by commas; "VORLAN.USR:short:3:10" makes
    // the third write to a matching file store 10 bytes and return that count. Empty or malformed
    // entries and unknown kinds are skipped.
    while (pos <= setting->size()) {
        std::size_t end = setting->find(',', pos);
        if (end == std::string::npos) end = setting->size();
        std::string entry = setting->substr(pos, end - pos);
        pos = end + 1;
        std::vector<std::string> fields;
        std::size_t f = 0;
        while (true) {
            std::size_t colon = entry.find(':', f);
            fields.push_back(entry.substr(f, colon == std::string::npos ? std::string::npos : colon - f));
            if (colon == std::string::npos) break;
            f = colon + 1;
        }
        if (fields.size() < 2 || fields.size() > 4 || fields[0].empty()) continue;
        FaultKind kind = FaultKind::none;
        if (fields[1] == "fail") kind = FaultKind::fail;
        else if (fields[1] == "short") kind = FaultKind::shortwrite;
        else if (fields[1] == "full") kind = FaultKind::diskfull;
        else if (fields[1] == "denyopen") kind = FaultKind::denyopen;
        else if (fields[1] == "sync") kind = FaultKind::syncfail;
        else if (fields[1] == "close") kind = FaultKind::closefail;
        else if (fields[1] == "crash") kind = FaultKind::crash;
        if (kind == FaultKind::none) continue;
        int nth = fields.size() > 2 ? std::atoi(fields[2].c_str()) : 1;
        long keep = fields.size() > 3 ? std::atol(fields[3].c_str()) : 0;
        armwritefault(fields[0], kind, nth, keep < 0 ? 0 : std::size_t(keep));
    }
}

WriteFault takewritefault(std::string_view path, std::size_t n) {
    WriteFault out;
    std::vector<Armed>& list = armed();
    if (list.empty()) return out;
    std::string name = upper(path);
    for (std::size_t i = 0; i < list.size();) {
        Armed& a = list[i];
        if (!writeskind(a.kind) || !endswith(name, a.suffix)) {
            ++i;
            continue;
        }
        // A disk that filled reports ENOSPC with nothing written on every later write, without
        // counting it.
        if (a.full) {
            if (!out.active) out = {true, 0, ENOSPC};
            ++i;
            continue;
        }
        if (--a.countdown > 0) {
            ++i;
            continue;
        }
        // The program stops dead before the write, as in a power cut.
        if (a.kind == FaultKind::crash) std::_Exit(CRASHCODE);
        // The first fault to fire decides the result; other matching entries are still counted and
        // may be used up. keep is clipped to n: a diskfull keep of 100 on a 40-byte write writes
        // 40, then reports ENOSPC.
        if (!out.active) {
            std::size_t keep = a.keep < n ? a.keep : n;
            switch (a.kind) {
            case FaultKind::fail: out = {true, 0, EIO}; break;
            case FaultKind::shortwrite: out = {true, keep, 0}; break;
            case FaultKind::diskfull: out = {true, keep, ENOSPC}; break;
            default: break;
            }
        }
        // Disk-full stays armed and marked full; every other kind fires once and leaves the list.
        if (a.kind == FaultKind::diskfull) {
            a.full = true;
            ++i;
        } else {
            list.erase(list.begin() + long(i));
        }
    }
    return out;
}

bool takeopenfault(std::string_view path) {
    std::vector<Armed>& list = armed();
    if (list.empty()) return false;
    std::string name = upper(path);
    bool deny = false;
    for (Armed& a : list) {
        if (a.kind != FaultKind::denyopen || !endswith(name, a.suffix)) continue;
        // Write protection, once there, stays.
        if (a.countdown > 1)
            --a.countdown;
        else
            deny = true;
    }
    return deny;
}

bool takesyncfault(std::string_view path) { return takeonce(path, FaultKind::syncfail); }

bool takeclosefault(std::string_view path) { return takeonce(path, FaultKind::closefail); }

}  // namespace platform
