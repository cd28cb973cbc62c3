#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zob::test {

// A node fixture script under tests/engine/net/fixtures or tests/net/fixtures, started with pipes. The script prints
// {"port":N} first and then answers one JSON line per command line. Killed on destruction.
class NodeProcess {
public:
    explicit NodeProcess(const std::string& script, std::vector<std::string> args = {});
    ~NodeProcess();
    NodeProcess(const NodeProcess&) = delete;
    NodeProcess& operator=(const NodeProcess&) = delete;

    int Port() const { return _port; }
    bool Running() const { return _pid > 0 && _port > 0; }
    nlohmann::json Command(const nlohmann::json& command, double timeoutSeconds = 60);

    static std::string FixturePath(const std::string& script);

private:
    bool ReadLine(std::string& line, double timeoutSeconds);

    int _pid = -1;
    int _in = -1;
    int _out = -1;
    int _port = 0;
    std::string _buffer;
};

// A self-signed certificate for 127.0.0.1 made with the openssl command in a fresh folder.
struct SelfSignedCert {
    std::string dir, cert, key;
    SelfSignedCert();
    ~SelfSignedCert();
    bool ok = false;
};

}  // namespace zob::test
