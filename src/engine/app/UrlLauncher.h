#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zob::engine {

// Hands a web address to the system browser.
class IUrlLauncher {
public:
    virtual ~IUrlLauncher() = default;
    // The address has been validated already. False when the browser could not be started.
    virtual bool Launch(const std::string& url) = 0;
};

// Runs xdg-open with the address as its only argument: no shell is involved, so nothing
// in the address is ever interpreted as a command.
class XdgUrlLauncher final : public IUrlLauncher {
public:
    explicit XdgUrlLauncher(std::string program = "xdg-open") : _program(std::move(program)) {}
    bool Launch(const std::string& url) override;

private:
    std::string _program;
};

// Remembers the addresses instead of opening them; for tests and headless runs.
class RecordingUrlLauncher final : public IUrlLauncher {
public:
    bool Launch(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// http or https with a host, printable characters only, of a sane length.
bool IsOpenableUrl(std::string_view url);

}  // namespace zob::engine
