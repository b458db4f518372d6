// The end-to-end tests' BBS and the door started under it in a pseudo-terminal.
#include "support/doortree.h"

#include <filesystem>

namespace testing_support {

// Joins the build's BOOTH_BIN_DIR macro and the name with a slash; nothing checks that the program
// exists.
std::string programpath(const std::string& name) { return std::string(BOOTH_BIN_DIR) + "/" + name; }

std::unique_ptr<PtyProgram> startdoor(const hostbbs::HostBbs& bbs, int node, const std::vector<std::string>& args,
                                      const std::vector<std::string>& env) {
    PtyOptions o;
    o.argv.push_back(programpath("vbooth"));
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    o.env.push_back("SBBSNODE=" + bbs.nodedir(node));
    o.env.insert(o.env.end(), env.begin(), env.end());
    o.cwd = bbs.doordir();
    // PtyProgram opens this file with O_TRUNC, so each start of the door begins a fresh log and
    // errors() shows only this run.
    o.errfile = errfilepath(bbs, node);
    return std::make_unique<PtyProgram>(o);
}

std::string errfilepath(const hostbbs::HostBbs& bbs, int node) {
    return bbs.root() + "vbooth-node" + std::to_string(node) + ".stderr";
}

void seatcaller(hostbbs::HostBbs& bbs, const hostbbs::Caller& caller) {
    bbs.writeusers({"The Sysop", caller.name});
    records::NodeRecord self;
    self.status = records::NODE_INUSE;
    self.action = 8;  // running an external program
    self.aux = 1;     // the first program name of the drop file
    self.user = std::uint16_t(caller.number);
    self.rate = 28800;
    bbs.writenodes({self});
}

// tmp is declared before bbs, so it is built first and bbs can be placed under tmp.path().
// Reordering the members would break this.
DoorTree::DoorTree() : tmp("vb"), bbs(tmp.path() + "bbs", 2), cfg(records::DoorConfig{}) {
    caller.programs = {"CreditBooth"};
    seatcaller(bbs, caller);
    bbs.writedoorfile("VBOOTH.HLP", "\x01" "c" "CreditBooth help text.\r\n");
}

void DoorTree::prepare() {
    bbs.writedropfile(1, caller);
    std::string cfgpath = bbs.doordir() + "VBOOTH.CFG";
    // Removing a configuration left by an earlier prepare() lets a test set cfg to nullopt and
    // start the door again in the same tree.
    if (cfg) {
        hostbbs::writefile(cfgpath, cfg->format());
    } else {
        // The error_code overload keeps an absent file from throwing.
        std::error_code ec;
        std::filesystem::remove(cfgpath, ec);
    }
}

std::unique_ptr<PtyProgram> DoorTree::start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    // prepare() runs on every start, so changes to caller or cfg made after construction reach the
    // drop file and VBOOTH.CFG.
    prepare();
    return startdoor(bbs, 1, args, env);
}

}  // namespace testing_support
