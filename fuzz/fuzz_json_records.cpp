// Both JSON readers of the wire records agree on any text: they accept and refuse the same
// inputs, and what they accept writes back to the same text.

#include <cctype>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "net/bodies/AnswerBodies.h"
#include "net/bodies/GameEventBodies.h"
#include "net/json/JsonText.h"

namespace {

// The one documented disagreement: an integer literal too long for 64 bits.
bool HasHugeInteger(std::string_view text) {
    std::size_t run = 0;
    for (char c : text) {
        run = std::isdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        if (run >= 21) return true;
    }
    return false;
}

template <class T>
void Compare(std::string_view text) {
    T tree{}, fast{};
    const bool a = zob::FromJsonText(text, tree, zob::json::Reader::Tree);
    const bool b = zob::FromJsonText(text, fast, zob::json::Reader::Fast);
    if (a != b) std::abort();
    if (a && zob::ToJsonText(tree) != zob::ToJsonText(fast)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zob::fuzz::Input in(data, size);
    const std::uint8_t which = in.Byte();
    const std::string_view text = in.Rest();
    if (HasHugeInteger(text)) return 0;
    switch (which % 8) {
        case 0: Compare<zob::PlayedCardBody>(text); break;
        case 1: Compare<zob::ReconnectGameStateBody>(text); break;
        case 2: Compare<zob::RoundEndBody>(text); break;
        case 3: Compare<zob::AuthResponseBody>(text); break;
        case 4: Compare<zob::RoomsResponse>(text); break;
        case 5: Compare<zob::StoreItemsResponse>(text); break;
        case 6: Compare<zob::LeaderboardData>(text); break;
        default: Compare<zob::GameEndBody>(text); break;
    }
    return 0;
}
