// Files: DOS names on a Linux disk, share modes and record locks between
// opens and processes, wildcard search, text streams and injected faults.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "tempdir.h"

using namespace platform;
using platformtest::TempDir;

namespace {

// Exercises the platform file layer through its public calls: each test builds a scratch tree with
// TempDir, writes files under one spelling, then reaches them through paths spelled in other cases
// or with backslashes. The results are checked both through the layer and behind its back with
// t.get or stat, so the layer never confirms only its own answers. Tests that need two openers use
// two File objects, a forked child driven over pipes, or a second thread. The fault tests arm
// faults matched by a name or its tail, in any case, and rely on TearDown clearing them. The
// readback helper here reads a whole file through the layer itself and yields an empty string when
// the open fails.
std::string readback(const std::string& path) {
    File f = File::open(path, ACC_READ, Share::denynone);
    std::string s;
    if (f) f.readall(s);
    return s;
}

}  // namespace

// resolvepath matches each component against the disk without regard to case. Backslashes and
// repeated separators come out as single slashes, and a trailing separator is kept. Dot and
// dot-dot stay literal rather than being collapsed, and the component after them is still matched
// in its own directory.
TEST(PlatformPaths, ResolveFindsExistingComponentsInAnyCase) {
    TempDir t;
    t.put("Bbs/Data/User/name.dat", "x");
    t.put("Bbs/Data/MSGS/0001.MSG", "x");
    t.put("Bbs/both", "lower");
    t.put("Bbs/BOTH", "upper");
    const std::string r = t.path;
    struct Case {
        std::string given, expected;
    } cases[] = {
        {r + "/BBS\\DATA\\USER\\NAME.DAT", r + "/Bbs/Data/User/name.dat"},
        {r + "\\bbs/data/user\\Name.Dat", r + "/Bbs/Data/User/name.dat"},
        {r + "/bbs/data/msgs/", r + "/Bbs/Data/MSGS/"},
        {r + "/bbs/data/msgs\\", r + "/Bbs/Data/MSGS/"},
        {r + "//bbs///data", r + "/Bbs/Data"},
        // Missing components keep the spelling given, from the first on.
        {r + "/bbs/data/USER/NEW.DAT", r + "/Bbs/Data/User/NEW.DAT"},
        {r + "/bbs/NEWDIR/user/x", r + "/Bbs/NEWDIR/user/x"},
        {r + "/bbs/./data/../DATA/user", r + "/Bbs/./Data/../Data/User"},
        // An exact spelling wins over another that differs only in case.
        {r + "/bbs/both", r + "/Bbs/both"},
        {r + "/bbs/BOTH", r + "/Bbs/BOTH"},
    };
    // Streaming c.given names the failing input, since the loop alone would not show which row
    // broke.
    for (const Case& c : cases) EXPECT_EQ(resolvepath(c.given), c.expected) << c.given;
    // An empty path stays empty and a lone backslash becomes the root.
    EXPECT_EQ(resolvepath(""), "");
    EXPECT_EQ(resolvepath("\\"), "/");
}

// A slash is added only when the first part does not already end in a separator. A trailing
// backslash counts as one, and an empty first part yields the name alone.
TEST(PlatformPaths, JoinAddsOneSeparator) {
    EXPECT_EQ(joinpath("/bbs/node1/", "XTRN.DAT"), "/bbs/node1/XTRN.DAT");
    EXPECT_EQ(joinpath("C:\\BBS\\", "XTRN.DAT"), "C:\\BBS\\XTRN.DAT");
    EXPECT_EQ(joinpath("/bbs/node1", "XTRN.DAT"), "/bbs/node1/XTRN.DAT");
    EXPECT_EQ(joinpath("", "XTRN.DAT"), "XTRN.DAT");
}

TEST(PlatformPaths, CreatedFilesTakeTheSystemsSpellingAndStayPrivate) {
    TempDir t;
    t.put("Door/readme", "");
    // With the mask cleared, the 0660 checked below is the mode the layer itself requests, not
    // whatever the runner's mask leaves.
    mode_t old = umask(0);
    {
        // DOOR matches the existing Door directory, while the new VORLAN.USR keeps the spelling
        // given, as path() shows.
        File f = File::open(t / "DOOR/VORLAN.USR", ACC_READWRITE | ACC_CREATE, Share::denyall);
        ASSERT_TRUE(f);
        EXPECT_EQ(f.path(), t / "Door/VORLAN.USR");
    }
    // The second call differs from the first only in case and separator, so it finds the file just
    // made and is refused.
    EXPECT_TRUE(createexclusive(t / "door\\VDIALER.LOC"));
    EXPECT_FALSE(createexclusive(t / "DOOR\\vdialer.loc"));
    umask(old);
    for (const char* name : {"Door/VORLAN.USR", "Door/VDIALER.LOC"}) {
        struct stat st;
        ASSERT_EQ(stat((t / name).c_str(), &st), 0) << name;
        // 0660 means read and write for owner and group, and nothing for others.
        EXPECT_EQ(st.st_mode & 0777, 0660u) << name;
    }
}

