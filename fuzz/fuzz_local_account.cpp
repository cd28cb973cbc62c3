// A local account file of any bytes is read as an account or refused with a message; never an
// exception, never replaced (a new id would be a new player), and what it reads is a whole account.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "session/LocalAccount.h"

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = fs::temp_directory_path() / ("zob-fuzz-account-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "accounts");
    const fs::path file = dir / "accounts" / "fuzz.json";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    zob::LocalAccount account;
    std::string error;
    const bool read = zob::LocalAccount::LoadOrCreate(file, "fuzz", account, error);
    if (read && (account.userId.empty() || account.userName.empty() || account.userToken.empty())) std::abort();
    if (!read && error.empty()) std::abort();
    if (Contents(file) != bytes) std::abort();  // a file that exists is never rewritten
    return 0;
}
