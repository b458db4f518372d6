// Printing for real in tests: a CUPS server of the test's own (cupsd in the
// foreground, its configuration, spool and socket in a temporary directory)
// with raw queues whose device is a network printer that the test plays,
// listening on a local port for what the AppSocket backend sends.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "hostbbs/hostbbs.h"

namespace testing_support {

class CupsServer {
public:
    // Starts cupsd and waits until it answers. When it cannot run here,
    // available() is false and why() says why (for the test's skip).
    CupsServer();
    // Stops the server, whatever happened in the test.
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    bool available() const { return pid_ > 0; }
    const std::string& why() const { return why_; }
    // What CUPS_SERVER names for lp to print through this server.
    std::string socket() const { return dir_.path() + "cups.sock"; }

    // A raw queue (every byte passed on as it is) printing to
    // socket://127.0.0.1:port; with isdefault, also the default destination.
    ::testing::AssertionResult addrawqueue(const std::string& name, int port, bool isdefault = false);

private:
    std::string log() const;
    hostbbs::TempDir dir_{"cups"};
    int pid_ = -1;
    std::string why_;
};

// A network printer on 127.0.0.1: every byte of every connection made to it.
class SocketPrinter {
public:
    SocketPrinter();
    ~SocketPrinter();
    SocketPrinter(const SocketPrinter&) = delete;
    SocketPrinter& operator=(const SocketPrinter&) = delete;

    int port() const { return port_; }
    // What has come, once at least n bytes have or the time is up.
    std::string received(std::size_t n, int timeout_ms = 30000);

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::string bytes_;
    std::thread thread_;
};

}  // namespace testing_support
