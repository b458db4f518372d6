// The hand-off to the card authoriser in its own directory (the current
// directory of the run): REQUEST.TXT in, the program run, RESPONSE.TXT out.
#pragma once

#include <optional>
#include <string>

#include "dialer/dialer.h"
#include "dialer/requests.h"

namespace dialer {

// Longest response recorded on an invoice: the blanks of a status marker.
constexpr std::size_t RESPONSE_MAX = 50;

// The authoriser's program file: telepc-b.exe or telepc-b in any letter case;
// empty when there is neither.
std::string findauthoriser();

enum class HandOff {
    ready,    // REQUEST.TXT holds the request's bytes
    gone,     // the request file went away, cannot be read, or is still being written
    failed,   // REQUEST.TXT cannot be written
};

// Puts the request's bytes into REQUEST.TXT, replacing an old one. When it
// fails, errno tells why.
HandOff handrequest(DialerState& st, const Request& req);

// Runs the authoriser with its configuration name and waits for it; its exit
// code means nothing. False when it cannot be started.
bool runauthoriser(DialerState& st, const std::string& program, const std::string& configname);

// The first bytes of RESPONSE.TXT, at most RESPONSE_MAX; nullopt when there
// is no such file.
std::optional<std::string> readresponse();

// Removes the hand-off files (REQUEST.TXT holds a card number).
void removerequesttext();
void removeresponsetext();

}  // namespace dialer
