/*
 * Checks the card catalogue in both directions: lookups by code and by suit and value, and the
 * loading of its JSON text. The 36 one-letter codes run through four suits of nine cards in order,
 * so a code's position gives both its suit and its value. A failed lookup returns null and logs
 * one error line, which the fixture's errorLog catches, while a refused catalogue returns null and
 * gives its reason through the out parameter.
 */
#include <gtest/gtest.h>

#include "table/HandsFixture.h"

using namespace zob;

namespace {

using Catalogue = zob::testing::HandsFixture;

TEST_F(Catalogue, EveryCodeResolvesToItsSuitAndValue) {
    // For example B is at index 27: 27 / 9 is suit 3 and 27 % 9 is value 0, the first card of
    // clubs.
    const std::string codes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
    for (int i = 0; i < 36; ++i) {
        const CardData* card = deck->GetDataByCardCode(codes.substr(i, 1));
        ASSERT_NE(card, nullptr) << codes[i];
        EXPECT_EQ(static_cast<int>(card->suit), i / 9);
        EXPECT_EQ(deck->ValueOf(*card), i % 9);
        EXPECT_EQ(deck->GetDataByCard(Card{i / 9, i % 9}), card);
    }
    EXPECT_EQ(deck->GetDataByCardCode("a")->cardSprite, "cards/hearts_6");
    EXPECT_EQ(deck->GetDataByCardCode("A")->cardSprite, "cards/diamonds_ace");
    EXPECT_EQ(deck->GetDataByCardCode("q")->cardSprite, "cards/spades_king");
    // A card with a suit but no value resolves to the first card of that suit.
    EXPECT_EQ(deck->GetDataByCard(Card{3, std::nullopt})->cardCode, "B");
    EXPECT_TRUE(errorLog.Texts().empty());
}

TEST_F(Catalogue, UnknownCodesAndRecordsAreNullAndLoggedOnce) {
    // None is a code: empty, two letters, a digit, the letter just past J, and a valid letter with
    // a blank after it.
    for (const char* code : {"", "ab", "1", "K", "z "}) {
        // Emptied each round, so the count below covers this lookup alone.
        errorLog.Clear();
        EXPECT_EQ(deck->GetDataByCardCode(code), nullptr) << code;
        ASSERT_EQ(errorLog.Texts().size(), 1u) << code;
        EXPECT_EQ(errorLog.Texts()[0], std::string("Invalid cardCode, cardCode ") + code + " not found");
    }
    struct Case {
        Card card;
        std::string line;
    };
    const Case cases[] = {
        {{4, 0}, R"(Invalid card, cardCode {"suit":4,"value":0} not found)"},
        {{-1, std::nullopt}, R"(Invalid card, cardCode {"suit":-1,"value":null} not found)"},
        {{0, 9}, R"(Invalid card, cardCode {"suit":0,"value":9} not found)"},
        {{2, -1}, R"(Invalid card, cardCode {"suit":2,"value":-1} not found)"},
    };
    for (const auto& c : cases) {
        errorLog.Clear();
        EXPECT_EQ(deck->GetDataByCard(c.card), nullptr) << c.line;
        ASSERT_EQ(errorLog.Texts().size(), 1u);
        EXPECT_EQ(errorLog.Texts()[0], c.line);
    }
}

TEST(CatalogueFile, MalformedCataloguesAreRefusedWithTheReason) {
    // Builds a list of nine cards whose first code is given and whose others are l to s, from 'k'
    // + i. Passing "m" therefore clashes with the entry at index 2.
    auto nine = [](const std::string& first) {
        std::string list = "[";
        for (int i = 0; i < 9; ++i)
            list += std::string(i ? "," : "") + R"({"name":"n","cardSprite":"s","cardCode":")" +
                    (i ? std::string(1, char('k' + i)) : first) + "\"}";
        return list + "]";
    };
    // Only hearts are filled in. A good hearts list moves the complaint on to the empty spades,
    // and a bad one is reported first, which shows the order of checking.
    auto doc = [&](const std::string& hearts) {
        return R"({"heartsCardDatas":)" + hearts +
               R"(,"spadesCardDatas":[],"diamondsCardDatas":[],"clubsCardDatas":[]})";
    };
    struct Case {
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {R"({"heartsCardDatas":[]})", "heartsCardDatas holds 0 cards, not 9"},
        {doc(nine("a")), "spadesCardDatas holds 0 cards, not 9"},
        {doc(nine("ab")), "heartsCardDatas[0] has a code that is not one character"},
        {doc(nine("m")), "heartsCardDatas[2] repeats the code m"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(DeckScriptableObject::FromJsonText(c.text, &why), nullptr) << c.text;
        EXPECT_EQ(why, "card catalogue: " + c.reason);
    }
}

}  // namespace