TEST(PlatformPaths, RelativePathsResolveAgainstTheCurrentDirectory) {
    TempDir t;
    t.put("Door/VBOOTH.CFG", "cfg");
    // getcwd with a null buffer allocates it; it is freed once the test has returned to that
    // directory.
    char* here = getcwd(nullptr, 0);
    ASSERT_EQ(chdir((t / "Door").c_str()), 0);
    // A relative name gives a relative result. The current directory's entries are matched but not
    // prefixed, and an explicit leading dot is kept with its backslash turned into a slash.
    EXPECT_EQ(resolvepath("vbooth.cfg"), "VBOOTH.CFG");
    EXPECT_EQ(resolvepath(".\\Vbooth.Cfg"), "./VBOOTH.CFG");
    EXPECT_EQ(readback("vbooth.cfg"), "cfg");
    // A bare pattern also yields names relative to the current directory.
    EXPECT_EQ(findfiles("*.CFG"), std::vector<std::string>{"VBOOTH.CFG"});
    ASSERT_EQ(chdir(here), 0);
    free(here);
}

TEST(PlatformPaths, FileQueriesAndChanges) {
    TempDir t;
    t.put("Door/Emporia/CATALOG.003", "12345");
    EXPECT_TRUE(isregularfile(t / "DOOR/EMPORIA/catalog.003"));
    EXPECT_FALSE(isregularfile(t / "DOOR/EMPORIA"));
    EXPECT_TRUE(isdirectory(t / "door\\emporia\\"));
    EXPECT_EQ(filesizeof(t / "door/emporia/CATALOG.003"), 5);
    // -1 stands for both a directory and a missing file, so this call cannot tell them apart.
    EXPECT_EQ(filesizeof(t / "door/emporia"), -1);
    EXPECT_EQ(filesizeof(t / "door/emporia/CATALOG.004"), -1);

    EXPECT_TRUE(renamefile(t / "DOOR/EMPORIA/CATALOG.003", t / "DOOR/EMPORIA/CATALOG.002"));
    EXPECT_EQ(t.get("Door/Emporia/CATALOG.002"), "12345");
    t.put("Door/Emporia/index.001", "old");
    // Renaming onto a name that exists in another case replaces that file. Its old content is gone
    // and its lower-case spelling stays.
    EXPECT_TRUE(renamefile(t / "DOOR/EMPORIA/CATALOG.002", t / "DOOR/EMPORIA/INDEX.001"));
    EXPECT_EQ(t.get("Door/Emporia/index.001"), "12345");
    EXPECT_TRUE(removefile(t / "door/emporia/INDEX.001"));
    // The second remove fails because the name no longer resolves to any file.
    EXPECT_FALSE(removefile(t / "door/emporia/INDEX.001"));

    EXPECT_TRUE(makedir(t / "DOOR/EXTENDED"));
    // A directory already present in another case makes makedir fail.
    EXPECT_FALSE(makedir(t / "door/extended"));
    EXPECT_TRUE(isdirectory(t / "Door/EXTENDED"));
}

TEST(PlatformSearch, WildcardsFindRegularFilesInAnyCase) {
    TempDir t;
    // The names mix cases and include a dot-file and a longer extension. The next line adds a
    // directory with a matching name, so each entry is one a pattern must take or reject.
    for (const char* name : {"12.REQ", "7.req", "notes.txt", "README", ".hidden.REQ", "123.REQX"}) t.put(std::string("Door/") + name, "");
    std::filesystem::create_directories(t / "Door/9.REQ");
    // Each result is cut to its last component and sorted, so the comparisons do not depend on the
    // order findfiles returns.
    auto names = [&](const std::string& pattern) {
        std::vector<std::string> out;
        for (const std::string& p : findfiles(t / pattern)) out.push_back(p.substr(p.rfind('/') + 1));
        std::sort(out.begin(), out.end());
        return out;
    };
    using V = std::vector<std::string>;
    // 7.req matches in lower case, while 123.REQX, the dot-file .hidden.REQ and the directory
    // 9.REQ are all left out.
    EXPECT_EQ(names("DOOR\\*.REQ"), (V{"12.REQ", "7.req"}));
    // The question mark stands for exactly one character, so the two-digit 12.REQ is excluded.
    EXPECT_EQ(names("door/?.REQ"), (V{"7.req"}));
    EXPECT_EQ(names("door/1*.REQ"), (V{"12.REQ"}));
    // *.* also takes names with no dot, such as README, but still skips the dot-file.
    EXPECT_EQ(names("door/*.*"), (V{"12.REQ", "123.REQX", "7.req", "README", "notes.txt"}));
    EXPECT_EQ(names("door/README.*"), (V{"README"}));
    EXPECT_EQ(names("door/NOTES.TXT"), (V{"notes.txt"}));
    // A literal name that is a directory yields nothing, because only regular files are found.
    EXPECT_EQ(names("door/9.REQ"), V{});
    EXPECT_EQ(names("door/*.MSG"), V{});
    EXPECT_EQ(names("nowhere/*.REQ"), V{});
    // A name without wildcards comes back in its on-disk spelling, with the directory part
    // resolved as well.
    EXPECT_EQ(findfiles(t / "door/notes.txt"), std::vector<std::string>{t / "Door/notes.txt"});
}

