/*
 * Forks and execs the client binary with the URLs of a sandbox server, then lets a test wait for
 * its exit, search its log or kill it. The constructor launches and returns without waiting for
 * the client to come up. Wait and Kill reap the child and store the result in _status, which from
 * then on marks the pid as spent.
 */
#pragma once

// The client executable as a process of its own, headless, against a sandbox server; its stdout and
// stderr go to a log file.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/support/SandboxServer.h"

namespace zob::test {

class ClientProcess {
public:
    ClientProcess(const SandboxServer& server, const std::filesystem::path& dataDir, const std::string& user,
                  std::vector<std::string> extra, const std::filesystem::path& log)
        : _log(log) {
        namespace fs = std::filesystem;
        std::vector<std::string> args = {(fs::path(ZOB_BINARY_DIR) / "src" / "app" / "zobzob").string(),
                                         "--api-url",
                                         server.ApiUrl(),
                                         "--socket-url",
                                         server.SocketUrl(),
                                         "--data-dir",
                                         dataDir.string(),
                                         "--user",
                                         user,
                                         "--headless",
                                         "--log-level",
                                         "info"};
        args.insert(args.end(), extra.begin(), extra.end());
        _pid = fork();
        if (_pid == 0) {
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            dup2(fd, 2);
            // execv needs a null-terminated array; the pointers go into args, of which the child
            // has its own copy after the fork.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio flushing
            // inherited from the test process.
            _exit(127);
        }
    }
    ~ClientProcess() {
        // A reaped pid may be reused by another process, so a stored status rules out the kill. A
        // failed fork leaves -1, which kill would take as every process it may signal.
        if (_pid > 0 && !_status) Kill();
    }
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // The exit status, or none when it still runs at the limit.
    std::optional<int> Wait(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!_status && std::chrono::steady_clock::now() < until) {
            int status = 0;
            // Exit code 3 gives 3; death by SIGTERM (15) gives 128 + 15 = 143.
            if (waitpid(_pid, &status, WNOHANG) == _pid)
                _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            else std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return _status;
    }
    void Kill() {
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
        // 128 + 9 (SIGKILL), the same encoding as in Wait.
        _status = 137;
    }
    std::string Log() const { return ReadFile(_log); }
    // Waits until the log holds `text`.
    bool WaitForLog(const std::string& text, std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (Log().find(text) != std::string::npos) return true;
            if (Wait(std::chrono::seconds(0))) return Log().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

private:
    std::filesystem::path _log;
    pid_t _pid = -1;
    std::optional<int> _status;
};

}  // namespace zob::test
