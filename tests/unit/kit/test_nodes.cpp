// Node records and messages between nodes: the status line, who's online,
// the senders' flags under the record lock, the send-message dialog and the
// receiving side, on a host tree of four nodes where the door runs on node 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "kit/dropfile.h"
#include "kit/keys.h"
#include "kit/nodes.h"
#include "support/scriptterminal.h"

using records::NodeRecord;
using testing_support::ProgramEnded;
using testing_support::ScriptKit;

namespace {

// Builds a record with the given status, user, flags and action, a rate of 9600 so that status
// lines end "at 9600bps", and a fixed auxlong that none of the kit calls in these tests may alter.
NodeRecord node(std::uint8_t status, std::uint16_t user = 0, std::uint16_t flags = 0, std::uint8_t action = 0) {
    NodeRecord r;
    r.status = status;
    r.user = user;
    r.flags = flags;
    r.action = action;
    r.rate = 9600;
    r.auxlong = 0xA1B2C3D4;  // the host's own: must come back unchanged
    return r;
}

// Compares the encoded bytes rather than chosen fields, so a change the kit makes to any field,
// auxlong included, makes two records differ.
bool same(const NodeRecord& a, const NodeRecord& b) { return a.encode() == b.encode(); }

// What the caller receives for a text: the console writes each line feed as CR LF.
std::string screen(std::string_view text) {
    // Each '\n' becomes CR LF even when a '\r' already precedes it, so "x\r\n" becomes "x\r\r\n",
    // which is the form the console sends.
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The door started on node 2 of four; users 1-4 in USER\NAME.DAT.
struct Bbs : ScriptKit {
    // Declared before bbs so that the temporary directory exists when members are initialised in
    // declaration order and the host tree is built inside it.
    hostbbs::TempDir tmp{"nodes"};
    hostbbs::HostBbs bbs{tmp.path(), 4};
    // Writes the node records and four users, then writes node 2's drop file with the caller's
    // level and loads the session from it. term.take() then drops whatever loading wrote, so each
    // test reads only its own output.
    explicit Bbs(const std::vector<NodeRecord>& nodes, int level = 50) {
        bbs.writenodes(nodes);
        bbs.writeusers({"The Sysop", "John Caller", "Jane Doe", "Anon Guy"});
        hostbbs::Caller c;
        c.terminal = 'N';
        c.level = level;
        c.ctrldir = bbs.ctrldir();
        c.datadir = bbs.datadir();
        // Only the second name is a real program: aux 2 shows "Global War", while aux 3 (the empty
        // name) and aux 9 show "external program".
        c.programs = {"Tradewars", "Global War", ""};
        bbs.writedropfile(2, c);
        kit.session.nodedir = bbs.nodedir(2);
        kit::loadsession(kit);
        term.take();
    }
    std::string msgfile(const char* name) const { return hostbbs::readfile(bbs.datadir() + "MSGS/" + name); }
};

TEST(ShowNode, StatusLineOfEveryKindOfNode) {
    // Takes the record by value, applies the change and returns it, so each case can start from
    // node() or jane and alter one field.
    auto with = [](NodeRecord r, auto change) {
        change(r);
        return r;
    };
    struct Case {
        int level;
        NodeRecord rec;
        std::string line;
    };
    const NodeRecord jane = node(3, 3);
    // Each case pairs a caller level and a record with the text expected after "Node  1: ". The
    // ETA reads aux as minutes after midnight on a 12-hour clock: 750 is 12:30 pm, 30 is 12:30 am
    // and 800 is 01:20 pm. Status 4 and flag 0x0001 reveal the user only at level 90, marked [Q]
    // or [A]. Letters in square brackets and error counts also appear only at 90. Status 12 prints
    // nothing after the prefix.
    const Case cases[] = {
        {50, node(0), "Waiting for call"},
        {50, node(1), "At logon prompt"},
        {50, node(2), "New user applying for access at 9600bps"},
        {50, with(node(2), [](auto& r) { r.rate = 0; }), "New user applying for access Locally"},
        {50, with(jane, [](auto& r) { r.rate = 0; }), "Jane Doe at main menu locally"},
        {50, with(jane, [](auto& r) { r.action = 11, r.aux = 750; }), "Jane Doe downloading at 9600bps ETA 12:30 pm"},
        {50, with(jane, [](auto& r) { r.action = 11, r.aux = 30; }), "Jane Doe downloading at 9600bps ETA 12:30 am"},
        {50, with(jane, [](auto& r) { r.action = 11, r.aux = 800; }), "Jane Doe downloading at 9600bps ETA 01:20 pm"},
        {50, with(jane, [](auto& r) { r.action = 8; }), "Jane Doe at external program menu at 9600bps"},
        {50, with(jane, [](auto& r) { r.action = 8, r.aux = 2; }), "Jane Doe running Global War at 9600bps"},
        {50, with(jane, [](auto& r) { r.action = 8, r.aux = 3; }), "Jane Doe running external program at 9600bps"},
        {50, with(jane, [](auto& r) { r.action = 8, r.aux = 9; }), "Jane Doe running external program at 9600bps"},
        {50, with(jane, [](auto& r) { r.action = 16; }), "Jane Doe in local chat with The Sysop at 9600bps"},
        {50, with(jane, [](auto& r) { r.action = 17, r.aux = 0x0105; }), "Jane Doe in multinode chat channel 5* at 9600bps"},
        {50, with(jane, [](auto& r) { r.action = 17, r.aux = 5; }), "Jane Doe in multinode chat channel 5 at 9600bps"},
        {50, with(jane, [](auto& r) { r.action = 17; }), "Jane Doe in multinode global chat channel at 9600bps"},
        {50, with(jane, [](auto& r) { r.action = 22, r.aux = 4; }), "Jane Doe in private chat with node 4 at 9600bps"},
        {50, with(jane, [](auto& r) { r.action = 24, r.aux = 2; }), "Jane Doe retrieving from device #2 at 9600bps"},
        {50, with(jane, [](auto& r) { r.action = 99; }), "Jane Doe 99 at 9600bps"},
        {50, node(4, 3), "Waiting for call"},
        {90, node(4, 3), "Jane Doe at main menu at 9600bps [Q]"},
        {50, node(3, 4, 0x0001), "UNKNOWN USER at main menu at 9600bps"},
        {90, node(3, 4, 0x0001), "Anon Guy at main menu at 9600bps [A]"},
        {50, node(3, 3, 0x0002 | 0x0008 | 0x0010 | 0x0020), "Jane Doe at main menu at 9600bps (ALMP)"},
        {50, node(0, 0, 0x0800 | 0x0004 | 0x0200), "Waiting for call (M)"},
        {90, node(0, 0, 0x0004 | 0x0040 | 0x0080 | 0x0100 | 0x0200), "Waiting for call [IRUED]"},
        {50, with(node(0), [](auto& r) { r.errors = 3; }), "Waiting for call"},
        {90, with(node(0), [](auto& r) { r.errors = 1; }), "Waiting for call 1 error"},
        {90, with(node(0), [](auto& r) { r.errors = 3; }), "Waiting for call 3 errors"},
        {50, with(node(9), [](auto& r) { r.aux = 3; }), "Waiting for node 3 to finish external event"},
        {50, node(5), "Offline"},
        {50, node(12), ""},
    };
    // Each case gets a fresh Bbs with no node records, so shownode works only from the record
    // passed in and the user names.
    for (const Case& c : cases) {
        Bbs b({}, c.level);
        kit::shownode(b.kit, 1, c.rec);
        EXPECT_EQ(b.term.out, "Node  1: " + c.line + "\r\n") << c.line;
    }
}

TEST(WhosOnline, ListsOtherNodesInUseAndOffersTheFirst) {
    // Node 2 is the door's own node (John Caller), and node 4 has status 4, which is hidden at
    // level 50. That leaves nodes 1 and 3 as the others in use, so the count is 2 and node 1,
    // listed first, becomes the offered node.
    Bbs b({node(3, 3), node(3, 2), node(3, 4, 0, 1), node(4, 1)});
    EXPECT_EQ(kit::whosonline(b.kit, false), 2);
    EXPECT_EQ(b.kit.lastnodemsg, 1);
    EXPECT_EQ(b.term.take(),
              "\r\nNode  1: Jane Doe at main menu at 9600bps\r\n"
              "Node  3: Anon Guy reading messages at 9600bps\r\n");

    // After this call the offered node is still 3, although node 1 is listed first.
    b.kit.lastnodemsg = 3;
    EXPECT_EQ(kit::whosonline(b.kit, true), 2);  // this node is shown, never counted
    EXPECT_EQ(b.kit.lastnodemsg, 3);
    EXPECT_NE(b.term.take().find("Node  2: John Caller"), std::string::npos);

    // Only the door's own node and a status-4 node are in use, so nothing is listed, both the
    // count and the offered node are 0, and the notice goes through the console.
    Bbs alone({node(0), node(3, 2), node(4, 3)});
    EXPECT_EQ(kit::whosonline(alone.kit, false), 0);
    EXPECT_EQ(alone.term.out, "\r\n" + screen("No other active nodes.\r\n"));
    EXPECT_EQ(alone.kit.lastnodemsg, 0);
}

TEST(SendUserMsg, AppendsAndFlagsEveryNodeTheUserIsOn) {
    // User 3 is on node 1 (status 3) and node 3 (status 4), and is also named in node 4, whose
    // status is 0. Only the first two get flag 0x0008. 0003.MSG collects both messages in order,
    // and nothing is shown to this caller.
    Bbs b({node(3, 3), node(3, 2), node(4, 3), node(0, 3)});
    kit::sendusermsg(b.kit, 3, "first\r\n");
    kit::sendusermsg(b.kit, 3, "second\r\n");
    EXPECT_EQ(b.msgfile("0003.MSG"), "first\r\nsecond\r\n");
    EXPECT_TRUE(same(b.bbs.node(1), node(3, 3, 0x0008)));
    EXPECT_TRUE(same(b.bbs.node(3), node(4, 3, 0x0008)));
    EXPECT_TRUE(same(b.bbs.node(4), node(0, 3)));
    EXPECT_EQ(b.term.out, "");
}

TEST(SendNodeMsg, AppendsAndFlagsANodeInUse) {
    // Node 1 is in use and gets flag 0x0800. Node 3 has status 0 and keeps its record unchanged,
    // yet N003.MSG is still written.
    Bbs b({node(3, 3), node(3, 2), node(0)});
    kit::sendnodemsg(b.kit, 1, "to one\r\n");
    kit::sendnodemsg(b.kit, 3, "to three\r\n");
    EXPECT_EQ(b.msgfile("N001.MSG"), "to one\r\n");
    EXPECT_EQ(b.msgfile("N003.MSG"), "to three\r\n");
    EXPECT_TRUE(same(b.bbs.node(1), node(3, 3, 0x0800)));
    EXPECT_TRUE(same(b.bbs.node(3), node(0)));
}

TEST(SendNodeMsg, GivesUpOnARecordLockedElsewhereWithoutWritingIt) {
    Bbs b({node(3, 3), node(3, 2), node(3, 4)});
    const std::string before = hostbbs::readfile(b.bbs.ctrldir() + "NODE.DAB");
    // A second handle locks the 15 bytes of node 3's record at offset 2*15, so the kit's locked
    // read must fail.
    platform::File host = platform::File::open(b.bbs.ctrldir() + "NODE.DAB", platform::ACC_READWRITE,
                                               platform::Share::denynone);
    ASSERT_TRUE(host.lockrange(2 * 15, 15));

    // The failed read is reported, the message has already been appended, and NODE.DAB stays byte
    // for byte as it was.
    kit::sendnodemsg(b.kit, 3, "hello\r\n");
    EXPECT_EQ(b.term.out, screen("\aError unlocking and reading NODE.DAB\r\n"));
    EXPECT_EQ(b.msgfile("N003.MSG"), "hello\r\n");
    EXPECT_EQ(hostbbs::readfile(b.bbs.ctrldir() + "NODE.DAB"), before);

    host.unlockrange(2 * 15, 15);
    // With the range unlocked, the same call reaches the record and sets flag 0x0800.
    kit::sendnodemsg(b.kit, 3, "again\r\n");
    EXPECT_TRUE(same(b.bbs.node(3), node(3, 4, 0x0800)));
}

// A locked read that gives up (here on a record the file cuts short) must
// not leave its lock behind: nobody would write the record back to release
// it, and every other node would find it locked for the rest of this run.
TEST(ReadNode, GivingUpReleasesTheLock) {
    Bbs b({node(3, 3), node(3, 2), node(3, 4)});
    std::string dab = hostbbs::readfile(b.bbs.ctrldir() + "NODE.DAB");
    // Cutting NODE.DAB to 3*15+7 bytes leaves only 7 of node 4's 15 bytes, so the locked read of
    // node 4 cannot complete.
    hostbbs::writefile(b.bbs.ctrldir() + "NODE.DAB", dab.substr(0, 3 * 15 + 7));
    NodeRecord rec;
    EXPECT_FALSE(kit::readnode(b.kit, 4, rec, true));
    EXPECT_EQ(b.term.out, screen("\aError unlocking and reading NODE.DAB\r\n"));
    platform::File host = platform::File::open(b.bbs.ctrldir() + "NODE.DAB", platform::ACC_READWRITE,
                                               platform::Share::denynone);
    // The test's own handle can lock node 4's range only if readnode released the lock it took.
    EXPECT_TRUE(host.lockrange(3 * 15, 15));
}

TEST(MessageFiles, UnwritableMessageFilesAreReported) {
    Bbs b({node(3, 3), node(3, 2)});
    // Without the MSGS directory, both appends fail to open their files.
    std::filesystem::remove_all(b.bbs.datadir() + "MSGS");
    kit::sendusermsg(b.kit, 3, "x");
    kit::sendnodemsg(b.kit, 1, "x");
    // The reported paths join MSGS and the file name with a backslash.
    const std::string dir = b.bbs.datadir() + "MSGS\\";
    // The first comes through the console, the second is printed directly.
    EXPECT_EQ(b.term.out, screen("\aError opening/creating " + dir + "0003.MSG for creat/append access\r\n") +
                              "Couldn't open " + dir + "N001.MSG for append\r\n");
    // Node 1 keeps its flags of 0 because the failed append stops the flagging.
    EXPECT_TRUE(same(b.bbs.node(1), node(3, 3)));  // nothing delivered, nothing flagged
}

#ifdef BOOTH_FAULT_SEAM
// readnode takes the lock, then armwritefault makes a write to NODE.DAB come up short. writenode
// must report it and still release the lock, which lockrange on node 1's range at offset 0 then
// proves.
TEST(WriteNode, ShortWriteIsReportedAndTheLockReleased) {
    Bbs b({node(3, 3), node(3, 2)});
    NodeRecord rec;
    ASSERT_TRUE(kit::readnode(b.kit, 1, rec, true));
    platform::armwritefault("NODE.DAB", platform::FaultKind::shortwrite, 1, 7);
    rec.flags = 0x0800;
    kit::writenode(b.kit, 1, rec);
    // Faults are cleared before the checks, so the test's own file work below is not affected.
    platform::clearfaults();
    EXPECT_EQ(b.term.out, screen("\aError writing NODE.DAB for node 1\r\n"));
    platform::File host = platform::File::open(b.bbs.ctrldir() + "NODE.DAB", platform::ACC_READWRITE,
                                               platform::Share::denynone);
    EXPECT_TRUE(host.lockrange(0, 15));
}
#endif

TEST(NodePopups, CtrlUListsEveryNodeInUseDuringAKeyWait) {
    Bbs b({node(3, 3), node(3, 2), node(0)});
    kit::installnodepopups(b.kit);
    // Ctrl-U (0x15) during a key wait shows every node in use, then the wait goes on and returns
    // the next key, 'x'.
    b.term.type("\x15x");
    EXPECT_EQ(kit::waitkey(b.kit, 0), 'x');
    std::string shown = b.term.take();
    EXPECT_NE(shown.find("Node  1: Jane Doe"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Node  2: John Caller"), std::string::npos) << shown;
}

// The dialog as the caller meets it: keys typed, what is written where.
struct Dialog : Bbs {
    using Bbs::Bbs;
    // Types all the keys, runs the dialog once and requires every key to be read, so a dialog that
    // stops early leaves keys behind and fails.
    std::string run(std::string_view keys) {
        term.type(keys);
        kit::nodemsgdialog(kit);
        EXPECT_TRUE(term.keys.empty());
        return term.take();
    }
};

// The exact bytes appended to the receiver's file: a bell, attribute codes, a "Node  2:" header
// with the sender and either "you" or "all nodes", and then the text on its own line ended by
// \x01n and CR LF.
std::string sent(const char* from, const char* how, const char* text) {
    return std::string("\a\x01_\x01w\x01hNode  2: \x01g") + from + "\x01n\x01g sent " + how + " a message:\r\n" +
           "\x01w\x01h\x01" "4" + text + "\x01n\r\n";
}

TEST(NodeMsgDialog, SendsALineToTheChosenNode) {
    Dialog d({node(3, 3), node(3, 2), node(3, 4)});
    // Typing "3" picks node 3. The prompt offers [1] because node 1 is the first other node in
    // use.
    std::string shown = d.run("3Hello there\r");
    EXPECT_NE(shown.find("Number of node to send message to, All, or Quit [1]: 3"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Message: "), std::string::npos);
    EXPECT_EQ(d.msgfile("N003.MSG"), sent("John Caller", "you", "Hello there"));
    EXPECT_EQ(d.bbs.node(3).flags, 0x0800);
    EXPECT_EQ(d.kit.lastnodemsg, 3);

    // Enter takes the node offered.
    d.run("\rAgain\r");
    // The second run offers node 3, the node last messaged, so Enter alone sends there and the
    // file holds both messages in order.
    EXPECT_EQ(d.msgfile("N003.MSG"), sent("John Caller", "you", "Hello there") + sent("John Caller", "you", "Again"));
}

TEST(NodeMsgDialog, RefusalsAndChangesOfMind) {
    // Node 1 has flag 0x0010, node 3 has status 4 and node 4 has status 0. At level 50 all three
    // are refused, as is the door's own node. 'q' echoes Q and ends, and "A" with an empty message
    // writes nothing. At level 90, nodes 1 and 4 both receive.
    const std::vector<NodeRecord> nodes = {node(3, 3, 0x0010), node(3, 2), node(4, 4), node(0)};
    struct Case {
        int level;
        const char* keys;
        const char* shown;  // the dialog's last words
        const char* file;   // node message file written, if any
    };
    const Case cases[] = {
        {50, "1", "\r\nDon't bug Jane Doe.\r\n", nullptr},
        {50, "3", "\r\nNode 3 is not in use.\r\n", nullptr},
        {50, "4", "\r\nNode 4 is not in use.\r\n", nullptr},
        {50, "2", "\r\nThere's no need to send a message to yourself.\r\n", nullptr},
        {50, "q", "Q\n", nullptr},
        {50, "A\r", nullptr, nullptr},
        {90, "1Hi\r", nullptr, "N001.MSG"},
        {90, "4Hi\r", nullptr, "N004.MSG"},
    };
    for (const Case& c : cases) {
        Dialog d(nodes, c.level);
        std::string shown = d.run(c.keys);
        if (c.shown) {
            EXPECT_TRUE(shown.ends_with(screen(c.shown))) << c.keys << ": " << shown;
        }
        // Every case checks all three files, so a message written to the wrong node also fails.
        for (const char* f : {"N001.MSG", "N003.MSG", "N004.MSG"}) {
            bool written = c.file && std::string(f) == c.file;
            EXPECT_EQ(d.msgfile(f).empty(), !written) << c.keys << " " << f;
        }
    }
}

// One user's name must not send escape codes, attribute codes or bells to
// another caller's terminal: its bytes below 32 show as blanks.
TEST(NodeMsgDialog, ControlBytesInNamesShowAsBlanks) {
    // The name holds ESC, a Ctrl-A code and a bell. Each of these bytes shows as one space, which
    // the expected strings spell out.
    const std::string evil = "\x1b[2J\x01rEvil\a";
    {
        Bbs b({});
        // Called after the Bbs constructor, this replaces user 3's name with the hostile one.
        b.bbs.writeusers({"The Sysop", "John Caller", evil, "Anon Guy"});
        kit::shownode(b.kit, 1, node(3, 3));
        EXPECT_EQ(b.term.out, "Node  1:  [2J rEvil  at main menu at 9600bps\r\n");
    }
    {
        Dialog d({node(3, 3, 0x0010), node(3, 2), node(0), node(0)}, 50);
        d.bbs.writeusers({"The Sysop", "John Caller", evil, "Anon Guy"});
        EXPECT_TRUE(d.run("1").ends_with(screen("\r\nDon't bug  [2J rEvil .\r\n")));
    }
}

TEST(NodeMsgDialog, AllReachesTheNodesTheCallerMayAddress) {
    // The door's own node has flag 0x0001, so the sender is shown as UNKNOWN USER. Node 3 has
    // status 4 and node 4 has flag 0x0010, so at level 50 only node 1 receives.
    const std::vector<NodeRecord> nodes = {node(3, 3), node(3, 2, 0x0001), node(4, 4), node(3, 1, 0x0010)};
    {
        Dialog d(nodes, 50);
        d.run("AHi all\r");
        EXPECT_EQ(d.msgfile("N001.MSG"), sent("UNKNOWN USER", "all nodes", "Hi all"));
        EXPECT_EQ(d.msgfile("N003.MSG"), "");
        EXPECT_EQ(d.msgfile("N004.MSG"), "");
        EXPECT_EQ(d.msgfile("N002.MSG"), "");
    }
    {
        // At level 90, nodes 1, 3 and 4 receive and node 3 is flagged, while the door's own
        // N002.MSG stays empty.
        Dialog d(nodes, 90);
        d.run("AHi all\r");
        for (const char* f : {"N001.MSG", "N003.MSG", "N004.MSG"})
            EXPECT_EQ(d.msgfile(f), sent("UNKNOWN USER", "all nodes", "Hi all")) << f;
        EXPECT_EQ(d.bbs.node(3).flags, 0x0800);
    }
}

TEST(CheckNode, ShowsAndEmptiesWaitingMessages) {
    // Node 2 has flags 0x0008 and 0x0800, and both message files are waiting.
    Bbs b({node(0), node(3, 2, 0x0008 | 0x0800)});
    hostbbs::writefile(b.bbs.datadir() + "MSGS/0002.MSG", "For you\r\n");
    hostbbs::writefile(b.bbs.datadir() + "MSGS/N002.MSG", "For the node\r\n");
    // Each file's text goes through the console, so its CR LF shows as CR CR LF. The files are
    // emptied but 0002.MSG still exists, and both flags are cleared from the record.
    kit::checknode(b.kit);
    EXPECT_EQ(b.term.out, "\r\nFor you\r\r\nFor the node\r\r\n");
    EXPECT_TRUE(hostbbs::exists(b.bbs.datadir() + "MSGS/0002.MSG"));
    EXPECT_EQ(b.msgfile("0002.MSG"), "");
    EXPECT_EQ(b.msgfile("N002.MSG"), "");
    EXPECT_TRUE(same(b.bbs.node(2), node(3, 2)));

    // Flag 0x0004 on the door's own node makes checknode end the program through onexit, which
    // throws ProgramEnded with code 0.
    b.bbs.setnode(2, node(3, 2, 0x0004));
    try {
        kit::checknode(b.kit);
        ADD_FAILURE() << "an interrupted node ends the door";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
}

}  // namespace