TEST(PlatformOpen, ReportsWhyItFailed) {
    TempDir t;
    t.put("Door/VBOOTH.CFG", "");
    // e starts as none, so each check also shows that the call wrote it.
    OpenError e = OpenError::none;
    EXPECT_FALSE(File::open(t / "door/VALSET.1", ACC_READ, Share::denywrite, &e));
    EXPECT_EQ(e, OpenError::notfound);
    // A missing directory is notfound even with ACC_CREATE, because there is nowhere to create the
    // file.
    EXPECT_FALSE(File::open(t / "nodir/VALSET.1", ACC_READ | ACC_CREATE, Share::denywrite, &e));
    EXPECT_EQ(e, OpenError::notfound);
    // A directory exists but cannot be opened as a file, so the error is other, not notfound.
    EXPECT_FALSE(File::open(t / "door", ACC_READ, Share::denywrite, &e));
    EXPECT_EQ(e, OpenError::other);
    // A successful open sets e back to none after the earlier failure.
    EXPECT_TRUE(File::open(t / "door/vbooth.cfg", ACC_READ, Share::denywrite, &e));
    EXPECT_EQ(e, OpenError::none);
}

// Each open is its own open file description, so share modes hold between two
// opens of one process just as between nodes.
TEST(PlatformOpen, ShareModesBetweenTwoOpens) {
    // Each row pairs two opens: the first is held while the second is tried, and secondopens says
    // whether the second should succeed.
    struct Case {
        unsigned firstaccess;
        Share firstshare;
        unsigned secondaccess;
        Share secondshare;
        bool secondopens;
    } cases[] = {
        {ACC_READ, Share::denywrite, ACC_READ, Share::denywrite, true},
        {ACC_READ, Share::denywrite, ACC_READWRITE, Share::denyall, false},
        {ACC_READ, Share::denywrite, ACC_WRITE | ACC_APPEND, Share::denyall, false},
        {ACC_READWRITE, Share::denyall, ACC_READ, Share::denywrite, false},
        {ACC_READWRITE, Share::denyall, ACC_READWRITE, Share::denyall, false},
        {ACC_WRITE, Share::denyall, ACC_WRITE, Share::denyall, false},
        {ACC_READWRITE, Share::denynone, ACC_READWRITE, Share::denynone, true},
        // A reader asking to deny all still keeps writers out.
        {ACC_READ, Share::denyall, ACC_READWRITE, Share::denyall, false},
        {ACC_READ, Share::denyall, ACC_READ, Share::denywrite, true},
    };
    TempDir t;
    t.put("VORLAN.USR", "record");
    int i = 0;
    for (const Case& c : cases) {
        File first = File::open(t / "VORLAN.USR", c.firstaccess, c.firstshare);
        ASSERT_TRUE(first) << "case " << i;
        OpenError e = OpenError::none;
        File second = File::open(t / "vorlan.usr", c.secondaccess, c.secondshare, &e);
        EXPECT_EQ(bool(second), c.secondopens) << "case " << i;
        // A refusal caused by a share must come back as denied, never as a generic error, so
        // callers can tell a conflict from a real failure.
        EXPECT_EQ(e, c.secondopens ? OpenError::none : OpenError::denied) << "case " << i;
        // Closing the first open must release its share, so the same second open then succeeds.
        // This catches a refusal that outlives its holder.
        first.close();
        if (!c.secondopens) {
            EXPECT_TRUE(File::open(t / "vorlan.usr", c.secondaccess, c.secondshare)) << "case " << i;
        }
        ++i;
    }
}

TEST(PlatformOpen, RefusedOpenLeavesTheFileAlone) {
    TempDir t;
    t.put("INVOICE.NUM", "1041");
    File reader = File::open(t / "INVOICE.NUM", ACC_READ, Share::denywrite);
    ASSERT_TRUE(reader);
    OpenError e;
    // The refused open asks for ACC_TRUNCATE, so the four bytes surviving show that the share
    // check comes before any truncation.
    EXPECT_FALSE(File::open(t / "INVOICE.NUM", ACC_WRITE | ACC_TRUNCATE | ACC_CREATE, Share::denyall, &e));
    EXPECT_EQ(e, OpenError::denied);
    EXPECT_EQ(t.get("INVOICE.NUM"), "1041");
    reader.close();
    // With the reader gone, the same truncating open succeeds and empties the file.
    File writer = File::open(t / "INVOICE.NUM", ACC_WRITE | ACC_TRUNCATE, Share::denyall);
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer.size(), 0);
}

