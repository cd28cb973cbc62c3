#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zob {

// The table types of the lobby and its store entry. The names are the room types of the rooms data,
// of find-room requests, permissions and replays.
enum class LobbyItemType : int { duel = 0, party = 1, classic = 2, store = 3 };

inline constexpr std::array<std::string_view, 4> kLobbyItemTypeNames = {"duel", "party", "classic", "store"};

inline std::string LobbyItemTypeName(LobbyItemType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < kLobbyItemTypeNames.size() ? std::string(kLobbyItemTypeNames[i]) : std::string{};
}

inline std::optional<LobbyItemType> LobbyItemTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kLobbyItemTypeNames.size(); ++i)
        if (kLobbyItemTypeNames[i] == name) return static_cast<LobbyItemType>(i);
    return std::nullopt;
}

}  // namespace zob
