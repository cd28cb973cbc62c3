#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace zob::test {

// A temporary folder removed with everything in it on destruction.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "zob-e2e-");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Pacing of the sandbox server for tests: bots think for milliseconds, tables fill at once.
struct SandboxOptions {
    int botDelayMs = 5;
    int turnTimeoutMs = 500;
    int waitForPlayersMs = 50;
    int pollMs = 50;  // how soon an admin gift or maintenance switch is noticed
    std::vector<std::string> extraArgs;
    std::string configJson;  // written as DATA/config.json before the start when not empty
    std::filesystem::path dataDir;  // the data folder of an earlier server (a restart); a fresh one when empty
};

// The real sandbox server (server/index.js) on a free loopback port with a fresh data folder.
// Start-up waits generously for the "listening on" line (a loaded 2-core machine can take many
// seconds to load the database module); the process is stopped and reaped on destruction.
class SandboxServer {
public:
    explicit SandboxServer(SandboxOptions options = {}, std::chrono::seconds startupTimeout = std::chrono::seconds(90));
    ~SandboxServer();
    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    bool Running() const { return _port > 0; }
    int Port() const { return _port; }
    std::string ApiUrl() const;  // http://127.0.0.1:PORT/api
    std::string SocketUrl() const;  // ws://127.0.0.1:PORT/socket/socketcluster/?token=
    const std::filesystem::path& DataDir() const { return _data; }
    // The server's log (stderr) so far, for failure messages.
    std::string Log() const;
    // Runs the admin command (server/admin.js --data DATA args...) to completion; true on status 0.
    bool Admin(const std::vector<std::string>& args) const;
    // Stops the server now (SIGTERM, then SIGKILL after a grace period); true when it exited cleanly.
    bool Stop();

private:
    TempDir _root;
    std::filesystem::path _data;
    std::filesystem::path _logFile;
    int _pid = -1;
    int _port = 0;
    bool _cleanExit = false;
};

// Result of a node script run to completion.
struct NodeRun {
    bool finished = false;  // exited before the time limit
    int exitCode = -1;
    std::string stderrText;
};

// Runs `node script args...` to completion (killed at the time limit).
NodeRun RunNode(const std::filesystem::path& script, const std::vector<std::string>& args, std::chrono::seconds limit);
// The same for a script under tests/e2e/fixtures.
NodeRun RunNodeFixture(const std::string& script, const std::vector<std::string>& args, std::chrono::seconds limit);

std::filesystem::path SourceDir();
std::string ReadFile(const std::filesystem::path& file);

}  // namespace zob::test
