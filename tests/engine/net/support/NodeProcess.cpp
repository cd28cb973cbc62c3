/*
 * Runs a node script as a child process, talks to it in lines of JSON over its stdin and stdout,
 * and makes short-lived certificates with openssl. The constructor spawns the child and waits for
 * its first line to learn the port; Command then writes one line and reads one back through
 * ReadLine, which keeps surplus bytes in _buffer. Replies are matched to commands by order alone.
 * Failures show as a port of 0, a null or discarded JSON value, or ok left false.
 */
#include "engine/net/support/NodeProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace zob::test {

// The transport's own peers sit beside its tests; the realtime channel's peers beside theirs.
std::string NodeProcess::FixturePath(const std::string& script) {
    for (const char* dir : {"/tests/engine/net/fixtures/", "/tests/net/fixtures/"}) {
        std::string path = std::string(ZOB_SOURCE_DIR) + dir + script;
        if (std::filesystem::exists(path)) return path;
    }
    return std::string(ZOB_SOURCE_DIR) + "/tests/net/fixtures/" + script;
}

NodeProcess::NodeProcess(const std::string& script, std::vector<std::string> args) {
    int inPipe[2], outPipe[2];
    // Ignored for the whole process: writing to a child that has exited then returns an error,
    // which Command turns into null, instead of killing the test run.
    signal(SIGPIPE, SIG_IGN);
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_addclose(&actions, inPipe[1]);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    std::vector<std::string> argv = {"node", FixturePath(script)};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "node", &actions, nullptr, cargv.data(), environ) == 0) _pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends; if it kept the write end of outPipe, read would not see
    // end of file once the child exits.
    close(inPipe[0]);
    close(outPipe[1]);
    _in = inPipe[1];
    _out = outPipe[0];
    std::string line;
    if (_pid > 0 && ReadLine(line, 60)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("port")) _port = j["port"].get<int>();
    }
}

NodeProcess::~NodeProcess() {
    // End of input comes first, then SIGTERM; waitpid blocks until the child is gone and reaps it.
    if (_in >= 0) close(_in);
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        int status = 0;
        waitpid(_pid, &status, 0);
    }
    if (_out >= 0) close(_out);
}

bool NodeProcess::ReadLine(std::string& line, double timeoutSeconds) {
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
    for (;;) {
        // The buffer is searched before reading because one read can bring several lines: "a\nb"
        // yields "a" and keeps "b" for later.
        auto nl = _buffer.find('\n');
        if (nl != std::string::npos) {
            line = _buffer.substr(0, nl);
            _buffer.erase(0, nl + 1);
            return true;
        }
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{_out, POLLIN, 0};
        // A timeout or an interrupted poll loops back, where the deadline decides whether to give
        // up.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char chunk[65536];
        ssize_t n = read(_out, chunk, sizeof chunk);
        if (n <= 0) return false;
        _buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

nlohmann::json NodeProcess::Command(const nlohmann::json& command, double timeoutSeconds) {
    std::string text = command.dump() + "\n";
    if (write(_in, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
    std::string line;
    if (!ReadLine(line, timeoutSeconds)) return {};
    return nlohmann::json::parse(line, nullptr, false);
}

SelfSignedCert::SelfSignedCert() {
    char tmpl[] = "/tmp/zob-cert-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir = tmpl;
    cert = dir + "/cert.pem";
    key = dir + "/key.pem";
    std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ok = std::system(cmd.c_str()) == 0 && std::filesystem::exists(cert);
}

SelfSignedCert::~SelfSignedCert() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor; dir is
    // empty when mkdtemp failed.
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

}  // namespace zob::test
