/*
 * Turns a JSON catalogue into four suit lists of CardData and answers lookups on them. Load
 * fetches the text and hands it to FromJsonText, which runs ReadList suit by suit and gives up at
 * the first fault, so a caller gets a complete deck or null. The suit number ties the parts
 * together: it selects the JSON key, the list to fill and the CardSuit stored in the card. Lookups
 * return pointers into the lists, and ValueOf depends on those same addresses.
 */
#include "table/DeckScriptableObject.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "net/Lumbermill.h"

namespace zob {

namespace {

using Json = nlohmann::json;

// Indexed by suit number, so the order has to agree with SuitList and with the lists array in
// FromJsonText.
constexpr std::array<const char*, DeckScriptableObject::SuitCount> kListKeys = {"heartsCardDatas", "spadesCardDatas",
                                                                                "diamondsCardDatas", "clubsCardDatas"};

// The constant false lets a reader record its reason and leave in one statement. With a null error
// the reason is dropped.
bool Fail(std::string* error, std::string why) {
    if (error) *error = "card catalogue: " + std::move(why);
    return false;
}

// The codes set is shared by the calls for all four suits, so a code repeated in another suit is
// caught too. After a failure out keeps the cards read so far; FromJsonText then drops the whole
// deck.
bool ReadList(const Json& doc, int suit, std::vector<CardData>& out, std::set<std::string>& codes, std::string* error) {
    const char* key = kListKeys[suit];
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) return Fail(error, std::string(key) + " is missing or not a list");
    if (it->size() != DeckScriptableObject::CardsPerSuit)
        return Fail(error, std::string(key) + " holds " + std::to_string(it->size()) + " cards, not 9");
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& e = (*it)[i];
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        if (!e.is_object()) return Fail(error, where + " is not an object");
        CardData card;
        auto str = [&](const char* field, std::string& target) {
            auto f = e.find(field);
            if (f == e.end() || !f->is_string()) return false;
            target = f->get<std::string>();
            return true;
        };
        if (!str("name", card.name) || !str("cardCode", card.cardCode) || !str("cardSprite", card.cardSprite))
            return Fail(error, where + " needs the strings name, cardCode and cardSprite");
        // size() counts bytes, so a character that needs two or more bytes in UTF-8 is refused as
        // well.
        if (card.cardCode.size() != 1) return Fail(error, where + " has a code that is not one character");
        if (!codes.insert(card.cardCode).second) return Fail(error, where + " repeats the code " + card.cardCode);
        // The suit entry may be left out, but if present it must be an integer equal to the list's
        // number: 2 inside spadesCardDatas, which is suit 1, fails.
        if (auto s = e.find("suit"); s != e.end() && !(s->is_number_integer() && s->get<int>() == suit))
            return Fail(error, where + " names another suit than its list");
        card.suit = static_cast<CardSuit>(suit);
        out.push_back(std::move(card));
    }
    return true;
}

}  // namespace

std::shared_ptr<const DeckScriptableObject> DeckScriptableObject::FromJsonText(std::string_view text,
                                                                               std::string* error) {
    // The last argument turns parse exceptions off; bad syntax comes back as a discarded value,
    // tested next.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Fail(error, "not a JSON object");
        return nullptr;
    }
    auto deck = std::make_shared<DeckScriptableObject>();
    std::vector<CardData>* lists[] = {&deck->heartsCardDatas, &deck->spadesCardDatas, &deck->diamondsCardDatas,
                                      &deck->clubsCardDatas};
    std::set<std::string> codes;
    for (int suit = 0; suit < SuitCount; ++suit)
        if (!ReadList(doc, suit, *lists[suit], codes, error)) return nullptr;
    return deck;
}

std::shared_ptr<const DeckScriptableObject> DeckScriptableObject::Load(engine::Resources& resources,
                                                                       std::string_view name, std::string* error) {
    std::string why;
    auto text = resources.GetText("catalogues/" + std::string(name) + ".json", &why);
    if (!text) {
        Fail(error, why);
        return nullptr;
    }
    return FromJsonText(*text, error);
}

const std::vector<CardData>* DeckScriptableObject::SuitList(int suit) const {
    switch (suit) {
        case 0: return &heartsCardDatas;
        case 1: return &spadesCardDatas;
        case 2: return &diamondsCardDatas;
        case 3: return &clubsCardDatas;
        default: return nullptr;
    }
}

const CardData* DeckScriptableObject::GetDataByCardCode(std::string_view cardCode) const {
    for (int suit = 0; suit < SuitCount; ++suit)
        for (const CardData& card : *SuitList(suit))
            if (card.cardCode == cardCode) return &card;
    Lumbermill::LogError("Invalid cardCode, cardCode " + std::string(cardCode) + " not found");
    return nullptr;
}

// A value is a plain index: 8 gives the ninth card, while 9 or -1 is logged and gives null.
const CardData* DeckScriptableObject::GetDataByCard(const Card& card) const {
    const auto* list = SuitList(card.suit);
    const int value = card.value.value_or(0);
    if (!list || value < 0 || value >= static_cast<int>(list->size())) {
        const std::string record = "{\"suit\":" + std::to_string(card.suit) +
                                   ",\"value\":" + (card.value ? std::to_string(*card.value) : std::string("null")) +
                                   "}";
        Lumbermill::LogError("Invalid card, cardCode " + record + " not found");
        return nullptr;
    }
    return &(*list)[value];
}

// Compares addresses, not contents, so a copy of a catalogue card gives -1. The argument has to be
// a card obtained from this same deck.
int DeckScriptableObject::ValueOf(const CardData& card) const {
    const auto* list = SuitList(static_cast<int>(card.suit));
    if (!list) return -1;
    for (std::size_t i = 0; i < list->size(); ++i)
        if (&(*list)[i] == &card) return static_cast<int>(i);
    return -1;
}

}  // namespace zob
