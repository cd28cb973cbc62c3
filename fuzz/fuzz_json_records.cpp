// Every wire record (the list is generated from the records' field tables, so a new one is fuzzed
// without being added here) and every answer that is a list or map of them: both JSON readers accept
// and refuse the same texts, agree on what they read, and what they read writes out as text that
// reads back to the same value.

#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "net/bodies/AnswerBodies.h"
#include "net/bodies/GameEventBodies.h"
#include "net/bodies/RequestBodies.h"
#include "net/bodies/SendBodies.h"
#include "net/json/JsonText.h"

namespace {

template <class T>
void Check(std::string_view text) {
    T tree{}, fast{};
    const bool a = zob::FromJsonText(text, tree, zob::json::Reader::Tree);
    const bool b = zob::FromJsonText(text, fast, zob::json::Reader::Fast);
    if (a != b) std::abort();
    if (!a) return;
    const std::string written = zob::ToJsonText(tree);
    if (written != zob::ToJsonText(fast)) std::abort();
    T again{};
    if (!zob::FromJsonText(written, again, zob::json::Reader::Fast)) std::abort();
    if (zob::ToJsonText(again) != written) std::abort();
}

using Checker = void (*)(std::string_view);
constexpr Checker kRecords[] = {
#define ZOB_WIRE_RECORD(T) &Check<zob::T>,
#include "WireRecords.inc"
#undef ZOB_WIRE_RECORD
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zob::fuzz::Input in(data, size);
    const std::size_t which = (std::size_t{in.Byte()} << 8 | in.Byte()) % std::size(kRecords);
    kRecords[which](in.Rest());
    return 0;
}
