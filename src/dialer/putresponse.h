// Writing an authorisation response over a caller's status marker.
#pragma once

#include <string>
#include <string_view>

#include "dialer/dialer.h"

namespace dialer {

// Writes `response` over the first unanswered status marker of `user` in the
// invoice file at `path`, in place: the file keeps its length, and the blanks
// of the marker that the response does not cover stay. A missing file or a
// user without a marker leaves everything as it is.
enum class PutResult { written, nomarker, failed };
// A failed write puts the marker's bytes back, so a later run finds it again.
PutResult putresponse(DialerState& st, std::string_view user, const std::string& path, std::string_view response);

}  // namespace dialer
