/*
 * Starts node processes for the tests: a long-lived sandbox server, and short scripts that run to
 * their end. Both go through SpawnNode, which builds arguments, a filtered environment and
 * redirections, and both are reaped by polling with a time limit. The server picks its own port
 * and announces it on stdout, which the constructor reads through a pipe; a port still 0
 * afterwards means that start-up failed. Logs and stderr go to files in temporary folders, which
 * vanish with their TempDir.
 */
#include "e2e/support/SandboxServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace zob::test {

namespace {

using Clock = std::chrono::steady_clock;

// The caller's environment without ZOB_* settings, so a developer's shell cannot change how the
// server under test behaves (ZOB_SOURCE_DIR only tells fixtures where the repository is).
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        // The "=" is part of the kept prefix, so ZOB_SOURCE_DIR=/x passes while ZOB_SOURCE_DIR2=/x
        // is dropped.
        if (entry.starts_with("ZOB_") && !entry.starts_with("ZOB_SOURCE_DIR=")) continue;
        env.emplace_back(entry);
    }
    return env;
}

// The pointers refer into `strings`, which must outlive the result and stay unchanged; the closing
// null is what exec expects.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Spawns node with stdin from /dev/null, stdout into `stdoutFd` (or /dev/null) and stderr into `stderrFile`.
int SpawnNode(std::vector<std::string> args, int stdoutFd, const std::filesystem::path& stderrFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must come before CStrings, since inserting moves the strings that argv points to.
    args.insert(args.begin(), "node");
    auto argv = CStrings(args);
    auto envStrings = ChildEnvironment();
    auto envp = CStrings(envStrings);
    pid_t pid = -1;
    // The p variant looks node up on PATH. Errors come back as the return value, and pid is then
    // unspecified, hence the reset to -1.
    if (posix_spawnp(&pid, "node", &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the child up to `limit`; true with its status when it exited.
bool WaitFor(int pid, Clock::duration limit, int& status) {
    auto deadline = Clock::now() + limit;
    for (;;) {
        // waitpid has no time limit of its own, so it is polled. The check comes before the
        // deadline test, so even a zero limit looks once.
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0) return true;  // already reaped
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Ends a child: SIGTERM, a grace period, then SIGKILL. True when it exited with status 0 on its own.
bool EndChild(int pid, Clock::duration grace) {
    int status = 0;
    kill(pid, SIGTERM);
    // A child that dies of the SIGTERM itself does not count as clean: it has to handle the signal
    // and exit with 0.
    if (WaitFor(pid, grace, status)) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

}  // namespace

std::filesystem::path SourceDir() {
    // A non-empty environment variable wins over the path compiled in under the same name.
    if (const char* env = std::getenv("ZOB_SOURCE_DIR"); env && *env) return env;
    return ZOB_SOURCE_DIR;
}

// A file that cannot be opened reads as an empty string. Each call opens the file anew, so a
// growing log is seen as it stands.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TempDir::TempDir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp replaces the six X in place and creates the folder. On failure _path stays empty,
    // which callers can test and the destructor skips.
    if (mkdtemp(tmpl.data())) _path = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!_path.empty()) std::filesystem::remove_all(_path, ec);
}

// _root is made even when a data folder is passed in, because the log lives there. A default data
// folder lies inside _root, so to restart on it, stop the first server but keep its object alive:
// destroying it removes the folder.
SandboxServer::SandboxServer(SandboxOptions options, std::chrono::seconds startupTimeout)
    : _root("zob-e2e-server-"), _data(options.dataDir.empty() ? _root.Path() / "data" : options.dataDir),
      _logFile(_root.Path() / "server.log") {
    // Applies to the whole test process and is not restored: writing to a closed pipe or socket
    // now fails with EPIPE instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
    int out[2];
    if (_root.Path().empty()) return;
    // Written before the spawn so that the server finds it at start. In a reused data folder it
    // replaces the earlier config.json.
    if (!options.configJson.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(_data, ec);
        std::filesystem::permissions(_data, std::filesystem::perms::owner_all, ec);
        std::ofstream(_data / "config.json") << options.configJson;
    }
    // Close-on-exec keeps both pipe ends out of the child; only the copy made by dup2 as its
    // stdout survives the exec.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> args = {
        (SourceDir() / "server" / "index.js").string(),
        "--port",
        "0",
        "--host",
        "127.0.0.1",
        "--data",
        _data.string(),
        "--bot-delay-ms",
        std::to_string(options.botDelayMs),
        "--turn-timeout-ms",
        std::to_string(options.turnTimeoutMs),
        "--wait-for-players-ms",
        std::to_string(options.waitForPlayersMs),
        "--poll-ms",
        std::to_string(options.pollMs),
    };
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    _pid = SpawnNode(args, out[1], _logFile);
    // While the parent holds a write end, read would never report end of file after the server's
    // death.
    close(out[1]);
    if (_pid <= 0) {
        close(out[0]);
        return;
    }
    // Only the ready line goes to stdout; read until it appears, the child dies or time runs out.
    static const std::regex ready(R"(listening on http://127\.0\.0\.1:(\d+))");
    std::string text;
    auto deadline = Clock::now() + startupTimeout;
    while (Clock::now() < deadline) {
        std::smatch m;
        if (std::regex_search(text, m, ready)) {
            _port = std::stoi(m[1].str());
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        // The 200 ms slices bring the loop back to its deadline check when the server stays
        // silent.
        if (poll(&p, 1, 200) <= 0) continue;
        char chunk[4096];
        ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0) break;  // stdout closed: the server exited
        text.append(chunk, static_cast<std::size_t>(n));
    }
    close(out[0]);
    // No ready line was seen: end the child now and clear _pid, so that Stop has nothing left to
    // signal.
    if (_port == 0) {
        EndChild(_pid, std::chrono::seconds(5));
        _pid = -1;
    }
}

// Runs before the members are destroyed, so the server is gone when _root deletes its folder.
SandboxServer::~SandboxServer() { Stop(); }

bool SandboxServer::Stop() {
    if (_pid > 0) {
        // Ten seconds of grace for the shutdown. The result is kept, so a repeated call returns it
        // without signalling again.
        _cleanExit = EndChild(_pid, std::chrono::seconds(10));
        _pid = -1;
    }
    return _cleanExit;
}

std::string SandboxServer::ApiUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/api"; }

std::string SandboxServer::SocketUrl() const {
    return "ws://127.0.0.1:" + std::to_string(_port) + "/socket/socketcluster/?token=";
}

std::string SandboxServer::Log() const { return ReadFile(_logFile); }

bool SandboxServer::Admin(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"--data", _data.string()};
    all.insert(all.end(), args.begin(), args.end());
    // The command gets the data folder, not the port. Success means that it exited with 0; a
    // running server notices the change at a later poll (pollMs).
    NodeRun run = RunNode(SourceDir() / "server" / "admin.js", all, std::chrono::seconds(60));
    return run.finished && run.exitCode == 0;
}

NodeRun RunNodeFixture(const std::string& script, const std::vector<std::string>& args, std::chrono::seconds limit) {
    return RunNode(SourceDir() / "tests" / "e2e" / "fixtures" / script, args, limit);
}

NodeRun RunNode(const std::filesystem::path& script, const std::vector<std::string>& args, std::chrono::seconds limit) {
    NodeRun run;
    TempDir dir("zob-e2e-node-");
    std::vector<std::string> argv = {script.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto errFile = dir.Path() / "stderr.txt";
    int pid = SpawnNode(argv, -1, errFile);
    if (pid <= 0) {
        run.stderrText = "node could not be started";
        return run;
    }
    int status = 0;
    if (WaitFor(pid, limit, status)) {
        run.finished = true;
        // Exit code 2 gives 2, death by SIGKILL (9) gives 137. After a timeout exitCode stays -1
        // and finished stays false.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    // Read after the child is reaped and before `dir` is destroyed along with the file.
    run.stderrText = ReadFile(errFile);
    return run;
}

}  // namespace zob::test
