// Time, the environment and starting other programs.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/files.h"
#include "platform/signals.h"
#include "platform/system.h"

extern char** environ;

namespace platform {

namespace {

std::string withslash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

bool isexecutablefile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::int64_t nowseconds() { return std::int64_t(std::time(nullptr)); }

std::tm localtimeof(std::int64_t seconds) {
    // Read TZ afresh: localtime_r alone may keep the zone it saw first.
    tzset();
    std::time_t t = std::time_t(seconds);
    std::tm out = {};
    localtime_r(&t, &out);
    return out;
}

bool sleepms(unsigned ms) {
    struct timespec left = {time_t(ms / 1000), long(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0) {
        if (errno != EINTR) return true;
        if (signalpending()) return false;
    }
    return true;
}

std::optional<std::string> getenvvar(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

std::string programdir(const char* argv0) {
    std::string name = argv0 ? argv0 : "";
    std::string dir;
    std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        dir = name.substr(0, slash + 1);
    } else if (!name.empty()) {
        // Found on the PATH the way the shell that started us found it.
        std::string path = getenvvar("PATH").value_or("");
        std::size_t pos = 0;
        while (dir.empty() && pos <= path.size()) {
            std::size_t end = path.find(':', pos);
            if (end == std::string::npos) end = path.size();
            std::string entry = withslash(end == pos ? "." : path.substr(pos, end - pos));
            if (isexecutablefile(entry + name)) dir = entry;
            pos = end + 1;
        }
    }
    if (dir.empty()) {
        char exe[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            std::string self(exe, std::size_t(n));
            dir = self.substr(0, self.rfind('/') + 1);
        }
    }
    if (dir.empty()) dir = "./";
    // Absolute, so it stays right after a change of directory.
    if (char* real = realpath(dir.c_str(), nullptr)) {
        dir = real;
        std::free(real);
    }
    return withslash(dir);
}

bool changedir(std::string_view dir) { return chdir(resolvepath(dir).c_str()) == 0; }

int runprogram(const std::string& program, const std::vector<std::string>& argv) {
    std::string path = resolvepath(program);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    if (args.empty()) args.push_back(const_cast<char*>(path.c_str()));
    args.push_back(nullptr);

    // The child starts with default signal actions: we ignore SIGPIPE, and an
    // ignored signal would otherwise stay ignored across exec.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        errno = rc;
        return -1;
    }

    int status;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

long processid() { return long(getpid()); }

}  // namespace platform
