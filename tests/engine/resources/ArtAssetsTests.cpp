/*
 * Walks the real art folder and loads what it finds through Resources, so a bad or misnamed asset
 * fails here by name. The first test goes from files to names: it turns each PNG path into a
 * sprite name, loads it and compares its border with the sidecar beside it. The second goes from
 * names to files, building the list of expected cards and checking size and transparency.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/resources/Resources.h"

// The committed pictures under assets/art: every one loads by its name, slice borders fit inside
// their pictures, and the cards keep the one size every table view lays them out at.
namespace zob::engine {
namespace {

namespace fs = std::filesystem;

fs::path ArtRoot() { return Resources::DefaultRoot() / "art"; }

// Turns a path into the name GetSprite expects: art/cards/back.png becomes "cards/back", with
// forward slashes on every platform.
std::string SpriteName(const fs::path& png) {
    auto rel = fs::relative(png, ArtRoot());
    rel.replace_extension();
    return rel.generic_string();
}

TEST(ArtAssets, EveryPictureLoadsByNameAndItsSliceBorderFits) {
    Resources res;
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(ArtRoot())) {
        const auto& path = entry.path();
        const std::string file = path.filename().string();
        // Sidecars are handled before the PNG filter, which would skip them because their
        // extension is just ".json". That way a border file left without its picture is still
        // noticed.
        if (file.ends_with(".border.json")) {
            // Cuts the 12 characters of ".border.json", so "frame.border.json" leads to
            // "frame.png".
            auto png = path.parent_path() / (file.substr(0, file.size() - std::string(".border.json").size()) + ".png");
            EXPECT_TRUE(fs::is_regular_file(png)) << file << " has no picture beside it";
            continue;
        }
        if (path.extension() != ".png") continue;
        ++pictures;
        const std::string name = SpriteName(path);
        std::string error;
        auto sprite = res.GetSprite(name, &error);
        ASSERT_TRUE(sprite) << name << ": " << error;
        const SpriteBorder& b = sprite->Border();
        EXPECT_LE(b.left + b.right, sprite->Width()) << name;
        EXPECT_LE(b.top + b.bottom, sprite->Height()) << name;
        auto sidecar = path;
        sidecar.replace_extension(".border.json");
        // Works both ways: a picture with a sidecar must have a border, and one without must have
        // none.
        EXPECT_EQ(fs::is_regular_file(sidecar), !b.IsZero()) << name << ": a sidecar that gives no border";
    }
    // Without this an empty folder would pass, since the loop would check nothing.
    EXPECT_GT(pictures, 0);
}

TEST(ArtAssets, EveryCardIsDrawnAtTheTableSize) {
    Resources res;
    // The back plus 4 suits of 9 ranks makes 37 names.
    std::vector<std::string> names{"cards/back"};
    for (const char* suit : {"hearts", "spades", "diamonds", "clubs"})
        for (const char* rank : {"6", "7", "8", "9", "10", "jack", "queen", "king", "ace"})
            names.push_back(std::string("cards/") + suit + "_" + rank);
    for (const auto& name : names) {
        std::string error;
        auto card = res.GetSprite(name, &error);
        ASSERT_TRUE(card) << name << ": " << error;
        EXPECT_EQ(card->Width(), 240) << name;
        EXPECT_EQ(card->Height(), 336) << name;
        // Opaque in the middle, see-through in the rounded corner.
        EXPECT_EQ(card->PixelAt(120, 168).a, 1) << name;
        EXPECT_EQ(card->PixelAt(0, 0).a, 0) << name;
    }
}

}  // namespace
}  // namespace zob::engine
