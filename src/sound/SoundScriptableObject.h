#pragma once

#include <string>
#include <vector>

namespace zob::engine {
class Resources;
}

namespace zob {

// The sound catalogue: which clip (by name in the sounds folder) serves each use. Authored as
// assets/catalogues/sounds.json; an empty name means "no clip", which plays nothing.
struct SoundScriptableObject {
    std::string _bgGameplayMusic;
    std::string _bgLobbyMusic;
    std::vector<std::string> _swipeSounds;
    std::vector<std::string> _buttonSounds;
    std::vector<std::string> _levelUpSounds;
    std::vector<std::string> _springSounds;
    std::vector<std::string> _vibrantSounds;
    std::string _coin1;
    std::string _coin2;
    std::string _welcome;
    std::string _win;
    std::string _lose;
    std::string _cardPlace;
    std::string _cardShuffle;
    std::string _longLaught;
    std::string _cardFlip;
    std::string _plopBubble;
    std::string _lock;
    std::string _skipUser;
    std::string _gameEndWon;
    std::string _gameEndLose;

    // Reads catalogues/<name>.json. A missing or malformed catalogue, or a member of the wrong
    // type, is logged and leaves those entries empty: the game runs on without that sound.
    static SoundScriptableObject Load(engine::Resources& resources, const std::string& name = "sounds");
    // From JSON text; same leniency. Exposed for tests.
    static SoundScriptableObject Parse(const std::string& jsonText, const std::string& source);
};

}  // namespace zob
