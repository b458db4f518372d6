// Indexing the status markers of an invoice file as the door appends them.
#include "dialer/markerindex.h"

#include <cstring>
#include <vector>

namespace dialer {

namespace {

constexpr char MARKER_SIGN = '@';
// Bytes after the at sign that belong to it.
constexpr std::size_t MARKER_TAIL = 8;
constexpr std::size_t CHUNK = 1 << 16;

}  // namespace

std::string_view MarkerIndex::numberof(const char* after) {
    std::size_t n = 0;
    while (n < MARKER_TAIL && after[n] >= '0' && after[n] <= '9') ++n;
    if (n == 0 || n == MARKER_TAIL || after[n] != ' ') return {};
    return std::string_view(after, n);
}

bool MarkerIndex::holdsmarker(platform::File& file, std::int64_t pos, std::string_view user) {
    char bytes[1 + MARKER_TAIL];
    if (!file.seek(pos) || file.read(bytes, sizeof bytes) != long(sizeof bytes)) return false;
    return bytes[0] == MARKER_SIGN && numberof(bytes + 1) == user;
}

void MarkerIndex::reset() {
    markers_.clear();
    scanned_ = 0;
}

bool MarkerIndex::extend(platform::File& file) {
    if (!file.seek(scanned_)) return false;
    // buf holds the file from offset base on; bytes before `at` are done.
    std::vector<char> buf;
    std::int64_t base = scanned_;
    std::size_t at = 0;
    bool ended = false;
    while (!ended) {
        // Keep only what is not done yet (at most an at sign and its tail).
        buf.erase(buf.begin(), buf.begin() + std::ptrdiff_t(at));
        base += std::int64_t(at);
        at = 0;
        std::size_t had = buf.size();
        buf.resize(had + CHUNK);
        long got = file.read(buf.data() + had, CHUNK);
        if (got < 0) return false;
        buf.resize(had + std::size_t(got));
        ended = got == 0;
        while (at < buf.size()) {
            const void* sign = std::memchr(buf.data() + at, MARKER_SIGN, buf.size() - at);
            if (!sign) {
                at = buf.size();
                break;
            }
            std::size_t p = std::size_t(static_cast<const char*>(sign) - buf.data());
            if (buf.size() - p <= MARKER_TAIL) {
                // The tail has not been read yet, or the file ends within it:
                // the next look starts at this at sign again.
                at = p;
                break;
            }
            std::string_view number = numberof(buf.data() + p + 1);
            if (!number.empty()) markers_[std::string(number)].push_back(base + std::int64_t(p));
            at = p + 1 + MARKER_TAIL;
        }
    }
    scanned_ = base + std::int64_t(at);
    return true;
}

std::optional<std::int64_t> MarkerIndex::take(platform::File& file, std::string_view user) {
    // A file shorter than what was read of it was deleted and begun again.
    if (file.size() < scanned_) reset();
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = markers_.find(std::string(user));
        if (it == markers_.end() || it->second.empty()) {
            if (!extend(file)) return std::nullopt;
            it = markers_.find(std::string(user));
            if (it == markers_.end() || it->second.empty()) return std::nullopt;
        }
        std::int64_t pos = it->second.front();
        if (holdsmarker(file, pos, user)) {
            it->second.pop_front();
            return pos;
        }
        // The bytes moved under us (the file was replaced): never write on a
        // guess, read the file again from its start.
        reset();
    }
    return std::nullopt;
}

}  // namespace dialer
