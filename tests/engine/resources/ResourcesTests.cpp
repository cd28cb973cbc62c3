/*
 * Tests how sprites, texts and catalogues are found by name, decoded, cached and refused. The
 * fixture writes a small resource tree to a temporary folder before each of its tests and removes
 * it afterwards, and the tests add art and border files where they need them. A Resources object
 * keeps what it has loaded, so tests that change files on disk make a new one to see the change.
 * The last two tests need no folder: one feeds raw bytes to the decoder, the other asks for shapes
 * by names starting with "@".
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/resources/ProceduralSprites.h"
#include "engine/resources/Resources.h"

namespace zob::engine {
namespace {

class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = std::filesystem::temp_directory_path() / ("zob-res-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "sprites" / "cards");
        std::filesystem::create_directories(root / "catalogues");
        // A 3x2 PNG: red top-left pixel, the rest transparent.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_memset(s->pixels, 0, std::size_t(s->pitch) * s->h);
        // RGBA32 means the byte order R, G, B, A on any machine, so byte 0 is the first pixel's
        // red and byte 3 its alpha.
        static_cast<std::uint8_t*>(s->pixels)[0] = 255;
        static_cast<std::uint8_t*>(s->pixels)[3] = 255;
        IMG_SavePNG(s, (root / "sprites" / "cards" / "ace.png").string().c_str());
        SDL_FreeSurface(s);
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a test reads it.
        std::ofstream(root / "catalogues" / "good.json") << R"({"cards":[1,2,3]})";
        std::ofstream(root / "catalogues" / "bad.json") << "{ not json";
        std::ofstream(root / "secret.txt") << "inside";
    }
    ~ResourcesTest() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

TEST_F(ResourcesTest, LoadsSpritesByNameOnceAndDecodesPixels) {
    Resources res(root);
    auto ace = res.GetSprite("cards/ace");
    ASSERT_TRUE(ace);
    EXPECT_EQ(ace->Width(), 3);
    EXPECT_EQ(ace->Height(), 2);
    EXPECT_EQ(ace->PixelAt(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(ace->PixelAt(1, 0).a, 0);
    // Compares pointers: the second request must give the same object, not an equal copy.
    EXPECT_EQ(res.GetSprite("cards/ace"), ace);  // cached
    std::string error;
    EXPECT_FALSE(res.GetSprite("cards/king", &error));
    EXPECT_NE(error.find("cards/king"), std::string::npos);
}

namespace {
// Writes an opaque white PNG, making its folders first because the fixture does not create art/.
// Tests tell pictures apart by their size alone.
void SavePng(const std::filesystem::path& path, int w, int h) {
    std::filesystem::create_directories(path.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_memset(s->pixels, 255, std::size_t(s->pitch) * s->h);
    IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
}
}  // namespace

TEST_F(ResourcesTest, ArtFolderComesFirstAndSidecarsGiveSliceBorders) {
    SavePng(root / "art" / "cards" / "hearts_6.png", 4, 5);
    SavePng(root / "art" / "shell" / "frame.png", 40, 30);
    // Four different numbers, so that two sides read in the wrong order would fail the comparison
    // below.
    std::ofstream(root / "art" / "shell" / "frame.border.json") << R"({"border": [12, 10, 14, 8]})";
    Resources res(root);

    auto card = res.GetSprite("cards/hearts_6");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->Width(), 4);
    EXPECT_TRUE(card->Border().IsZero());
    auto ace = res.GetSprite("cards/ace");  // only in sprites/: still found there
    ASSERT_TRUE(ace);
    EXPECT_EQ(ace->Width(), 3);
    auto frame = res.GetSprite("shell/frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Border(), (SpriteBorder{12, 10, 14, 8}));

    // The same picture in both folders: the generated art wins.
    SavePng(root / "sprites" / "cards" / "hearts_6.png", 7, 7);
    // A new Resources, because res already holds this name and would not show which folder wins.
    // Width 4 is the art picture, 7 the one in sprites/.
    EXPECT_EQ(Resources(root).GetSprite("cards/hearts_6")->Width(), 4);
}

TEST_F(ResourcesTest, ABadBorderSidecarLeavesThePictureUnsliced) {
    // In turn: not JSON, three numbers instead of four, a negative border, a wrong key, and a
    // string among the numbers.
    const char* bad[] = {"{ nope", R"({"border": [1, 2, 3]})", R"({"border": [1, 2, -3, 4]})",
                         R"({"edges": [1, 2, 3, 4]})", R"({"border": ["1", 2, 3, 4]})"};
    for (const char* text : bad) {
        SavePng(root / "art" / "shell" / "odd.png", 6, 6);
        std::ofstream(root / "art" / "shell" / "odd.border.json") << text;
        // Made anew for each text; a kept sprite from the round before would hide the new sidecar.
        Resources res(root);
        auto odd = res.GetSprite("shell/odd");
        ASSERT_TRUE(odd) << text;
        EXPECT_TRUE(odd->Border().IsZero()) << text;
    }
}

TEST_F(ResourcesTest, RefusesNamesThatLeaveTheFolder) {
    // Rooted one level down, so that secret.txt really exists at "../secret.txt" and its refusal
    // cannot be put down to a missing file.
    Resources res(root / "sprites");
    std::string error;
    EXPECT_FALSE(res.GetText("../secret.txt", &error));
    EXPECT_FALSE(res.GetText("/etc/passwd"));
    EXPECT_FALSE(res.GetSprite("../../sprites/cards/ace"));
    EXPECT_FALSE(error.empty());
    // The same file is readable by a name that stays inside the root.
    Resources ok(root);
    EXPECT_EQ(ok.GetText("secret.txt").value_or(""), "inside");
}

TEST_F(ResourcesTest, CataloguesParseOnceAndMalformedOnesReportWhy) {
    Resources res(root);
    auto good = res.GetCatalogue("good");
    ASSERT_TRUE(good);
    EXPECT_EQ((*good)["cards"].size(), 3u);
    EXPECT_EQ(res.GetCatalogue("good"), good);
    std::string error;
    EXPECT_FALSE(res.GetCatalogue("bad", &error));
    EXPECT_NE(error.find("malformed"), std::string::npos);
}

TEST(SpriteDecoding, BadBytesGiveAnErrorNotACrash) {
    std::string error;
    const std::uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(Sprite::FromEncodedImage(junk, {0.5f, 0.5f}, &error));
    EXPECT_FALSE(error.empty());
    // No bytes at all must fail as well, with no first byte to look at.
    EXPECT_FALSE(Sprite::FromEncodedImage({}, {0.5f, 0.5f}, &error));
}

TEST(ProceduralSprite, ShapesHaveSoftEdgesAndSolidMiddles) {
    Resources res;
    auto circle = res.GetSprite("@circle");
    ASSERT_TRUE(circle);
    const int d = circle->Width();
    // The middle is fully opaque, while the corner of the square lies outside the circle and is
    // fully clear.
    EXPECT_EQ(circle->PixelAt(d / 2, d / 2).a, 1);
    EXPECT_EQ(circle->PixelAt(0, 0).a, 0);
    auto rounded = res.GetSprite("@rounded:10");
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->PixelAt(0, rounded->Height() / 2).a, 1);
    EXPECT_EQ(rounded->PixelAt(0, 0).a, 0);
    // A size that is not a number and an unknown shape both give no sprite.
    EXPECT_FALSE(res.GetSprite("@rounded:abc"));
    EXPECT_FALSE(res.GetSprite("@hexagon"));
}

}  // namespace
}  // namespace zob::engine
