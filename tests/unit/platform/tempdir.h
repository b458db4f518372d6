// A scratch directory per test, and a way to run a piece of a test in a
// child process (for share locks between processes and for signals).
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace platformtest {

struct TempDir {
    std::string path;
    TempDir() {
        char name[] = "/tmp/booth-platform-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& rel) const { return path + "/" + rel; }

    // Writes a file (making its directories), bytes exactly as given.
    void put(const std::string& rel, const std::string& bytes) const {
        std::filesystem::path p = path + "/" + rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string get(const std::string& rel) const {
        std::ifstream in(path + "/" + rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Runs `body` in a forked child and returns its wait status. The child ends
// with the code the body returns.
inline int inchild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

inline int exitcode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status); }

}  // namespace platformtest
