/*
 * Keeps two balances: the stored gold inside _authData and the shown value in _coins. Sign-in sets
 * both at once; UpdateUserCoins changes the stored one immediately and lets a routine move the
 * shown one. ProfileChanged is raised after the fields are written, so its listeners read the new
 * profile.
 */
#include "session/UserService.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "ui/Utils.h"

namespace zob {

UserService::UserService(engine::Engine& engine) : _engine(engine) {}

// A running balance animation writes _coins through this, so it is stopped before the members go.
UserService::~UserService() { _engine.Routines().StopOwner(Id()); }

void UserService::SetAuthData(AuthResponseBody data) {
    engine::Log::Info(fmt::format("SetAuthData {0}", data.playerCurrency.gold));
    _authData = std::move(data);
    _hasSession = true;
    _coins.SetValue(_authData.playerCurrency.gold);
    ProfileChanged.Invoke();
    if (_authData.avatarURL.empty()) return;
    // A failed download leaves the avatar empty; the helper already logs why. Bound to this service,
    // so an answer after a scene reload is dropped.
    Utils::LoadImageUrl(*this, _authData.avatarURL,
                        [this](std::shared_ptr<engine::Sprite> sprite) { SetUserAvatar(std::move(sprite)); });
}

void UserService::SetCoins(int value) {
    engine::Log::Info(fmt::format("SetCoins {0}", value));
    _coins.SetValue(value);
}

void UserService::SetStoreData(StoreItemsResponse data) {
    // Each answer becomes a new read-only snapshot, so a reader still holding the previous
    // catalogue keeps it intact.
    _storeData.SetValue(std::make_shared<const StoreItemsResponse>(std::move(data)));
}

void UserService::UpdateUserCoins(int endValue) {
    // From a shown 100 to an endValue of 250, _coins moves over 0.7 seconds while the stored gold
    // is already 250 on return.
    _engine.Routines().Start(
        Utils::SmoothNumberChange(_coins.Value(), endValue, 0.7f, [this](int v) { _coins.SetValue(v); }), this);
    _authData.playerCurrency.gold = endValue;
}

// Returns a copy of the first match; before the first catalogue, or for an unknown id, it logs an
// error and returns nothing.
std::optional<GoldStoreItemBody> UserService::GetGoldStoreItemById(const std::string& id) const {
    if (const auto& store = _storeData.Value()) {
        for (const auto& item : store->gold)
            if (item.productId == id) return item;
    }
    engine::Log::Error("Store item with id:" + id + " not found!!!");
    return std::nullopt;
}

void UserService::UpdateUserData(const UserUpdateResponseBody& body) {
    _authData.playerLevel.level = body.level;
    _authData.playerLevel.xp = body.xp;
    _authData.playerLevel.edge = body.edge;
    _authData.playerCurrency.gold = body.gold;
    UpdateUserCoins(body.gold);
    _authData.playerStatistics.wins = body.wins;
    _authData.playerStatistics.outs = body.outs;
    _authData.playerStatistics.loses = body.loses;
    _authData.name = body.fullName;
    ProfileChanged.Invoke();
}

void UserService::EnableDebugKeys() {
    _debugKeys = _engine.AddFrameHook([this](double) {
        // Touches the shown balance only: a shown 50 becomes 60 and the stored gold stays.
        if (engine::Input::Of(_engine).GetKeyDown(engine::Key::A)) _coins.SetValue(_coins.Value() + 10);
    });
}

}  // namespace zob
