#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/bodies/GameEventBodies.h"
#include "net/bodies/WireEnums.h"

namespace zob::engine {
class Resources;
}

namespace zob {

// One card of the catalogue, as authored. A card's value on the wire is its index in its suit's list.
struct CardData {
    std::string name;
    std::string cardCode;  // one character, unique, compared case-sensitively
    std::string cardSprite;  // sprite name under the art folder ("cards/hearts_6")
    CardSuit suit = CardSuit::Hearts;
};

// The card catalogue: four lists of nine cards (hearts, spades, diamonds, clubs), six to ace.
// Authored data (catalogues/deck.json), loaded once per scene and shared read-only; the CardData
// pointers it hands out stay valid as long as the catalogue lives.
class DeckScriptableObject {
public:
    static constexpr int SuitCount = 4;
    static constexpr int CardsPerSuit = 9;

    std::vector<CardData> heartsCardDatas;
    std::vector<CardData> spadesCardDatas;
    std::vector<CardData> diamondsCardDatas;
    std::vector<CardData> clubsCardDatas;

    // Loads and checks catalogues/<name>.json; null (and the reason in *error) when it is missing or
    // malformed: not nine cards per suit, a code that is not one character or is used twice.
    static std::shared_ptr<const DeckScriptableObject> Load(engine::Resources& resources,
                                                            std::string_view name = "deck",
                                                            std::string* error = nullptr);
    // The same from JSON text (tests, tools).
    static std::shared_ptr<const DeckScriptableObject> FromJsonText(std::string_view text,
                                                                    std::string* error = nullptr);

    // The card with exactly this code, or null (logged) when there is none.
    const CardData* GetDataByCardCode(std::string_view cardCode) const;
    // The card of a wire record; a null value is the first of its suit. A suit outside 0..3 or a value
    // outside 0..8 yields null (logged).
    const CardData* GetDataByCard(const Card& card) const;

    // The suit's list by suit number, or null for a number outside 0..3.
    const std::vector<CardData>* SuitList(int suit) const;
    // A value's index in its suit, or -1 when the card is not in this catalogue.
    int ValueOf(const CardData& card) const;
};

}  // namespace zob
