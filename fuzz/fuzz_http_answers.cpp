// An HTTP answer of any status, reason phrase and body, for any answer type the client reads (the
// wire record list), goes through the request's own completion with the traffic log on: exactly
// one callback or none, success only for a 2xx/304 whose body reads, failure with the answer's own
// status and reason, and nothing the log does to the text breaks it.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "engine/base/Log.h"
#include "engine/prefs/Preferences.h"
#include "net/BaseRequest.h"
#include "net/Lumbermill.h"
#include "net/bodies/AnswerBodies.h"
#include "net/bodies/GameEventBodies.h"
#include "net/bodies/RequestBodies.h"
#include "net/bodies/SendBodies.h"

namespace {

constexpr long kStatuses[] = {200, 201, 204, 299, 304, 300, 301, 400, 401, 403, 404, 429, 500, 502, 503, 0, 99, 999};

template <class T>
void Answer(const zob::engine::HttpResponse& response) {
    int successes = 0, failures = 0;
    auto request = std::make_shared<zob::BaseRequest<T, zob::BaseRequestBody>>(
        [&](const T&) { ++successes; },
        [&](int status, const std::string& message) {
            ++failures;
            if (status != response.status || message != response.reason) std::abort();
        });
    request->Complete("https://127.0.0.1:1/api/fuzz", response);
    if (successes + failures > 1) std::abort();
    const bool success = zob::BaseRequest<T, zob::BaseRequestBody>::IsSuccess(response.status);
    if (successes && !success) std::abort();
    if (failures && success) std::abort();
    if (!success && !failures) std::abort();  // a failure status is always reported
}

using Reader = void (*)(const zob::engine::HttpResponse&);
constexpr Reader kAnswers[] = {
#define ZOB_WIRE_RECORD(T) &Answer<zob::T>,
#include "WireRecords.inc"
#undef ZOB_WIRE_RECORD
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static zob::engine::Preferences* prefs = [] {
        zob::engine::Log::SetStderrEnabled(false);
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() / ("zob-fuzz-http-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        auto* p = new zob::engine::Preferences(dir / "preferences.json");
        zob::Lumbermill::Bind(p);
        zob::Lumbermill::SetEnabled(true);  // the traffic log reads every answer too
        return p;
    }();
    (void)prefs;
    zob::fuzz::Input in(data, size);
    const std::size_t which = (std::size_t{in.Byte()} << 8 | in.Byte()) % std::size(kAnswers);
    const std::uint8_t statusByte = in.Byte();
    zob::engine::HttpResponse response;
    response.received = true;
    response.status =
        statusByte < std::size(kStatuses) * 8 ? kStatuses[statusByte % std::size(kStatuses)] : 100 + statusByte * 2;
    const std::string_view rest = in.Rest();
    const auto cut = rest.find('\n');  // the reason phrase, then the body
    response.reason = std::string(rest.substr(0, cut == std::string_view::npos ? 0 : cut));
    response.body = std::string(cut == std::string_view::npos ? rest : rest.substr(cut + 1));
    kAnswers[which](response);
    return 0;
}
