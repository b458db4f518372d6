// Damaged and short input files met by the real door: a drop file that ends
// early, a validation set file of a few bytes, an account file whose last
// record is cut short and a user-name file of one byte. Each is read as far as
// it goes; the door neither crashes nor mixes one card holder's data into
// another's record.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "records/accountrecord.h"
#include "records/noderecord.h"
#include "records/validationset.h"
#include "support/ansi.h"
#include "support/doortree.h"
#include "support/filebytes.h"

namespace {

using testing_support::DoorTree;
using testing_support::PtyProgram;
using testing_support::bytesof;
using testing_support::wire;

constexpr char CTRL_U = 0x15;

// Another caller on node 2, at the main menu.
void othernode(DoorTree& t, std::uint16_t user, std::uint8_t action = 0, std::uint16_t aux = 0) {
    records::NodeRecord rec;
    rec.status = records::NODE_INUSE;
    rec.user = user;
    rec.action = action;
    rec.aux = aux;
    t.bbs.setnode(2, rec);
}

struct ShortDropFile {
    const char* name;
    std::size_t lines;     // lines of the drop file kept
    const char* expected;  // what the caller sees
    std::optional<int> code;  // exit code of an early end; nullopt: the main menu
};

void PrintTo(const ShortDropFile& c, std::ostream* os) { *os << c.name; }

class DropFileEndsEarly : public ::testing::TestWithParam<ShortDropFile> {};

// Missing lines give zero or empty fields: the door works on as far as they
// allow, and ends with the host's error when the host directories are missing.
TEST_P(DropFileEndsEarly, ReadsWhatIsThere) {
    const ShortDropFile& c = GetParam();
    DoorTree t;
    t.caller.programs = {"CreditBooth", "Trade Wars", "Global War"};
    othernode(t, 1, 8, 2);  // the sysop, running the drop file's second program
    t.prepare();
    std::string drop = t.bbs.dropfile(1, t.caller);
    std::size_t at = 0;
    for (std::size_t i = 0; i < c.lines; ++i) at = drop.find('\n', at) + 1;
    hostbbs::writefile(t.bbs.nodedir(1) + "XTRN.DAT", drop.substr(0, at));

    auto door = testing_support::startdoor(t.bbs, 1);
    if (c.code) {
        EXPECT_TRUE(door->waitforplain(c.expected));
        EXPECT_EQ(door->exitcode(), *c.code);
        return;
    }
    ASSERT_TRUE(door->waitforplain("Command: "));
    // Without the terminal line (10) the caller gets no ANSI.
    if (c.lines < 10) {
        EXPECT_EQ(door->output().find('\x1b'), std::string::npos);
    }
    door->send(std::string(1, CTRL_U));
    EXPECT_TRUE(door->waitforplain(c.expected));
    ASSERT_TRUE(door->waitforplain("Command: "));
    door->send("Q");
    EXPECT_EQ(door->exitcode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, DropFileEndsEarly,
    ::testing::Values(
        // Up to this node's number: no time left (raised to half an hour), no
        // level, no screen rows (no page pause).
        ShortDropFile{"AfterTheNodeNumber", 8, "Node  2: The Sysop running external program", std::nullopt},
        // The program count says 3, but the file ends after the first name.
        ShortDropFile{"WithinTheProgramNames", 33, "Node  2: The Sysop running external program", std::nullopt},
        ShortDropFile{"BeforeTheDataDirectory", 5, "Error opening USER\\NAME.DAT", 1},
        ShortDropFile{"Empty", 0, "Error opening NODE.DAB", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Three bytes of a set: the flags and half the level. The rest reads as
// zeros, and the file's existence still puts the set on offer.
TEST(BadInput, ValidationSetOfThreeBytes) {
    DoorTree t;
    records::ValidationSet whole;
    whole.cost = 1000;
    t.bbs.writevalset(1, whole);
    t.bbs.writedoorfile("VALSET.2", std::string("\x01\x00\x0a", 3));
    auto door = t.start();
    ASSERT_TRUE(door->waitforplain("Command: "));
    door->send("C");
    EXPECT_TRUE(door->waitforplain(wire("\r\n1) Validation Set #1   Total Cost (incl. tax): $10.00"
                                        "\r\n2) Validation Set #2   Total Cost (incl. tax): $0.00")));
    ASSERT_TRUE(door->waitforplain("[Hit a key] "));
    door->send(" ");
    ASSERT_TRUE(door->waitforplain("Command: "));
    door->send("Q");
    EXPECT_EQ(door->exitcode(), 0);
}

// The caller's record is the last one and ends after the card's expiry. The
// bytes read are the caller's; the rest is empty, never the validated
// allowance, dates or reserved bytes of the card holder before.
TEST(BadInput, AccountFileWithAShortLastRecord) {
    DoorTree t;
    records::AccountRecord ann;
    ann.status = records::ACCT_VALIDATED | records::ACCT_INSTANTGRANTED;
    ann.alias = "Ann Other";
    ann.cardnumber = "4111-1111-1111-1111";
    ann.cardexpiry = "05/97";
    ann.validatedamount = 7500;
    ann.validationexpires = 2000000000;
    ann.northamerica = 1;
    ann.reserved.fill(0xAA);
    records::AccountRecord mine;
    mine.status = records::ACCT_INSTANTGRANTED;
    mine.alias = t.caller.name;
    mine.realname = "John Q Caller";
    mine.cardtype = "VISA";
    mine.cardnumber = "5500-0000-0000-0004";
    mine.cardexpiry = "12/99";
    const std::size_t cut = 211;  // up to the allowance
    const std::string shortrecord = bytesof(mine).substr(0, cut);
    t.bbs.writedoorfile("VORLAN.USR", bytesof(ann) + shortrecord);

    auto door = t.start();
    ASSERT_TRUE(door->waitforplain("Command: "));
    std::string menu = door->plain();
    EXPECT_NE(menu.find("Validate your account to use the CreditBooth"), std::string::npos) << menu;
    EXPECT_EQ(menu.find("INSTANT Account Upgrades"), std::string::npos) << menu;
    door->send("Q");
    EXPECT_EQ(door->exitcode(), 0);

    // Start-up wrote the caller's record back whole, in its own slot.
    EXPECT_EQ(t.doorfile("VORLAN.USR"), bytesof(ann) + shortrecord + std::string(records::AccountRecord::size - cut, '\0'));
}

// One byte is no record: the wide layout (no CR after the 25th byte), and a
// user beyond it is "UNKNOWN USER".
TEST(BadInput, UserNameFileOfOneByte) {
    DoorTree t;
    hostbbs::writefile(t.bbs.datadir() + "USER/NAME.DAT", "J");
    othernode(t, 4);
    auto door = t.start();
    ASSERT_TRUE(door->waitforplain("Command: "));
    door->send(std::string(1, CTRL_U));
    EXPECT_TRUE(door->waitforplain("Node  2: UNKNOWN USER at main menu locally"));
    ASSERT_TRUE(door->waitforplain("Command: "));
    door->send("Q");
    EXPECT_EQ(door->exitcode(), 0);
}

}  // namespace

namespace {

// Texts that are only shown may be links the sysop made, but a FIFO under
// the help file's name would hold the door until somebody wrote into it: it
// is refused, the caller is told, the sysop's log names it, and the door
// goes on.
TEST(BadInput, HelpTextThatIsNoRegularFileIsRefused) {
    DoorTree t;
    const std::string help = t.bbs.doordir() + "VBOOTH.HLP";
    std::filesystem::remove(help);
    ASSERT_EQ(::mkfifo(help.c_str(), 0600), 0);
    auto door = t.start();
    ASSERT_TRUE(door->waitforplain("Command: "));
    door->send("H");
    ASSERT_TRUE(door->waitforplain("File not Found: VBOOTH.HLP"));
    ASSERT_TRUE(door->waitforplain("Command: "));
    EXPECT_NE(door->errors().find("vbooth: cannot open " + help + ": not a regular file (refused)\n"),
              std::string::npos)
        << door->errors();

    // A link to a regular file is shown as the file.
    std::filesystem::remove(help);
    hostbbs::writefile(t.tmp.path() + "help.txt", "Linked help text.\r\n");
    std::filesystem::create_symlink(t.tmp.path() + "help.txt", help);
    door->send("H");
    ASSERT_TRUE(door->waitforplain("Linked help text."));
    ASSERT_TRUE(door->waitforplain("Command: "));
    door->send("Q");
    EXPECT_EQ(door->exitcode(), 0);
}

#ifdef BOOTH_FAULT_SEAM
// A caller who keeps typing but never reads: the door's write makes no
// progress, and once the inactivity limit (made short through the test
// builds' BOOTH_IDLESECS) has passed the caller counts as gone.
TEST(BadInput, CallerWhoStopsReadingIsTreatedAsGone) {
    DoorTree t;
    std::string help;
    while (help.size() < (std::size_t(4) << 20)) help += std::string(79, 'r') + "\r\n";
    t.bbs.writedoorfile("VBOOTH.HLP", help);
    auto door = t.start({}, {"BOOTH_IDLESECS=2"});
    ASSERT_TRUE(door->waitforplain("Command: "));
    door->send("H");
    for (int i = 0; i < 10; ++i) {
        door->send(" ");
        ::poll(nullptr, 0, 200);
    }
    EXPECT_EQ(door->exitcodeunread(60000), 0);
    EXPECT_EQ(door->errors(), "");
}
#endif

// A help text is shown a block at a time: one of 128 MB took that much
// memory when it was read whole before the first byte went out.
TEST(BadInput, HugeHelpTextIsShownInBlocks) {
    DoorTree t;
    constexpr std::size_t size = std::size_t(128) << 20;
    {
        std::string line(79, 'h');
        line += '\n';
        std::string block;
        while (block.size() < (std::size_t(1) << 20)) block += line;
        std::FILE* f = std::fopen((t.bbs.doordir() + "VBOOTH.HLP").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        for (std::size_t put = 0; put < size; put += block.size()) std::fwrite(block.data(), 1, block.size(), f);
        std::fclose(f);
    }
    auto door = t.start();
    ASSERT_TRUE(door->waitforplain("Command: "));
    door->send("H");
    ASSERT_TRUE(door->waitfor(std::string(79, 'h')));
    // Ctrl-C stops the text.
    door->send("\x03");
    ASSERT_TRUE(door->waitforplain("Command: ", 60000));
    door->send("Q");
    EXPECT_EQ(door->exitcode(60000), 0);
    EXPECT_LT(std::size_t(door->usage().ru_maxrss) * 1024, size / 2);
}

}  // namespace