TEST(PlatformOpen, LockHeldByAnotherProcess) {
    TempDir t;
    t.put("VORLAN.INV", "");
    // Two pipes order the processes: the child reports whether it got the file, then holds it
    // until the parent writes a byte.
    int tochild[2], toparent[2];
    ASSERT_EQ(pipe(tochild), 0);
    ASSERT_EQ(pipe(toparent), 0);
    pid_t pid = fork();
    if (pid == 0) {
        // The child's File is never destroyed before _exit, so the file stays held until the
        // process ends.
        File f = File::open(t / "VORLAN.INV", ACC_WRITE | ACC_APPEND, Share::denyall);
        char c = f ? 'y' : 'n';
        // A failed pipe step exits with 2, which the parent sees in the status.
        if (::write(toparent[1], &c, 1) != 1 || ::read(tochild[0], &c, 1) != 1) _exit(2);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(toparent[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    OpenError e;
    // The child still holds the file, so an open from another process is refused with denied.
    EXPECT_FALSE(File::open(t / "vorlan.inv", ACC_READ, Share::denywrite, &e));
    EXPECT_EQ(e, OpenError::denied);
    ASSERT_EQ(::write(tochild[1], "x", 1), 1);
    int status;
    // Waiting for the child makes sure its descriptors are closed before the file is tried again.
    waitpid(pid, &status, 0);
    EXPECT_EQ(platformtest::exitcode(status), 0);
    EXPECT_TRUE(File::open(t / "vorlan.inv", ACC_READ, Share::denywrite));
    for (int fd : {tochild[0], tochild[1], toparent[0], toparent[1]}) close(fd);
}

TEST(PlatformOpen, RecordLocksCoverExactlyTheirBytes) {
    TempDir t;
    // Sixty zero bytes hold four 15-byte records, with record n at offset 15*(n-1).
    t.put("Ctrl/NODE.DAB", std::string(15 * 4, '\0'));
    File a = File::open(t / "CTRL/NODE.DAB", ACC_READWRITE, Share::denynone);
    File b = File::open(t / "CTRL/NODE.DAB", ACC_READWRITE, Share::denynone);
    ASSERT_TRUE(a && b);
    // a locks bytes 15 through 29.
    ASSERT_TRUE(a.lockrange(15, 15));  // node 2
    EXPECT_FALSE(b.lockrange(15, 15));
    // Offset 29 is the last byte of a's range and (0,16) reaches its first byte, whereas (0,15)
    // ends and (30,15) starts just outside it.
    EXPECT_FALSE(b.lockrange(29, 1));
    EXPECT_FALSE(b.lockrange(0, 16));
    EXPECT_TRUE(b.lockrange(0, 15));
    EXPECT_TRUE(b.lockrange(30, 15));
    EXPECT_TRUE(a.unlockrange(15, 15));
    EXPECT_TRUE(b.lockrange(15, 15));
    // b's new lock on 15 to 29 now blocks a, so two opens in one process refuse each other's
    // locks.
    EXPECT_FALSE(a.lockrange(20, 1));
    b.close();  // closing gives up every lock of the open
    // The whole 60 bytes can be locked only because all three of b's locks went with the close.
    EXPECT_TRUE(a.lockrange(0, 60));
}

TEST(PlatformOpen, ReadWriteSeekAppend) {
    TempDir t;
    File f = File::open(t / "VBOOTH.REQ", ACC_READWRITE | ACC_CREATE, Share::denyall);
    ASSERT_TRUE(f);
    EXPECT_EQ(f.write("abcdef"), 6);
    // Writing at offset 2 overwrites rather than inserts, so the size stays 6.
    EXPECT_TRUE(f.seek(2));
    EXPECT_EQ(f.write("XY"), 2);
    EXPECT_EQ(f.size(), 6);
    char buf[8] = {};
    EXPECT_TRUE(f.seek(1));
    // From offset 1, only 5 of the six bytes remain, and the next read at end of file returns 0.
    EXPECT_EQ(f.read(buf, 8), 5);
    EXPECT_EQ(std::string(buf, 5), "bXYef");
    EXPECT_EQ(f.read(buf, 8), 0);
    EXPECT_TRUE(f.truncate(3));
    std::string all;
    // readall returns all three bytes even though the position was left past the new end.
    EXPECT_TRUE(f.readall(all));
    EXPECT_EQ(all, "abX");
    f.close();

    File app = File::open(t / "vbooth.req", ACC_WRITE | ACC_APPEND, Share::denyall);
    ASSERT_TRUE(app);
    // Under ACC_APPEND the write ignores the seek to 0 and lands after abX.
    app.seek(0);
    EXPECT_EQ(app.write("123"), 3);
    app.close();
    EXPECT_EQ(readback(t / "VBOOTH.REQ"), "abX123");

    File moved = File::open(t / "VBOOTH.REQ", ACC_READ, Share::denywrite);
    // Moving leaves the source invalid, and move-assigning back restores it.
    File other(std::move(moved));
    EXPECT_FALSE(moved.valid());
    EXPECT_TRUE(other.valid());
    moved = std::move(other);
    EXPECT_TRUE(moved.valid());
    // The moved-back handle still carries its denywrite share, so a write open is refused; the
    // share travels with the handle.
    EXPECT_FALSE(File::open(t / "VBOOTH.REQ", ACC_WRITE, Share::denyall));
}

// A temporary name is made afresh: a file or a link planted there is
// refused, and the file a link points to stays untouched.
TEST(PlatformOpen, CreateNewNeverOpensWhatIsThere) {
    TempDir t;
    t.put("HOSTS", "not the door's");
    // Two links are planted, one to a real file and one to a missing target, next to a plain stale
    // file, so each name already exists in some form.
    std::filesystem::create_symlink(t / "HOSTS", t / "LINKED.TMP");
    std::filesystem::create_symlink(t / "NOWHERE", t / "DANGLING.TMP");
    t.put("OLD.TMP", "stale");
    for (const char* name : {"LINKED.TMP", "DANGLING.TMP", "OLD.TMP"}) {
        OpenError err = OpenError::none;
        // errno is cleared first so the EEXIST is known to come from this call.
        errno = 0;
        EXPECT_FALSE(File::createnew(t / name, &err)) << name;
        EXPECT_EQ(errno, EEXIST) << name;
        // An existing name is reported as other, not as denied.
        EXPECT_EQ(err, OpenError::other) << name;
    }
    EXPECT_EQ(t.get("HOSTS"), "not the door's");
    // The dangling link was not followed to create its target.
    EXPECT_FALSE(std::filesystem::exists(t / "NOWHERE"));

    File f = File::createnew(t / "NEW.TMP");
    ASSERT_TRUE(f);
    // Held exclusively while it is written.
    EXPECT_FALSE(File::open(t / "NEW.TMP", ACC_READ, Share::denywrite));
    EXPECT_EQ(f.write("new"), 3);
    EXPECT_TRUE(f.sync());
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(f.close());  // a closed File closes quietly
    // sync on a closed File reports failure instead of succeeding quietly.
    EXPECT_FALSE(f.sync());
    EXPECT_EQ(t.get("NEW.TMP"), "new");
    struct stat st;
    ASSERT_EQ(stat((t / "NEW.TMP").c_str(), &st), 0);
    // A file made by createnew gives others no permission bits at all.
    EXPECT_EQ(st.st_mode & 0007, 0u);
}

// Nothing is written through a link or into a FIFO or device: a link's
// target outside the directory would get what was meant for the file. Texts
// that are only read may be links, but a FIFO never holds the open.
TEST(PlatformOpen, WritesNeverGoThroughLinksOrIntoOtherKindsOfFile) {
    TempDir t;
    t.put("target.txt", "keep");
    const std::string target = t / "target.txt";
    std::filesystem::create_symlink(target, t / "LINK.INV");
    std::filesystem::create_symlink(t / "nowhere.txt", t / "DANGLING.INV");
    ASSERT_EQ(mkfifo((t / "PIPE.INV").c_str(), 0600), 0);
    for (const char* name : {"LINK.INV", "DANGLING.INV", "PIPE.INV"}) {
        // Three of these ways can change the file; the fourth is a read with ACC_NOLINK. Each is
        // tried on the link, the dangling link and the FIFO.
        for (unsigned access : {ACC_WRITE | ACC_CREATE | ACC_APPEND, unsigned(ACC_READWRITE),
                                ACC_WRITE | ACC_CREATE | ACC_TRUNCATE, ACC_READ | ACC_NOLINK}) {
            OpenError err = OpenError::none;
            File f = File::open(t / name, access, Share::denyall, &err);
            EXPECT_FALSE(f.valid()) << name << " " << access;
            EXPECT_EQ(err, OpenError::notregular) << name << " " << access;
            // Links are refused with ELOOP and the FIFO with some other errno, yet all three map
            // to notregular.
            EXPECT_EQ(errno == ELOOP, std::string(name) != "PIPE.INV") << name;
        }
    }
    EXPECT_EQ(readback(target), "keep");
    EXPECT_FALSE(std::filesystem::exists(t / "nowhere.txt"));
    // refusalreason turns each errno into the text a caller can show.
    EXPECT_EQ(refusalreason(ELOOP), "a symbolic link");
    EXPECT_EQ(refusalreason(EINVAL), "not a regular file");

    // Shown texts: a link to a regular file is read, a FIFO refused at once.
    File shown = File::open(t / "LINK.INV", ACC_READ | ACC_REGULAR, Share::denywrite);
    std::string text;
    // ACC_REGULAR follows a link to a regular file, where ACC_NOLINK refused it.
    ASSERT_TRUE(shown.valid());
    EXPECT_TRUE(shown.readall(text));
    EXPECT_EQ(text, "keep");
    OpenError err = OpenError::none;
    EXPECT_FALSE(File::open(t / "PIPE.INV", ACC_READ | ACC_REGULAR, Share::denywrite, &err).valid());
    EXPECT_EQ(err, OpenError::notregular);
    // A directory is refused as well under ACC_REGULAR.
    EXPECT_FALSE(File::open(t.path, ACC_READ | ACC_REGULAR, Share::denynone, &err).valid());
    EXPECT_EQ(err, OpenError::notregular);
}

TEST(PlatformPaths, DirectoriesAreSynced) {
    TempDir t;
    t.put("Node1/XTRN.DAT", "x");
    EXPECT_TRUE(syncdir(t.path));
    EXPECT_TRUE(syncdir(t / "NODE1/"));  // any case, with its separator
    EXPECT_FALSE(syncdir(t / "NODE2"));
    // syncdir fails on a missing directory and on a regular file.
    EXPECT_FALSE(syncdir(t / "Node1/XTRN.DAT"));
    // parentdir keeps the trailing separator of either kind, and a bare name gives a dot with no
    // separator.
    EXPECT_EQ(parentdir("/bbs/node1/MODUSER.DAT"), "/bbs/node1/");
    EXPECT_EQ(parentdir("C:\\BBS\\MSGS\\0001.MSG"), "C:\\BBS\\MSGS\\");
    EXPECT_EQ(parentdir("7.REQ"), ".");
}

TEST(PlatformOpen, ALockOnAFileNoLongerUnderItsNameGuardsNothing) {
    // A writer appends records while another opener clears the file under
    // its lock, deleting it or replacing it by what came after what it read.
    // A writer that opened the old file just before it went and got its lock
    // after must open the name again, or its record is lost with the file.
    TempDir t;
    const std::string path = t / "VORLAN.INV";
    constexpr int kRecords = 5000;
    // openheld loops only while the open is refused as denied; success or any other failure
    // returns at once.
    auto openheld = [&](unsigned access) {
        for (;;) {
            OpenError e;
            File f = File::open(path, access, Share::denyall, &e);
            if (f || e != OpenError::denied) return f;
        }
    };
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < kRecords; ++i) {
            char rec[9];
            // Each record is seven digits and a newline, eight bytes, so record i sits at offset
            // 8*i of everything taken.
            std::snprintf(rec, sizeof rec, "%07d\n", i);
            // Each record gets a fresh open, so the writer keeps crossing the clearer's deletes
            // and replacements between records.
            File f = openheld(ACC_WRITE | ACC_APPEND | ACC_CREATE);
            ASSERT_TRUE(f);
            ASSERT_EQ(f.write(rec, 8), 8);
        }
        done = true;
    });
    std::string taken;
    // The clearer runs until the writer finishes. Even rounds take everything and delete the file;
    // odd rounds take whole records from the front and write the rest back.
    for (int round = 0; !done; ++round) {
        File f = openheld(ACC_READWRITE);
        std::string all;
        // A failed open or read just skips the round, since the file may not exist yet.
        if (!f || !f.readall(all)) continue;
        // On odd rounds keep is half the content, rounded down to whole 8-byte records. For 40
        // bytes, 40/16 is 2, times 8 gives 16, so 24 bytes are written back.
        std::size_t keep = round % 2 ? (all.size() / 16) * 8 : all.size();
        taken += all.substr(0, keep);
        // Keeping everything deletes the file; otherwise it is replaced by the part not taken.
        if (keep == all.size())
            ASSERT_TRUE(removefile(path));
        else
            ASSERT_TRUE(replacefile(path, all.substr(keep)));
    }
    writer.join();
    // Anything the writer appended after the last round is still in the file.
    taken += readback(path);
    // Both the total and the order are checked, since a lost or doubled record would shift every
    // later one.
    ASSERT_EQ(taken.size(), std::size_t(kRecords) * 8);
    for (int i = 0; i < kRecords; ++i) {
        char rec[9];
        std::snprintf(rec, sizeof rec, "%07d\n", i);
        ASSERT_EQ(taken.substr(std::size_t(i) * 8, 8), rec);
    }
}

