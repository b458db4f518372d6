// Finding the callout requests the door leaves: one file per caller, named by
// the caller's user number with the extension REQ.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dialer {

struct Request {
    std::string path;  // in the door directory
    std::string name;  // for example 17.REQ
    std::string user;  // the base name, the caller's user number: 17
};

// The user number a request file name stands for; empty when the name is no
// callout request (VBOOTH.REQ, the door's validation requests, is not).
std::string requestuser(std::string_view name);

// The callout requests in `homedir`, in directory order.
std::vector<Request> findrequests(const std::string& homedir);

}  // namespace dialer
