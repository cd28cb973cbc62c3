/*
 * Turns the sound catalogue's JSON into a struct of clip names without failing the caller. Load
 * takes a parsed document from the resources and Parse takes text, and both hand over to FromJson,
 * which walks the two key tables. Each problem is logged and costs only the entries it concerns,
 * or the whole catalogue when there is no usable object.
 */
#include "sound/SoundScriptableObject.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace zob {

namespace {

using Json = nlohmann::json;

// One list drives the reader: the JSON member name (without the leading underscore) and the field.
template <class F>
void ForEachClip(SoundScriptableObject& s, F&& f) {
    // The keys must match the JSON members exactly. An absent member is passed over without a log,
    // so a misspelled key shows only as a missing sound.
    f("bgGameplayMusic", s._bgGameplayMusic);
    f("bgLobbyMusic", s._bgLobbyMusic);
    f("coin1", s._coin1);
    f("coin2", s._coin2);
    f("welcome", s._welcome);
    f("win", s._win);
    f("lose", s._lose);
    f("cardPlace", s._cardPlace);
    f("cardShuffle", s._cardShuffle);
    f("longLaught", s._longLaught);
    f("cardFlip", s._cardFlip);
    f("plopBubble", s._plopBubble);
    f("lock", s._lock);
    f("skipUser", s._skipUser);
    f("gameEndWon", s._gameEndWon);
    f("gameEndLose", s._gameEndLose);
}

template <class F>
void ForEachList(SoundScriptableObject& s, F&& f) {
    f("swipeSounds", s._swipeSounds);
    f("buttonSounds", s._buttonSounds);
    f("levelUpSounds", s._levelUpSounds);
    f("springSounds", s._springSounds);
    f("vibrantSounds", s._vibrantSounds);
}

SoundScriptableObject FromJson(const Json& doc, const std::string& source) {
    SoundScriptableObject s;
    if (!doc.is_object()) {
        engine::Log::Error("sound catalogue " + source + " is not a JSON object; no sounds");
        return s;
    }
    auto bad = [&](const char* key) {
        engine::Log::Error("sound catalogue " + source + ": '" + key + "' is malformed");
    };
    ForEachClip(s, [&](const char* key, std::string& field) {
        auto it = doc.find(key);
        // Absent and null both mean "no clip" and are not errors.
        if (it == doc.end() || it->is_null()) return;
        if (it->is_string()) field = it->get<std::string>();
        else bad(key);
    });
    ForEachList(s, [&](const char* key, std::vector<std::string>& field) {
        auto it = doc.find(key);
        if (it == doc.end() || it->is_null()) return;
        if (!it->is_array()) return bad(key);
        for (const auto& v : *it) {
            // A wrong element is logged and dropped while the rest are kept, so later clips move
            // up: ["a", 5, "b"] gives "a" at index 0 and "b" at index 1.
            if (v.is_string()) field.push_back(v.get<std::string>());
            else bad(key);
        }
    });
    return s;
}

}  // namespace

SoundScriptableObject SoundScriptableObject::Parse(const std::string& jsonText, const std::string& source) {
    // With false as the third argument the parser throws nothing on bad text and returns a
    // discarded value, tested next.
    Json doc = Json::parse(jsonText, nullptr, false);
    if (doc.is_discarded()) {
        engine::Log::Error("sound catalogue " + source + " is not valid JSON; no sounds");
        return {};
    }
    return FromJson(doc, source);
}

SoundScriptableObject SoundScriptableObject::Load(engine::Resources& resources, const std::string& name) {
    std::string error;
    auto doc = resources.GetCatalogue(name, &error);
    if (!doc) {
        engine::Log::Error("sound catalogue '" + name + "' cannot be read: " + error + "; no sounds");
        return {};
    }
    return FromJson(*doc, name);
}

}  // namespace zob
