// Indexing the status markers of an invoice file as the door appends them.
#include "dialer/markerindex.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dialer {

namespace {

// What the door writes before every marker: the STATUS line's start.
constexpr std::string_view MARKER_LEAD = "\r\nSTATUS : ";
constexpr char MARKER_SIGN = '@';
// Bytes after the at sign that belong to it.
constexpr std::size_t MARKER_TAIL = 8;

}  // namespace

std::string_view MarkerIndex::markerat(std::string_view bytes, std::size_t at) {
    if (at < MARKER_LEAD.size() || at >= bytes.size() || bytes.size() - at <= MARKER_TAIL) return {};
    if (bytes[at] != MARKER_SIGN || bytes.substr(at - MARKER_LEAD.size(), MARKER_LEAD.size()) != MARKER_LEAD)
        return {};
    std::string_view tail = bytes.substr(at + 1, MARKER_TAIL);
    std::size_t n = 0;
    while (n < MARKER_TAIL && tail[n] >= '0' && tail[n] <= '9') ++n;
    if (n == 0 || n == MARKER_TAIL || tail[n] != ' ') return {};
    return tail.substr(0, n);
}

bool MarkerIndex::holdsmarker(platform::File& file, std::int64_t pos, std::string_view user) {
    constexpr std::size_t lead = MARKER_LEAD.size();
    char bytes[lead + 1 + MARKER_TAIL];
    if (pos < std::int64_t(lead) || !file.seek(pos - std::int64_t(lead)) ||
        file.read(bytes, sizeof bytes) != long(sizeof bytes))
        return false;
    return markerat(std::string_view(bytes, sizeof bytes), lead) == user;
}

void MarkerIndex::reset() {
    markers_.clear();
    scanned_ = 0;
}

bool MarkerIndex::extend(platform::File& file) {
    // The lead of a marker may lie before scanned_: read it again with the rest.
    const std::size_t lead = std::size_t(std::min<std::int64_t>(scanned_, std::int64_t(MARKER_LEAD.size())));
    if (!file.seek(scanned_ - std::int64_t(lead))) return false;
    // buf holds the file from offset base on; bytes before `at` are done and
    // only kept as the lead of what follows.
    std::vector<char> buf;
    std::int64_t base = scanned_ - std::int64_t(lead);
    std::size_t at = lead;
    bool ended = false;
    while (!ended) {
        std::size_t drop = at - std::min(at, MARKER_LEAD.size());
        buf.erase(buf.begin(), buf.begin() + std::ptrdiff_t(drop));
        base += std::int64_t(drop);
        at -= drop;
        std::size_t had = buf.size();
        buf.resize(had + chunk_);
        long got = file.read(buf.data() + had, chunk_);
        if (got < 0) return false;
        buf.resize(had + std::size_t(got));
        ended = got == 0;
        std::string_view bytes(buf.data(), buf.size());
        while (at < bytes.size()) {
            const void* sign = std::memchr(bytes.data() + at, MARKER_SIGN, bytes.size() - at);
            if (!sign) {
                at = bytes.size();
                break;
            }
            std::size_t p = std::size_t(static_cast<const char*>(sign) - bytes.data());
            if (bytes.size() - p <= MARKER_TAIL) {
                // The tail has not been read yet, or the file ends within it:
                // the next look starts at this at sign again.
                at = p;
                break;
            }
            std::string_view number = markerat(bytes, p);
            if (number.empty()) {
                at = p + 1;
                continue;
            }
            markers_[std::string(number)].push_back(base + std::int64_t(p));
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
