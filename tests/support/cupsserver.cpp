// A private cupsd for the printing tests, and the network printer it prints to.
#include "support/cupsserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <vector>

#include "platform/system.h"

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// A CUPS program by name: on the PATH, or where Debian puts the daemon and
// the administration tools.
std::string cupsprogram(const std::string& name)
{
    // Tries each PATH entry, then /usr/sbin and /usr/bin, and returns the first executable found,
    // or an empty string. Empty entries (end == pos) are skipped rather than read as the current
    // directory. The `<=` lets the last entry be tried; after it, pos passes the size and the loop
    // ends.
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/sbin:/usr/bin";
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t end = path.find(':', pos);
        if (end == std::string::npos) end = path.size();
        std::string candidate = path.substr(pos, end - pos) + "/" + name;
        if (end > pos && access(candidate.c_str(), X_OK) == 0) return candidate;
        pos = end + 1;
    }
    return {};
}

// Runs a CUPS tool against the server; its exit status, what it said in `errors`.
int runtool(const std::string& name, std::vector<std::string> args, std::string& errors)
{
    // Returns -1 when the tool is missing, which is kept apart from any exit status the tool
    // itself gives; the name is put in front of the arguments as argv[0].
    std::string program = cupsprogram(name);
    if (program.empty()) {
        errors = name + " is not installed";
        return -1;
    }
    args.insert(args.begin(), name);
    return platform::runquiet(program, args, "", errors);
}

}  // namespace

// On any failure it sets why_ and returns, so callers learn from why_ that no server is running.
CupsServer::CupsServer()
{
    std::string cupsd = cupsprogram("cupsd");
    if (cupsd.empty()) {
        why_ = "cupsd is not installed (the Debian package cups, which scripts/test installs)";
        return;
    }
    // Paths are built as d + name with no separator, so path() must end in one.
    const std::string d = dir_.path();
    // The backends run as the unprivileged user: they must reach the spool.
    chmod(d.c_str(), 0755);
    for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "ppd"})
        std::filesystem::create_directories(d + sub);
    // As root the filters and backends run as lp, as on a real system; a
    // user's own server runs them as that user.
    std::string user = "lp", group = "lp";
    // When not root, or when there is no lp user, the server runs as the effective user and group;
    // the numeric id is used when no name is found.
    if (geteuid() != 0 || !getpwnam("lp")) {
        const struct passwd* pw = getpwuid(geteuid());
        const struct group* gr = getgrgid(getegid());
        user = pw ? pw->pw_name : std::to_string(geteuid());
        group = gr ? gr->gr_name : std::to_string(getegid());
    }
    {
        std::ofstream files(d + "cups-files.conf");
        files << "ServerRoot " << d << "\nRequestRoot " << d << "spool\nTempDir " << d << "spool/tmp\n"
              << "CacheDir " << d << "cache\nStateDir " << d << "state\n"
              << "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
              << "AccessLog " << d << "log/access_log\nErrorLog " << d << "log/error_log\n"
              << "PageLog " << d << "log/page_log\n"
              << "User " << user << "\nGroup " << group << "\nSystemGroup " << (geteuid() == 0 ? "root" : group)
              << "\n";
        std::ofstream conf(d + "cupsd.conf");
        // Listens on socket() with no authentication, and lets every client in, so the tools below
        // can act without credentials.
        conf << "Listen " << socket() << "\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
             << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
             << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    }

    // Everything the child needs is made before the fork: it only calls
    // what is safe between fork and exec.
    const std::string out = d + "log/cupsd.out", c = d + "cupsd.conf", s = d + "cups-files.conf";
    pid_t pid = fork();
    if (pid == 0) {
        // The server goes with the test process, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The daemon's own output goes to cupsd.out, which log() shows; its stdin reads /dev/null.
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        int null = open("/dev/null", O_RDONLY);
        if (null >= 0) dup2(null, 0);
        // -f keeps cupsd in the foreground, so pid_ is the daemon itself, and the destructor can
        // signal it and wait for it. _exit keeps a failed exec from running the parent's exit
        // handlers.
        execl(cupsd.c_str(), "cupsd", "-f", "-c", c.c_str(), "-s", s.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) {
        why_ = "cupsd could not be started";
        return;
    }
    // It counts as ready only when the socket file exists and lpstat -r succeeds. If the child has
    // ended, pid_ becomes -1 so the destructor does nothing. After 20 seconds the child is killed
    // and reaped.
    pid_ = pid;
    // Up once it answers on its socket.
    auto deadline = Clock::now() + std::chrono::seconds(20);
    for (;;) {
        std::string errors;
        if (access(socket().c_str(), F_OK) == 0 && runtool("lpstat", {"-h", socket(), "-r"}, errors) == 0) return;
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            why_ = "cupsd ended at once:\n" + log();
            return;
        }
        if (Clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = -1;
            why_ = "cupsd did not answer on " + socket() + ":\n" + log();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

CupsServer::~CupsServer()
{
    // A pid_ of zero or less means it never started or has already been reaped.
    if (pid_ <= 0) return;
    // Asks for a clean stop first; after 10 seconds it kills and waits, so no zombie is left.
    kill(pid_, SIGTERM);
    auto deadline = Clock::now() + std::chrono::seconds(10);
    int status;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string CupsServer::log() const
{
    return hostbbs::readfile(dir_.path() + "log/cupsd.out") + hostbbs::readfile(dir_.path() + "log/error_log");
}

::testing::AssertionResult CupsServer::addrawqueue(const std::string& name, int port, bool isdefault)
{
    // -E enables the queue and lets it accept jobs; -v sends it to a socket on the loopback port,
    // such as a SocketPrinter's.
    std::string errors;
    // No driver and no PPD: a raw queue.
    int rc = runtool("lpadmin", {"-h", socket(), "-p", name, "-E", "-v", "socket://127.0.0.1:" + std::to_string(port)},
                     errors);
    // It is made the default only if the queue was added; errors holds the output of whichever
    // call failed.
    if (rc == 0 && isdefault) rc = runtool("lpadmin", {"-h", socket(), "-d", name}, errors);
    if (rc != 0) return ::testing::AssertionFailure() << "lpadmin: " << errors << "\n" << log();
    return ::testing::AssertionSuccess();
}

SocketPrinter::SocketPrinter()
{
    // Port 0, from the zeroed address, lets the kernel choose; getsockname then reads the chosen
    // port back into port_.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("no listening socket for the printer");
    port_ = ntohs(a.sin_port);
    // Serves one connection at a time and appends what it reads under m_. The 100 ms poll timeouts
    // let it see stop_ within about that time, even with a client still connected.
    thread_ = std::thread([this] {
        while (!stop_) {
            pollfd p = {listener_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            char buf[65536];
            while (!stop_) {
                pollfd q = {c, POLLIN, 0};
                if (poll(&q, 1, 100) <= 0) continue;
                ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                std::lock_guard<std::mutex> hold(m_);
                bytes_.append(buf, std::size_t(n));
            }
            close(c);
        }
    });
}

SocketPrinter::~SocketPrinter()
{
    // The listener is closed only after the join, so the thread never polls a closed descriptor.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
}

// Returns a copy of everything received once it holds at least n bytes (which may be more than n)
// or once the timeout has passed (which may be fewer); with n = 0 it returns at once.
std::string SocketPrinter::received(std::size_t n, int timeout_ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(m_);
            if (bytes_.size() >= n || Clock::now() > deadline) return bytes_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace testing_support
