// A host BBS tree on disk, as a multinode BBS leaves it for the door: control,
// data and node directories with the host's files, and a door directory.
// Tests and the demo build their BBS with it and read the files back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/accountrecord.h"
#include "records/bytes.h"
#include "records/catalogentry.h"
#include "records/doorconfig.h"
#include "records/noderecord.h"
#include "records/product.h"
#include "records/shopconfig.h"
#include "records/validationset.h"

namespace hostbbs {

// Whole file as bytes; empty when missing. exists() tells the two apart.
std::string readfile(const std::string& path);
bool exists(const std::string& path);
void writefile(const std::string& path, std::string_view bytes);

// The caller as the host describes them in the drop file XTRN.DAT. Every line
// of the file has a field here, in file order; the lines the door only keeps
// have plausible host values.
struct Caller {
    std::string name = "John Caller";         // 1
    std::string bbsname = "Test BBS";         // 2
    std::string sysopname = "The Sysop";      // 3
    std::string chatname = "The Sysop";       // 4
    // 5, 6: empty means the tree's own CTRL/ and DATA/ (absolute, or
    // "../CTRL/" when the absolute path is longer than the door's 127 bytes).
    std::string ctrldir;
    std::string datadir;
    // 7, 8: total nodes and node number come from the tree and the node.
    int secondsleft = 3600;                   // 9
    char terminal = 'Y';                      // 10: Y ANSI colour, M ANSI mono, N none
    int rows = 24;                            // 11
    long line12 = 1000;                       // 12 (credits, for the host)
    int level = 50;                           // 13
    std::string line14 = "0";                 // 14 (skipped by the door)
    std::string line15 = "01/01/99";          // 15
    std::string line16 = "N";                 // 16
    int number = 2;                           // 17
    std::string phone = "555-555-0123";       // 18
    int watchhost = 0;                        // 19
    int line20 = 0;                           // 20
    std::string line21 = "3F8";               // 21 (hexadecimal)
    int line22 = 0;                           // 22
    std::string line23 = "N";                 // 23
    std::string line24 = "N";                 // 24
    std::vector<std::string> linetexts = {"", "", "", "", "", ""};  // 25-30
    std::uint32_t hoststatusaddr = 0;         // 31
    std::vector<std::string> programs;        // 32, 33...
    std::vector<std::string> aftertexts14 = {"", "", "", ""};  // 4 lines after the names
    std::uint32_t expiration = 0;             // written in hexadecimal
    std::string address = "1 Main Street";
    std::string location = "Springfield";
    std::string zip = "90210";
    std::vector<std::string> aftertexts56 = {"", ""};
    std::optional<int> releasemode = 0;       // nullopt: the line is left out
    std::string aftertext7;                   // the last line (left out with releasemode)

    bool crlf = true;          // CR LF line ends, else LF
    std::size_t maxlines = 0;  // write only the first n lines (0: all)
};

class HostBbs {
public:
    // Lays out root/CTRL, root/DATA/USER, root/DATA/MSGS, root/NODE1..n and
    // root/DOOR (root is made when missing). With keepexisting, every writer
    // below leaves a file that is already there untouched.
    HostBbs(std::string root, int nodes, bool keepexisting = false);

    int nodes() const { return nodes_; }
    // Absolute directories, each ending in "/".
    const std::string& root() const { return root_; }
    std::string ctrldir() const { return root_ + "CTRL/"; }
    std::string datadir() const { return root_ + "DATA/"; }
    std::string nodedir(int node) const { return root_ + "NODE" + std::to_string(node) + "/"; }
    std::string doordir() const { return root_ + "DOOR/"; }

    // NODE.DAB: every node waiting for a call, then the records given.
    void writenodes(const std::vector<records::NodeRecord>& recs = {});
    void setnode(int node, const records::NodeRecord& rec);
    records::NodeRecord node(int node) const;

    // USER/NAME.DAT: user n is names[n-1]; an empty name is a deleted user
    // (ETX-filled). width is 25 or 30.
    void writeusers(const std::vector<std::string>& names, int width = 25);

    // XTRN.DAT in the node's directory, and its text.
    void writedropfile(int node, const Caller& caller);
    std::string dropfile(int node, const Caller& caller) const;
    // INTRSBBS.DAT in the node's directory.
    void writeintrsbbs(int node, std::string_view firstline);

    // Door directory files.
    void writeconfig(const records::DoorConfig& cfg);
    // VALSET.n, and VALSETD.n when lines are given (deleted when not).
    void writevalset(int n, const records::ValidationSet& set, const std::vector<std::string>& extlines = {});
    void writeaccounts(const std::vector<records::AccountRecord>& accounts);
    void writeinvoicenum(std::int32_t next);
    // Any door file, bytes as given (VBOOTH.HLP, REQUEST.NFO, NOVAL.TXT...).
    void writedoorfile(std::string_view name, std::string_view bytes);
    // A text of lines, each ended by CR LF (BADPHONE.FIL, BADCARD.FIL).
    void writedoorlines(std::string_view name, const std::vector<std::string>& lines);

    // The sister shopping door's files: VEMPORIA.CFG, VEMPORIA.CAT, one
    // catalog's CATALOG.ccc (slots in order; a product without a name is a
    // free slot) with its INDEX.ccc, and an extended description.
    void writeshopconfig(const records::ShopConfig& cfg);
    void writecatalogs(const std::vector<records::CatalogEntry>& catalogs);
    void writeproducts(int catalog, const std::vector<records::ProductRecord>& slots,
                       const std::vector<std::uint16_t>& order);
    void writeextended(int catalog, int slot, const std::vector<std::string>& lines);

    // Reading back.
    std::string doorfile(std::string_view name) const { return readfile(doordir() + std::string(name)); }
    std::string nodefile(int node, std::string_view name) const { return readfile(nodedir(node) + std::string(name)); }
    std::vector<records::AccountRecord> accounts() const;

private:
    void put(const std::string& path, std::string_view bytes) const;

    std::string root_;
    int nodes_;
    bool keep_;
};

// The bytes of VEMPORIA.CAT and of a CATALOG.ccc, for any directory.
std::string catalogsbytes(const std::vector<records::CatalogEntry>& catalogs);
std::string productsbytes(const std::vector<records::ProductRecord>& slots);
// "CATALOG.001", "INDEX.001", "EXTENDED/010002.EXT" (the directory as the
// sysop utility makes it).
std::string catalogname(int catalog);
std::string indexname(int catalog);
std::string extendedname(int catalog, int slot);

// VALSETD.n bytes: each line ten blanks + text, CR LF between lines, none
// after the last; empty lines are not stored.
std::string valsetdtext(const std::vector<std::string>& lines);

// A fresh directory under `base`, or else $TMPDIR (or /tmp), removed with all
// it holds when the object goes. path() ends in "/".
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "bbs", std::string_view base = {});
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace hostbbs