TEST(PlatformText, WrittenLineFeedsBecomeCrLf) {
    EXPECT_EQ(totext("ab\ncd"), "ab\r\ncd");
    // A line already ending in CR LF gets the doubled CR that MODUSER.DAT has.
    EXPECT_EQ(totext("1200\r\n"), "1200\r\r\n");
    EXPECT_EQ(totext(""), "");
    TempDir t;
    File f = File::open(t / "MODUSER.DAT", ACC_WRITE | ACC_CREATE | ACC_TRUNCATE, Share::denyall);
    // writetext applies totext, so the line already ending CR LF gets the doubled CR and the bare
    // LF becomes CR LF.
    ASSERT_TRUE(writetext(f, "C\r\n+100\n"));
    f.close();
    EXPECT_EQ(t.get("MODUSER.DAT"), "C\r\r\n+100\r\n");
}

TEST(PlatformText, ReadingTurnsCrLfIntoLineFeedAndStopsAtCtrlZ) {
    TempDir t;
    // The body holds a lone CR inside a line, an empty CR LF line, a 5000-character line, and a
    // Ctrl-Z followed by text that must not be read.
    std::string body = "first\r\nlone\rcr\n\r\n" + std::string(5000, 'x') + "\r\nlast\x1A" "after\r\n";
    t.put("XTRN.DAT", body);
    File f = File::open(t / "XTRN.DAT", ACC_READ, Share::denywrite);
    TextReader r(f);
    std::string line;
    std::vector<std::string> lines;
    while (r.getline(line)) lines.push_back(line);
    // A CR not followed by LF is kept, and reading stops at Ctrl-Z, so the text after it never
    // appears.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "lone\rcr", "", std::string(5000, 'x'), "last"}));
    // Once Ctrl-Z has ended the text, get returns -1.
    EXPECT_EQ(r.get(), -1);

    // A CR at end of file comes back as itself, since no LF follows it.
    t.put("SHORT.TXT", "a\r");
    File g = File::open(t / "SHORT.TXT", ACC_READ, Share::denywrite);
    TextReader s(g);
    EXPECT_EQ(s.get(), 'a');
    EXPECT_EQ(s.get(), '\r');
    EXPECT_EQ(s.get(), -1);
}

