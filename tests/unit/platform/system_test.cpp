// Time zones, the program's own directory, and programs started without a
// shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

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
