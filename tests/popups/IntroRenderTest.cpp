// Plays the whole intro and renders it for a person to look at, in English and Korean: every talk line
// with its portrait and face once it has typed itself out, each event at its telling moment, both scene
// openings, the info center springing up and the frog.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "popups/IntroTestSupport.h"
#include "popups/PopupTestSupport.h"
#include "presentation/TextLocalization.h"

using namespace qv;

namespace {

/// Distinct colours among a coarse grid of the picture: a blank frame has one or two.
int Colours(const std::filesystem::path& png) {
    SDL_Surface* raw = IMG_Load(png.c_str());
    if (!raw) return 0;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    std::set<std::uint32_t> seen;
    for (int y = 0; y < s->h; y += 16)
        for (int x = 0; x < s->w; x += 16) seen.insert(static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]);
    SDL_FreeSurface(s);
    return static_cast<int>(seen.size());
}

/// The moments worth a picture in each event and scene row, in seconds after the row starts.
const std::map<std::string, std::vector<std::pair<float, const char*>>> kMoments = {
    {"Growl_Dungeon", {{0.75f, "growl"}}},
    {"Growl_Dungeon_2", {{0.3f, "growl"}, {0.75f, "hat_flies"}}},
    {"Disappear", {{0.5f, "thief"}, {1.3f, "chase"}}},
    {"Appear", {{1.9f, "return"}}},
    {"Build_InfoCenter", {{0.18f, "build"}, {0.45f, "built"}}},
    {"Frog_Appear", {{0.3f, "flee"}, {1.9f, "scroll"}, {3.4f, "hop"}, {5.0f, "bellow"}}},
    {"scene_start", {{1.2f, "walk_in"}, {3.0f, "walk_in_late"}}},
    {"scene_change", {{0.5f, "to_black"}, {1.9f, "opening"}, {2.6f, "opened"}}},
    {"scene_end", {{0.6f, "fade"}, {2.2f, "title"}}},
};

class IntroRenderTest : public test::IntroScene, public ::testing::WithParamInterface<const char*> {
protected:
    RenderBackend Backend() const override { return RenderBackend::Offscreen; }
    void SetUp() override {
        lang = GetParam();
        IntroScene::SetUp();
        TextLocalization::SetCurLanguage(lang == "ko" ? 1 : 0);
    }
    void Take(int row, const std::string& what) {
        char name[96];
        std::snprintf(name, sizeof name, "intro_%s_%02d_%s.png", lang.c_str(), row, what.c_str());
        std::filesystem::path png = test::ShotDir() / name;
        ASSERT_TRUE(Shot(png.string())) << png;
        EXPECT_GT(Colours(png), 8) << png << " looks blank";
    }
    std::string lang;
};

TEST_P(IntroRenderTest, EveryLineEventAndSceneOpening) {
    const auto& script = intro->introTake;
    ASSERT_EQ(script.size(), 33u);
    for (int row = 0; row < static_cast<int>(script.size()); ++row) {
        ASSERT_NO_FATAL_FAILURE(UntilRow(row));
        const IntroData& r = script[static_cast<std::size_t>(row)];
        if (r.Type == IntroMain::TalkLine) {
            ASSERT_NO_FATAL_FAILURE(UntilReady());
            Take(row, "line");
            EXPECT_FALSE(intro->txtTalk->text().empty());
            TapScreen();
            continue;
        }
        const char* kind = r.Type == IntroMain::Event ? r.Action.c_str()
                           : r.Type == IntroMain::SceneStartRow ? "scene_start"
                           : r.Type == IntroMain::SceneChangeRow ? "scene_change" : "scene_end";
        float at = 0;
        for (const auto& [when, what] : kMoments.at(kind)) {
            Step(when - at);
            at = when;
            Take(row, std::string(kind) + "_" + what);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(IntroLanguages, IntroRenderTest, ::testing::Values("en", "ko"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
