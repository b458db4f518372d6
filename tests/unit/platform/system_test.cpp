// Time zones, the program's own directory, and programs started without a
// shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <tuple>

#include "platform/system.h"
#include "tempdir.h"

using namespace platform;
using platformtest::TempDir;

namespace {

// Sets an environment variable for one test and puts the old value back.
struct EnvVar {
    std::string name;
    std::optional<std::string> old;
    EnvVar(const char* n, const std::string& value) : name(n), old(getenvvar(n)) { setenv(n, value.c_str(), 1); }
    ~EnvVar() {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

void putexecutable(const TempDir& t, const std::string& rel) {
    t.put(rel, "#!/bin/true\n");
    chmod((t / rel).c_str(), 0755);
}

}  // namespace

TEST(PlatformTime, LocalTimeFollowsTZ) {
    {
        EnvVar tz("TZ", "UTC0");
        std::tm tm = localtimeof(86400 + 3600);
        EXPECT_EQ(tm.tm_year, 70);
        EXPECT_EQ(tm.tm_mday, 2);
        EXPECT_EQ(tm.tm_hour, 1);
    }
    {
        EnvVar tz("TZ", "EST5");
        std::tm tm = localtimeof(0);
        EXPECT_EQ(tm.tm_year, 69);
        EXPECT_EQ(tm.tm_mon, 11);
        EXPECT_EQ(tm.tm_mday, 31);
        EXPECT_EQ(tm.tm_hour, 19);
    }
    EXPECT_GT(nowseconds(), 1'600'000'000);
    EXPECT_TRUE(sleepms(1));
}

TEST(PlatformProgramDir, FromTheStartingPathOrThePath) {
    TempDir t;
    putexecutable(t, "Booth/vdialer");
    std::string real = std::filesystem::canonical(t.path).string();
    EXPECT_EQ(programdir((t / "Booth/vdialer").c_str()), real + "/Booth/");
    EXPECT_EQ(programdir((t / "Booth/../Booth/vdialer").c_str()), real + "/Booth/");
    {
        EnvVar path("PATH", "/nonexistent:" + t / "Booth");
        EXPECT_EQ(programdir("vdialer"), real + "/Booth/");
    }
    // A name found nowhere: the running executable's own directory.
    std::string self = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(programdir("no-such-program-here"), self);
}

TEST(PlatformPrograms, RunWithoutAShell) {
    TempDir t;
    const std::string tricky = "x; rm -rf \"$HOME\" `id` > out";
    EXPECT_EQ(runprogram("/usr/bin/test", {"test", tricky, "=", tricky}), 0);
    EXPECT_EQ(runprogram("/usr/bin/test", {"test", tricky, "=", "x;"}), 1);
    EXPECT_EQ(runprogram("/bin/false", {"false"}), 1);
    EXPECT_EQ(runprogram(t / "MISSING.EXE", {"MISSING.EXE"}), -1);
    // The program's path is looked up like any other DOS name.
    std::filesystem::copy_file("/bin/true", t / "TELEPC-B.EXE");
    EXPECT_EQ(runprogram(t / "telepc-b.exe", {"TELEPC-B.EXE", "REQUEST.TXT"}), 0);
}

TEST(PlatformPrograms, ProgramPastItsLimitIsStopped) {
    EXPECT_EQ(runprogram("/bin/false", {"false"}, 5), 1);
    EXPECT_EQ(runprogram("/bin/sleep", {"sleep", "60"}, 1), RUN_TIMEDOUT);
}

TEST(PlatformPrograms, RunInTheCurrentDirectory) {
    TempDir t;
    t.put("Tele/REQUEST.TXT", "");
    char* here = getcwd(nullptr, 0);
    ASSERT_TRUE(changedir(t / "TELE"));
    EXPECT_EQ(runprogram("/usr/bin/test", {"test", "-f", "REQUEST.TXT"}), 0);
    EXPECT_FALSE(changedir(t / "nowhere"));
    ASSERT_EQ(chdir(here), 0);
    free(here);
}

TEST(PlatformPrograms, QuietRunsFeedInputAndKeepOnlyTheErrors) {
    TempDir t;
    std::string errors;
    // The input reaches the program whole while it fills standard error,
    // standard output goes nowhere, and the status comes back.
    const std::string input(1 << 20, 'i');
    const std::string script = "cat > \"$1\"; echo to-the-void; head -c 100000 /dev/zero | tr '\\0' e >&2; exit 3";
    EXPECT_EQ(runquiet("/bin/sh", {"sh", "-c", script, "sh", t / "got"}, input, errors), 3);
    EXPECT_EQ(t.get("got"), input);
    EXPECT_EQ(errors, std::string(4096, 'e'));
    // A program that reads nothing of a big input neither hangs nor takes us down.
    EXPECT_EQ(runquiet("/bin/sh", {"sh", "-c", "echo no >&2; exit 0"}, input, errors), 0);
    EXPECT_EQ(errors, "no\n");
    // Found on the PATH by its bare name; not found: -1 and why.
    EXPECT_EQ(runquiet("true", {"true"}, "", errors), 0);
    {
        EnvVar path("PATH", t.path);
        EXPECT_EQ(runquiet("true", {"true"}, "", errors), -1);
        EXPECT_EQ(errno, ENOENT);
    }
}

TEST(PlatformTime, LocalMidnightOfADateThatExists) {
    EnvVar tz("TZ", "EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(localmidnight(1999, 12, 31), std::optional<std::int64_t>(946616400));  // 05:00 UTC
    EXPECT_EQ(localmidnight(2024, 7, 4), std::optional<std::int64_t>(1720065600));   // 04:00 UTC, summer time
    for (auto [y, m, d] : {std::tuple{2023, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 10}, {2024, 1, 0}})
        EXPECT_FALSE(localmidnight(y, m, d)) << y << "-" << m << "-" << d;
}
