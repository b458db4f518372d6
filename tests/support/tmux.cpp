// tmux under the tests: every call is tmux started with an argument vector
// (no shell), its output read from a pipe, on the test's own socket.
#include "support/tmux.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// The shell around the program: it notes the terminal's modes, runs the
// program (its path and arguments are this shell's own arguments, never
// parsed as commands), reports the end on a line of its own and keeps the
// window open.
constexpr const char* WRAPPER =
    "saved=$(stty -g); \"$@\"; code=$?; "
    "if [ \"$(stty -g)\" = \"$saved\" ]; then t=restored; else t=changed; fi; "
    "printf '\\n[ended %s %s]\\n' \"$code\" \"$t\"; exec sleep 3600";

// Runs a program with the argument vector and returns what it wrote to
// standard output when `output` is set (its exit status in *status). A
// command that may start the tmux server must not be read from: the server
// keeps the output it was started with open for as long as it runs.
std::string capture(const std::vector<std::string>& argv, int* status, bool output = true)
{
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (output)
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    else
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addclose(&fa, fds[1]);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int err = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    std::string out;
    if (err == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) out.append(buf, std::size_t(n));
    }
    close(fds[0]);
    int st = -1;
    if (err == 0)
        while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
    if (status) *status = err == 0 ? st : -1;
    return out;
}

std::string trimnewline(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

}  // namespace

bool havetmux()
{
    int status = -1;
    capture({"tmux", "-V"}, &status);
    return status == 0;
}

TmuxTerminal::TmuxTerminal(const TmuxOptions& o)
{
    if (o.argv.empty()) throw std::invalid_argument("TmuxTerminal needs a program");
    char name[] = "/tmp/booth-tmux-XXXXXX";
    if (!mkdtemp(name)) throw std::runtime_error("mkdtemp");
    dir_ = name;
    socket_ = dir_ + "/socket";
    {
        std::ofstream conf(dir_ + "/tmux.conf");
        conf << "set -g default-terminal " << o.term << "\n"
             << "set -g status off\n"
             << "set -g history-limit 0\n";
    }
    std::vector<std::string> args = {"-f", dir_ + "/tmux.conf", "new-session", "-d", "-s", "main",
                                     "-x", std::to_string(o.cols), "-y", std::to_string(o.rows)};
    if (!o.cwd.empty()) {
        args.push_back("-c");
        args.push_back(o.cwd);
    }
    for (const auto& e : o.env) {
        args.push_back("-e");
        args.push_back(e);
    }
    args.insert(args.end(), {"--", "/bin/sh", "-c", WRAPPER, "sh"});
    args.insert(args.end(), o.argv.begin(), o.argv.end());
    int status = -1;
    run(args, &status, false);
    if (status != 0) {
        std::filesystem::remove_all(dir_);
        throw std::runtime_error("tmux could not start the program");
    }
    started_ = true;
}

TmuxTerminal::~TmuxTerminal()
{
    if (started_) run({"kill-server"}, nullptr, false);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string TmuxTerminal::run(std::vector<std::string> args, int* status, bool output)
{
    args.insert(args.begin(), {"tmux", "-S", socket_});
    return capture(args, status, output);
}

void TmuxTerminal::keys(const std::vector<std::string>& names)
{
    std::vector<std::string> args = {"send-keys", "-t", "main"};
    args.insert(args.end(), names.begin(), names.end());
    run(args, nullptr, false);
}

void TmuxTerminal::type(std::string_view text)
{
    run({"send-keys", "-t", "main", "-l", std::string(text)}, nullptr, false);
}

std::string TmuxTerminal::screen() { return run({"capture-pane", "-p", "-t", "main"}); }

std::string TmuxTerminal::screenwithcolours() { return run({"capture-pane", "-p", "-e", "-t", "main"}); }

std::vector<std::string> TmuxTerminal::rows()
{
    std::vector<std::string> out;
    std::istringstream in(screen());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

::testing::AssertionResult TmuxTerminal::waitfor(std::string_view text, int timeout_ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string last;
    for (;;) {
        last = screen();
        if (last.find(text) != std::string::npos) return ::testing::AssertionSuccess();
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ::testing::AssertionFailure() << "\"" << text << "\" did not show; the screen:\n" << last;
}

::testing::AssertionResult TmuxTerminal::waitforgone(std::string_view text, int timeout_ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string last;
    for (;;) {
        last = screen();
        if (last.find(text) == std::string::npos) return ::testing::AssertionSuccess();
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ::testing::AssertionFailure() << "\"" << text << "\" still shows; the screen:\n" << last;
}

std::optional<TmuxEnd> TmuxTerminal::waitforend(int timeout_ms)
{
    if (!waitfor("[ended ", timeout_ms)) return std::nullopt;
    std::string s = screen();
    std::size_t at = s.find("[ended ");
    std::istringstream in(s.substr(at + 7));
    TmuxEnd end;
    std::string how;
    in >> end.code >> how;
    end.terminalrestored = how.rfind("restored", 0) == 0;
    return end;
}

std::string TmuxTerminal::query(const std::string& format)
{
    return trimnewline(run({"display-message", "-p", "-t", "main", format}));
}

int TmuxTerminal::programpid()
{
    // The program is the only child of the shell in the window.
    std::string shell = query("#{pane_pid}");
    std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
    int pid = 0;
    children >> pid;
    return pid;
}

void TmuxTerminal::resize(int cols, int rows)
{
    run({"resize-window", "-t", "main", "-x", std::to_string(cols), "-y", std::to_string(rows)}, nullptr, false);
}

}  // namespace testing_support
