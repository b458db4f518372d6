// Where the status markers of one invoice file lie, by user number, so a run
// reads each invoice file once however many requests it answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/files.h"

namespace dialer {

// A status marker is the at sign that opens an invoice's STATUS line, the
// caller's user number and blanks: "\r\nSTATUS : @17" and 50 blanks. Only an
// at sign right after "\r\nSTATUS : " is a marker, so an "@7 " that a caller
// typed into a name or street of their own invoice never draws user 7's
// answer. The eight bytes after the at sign name a user only when they begin
// with that user's number and a blank, so user 1 never takes the marker of
// user 10 or 100.
class MarkerIndex {
public:
    // `chunk`: bytes read at a time (tests make it small to put markers
    // across the pieces).
    explicit MarkerIndex(std::size_t chunk = std::size_t(1) << 16) : chunk_(chunk ? chunk : 1) {}

    // The position of the first unanswered marker of `user` (the number as
    // text) in the open file, which from then on counts as answered. Reads
    // what the file gained since the last look when the user has no marker
    // yet, and reads it afresh when the file was replaced. nullopt: none.
    std::optional<std::int64_t> take(platform::File& file, std::string_view user);

    // Forgets everything: the next take reads the file from its start.
    void reset();

    // Bytes of the file looked at so far.
    std::int64_t scanned() const { return scanned_; }

    // The user number of the marker whose at sign is at `at` in `bytes`; empty
    // when there is no marker there (no STATUS line before it, no number and
    // blank after it, or the bytes end too soon).
    static std::string_view markerat(std::string_view bytes, std::size_t at);

private:
    // Indexes the markers from scanned_ to the end of the file.
    bool extend(platform::File& file);
    // The file still holds a marker of `user` at `pos`.
    static bool holdsmarker(platform::File& file, std::int64_t pos, std::string_view user);

    std::unordered_map<std::string, std::deque<std::int64_t>> markers_;
    std::int64_t scanned_ = 0;
    std::size_t chunk_;
};

}  // namespace dialer
