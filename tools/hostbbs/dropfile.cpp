// The drop file XTRN.DAT that the host writes into a node directory before it
// starts the door: every line in the order the door reads them.
#include <cstdio>

#include "hostbbs/hostbbs.h"

namespace hostbbs {

namespace {

// The door keeps a directory line up to 127 bytes; a path longer than that
// is given relative to the node directory, which every line starting with
// "." is taken from.
std::string dirline(const std::string& given, const std::string& absolute, const char* relative) {
    if (!given.empty()) return given;
    return absolute.size() <= 127 ? absolute : relative;
}

std::string hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", unsigned(v));
    return buf;
}

}  // namespace

std::string HostBbs::dropfile(int node, const Caller& c) const {
    std::vector<std::string> lines = {
        c.name,
        c.bbsname,
        c.sysopname,
        c.chatname,
        dirline(c.ctrldir, ctrldir(), "../CTRL/"),
        dirline(c.datadir, datadir(), "../DATA/"),
        std::to_string(nodes_),
        std::to_string(node),
        std::to_string(c.secondsleft),
        std::string(1, c.terminal),
        std::to_string(c.rows),
        std::to_string(c.line12),
        std::to_string(c.level),
        c.line14,
        c.line15,
        c.line16,
        std::to_string(c.number),
        c.phone,
        std::to_string(c.watchhost),
        std::to_string(c.line20),
        c.line21,
        std::to_string(c.line22),
        c.line23,
        c.line24,
    };
    for (std::size_t i = 0; i < 6; ++i) lines.push_back(i < c.linetexts.size() ? c.linetexts[i] : "");
    lines.push_back(std::to_string(c.hoststatusaddr));
    lines.push_back(std::to_string(c.programs.size()));
    for (const auto& p : c.programs) lines.push_back(p);
    for (std::size_t i = 0; i < 4; ++i) lines.push_back(i < c.aftertexts14.size() ? c.aftertexts14[i] : "");
    lines.push_back(hex(c.expiration));
    lines.push_back(c.address);
    lines.push_back(c.location);
    lines.push_back(c.zip);
    for (std::size_t i = 0; i < 2; ++i) lines.push_back(i < c.aftertexts56.size() ? c.aftertexts56[i] : "");
    if (c.releasemode) {
        lines.push_back(std::to_string(*c.releasemode));
        lines.push_back(c.aftertext7);
    }
    if (c.maxlines && c.maxlines < lines.size()) lines.resize(c.maxlines);

    std::string text;
    for (const auto& l : lines) text += l + (c.crlf ? "\r\n" : "\n");
    return text;
}

void HostBbs::writedropfile(int node, const Caller& caller) {
    put(nodedir(node) + "XTRN.DAT", dropfile(node, caller));
}

void HostBbs::writeintrsbbs(int node, std::string_view firstline) {
    put(nodedir(node) + "INTRSBBS.DAT", std::string(firstline) + "\r\n");
}

}  // namespace hostbbs