#ifdef BOOTH_FAULT_SEAM
// TearDown clears every armed fault, so none leaks into later tests even when a test stops
// partway. openinv opens for appending and creating under denyall, the way these tests write their
// files.
class PlatformFaults : public ::testing::Test {
protected:
    void TearDown() override { clearfaults(); }
    TempDir t;
    File openinv(const char* name = "VORLAN.INV") {
        return File::open(t / name, ACC_WRITE | ACC_CREATE | ACC_APPEND, Share::denyall);
    }
};

TEST_F(PlatformFaults, NthWriteFailsOutright) {
    // The fault strikes the second write to files matching vorlan.inv; writes to PERM.INV do not
    // count toward it.
    armwritefault("vorlan.inv", FaultKind::fail, 2);
    File f = openinv();
    File other = openinv("PERM.INV");
    EXPECT_EQ(other.write("p1"), 2);
    EXPECT_EQ(f.write("one"), 3);
    errno = 0;
    EXPECT_EQ(f.write("two"), -1);
    EXPECT_EQ(errno, EIO);
    // Only the second write fails, so the file ends up as onethree without two.
    EXPECT_EQ(f.write("three"), 5);
    EXPECT_EQ(other.write("p2"), 2);
    f.close();
    other.close();
    EXPECT_EQ(t.get("VORLAN.INV"), "onethree");
    EXPECT_EQ(t.get("PERM.INV"), "p1p2");
}

