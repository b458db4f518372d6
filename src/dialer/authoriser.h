// The hand-off to the card authoriser in its own directory (the current
// directory of the run): REQUEST.TXT in, the program run, RESPONSE.TXT out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dialer/dialer.h"
#include "dialer/requests.h"

namespace dialer {

// Longest response recorded on an invoice: the blanks of a status marker.
constexpr std::size_t RESPONSE_MAX = 50;
// Longest callout request: the door writes one line of card digits, expiry
// and amount, far shorter.
constexpr std::size_t REQUEST_MAX = 256;

// The authoriser's program file: telepc-b.exe or telepc-b in any letter case;
// empty when there is neither.
std::string findauthoriser();

enum class HandOff {
    ready,    // REQUEST.TXT holds the request's bytes
    gone,     // the request file went away, cannot be read, or is still being written
    refused,  // a link, no regular file (errno ELOOP or EINVAL) or too long
              // for a request (EFBIG): left alone, never handed on
    failed,   // REQUEST.TXT cannot be written
};

// Puts the request's bytes into REQUEST.TXT, made afresh after an old one is
// removed. When it fails or refuses, errno tells why.
HandOff handrequest(DialerState& st, const Request& req);

enum class RunResult {
    ended,       // the authoriser ran and ended; its exit code means nothing
    notstarted,  // it could not be started (errno tells why)
    timedout,    // it ran past st.authlimit and was stopped with its process group
};

// Runs the authoriser with its configuration name and waits for it, at most
// st.authlimit seconds.
RunResult runauthoriser(DialerState& st, const std::string& program, const std::string& configname);

// The first bytes of RESPONSE.TXT, at most RESPONSE_MAX; nullopt when there
// is no such regular file.
std::optional<std::string> readresponse();

// The answer as it may be written over a status marker: without its bytes
// below 32, and a leading at sign made a blank.
std::string cleanresponse(std::string_view response);

// Removes the hand-off files (REQUEST.TXT holds a card number).
void removerequesttext();
void removeresponsetext();

}  // namespace dialer
