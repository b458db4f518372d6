// A small BBS for end-to-end tests of the door: two nodes under a temporary
// directory, the caller on node 1, a sysop and the caller in the user file,
// and a door directory with a configuration and a help text. Tests change
// `caller` and `cfg` (or the files) and then start the door with start().
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "support/pty.h"

namespace testing_support {

// Starts build/bin/vbooth for a node of a host tree the way the host does:
// SBBSNODE names the node directory, the door directory is the working
// directory, and the arguments follow the program name.
std::unique_ptr<PtyProgram> startdoor(const hostbbs::HostBbs& bbs, int node,
                                      const std::vector<std::string>& args = {},
                                      const std::vector<std::string>& env = {});

// Where startdoor sends the door's standard error (the sysop's log); the
// PtyProgram's errors() reads it.
std::string errfilepath(const hostbbs::HostBbs& bbs, int node);

// Path of a program built next to the door (vbooth, vdialer...).
std::string programpath(const std::string& name);

// The user file with the sysop (user 1) and the caller, and node 1 in use by
// the caller running the drop file's first program.
void seatcaller(hostbbs::HostBbs& bbs, const hostbbs::Caller& caller);

struct DoorTree {
    DoorTree();

    hostbbs::TempDir tmp;
    hostbbs::HostBbs bbs;
    hostbbs::Caller caller;
    // Written to VBOOTH.CFG by start(); nullopt leaves the door without one.
    std::optional<records::DoorConfig> cfg;

    // Writes the drop file for node 1 and the configuration (or removes it).
    void prepare();
    // prepare(), then starts the door for node 1.
    std::unique_ptr<PtyProgram> start(const std::vector<std::string>& args = {},
                                      const std::vector<std::string>& env = {});
    std::string doorfile(const std::string& name) const { return bbs.doorfile(name); }
    bool doorexists(const std::string& name) const { return hostbbs::exists(bbs.doordir() + name); }
};

}  // namespace testing_support