TEST_F(PlatformFaults, ShortWriteKeepsItsBytes) {
    // The first write is cut to 4 bytes, and the count returned is what reached the file.
    armwritefault(".INV", FaultKind::shortwrite, 1, 4);
    File f = openinv();
    EXPECT_EQ(f.write("invoice"), 4);
    EXPECT_EQ(f.write("!"), 1);
    f.close();
    EXPECT_EQ(t.get("VORLAN.INV"), "invo!");
}

TEST_F(PlatformFaults, FullDiskStaysFull) {
    // The first write lets 2 bytes through, then every write fails with ENOSPC until the faults
    // are cleared.
    armwritefault("VORLAN.INV", FaultKind::diskfull, 1, 2);
    File f = openinv();
    errno = 0;
    EXPECT_EQ(f.write("abcdef"), 2);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(f.write("g"), -1);
    EXPECT_EQ(errno, ENOSPC);
    clearfaults();
    EXPECT_EQ(f.write("h"), 1);
    f.close();
    EXPECT_EQ(t.get("VORLAN.INV"), "abh");
}

// A sync or a close that fails says so, once: the file system lost a write
// it had taken.
TEST_F(PlatformFaults, SyncAndCloseFailOnce) {
    // This arms a sync failure on the second sync of .inv files, a close failure on PERM.INV, and
    // an uncounted sync failure on NODE1 that strikes only its first sync.
    armwritefault(".inv", FaultKind::syncfail, 2);
    armwritefault("PERM.INV", FaultKind::closefail);
    armwritefault("NODE1", FaultKind::syncfail);
    File f = openinv();
    EXPECT_TRUE(f.sync());
    errno = 0;
    EXPECT_FALSE(f.sync());
    EXPECT_EQ(errno, EIO);
    EXPECT_TRUE(f.sync());
    EXPECT_TRUE(f.close());
    File p = openinv("PERM.INV");
    EXPECT_EQ(p.write("x"), 1);
    errno = 0;
    EXPECT_FALSE(p.close());
    EXPECT_EQ(errno, EIO);
    EXPECT_FALSE(p.valid());  // closed all the same
    EXPECT_EQ(t.get("PERM.INV"), "x");
    std::filesystem::create_directory(t / "NODE1");
    EXPECT_FALSE(syncdir(t / "NODE1/"));
    EXPECT_TRUE(syncdir(t / "NODE1/"));
}

TEST_F(PlatformFaults, ArmedFromTheEnvironment) {
    // Entries are comma-separated as name, kind, then an optional count and byte limit. bogus and
    // x:nokind are malformed and must be skipped without stopping the entries after them.
    setenv("BOOTH_FAULTS", "bogus,x:nokind,vorlan.inv:short:2:1,perm.inv:full,inv:sync:2,.req:close", 1);
    loadfaultsfromenv();
    // Unsetting after loading keeps the spec from reaching anything run later.
    unsetenv("BOOTH_FAULTS");
    File f = openinv();
    File p = openinv("PERM.INV");
    EXPECT_EQ(f.write("ab"), 2);
    // short:2:1 cuts the second write to one byte.
    EXPECT_EQ(f.write("cd"), 1);
    EXPECT_EQ(p.write("x"), -1);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(f.sync());
    EXPECT_FALSE(p.sync());
    // .req:close makes the close of a freshly opened 7.REQ fail.
    EXPECT_FALSE(openinv("7.REQ").close());
}

