// Where the status markers of one invoice file lie, by user number, so a run
// reads each invoice file once however many requests it answers.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/files.h"

namespace dialer {

// A status marker is an at sign, the caller's user number and blanks. The
// eight bytes after an at sign belong to that at sign whatever they hold; they
// name a user only when they begin with that user's number and a blank, so
// user 1 never takes the marker of user 10 or 100.
class MarkerIndex {
public:
    // The position of the first unanswered marker of `user` (the number as
    // text) in the open file, which from then on counts as answered. Reads
    // what the file gained since the last look when the user has no marker
    // yet, and reads it afresh when the file was replaced. nullopt: none.
    std::optional<std::int64_t> take(platform::File& file, std::string_view user);

    // Forgets everything: the next take reads the file from its start.
    void reset();

    // Bytes of the file looked at so far.
    std::int64_t scanned() const { return scanned_; }

private:
    // Indexes the markers from scanned_ to the end of the file.
    bool extend(platform::File& file);
    // The user number a marker names, from the eight bytes after its at sign;
    // empty when they name none.
    static std::string_view numberof(const char* after);
    // The file still holds a marker of `user` at `pos`.
    static bool holdsmarker(platform::File& file, std::int64_t pos, std::string_view user);

    std::unordered_map<std::string, std::deque<std::int64_t>> markers_;
    std::int64_t scanned_ = 0;
};

}  // namespace dialer
