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
        root = std::filesystem::temp_directory_path() / ("zob-res-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "sprites" / "cards");
        std::filesystem::create_directories(root / "catalogues");
        // A 3x2 PNG: red top-left pixel, the rest transparent.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_memset(s->pixels, 0, std::size_t(s->pitch) * s->h);
        static_cast<std::uint8_t*>(s->pixels)[0] = 255;
        static_cast<std::uint8_t*>(s->pixels)[3] = 255;
        IMG_SavePNG(s, (root / "sprites" / "cards" / "ace.png").string().c_str());
        SDL_FreeSurface(s);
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
    EXPECT_EQ(res.GetSprite("cards/ace"), ace);  // cached
    std::string error;
    EXPECT_FALSE(res.GetSprite("cards/king", &error));
    EXPECT_NE(error.find("cards/king"), std::string::npos);
}

TEST_F(ResourcesTest, RefusesNamesThatLeaveTheFolder) {
    Resources res(root / "sprites");
    std::string error;
    EXPECT_FALSE(res.GetText("../secret.txt", &error));
    EXPECT_FALSE(res.GetText("/etc/passwd"));
    EXPECT_FALSE(res.GetSprite("../../sprites/cards/ace"));
    EXPECT_FALSE(error.empty());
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
    EXPECT_FALSE(Sprite::FromEncodedImage({}, {0.5f, 0.5f}, &error));
}

TEST(ProceduralSprite, ShapesHaveSoftEdgesAndSolidMiddles) {
    Resources res;
    auto circle = res.GetSprite("@circle");
    ASSERT_TRUE(circle);
    const int d = circle->Width();
    EXPECT_EQ(circle->PixelAt(d / 2, d / 2).a, 1);
    EXPECT_EQ(circle->PixelAt(0, 0).a, 0);
    auto rounded = res.GetSprite("@rounded:10");
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->PixelAt(0, rounded->Height() / 2).a, 1);
    EXPECT_EQ(rounded->PixelAt(0, 0).a, 0);
    EXPECT_FALSE(res.GetSprite("@rounded:abc"));
    EXPECT_FALSE(res.GetSprite("@hexagon"));
}

}  // namespace
}  // namespace zob::engine
