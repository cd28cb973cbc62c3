#pragma once

// The Latin-letter words a player sees under a node: the texts of the active, enabled labels with
// their markup left out. For the walks that check a screen shows no English in Chinese.

#include <set>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/Text.h"

namespace zob::testing {

// Words of two or more Latin letters in `text`, markup tags (<b>, <size=48>) left out.
inline std::vector<std::string> LatinWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inTag = false;
    auto flush = [&] {
        if (word.size() >= 2) words.push_back(word);
        word.clear();
    };
    for (char c : text) {
        if (c == '<') inTag = true;
        if (inTag) {
            if (c == '>') inTag = false;
            flush();
            continue;
        }
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) word.push_back(c);
        else flush();
    }
    flush();
    return words;
}

// "Path: word" for every word shown under `root` that `allowed` (names, the game's title) lacks.
inline void CollectEnglishWords(const engine::Node& root, const std::set<std::string>& allowed,
                                std::vector<std::string>& out, const std::string& path = "") {
    if (!root.ActiveInHierarchy()) return;
    const std::string here = path.empty() ? root.Name() : path + "/" + root.Name();
    if (auto* text = root.GetComponent<engine::Text>(); text && text->IsActiveAndEnabled())
        for (const auto& word : LatinWords(text->GetText()))
            if (!allowed.contains(word)) out.push_back(here + ": " + word + "  (\"" + text->GetText() + "\")");
    for (const auto& child : root.Children()) CollectEnglishWords(*child, allowed, out, here);
}

// The game's own words that read the same in every language: its title (also the call of a last
// card) and the player's id.
inline std::set<std::string> AlwaysAllowedWords() { return {"Zob", "ZOB", "ID"}; }

}  // namespace zob::testing
