// The caller's line: output collected into large writes but always out
// before a key wait, keys byte by byte, raw mode restored on every way out,
// and the ways a caller goes (end of input, hang-up, broken pipe).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <utility>

#include "platform/console.h"
#include "platform/system.h"
#include "tempdir.h"

using platform::StdioConsole;
using platformtest::exitcode;
using platformtest::inchild;

namespace {

struct Pipe {
    int r = -1, w = -1;
    Pipe() {
        int fds[2];
        if (pipe(fds) == 0) {
            r = fds[0];
            w = fds[1];
        }
    }
    ~Pipe() {
        closeread();
        closewrite();
    }
    void closeread() {
        if (r >= 0) close(r);
        r = -1;
    }
    void closewrite() {
        if (w >= 0) close(w);
        w = -1;
    }
    // Everything waiting in the pipe now.
    std::string drain() const {
        std::string out;
        char buf[4096];
        struct pollfd p = {r, POLLIN, 0};
        while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            ssize_t n = read(r, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, std::size_t(n));
        }
        return out;
    }
};

// A pseudo-terminal: the door's side is the slave, the caller's the master.
struct Pty {
    int master = -1, slave = -1;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
    std::string readmaster() const {
        std::string out;
        char buf[256];
        struct pollfd p = {master, POLLIN, 0};
        while (poll(&p, 1, 200) > 0 && (p.revents & POLLIN)) {
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, std::size_t(n));
        }
        return out;
    }
};

bool israw(int fd) {
    struct termios t;
    if (tcgetattr(fd, &t) != 0) return false;
    return !(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) && !(t.c_oflag & OPOST) && !(t.c_iflag & (IXON | ICRNL));
}

bool iscooked(int fd) {
    struct termios t;
    return tcgetattr(fd, &t) == 0 && (t.c_lflag & ECHO) && (t.c_lflag & ICANON) && (t.c_lflag & ISIG) && (t.c_oflag & OPOST);
}

}  // namespace

TEST(PlatformConsole, BulkOutputLeavesInLargeWrites) {
    Pipe in, out;
    StdioConsole con(in.r, out.w);
    std::string sent;
    for (int i = 0; i < 40000; ++i) {
        char c = char('A' + i % 26);
        con.write(&c, 1);
        sent += c;
    }
    con.flush();
    EXPECT_EQ(con.writecalls(), 3u);  // two full buffers and the rest
    EXPECT_EQ(con.byteswritten(), 40000u);
    EXPECT_EQ(out.drain(), sent);

    std::string big(100000, 'z');
    Pipe in2, out2;
    StdioConsole con2(in2.r, out2.w);
    std::thread reader([&] {
        std::string got;
        char buf[65536];
        while (got.size() < big.size()) {
            ssize_t n = read(out2.r, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, std::size_t(n));
        }
        EXPECT_EQ(got, "ab" + big.substr(2));
    });
    con2.write("ab");
    con2.write(big.substr(2));
    con2.flush();
    reader.join();
}

TEST(PlatformConsole, PromptIsOutBeforeTheKeyWait) {
    Pipe in, out;
    StdioConsole con(in.r, out.w);
    con.write("Your choice? ");
    EXPECT_EQ(out.drain(), "");
    EXPECT_EQ(con.readkey(0), -1);
    EXPECT_EQ(out.drain(), "Your choice? ");
    con.write("again");
    EXPECT_FALSE(con.gone());
    EXPECT_TRUE(con.waitinput(0));  // nothing waiting, but the caller is there
    EXPECT_EQ(out.drain(), "again");
}

TEST(PlatformConsole, KeysArriveByteByByteUntilEndOfInput) {
    Pipe in, out;
    StdioConsole con(in.r, out.w);
    const std::string keys = std::string("q\x1b[A\0\xff\r", 7);
    ASSERT_EQ(write(in.w, keys.data(), keys.size()), ssize_t(keys.size()));
    EXPECT_TRUE(con.waitinput(1000));
    std::string got;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        int k = con.readkey(1000);
        ASSERT_GE(k, 0);
        got += char(k);
    }
    EXPECT_EQ(got, keys);
    EXPECT_EQ(con.readkey(0), -1);
    EXPECT_FALSE(con.gone());
    in.closewrite();
    EXPECT_EQ(con.readkey(1000), -2);
    EXPECT_TRUE(con.gone());
    EXPECT_FALSE(con.waitinput(1000));
}

TEST(PlatformConsole, HangUpWithNothingLeftEndsTheWait) {
    Pipe in, out;
    StdioConsole con(in.r, out.w);
    ASSERT_EQ(write(in.w, "x", 1), 1);
    in.closewrite();
    EXPECT_TRUE(con.waitinput(1000));  // the last key is still to be read
    EXPECT_EQ(con.readkey(0), 'x');
    EXPECT_FALSE(con.waitinput(1000));
    EXPECT_TRUE(con.gone());
}

