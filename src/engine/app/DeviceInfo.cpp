/*
 * Describes the machine from uname, the os-release file, the host name and the firmware's product
 * name. Each source can fail on its own, and Query then falls back on uname's fields or on
 * "unknown", so a failed lookup costs only its own detail.
 */
#include "engine/app/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>
#include <fstream>

namespace zob::engine {

namespace {

std::string FirstLine(const char* file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

// An absent file or key gives an empty string, and Query then reports the kernel alone.
std::string OsReleaseName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string v = line.substr(12);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}

}  // namespace

DeviceInfo DeviceInfo::Query() {
    DeviceInfo info;
    utsname u{};
    const bool haveUname = ::uname(&u) == 0;
    std::string kernel = haveUname ? std::string(u.sysname) + " " + u.release + " " + u.machine : "unknown";
    std::string distro = OsReleaseName();
    info.operatingSystem = distro.empty() ? kernel : distro + " (" + kernel + ")";

    // Zero-filled and passed one byte short, so the name ends in a null even when it is truncated.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0 && host[0]) info.deviceName = host;
    else info.deviceName = haveUname ? u.nodename : "unknown";

    info.deviceModel = FirstLine("/sys/class/dmi/id/product_name");
    if (info.deviceModel.empty() || info.deviceModel == "To Be Filled By O.E.M.")
        info.deviceModel = haveUname ? u.machine : "unknown";
    return info;
}

}  // namespace zob::engine