// A write-protected file: every open that could change it is refused as
// permission bits would refuse it, from the armed open on; reading still works.
TEST_F(PlatformFaults, DeniedOpenStaysDenied) {
    t.put("VORLAN.USR", "record");
    // denyopen:2 lets the first matching open through and refuses every one from the second on.
    setenv("BOOTH_FAULTS", ".usr:denyopen:2", 1);
    loadfaultsfromenv();
    unsetenv("BOOTH_FAULTS");
    EXPECT_TRUE(File::open(t / "VORLAN.USR", ACC_READWRITE, Share::denyall));
    // ACC_READ with ACC_CREATE counts as an open that could change the file.
    for (unsigned access : {unsigned(ACC_READWRITE), ACC_WRITE | ACC_APPEND, ACC_READ | ACC_CREATE}) {
        OpenError err = OpenError::none;
        errno = 0;
        EXPECT_FALSE(File::open(t / "VORLAN.USR", access, Share::denyall, &err)) << access;
        EXPECT_EQ(errno, EACCES);
        EXPECT_EQ(err, OpenError::other);  // not a sharing conflict: no retries
    }
    // NEW.USR matches .usr too, so it is refused and never created.
    EXPECT_FALSE(File::open(t / "NEW.USR", ACC_WRITE | ACC_CREATE, Share::denyall));
    EXPECT_FALSE(std::filesystem::exists(t / "NEW.USR"));
    // A plain read open is still allowed.
    EXPECT_TRUE(File::open(t / "VORLAN.USR", ACC_READ, Share::denywrite));
    // Other files are not affected.
    EXPECT_TRUE(File::open(t / "OTHER.DAT", ACC_WRITE | ACC_CREATE, Share::denyall));
    EXPECT_EQ(t.get("VORLAN.USR"), "record");
}
#endif

TEST(PlatformReplace, NewContentInOneStepOldContentOnFailure) {
    TempDir t;
    t.put("DOOR/valsetd.1", "old text");
    std::string door = t / "DOOR";
    // VALSETD.1 resolves to the existing valsetd.1, and reading it back under the lower-case name
    // shows that spelling was kept.
    ASSERT_TRUE(replacefile(door + "/VALSETD.1", "          new line"));
    EXPECT_EQ(readback(t / "DOOR/valsetd.1"), "          new line");

    // A file that did not exist is created private to the BBS's group.
    ASSERT_TRUE(replacefile(door + "/VALSETD.2", "x"));
    struct stat st;
    ASSERT_EQ(stat((t / "DOOR/VALSETD.2").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0007, 0u);

    // A link planted under the hidden name this process would take first is
    // never written through: another name is taken.
    t.put("PRECIOUS", "not the door's");
    // The link is placed under the dot, process id, zero and target name in the target's own
    // directory.
    std::filesystem::create_symlink(t / "PRECIOUS", door + "/." + std::to_string(getpid()) + ".0.VALSETD.2");
    ASSERT_TRUE(replacefile(door + "/VALSETD.2", "y"));
    EXPECT_EQ(readback(t / "DOOR/VALSETD.2"), "y");
    EXPECT_EQ(t.get("PRECIOUS"), "not the door's");
}

#ifdef BOOTH_FAULT_SEAM
// A write, flush or close that fails keeps the old file whole and leaves
// nothing beside it; a directory that cannot be flushed after the rename is
// reported, the new content in place.
TEST_F(PlatformFaults, ReplaceThatFailsKeepsTheOldFile) {
    t.put("DOOR/valsetd.1", "old text");
    std::string door = t / "DOOR";
    // Each kind is armed with a count of 1 and 3 bytes. The fault matches VALSETD.1 as a name
    // tail, so it also strikes the hidden file whose name ends that way.
    for (FaultKind kind : {FaultKind::diskfull, FaultKind::syncfail, FaultKind::closefail}) {
        armwritefault("VALSETD.1", kind, 1, 3);
        errno = 0;
        EXPECT_FALSE(replacefile(door + "/VALSETD.1", "another text")) << int(kind);
        EXPECT_NE(errno, 0);
        clearfaults();
        EXPECT_EQ(readback(t / "DOOR/valsetd.1"), "old text") << int(kind);
        // A single entry left in DOOR means the hidden file was removed after the failure.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(door), {}), 1) << int(kind);
    }
    // A sync failure on DOOR strikes only the directory flush after the rename, so the call fails
    // while the new content is already in place.
    armwritefault("DOOR", FaultKind::syncfail);
    errno = 0;
    EXPECT_FALSE(replacefile(door + "/VALSETD.1", "another text"));
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(readback(t / "DOOR/valsetd.1"), "another text");
}
#endif