TEST(PlatformConsole, BrokenPipeMeansTheCallerIsGone) {
    int status = inchild([] {
        Pipe in, out;
        StdioConsole con(in.r, out.w);
        con.open();  // ignores SIGPIPE, so the write fails instead of killing us
        out.closeread();
        con.write("hello");
        con.flush();
        if (!con.gone()) return 1;
        if (con.readkey(0) != -2) return 2;
        con.write("more");  // dropped without another try
        con.flush();
        return con.writecalls() == 0 ? 0 : 3;
    });
    EXPECT_EQ(exitcode(status), 0);
}

// A caller who keeps typing but never reads what the door sends: the write
// that makes no progress for the stall limit gives up, and the caller counts
// as gone. Both kinds of line a host hands the door: a socket and a terminal.
TEST(PlatformConsole, WriteNobodyReadsEndsAtTheStallLimit) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    for (auto [door, caller] : {std::pair{sv[0], sv[1]}, std::pair{pty.slave, pty.master}}) {
        int status = inchild([door = door, caller = caller] {
            StdioConsole con(door, door);
            con.open();
            con.setstalllimit(1);
            std::string page(1 << 20, 'x');
            for (int i = 0; i < 64 && !con.gone(); ++i) {
                // Keys keep coming; none of the output is read.
                if (write(caller, "jk", 2) != 2) return 1;
                while (con.readkey(0) >= 0) {
                }
                con.write(page);
                con.flush();
            }
            if (!con.gone()) return 2;
            if (con.readkey(0) != -2) return 3;
            // A later write is dropped at once.
            std::size_t calls = con.writecalls();
            con.write("more");
            con.flush();
            return con.writecalls() == calls ? 0 : 4;
        });
        EXPECT_EQ(exitcode(status), 0) << (door == pty.slave ? "terminal" : "socket");
    }
    close(sv[0]);
    close(sv[1]);
}

TEST(PlatformConsole, RawModeOnATerminalAndBack) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    ASSERT_TRUE(iscooked(pty.slave));
    int status = inchild([&] {
        StdioConsole con(pty.slave, pty.slave);
        con.open();
        if (!israw(pty.slave)) return 1;
        // Ctrl-C and Ctrl-S are keys for the door, not signals or flow control.
        if (write(pty.master, "\x03\x13\r", 3) != 3) return 2;
        if (con.readkey(1000) != 3 || con.readkey(1000) != 0x13 || con.readkey(1000) != '\r') return 3;
        con.write("line\n");
        con.restore();
        if (!iscooked(pty.slave)) return 4;
        con.restore();
        return iscooked(pty.slave) ? 0 : 5;
    });
    EXPECT_EQ(exitcode(status), 0);
    // No output processing in raw mode: the line feed went out alone.
    EXPECT_EQ(pty.readmaster(), "line\n");
}

TEST(PlatformConsole, TerminalRestoredAtExitWithPendingOutputWritten) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    int status = inchild([&] {
        static StdioConsole con(pty.slave, pty.slave);
        con.open();
        con.write("bye\r\n");
        std::exit(7);
        return 0;
    });
    EXPECT_EQ(exitcode(status), 7);
    EXPECT_TRUE(iscooked(pty.slave));
    EXPECT_EQ(pty.readmaster(), "bye\r\n");
}

TEST(PlatformConsole, TerminalRestoredWhenTerminated) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    for (int sig : {SIGTERM, SIGQUIT}) {
        int status = inchild([&] {
            StdioConsole con(pty.slave, pty.slave);
            con.open();
            if (!israw(pty.slave)) return 1;
            raise(sig);
            return 2;
        });
        EXPECT_TRUE(WIFSIGNALED(status)) << sig;
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), sig);
        }
        EXPECT_TRUE(iscooked(pty.slave)) << sig;
    }
}

TEST(PlatformConsole, HangUpSignalMeansTheCallerIsGone) {
    int status = inchild([] {
        Pipe in, out;
        StdioConsole con(in.r, out.w);
        con.open();
        if (con.gone()) return 1;
        raise(SIGHUP);
        if (!con.gone()) return 2;
        if (con.readkey(1000) != -2) return 3;
        return con.waitinput(1000) ? 4 : 0;
    });
    EXPECT_EQ(exitcode(status), 0);
}

TEST(PlatformConsole, EachBreakIsTakenOnce) {
    int status = inchild([] {
        Pipe in, out;
        StdioConsole con(in.r, out.w);
        con.open();
        if (con.takebreak()) return 1;
        raise(SIGINT);
        raise(SIGINT);
        if (!con.takebreak() || !con.takebreak()) return 2;
        if (con.takebreak()) return 3;
        return con.gone() ? 4 : 0;
    });
    EXPECT_EQ(exitcode(status), 0);
}

TEST(PlatformConsole, BreakCutsASleepShort) {
    int status = inchild([] {
        Pipe in, out;
        StdioConsole con(in.r, out.w);
        con.open();
        // The signal comes from another thread, delivered to this one.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread sender([] {
            platform::sleepms(100);
            kill(getpid(), SIGINT);
        });
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        bool full = platform::sleepms(30000);
        sender.join();
        if (full) return 1;
        return con.takebreak() ? 0 : 2;
    });
    EXPECT_EQ(exitcode(status), 0);
}
