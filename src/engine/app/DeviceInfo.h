#pragma once

#include <string>

namespace zob::engine {

// Free-form description of the machine, as sent with a sign-in.
struct DeviceInfo {
    std::string operatingSystem;  // "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0 x86_64)"
    std::string deviceName;  // host name
    std::string deviceModel;  // hardware product name when the firmware tells, else the CPU architecture

    static DeviceInfo Query();
};

}  // namespace zob::engine
