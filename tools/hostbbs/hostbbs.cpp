// The host BBS tree: directories, the node file, the user-name file, and the
// door directory's configuration, sets, accounts and texts.
#include "hostbbs/hostbbs.h"

#include <filesystem>
#include <stdexcept>

namespace hostbbs {

namespace fs = std::filesystem;

namespace {

// Gives a view of an encoded record's bytes, not a copy, so each caller uses it within the same
// full expression that holds the temporary array from encode().
template <std::size_t N>
std::string_view bytesof(const std::array<std::uint8_t, N>& a) {
    return std::string_view(reinterpret_cast<const char*>(a.data()), N);
}

}  // namespace

// Makes root absolute and normalised with exactly one trailing "/", so every directory helper can
// append a name. For example, "tree/./bbs" under /home/t becomes "/home/t/tree/bbs/". Directories
// are created whatever keepexisting says; create_directories throws on failure.
HostBbs::HostBbs(std::string root, int nodes, bool keepexisting) : nodes_(nodes), keep_(keepexisting) {
    fs::path p = fs::absolute(fs::path(root)).lexically_normal();
    root_ = p.string();
    if (root_.empty() || root_.back() != '/') root_ += '/';
    for (const auto& d : {ctrldir(), datadir() + "USER/", datadir() + "MSGS/", doordir()}) fs::create_directories(d);
    for (int n = 1; n <= nodes_; ++n) fs::create_directories(nodedir(n));
}

// The single gate for keepexisting: an existing file is left untouched, otherwise the file is
// replaced whole.
void HostBbs::put(const std::string& path, std::string_view bytes) const {
    if (keep_ && exists(path)) return;
    writefile(path, bytes);
}

// Writes exactly nodes_ records. Nodes with no record given get a default NodeRecord, and records
// past nodes_ are dropped. For example, with 3 nodes and one record: the given record, then two
// defaults.
void HostBbs::writenodes(const std::vector<records::NodeRecord>& recs) {
    std::string bytes;
    for (int n = 1; n <= nodes_; ++n) {
        records::NodeRecord r;
        if (std::size_t(n) <= recs.size()) r = recs[std::size_t(n) - 1];
        bytes += bytesof(r.encode());
    }
    put(ctrldir() + "NODE.DAB", bytes);
}

// Rewrites one record in place, counting nodes from 1, and writes directly, so keepexisting does
// not apply. A short file is zero-padded first. For example, node 3 of an empty file makes three
// records of zeros, then fills the third.
void HostBbs::setnode(int node, const records::NodeRecord& rec) {
    std::string path = ctrldir() + "NODE.DAB";
    std::string bytes = readfile(path);
    std::size_t at = std::size_t(node - 1) * records::NodeRecord::size;
    if (bytes.size() < at + records::NodeRecord::size) bytes.resize(at + records::NodeRecord::size, '\0');
    bytes.replace(at, records::NodeRecord::size, bytesof(rec.encode()));
    writefile(path, bytes);
}

// Throws rather than returning a default when the file is missing or too short for that node.
records::NodeRecord HostBbs::node(int node) const {
    std::string bytes = readfile(ctrldir() + "NODE.DAB");
    std::size_t at = std::size_t(node - 1) * records::NodeRecord::size;
    if (bytes.size() < at + records::NodeRecord::size) throw std::runtime_error("NODE.DAB has no record for that node");
    return records::NodeRecord::decode(reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
}

// Every record is exactly width bytes plus CR LF, so user n starts at (n-1)*(width+2). With width
// 25, "Bob" becomes "Bob", 22 ETX bytes and CR LF: 27 bytes. A name longer than width is cut.
void HostBbs::writeusers(const std::vector<std::string>& names, int width) {
    std::string bytes;
    for (const auto& name : names) {
        std::string rec = name.substr(0, std::size_t(width));
        rec.resize(std::size_t(width), '\x03');  // ETX fills the name; all ETX is a deleted user
        bytes += rec + "\r\n";
    }
    put(datadir() + "USER/NAME.DAT", bytes);
}

void HostBbs::writeconfig(const records::DoorConfig& cfg) { put(doordir() + "VBOOTH.CFG", cfg.format()); }

std::string valsetdtext(const std::vector<std::string>& lines) { return records::valsetdesctext(lines); }

// With no extension lines, a stale VALSETD.n is removed, except under keepexisting, where existing
// files are never touched. A failed removal is ignored.
void HostBbs::writevalset(int n, const records::ValidationSet& set, const std::vector<std::string>& extlines) {
    std::string num = std::to_string(n);
    put(doordir() + "VALSET." + num, bytesof(set.encode()));
    std::string ext = doordir() + "VALSETD." + num;
    if (!extlines.empty()) {
        put(ext, valsetdtext(extlines));
    } else if (!keep_) {
        std::error_code ec;
        fs::remove(ext, ec);
    }
}

void HostBbs::writeaccounts(const std::vector<records::AccountRecord>& accounts) {
    std::string bytes;
    for (const auto& a : accounts) bytes += bytesof(a.encode());
    put(doordir() + "VORLAN.USR", bytes);
}

// Decodes only whole records, so trailing partial bytes are dropped. A missing file gives an empty
// list.
std::vector<records::AccountRecord> HostBbs::accounts() const {
    std::string bytes = doorfile("VORLAN.USR");
    std::vector<records::AccountRecord> out;
    for (std::size_t at = 0; at + records::AccountRecord::size <= bytes.size(); at += records::AccountRecord::size)
        out.push_back(records::AccountRecord::decode(reinterpret_cast<const std::uint8_t*>(bytes.data() + at)));
    return out;
}

void HostBbs::writeinvoicenum(std::int32_t next) {
    std::uint8_t b[4];
    records::putu32(b, std::uint32_t(next));
    put(doordir() + "INVOICE.NUM", std::string_view(reinterpret_cast<const char*>(b), 4));
}

void HostBbs::writedoorfile(std::string_view name, std::string_view bytes) { put(doordir() + std::string(name), bytes); }

// Each line is ended by CR LF, the last one too.
void HostBbs::writedoorlines(std::string_view name, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    writedoorfile(name, text);
}

}  // namespace hostbbs
