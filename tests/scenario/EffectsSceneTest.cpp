// Every shipped effect shows its frames over the market and is gone a second later.
#include <gtest/gtest.h>
#include <SDL_image.h>

#include <filesystem>

#include "presentation/FxManager.h"
#include "support/SceneFixture.h"

using namespace qv;

namespace {
// Renders the scene offscreen and checks each effect by comparing screenshots. One picture is
// taken before the first effect and serves as the reference for all of them. Each pass of the loop
// then spawns an effect, photographs it while it plays and waits until its node has gone from the
// layer. That wait matters for the next pass too, since leftovers of one effect would count as
// pixels of the following one.
class EffectsSceneTest : public test::SceneFixture {
protected:
    RenderBackend Backend() const override { return RenderBackend::Offscreen; }
    // The number of pixels that differ between two screenshots.
    static long Difference(const std::string& a, const std::string& b) {
        SDL_Surface* sa = IMG_Load(a.c_str());
        SDL_Surface* sb = IMG_Load(b.c_str());
        // Stays -1 when a picture cannot be loaded or the sizes differ, so a failed comparison
        // never passes the "more than 500 pixels" check.
        long diff = -1;
        if (sa && sb && sa->w == sb->w && sa->h == sb->h) {
            SDL_Surface* ca = SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_Surface* cb = SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_RGBA32, 0);
            diff = 0;
            for (int y = 0; y < ca->h; ++y) {
                // The pitch is in bytes and may include row padding, hence the division by 4 to
                // step in whole pixels.
                auto* ra = static_cast<const Uint32*>(ca->pixels) + y * ca->pitch / 4;
                auto* rb = static_cast<const Uint32*>(cb->pixels) + y * cb->pitch / 4;
                for (int x = 0; x < ca->w; ++x) diff += ra[x] != rb[x];
            }
            SDL_FreeSurface(ca);
            SDL_FreeSurface(cb);
        }
        if (sa) SDL_FreeSurface(sa);
        if (sb) SDL_FreeSurface(sb);
        return diff;
    }
};
}  // namespace

TEST_F(EffectsSceneTest, EachEffectDrawsThenRemovesItself) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running side by side out of each other's
    // pictures.
    fs::path dir = fs::temp_directory_path() / ("qv-fx-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Node* layer = Find("UI/Canvas");
    ASSERT_NE(layer, nullptr);
    Step(0.1f);
    std::string before = (dir / "before.png").string();
    ASSERT_TRUE(Shot(before));
    for (int i = 0; i < static_cast<int>(FxManager::FX::Length); ++i) {
        auto fx = static_cast<FxManager::FX>(i);
        Node* shown = FxManager::instance()->ShowFx(fx, layer);
        ASSERT_NE(shown, nullptr) << FxManager::Name(fx);
        Step(0.15f);
        std::string during = (dir / (std::string(FxManager::Name(fx)) + ".png")).string();
        ASSERT_TRUE(Shot(during));
        EXPECT_GT(Difference(before, during), 500) << FxManager::Name(fx) << " draws nothing";
        Step(1.2f);
        EXPECT_EQ(layer->Find(FxManager::Name(fx)), nullptr) << FxManager::Name(fx) << " is still there";
    }
    if (!std::getenv("QV_KEEP_SHOTS")) fs::remove_all(dir);
}
