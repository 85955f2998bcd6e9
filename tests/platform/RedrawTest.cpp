// Drawing only what changed: every way the picture can change makes the next frame draw, nothing else does.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

#include "EngineTestSupport.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SdlRenderer.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Image.h"
#include "platform/scene/Mask.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "platform/tween/Tween.h"

using namespace qv;

namespace {

/// A still scene (public, for the table of changes): a background, a box, a label and a world layer with one sprite under a camera.
class RedrawTest : public test::EngineTest {
  public:
    using EngineTest::engine;
    using EngineTest::Frames;
    // Offscreen rendering produces real pixels without opening a window, which the region and
    // screenshot checks below depend on.
    RenderBackend Backend() const override { return RenderBackend::Offscreen; }
    void SetUp() override {
        EngineTest::SetUp();
        canvas = MakeCanvas();
        Node* bg = canvas->AddChild("bg");
        // Anchored to opposite corners of its parent, so the background follows the canvas when a
        // test resizes the window.
        bg->anchorMin = {0, 0};
        bg->anchorMax = {1, 1};
        bg->AddComponent<Image>()->color = Color::Hex("#102030");
        box = canvas->AddChild("box");
        box->sizeDelta = {100, 100};
        box->AddComponent<Image>()->SetSprite("Images/Test/red");
        Node* l = canvas->AddChild("label");
        l->anchoredPosition = {0, 300};
        l->sizeDelta = {400, 80};
        label = l->AddComponent<Text>();
        label->SetText("Gold 100");
        Node* world = scene().AddRoot("World");
        camera = world->AddComponent<Camera>();
        Node* rock = world->AddChild("rock");
        rock->anchoredPosition = {0, -300};
        rock->sizeDelta = {80, 80};
        rock->AddComponent<Image>()->color = Color::Hex("#808080");
    }

    // These are borrowed pointers: the nodes belong to the scene. They stay usable through the
    // table of changes because its cases destroy other nodes, the dialog and the hero.
    Node* canvas = nullptr;
    Node* box = nullptr;
    Text* label = nullptr;
    Camera* camera = nullptr;
};

}  // namespace

TEST_F(RedrawTest, AnUnchangedSceneIsNotDrawnAgain) {
    ASSERT_TRUE(engine().Render()) << "the first frame is always drawn";
    // Frames advances the engine without drawing, so thirty steps over a still scene leave the
    // draw count at one.
    Frames(30);
    EXPECT_FALSE(engine().Render());
    EXPECT_EQ(engine().framesDrawn(), 1);
    // The stats describe the latest Render call, including one that returned false. A skipped
    // frame therefore has drawn false while draws is above zero.
    EXPECT_FALSE(engine().renderer()->stats().drawn);
    EXPECT_GT(engine().renderer()->stats().draws, 0) << "the draws were laid out and compared";
    engine().RequestRedraw();
    EXPECT_TRUE(engine().Render()) << "an exposed window is painted again";
}

TEST_F(RedrawTest, EveryKindOfChangeMakesTheNextFrameDraw) {
    struct Case {
        const char* what;
        std::function<void(RedrawTest&)> change;
        std::function<void(RedrawTest&)> prepare = {};  ///< runs before the scene settles
    };
    // The cases run from top to bottom on one scene and their effects add up. "node shown" needs
    // the box hidden by the case before it, and "node destroyed" needs the dialog from "popup
    // opens". Resizing comes last and leaves the engine at 360 × 640, so a case added after it
    // would run at that size.
    const Case cases[] = {
        {"node moved", [](RedrawTest& t) { t.box->anchoredPosition.x += 3; }},
        {"node resized", [](RedrawTest& t) { t.box->sizeDelta.y += 1; }},
        {"node turned", [](RedrawTest& t) { t.box->rotation = 15; }},
        {"node faded", [](RedrawTest& t) { t.box->color.a = 0.5f; }},
        {"node tinted", [](RedrawTest& t) { t.box->image()->color = Color::Hex("#00FF00"); }},
        {"node hidden", [](RedrawTest& t) { t.box->SetActive(false); }},
        {"node shown", [](RedrawTest& t) { t.box->SetActive(true); }},
        {"draw order", [](RedrawTest& t) { t.box->SetAsFirstSibling(); }},
        {"fill amount",
         [](RedrawTest& t) {
             // Turns the box from a whole picture into one filled to 40 percent. It stays that way
             // for the cases after this one.
             t.box->image()->type = Image::Type::Filled;
             t.box->image()->fillAmount = 0.4f;
         }},
        {"sprite", [](RedrawTest& t) { t.box->image()->SetSprite("Images/Test/soft"); }},
        {"tween step",
         [](RedrawTest& t) {
             // The tween would take a second to finish, so two steps move the box part of the way.
             // That is enough to change the picture, and the loop clears the tween afterwards.
             DoAnchorPosY(t.box, 200, 1.0f);
             t.Frames(2);
         }},
        {"animator frame", [](RedrawTest& t) { t.Frames(1); },  // the idle clip breathes every frame
         [](RedrawTest& t) {
             // Adding the hero changes the picture by itself, so it happens in the prepare step
             // and is drawn before the measurement. What remains to be measured is a single step
             // of the clip.
             Node* hero = t.canvas->AddChild("hero");
             hero->localScale = {4, 4};
             // A failed ASSERT leaves just this lambda. The failure is recorded and the loop
             // carries on with the case.
             ASSERT_TRUE(hero->AddComponent<Animator>()->Load("Anim/TestHero"));
         }},
        {"text", [](RedrawTest& t) { t.label->SetText("Gold 101"); }},
        {"text size", [](RedrawTest& t) { t.label->fontSize = 40; }},
        {"camera move", [](RedrawTest& t) { t.camera->position.x += 10; }},
        {"camera zoom", [](RedrawTest& t) { t.camera->orthoSize = 500; }},
        {"popup opens", [](RedrawTest& t) { ASSERT_NE(Template::Instantiate("Prefab/Test/Dialog", t.canvas), nullptr); }},
        {"node destroyed",
         [](RedrawTest& t) {
             // The step after Destroy lets the engine run once before the next Render compares the
             // scene without the dialog.
             t.canvas->Find("Dialog")->Destroy();
             t.Frames(1);
         }},
        {"window resized", [](RedrawTest& t) { t.engine().SetWindowSize(360, 640); }},
    };
    ASSERT_TRUE(engine().Render());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.prepare) {
            c.prepare(*this);
            // Uses up the change made by prepare, whatever Render returns, so that the check below
            // starts from a settled picture.
            engine().Render();
        }
        // Without this check a change left over from an earlier case could make the next Render
        // draw and hide that the tested change went unnoticed.
        ASSERT_FALSE(engine().Render()) << "settled before the change";
        long drawn = engine().framesDrawn();
        c.change(*this);
        EXPECT_TRUE(engine().Render());
        // The return value and the counter have to agree: one change costs exactly one drawn
        // frame.
        EXPECT_EQ(engine().framesDrawn(), drawn + 1);
        // A tween left running would move the box in later cases that step the engine, and they
        // would pass for the wrong reason.
        engine().tweens().Clear();
        // The hero's clip changes with each step, so it has to go before "node destroyed" steps
        // the engine. Flushing removes it without a step, and the extra Render absorbs its
        // disappearance.
        if (Node* hero = canvas->Find("hero")) {
            hero->Destroy();
            engine().FlushDestroys();
            engine().Render();
        }
    }
}

TEST_F(RedrawTest, ScreenshotsShowTheCurrentStateEvenWhenNothingWasDrawn) {
    ASSERT_TRUE(engine().Render());
    box->image()->SetSprite("");  // a plain rectangle of the image colour
    box->image()->color = Color::Hex("#00FF00");
    // The process id keeps test processes running at the same time from overwriting each other's
    // picture.
    std::string file = testing::TempDir() + "qv_redraw_shot_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(engine().SaveScreenshot(file));
    SDL_Surface* raw = IMG_Load(file.c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    // Row 640, column 360 is the middle of the 720 × 1280 picture. The pitch is in bytes, so it is
    // divided by the 4 bytes of an ARGB pixel to step by rows.
    Uint32 centre = static_cast<const Uint32*>(shot->pixels)[640 * (shot->pitch / 4) + 360];
    EXPECT_EQ(centre & 0xFFFFFFu, 0x00FF00u) << "the shot shows the change no Render has drawn yet";
    SDL_FreeSurface(shot);
    SDL_FreeSurface(raw);
    std::remove(file.c_str());
    EXPECT_FALSE(engine().Render()) << "what the shot painted is the current picture";
}

/// The window backend stops drawing while hidden or minimised and paints again when it comes back,
/// whoever paints it.
TEST(RedrawWindowTest, AHiddenWindowDrawsNothingAndARestoredOneIsPaintedAgain) {
    // The last argument is zero, so a video driver already set in the environment is kept.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    for (WindowPainter painter : {WindowPainter::Sdl, WindowPainter::Raster}) {
        SCOPED_TRACE(painter == WindowPainter::Sdl ? "SDL's renderer" : "the rasteriser");
        EngineConfig c;
        c.backend = RenderBackend::Window;
        c.painter = painter;
        c.width = 180;
        c.height = 320;
        // This test has no fixture, so it starts and stops the shared engine itself. Shutdown at
        // the end of each pass is what lets the next painter begin with a fresh Init.
        Engine& engine = Engine::Get();
        ASSERT_TRUE(engine.Init(c));
        EXPECT_EQ(engine.renderer()->rasterWindow(), painter == WindowPainter::Raster);
        Node* box = engine.scene().AddRoot("UI")->AddChild("box");
        box->sizeDelta = {100, 100};
        box->AddComponent<Image>();
        ASSERT_TRUE(engine.Render());
        // Goes through SDL's own event queue, so the engine learns of the window's state the way
        // it would in a running game. PollEvents has to follow the push, or the event would still
        // be waiting at the next check.
        auto send = [&](Uint8 event) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = event;
            SDL_PushEvent(&e);
            engine.PollEvents();
        };
        send(SDL_WINDOWEVENT_MINIMIZED);
        EXPECT_FALSE(engine.windowVisible());
        // The box moves while the window is minimised, so there is a pending change and visibility
        // is the one reason left for not drawing.
        box->anchoredPosition.x += 20;
        EXPECT_FALSE(engine.Render()) << "nothing is drawn into a minimised window";
        send(SDL_WINDOWEVENT_RESTORED);
        EXPECT_TRUE(engine.windowVisible());
        EXPECT_TRUE(engine.Render());
        // The restore above came with a moved box, so either could have caused that draw. Here the
        // scene is settled, and the event alone must cause the repaint. The Render after it
        // returns false because one paint answers the event.
        send(SDL_WINDOWEVENT_EXPOSED);
        EXPECT_TRUE(engine.Render()) << "an exposed window is painted even though nothing changed";
        EXPECT_FALSE(engine.Render());
        send(SDL_WINDOWEVENT_HIDDEN);
        EXPECT_FALSE(engine.Render());
        engine.Shutdown();
    }
}

/// The rasteriser painting a window's own pixels repaints only what changed, and a resize, which
/// gives the window new pixels, is painted whole at the new size.
TEST(RedrawWindowTest, ARasterWindowPaintsTheChangedRegionAndFollowsAResize) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    EngineConfig c;
    c.backend = RenderBackend::Window;
    c.painter = WindowPainter::Raster;
    c.width = 180;
    c.height = 320;
    Engine& engine = Engine::Get();
    ASSERT_TRUE(engine.Init(c));
    ASSERT_TRUE(engine.renderer()->rasterWindow());
    Node* canvas = engine.scene().AddRoot("UI")->AddChild("Canvas");
    canvas->AddComponent<Canvas>();
    Node* bg = canvas->AddChild("bg");
    bg->anchorMin = {0, 0};
    bg->anchorMax = {1, 1};
    bg->AddComponent<Image>()->color = Color::Hex("#102030");
    Node* box = canvas->AddChild("box");
    box->sizeDelta = {100, 100};
    box->AddComponent<Image>()->color = Color::Hex("#00FF00");
    ASSERT_TRUE(engine.Render());
    // A reference, not a copy: each check below reads the numbers of the Render just before it.
    const SdlRenderer::Stats& stats = engine.renderer()->stats();
    EXPECT_EQ(stats.regionPixels, 180L * 320);
    // The limit below is a quarter of 57,600 pixels, which is 14,400. The region has to cover both
    // the place the box left and the place it moved to.
    box->anchoredPosition.x += 40;
    ASSERT_TRUE(engine.Render());
    EXPECT_GT(stats.regionPixels, 0);
    EXPECT_LT(stats.regionPixels, 180L * 320 / 4) << "only where the box was and is now";
    engine.SetWindowSize(360, 640);
    // Lets the engine take in window events before it draws at the new size.
    engine.PollEvents();
    ASSERT_TRUE(engine.Render());
    EXPECT_EQ(stats.regionPixels, 360L * 640) << "the new pixels are painted whole";
    std::string file = testing::TempDir() + "qv_raster_window_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(engine.SaveScreenshot(file));
    SDL_Surface* shot = IMG_Load(file.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 360);
    EXPECT_EQ(shot->h, 640);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    const Uint32* px = static_cast<const Uint32*>(argb->pixels);
    const int pitch = argb->pitch / 4;
    // Row 320 and column 180 are the middle of the 360 × 640 picture, and 40 more columns lead
    // into the moved box. The next check reads near the top left corner, where the background
    // shows.
    EXPECT_EQ(px[320 * pitch + 180 + 40] & 0xFFFFFFu, 0x00FF00u) << "the moved box at the new size";
    EXPECT_EQ(px[5 * pitch + 5] & 0xFFFFFFu, 0x102030u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shot);
    std::remove(file.c_str());
    engine.Shutdown();
}

TEST_F(RedrawTest, RepaintingOnlyTheChangedRegionGivesTheSamePictureAsPaintingItAll) {
    // Overlapping, half transparent and masked pictures, so that a region repaint has to redo what
    // lies under and over the change.
    Node* glass = canvas->AddChild("glass");
    // The glass lies over the 100 × 100 box at half alpha. A region repaint must start again from
    // what is beneath it: blending the glass onto pixels that already contain it would give a
    // different colour.
    glass->sizeDelta = {200, 160};
    glass->color.a = 0.5f;
    glass->AddComponent<Image>()->color = Color::Hex("#40C0FF");
    Node* window = canvas->AddChild("window");
    window->anchoredPosition = {0, -300};
    window->sizeDelta = {300, 120};
    window->AddComponent<Mask>();
    Node* row = window->AddChild("row");
    // The row is 400 wide in a 300 wide mask, so both of its ends are cut off at first. Moving it
    // by 90 brings its left end from about -200 to about -110, inside the mask's edge at -150.
    row->sizeDelta = {400, 50};
    row->rotation = 10;
    row->AddComponent<Image>()->SetSprite("Images/Test/frame");
    // The changes build on each other. The fractional move puts the edges of the glass between
    // pixels, and the last entry alters nothing but the drawing order.
    const std::function<void()> changes[] = {
        [&] { glass->anchoredPosition += {37.3f, 11.6f}; },
        [&] { box->rotation = 33; },
        [&] { label->SetText("Gold 1,234"); },
        [&] { row->anchoredPosition.x += 90; },
        [&] { glass->SetActive(false); },
        [&] { box->SetAsLastSibling(); },
    };
    ASSERT_TRUE(engine().Render());
    // This is a file name prefix, not a folder: the name passed to the lambda below is joined
    // straight onto it.
    const std::string dir = testing::TempDir() + "qv_region_" + std::to_string(::getpid());
    auto pixels = [&](const char* name) {
        std::string file = dir + name;
        EXPECT_TRUE(engine().renderer()->SavePng(file));
        SDL_Surface* raw = IMG_Load(file.c_str());
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        // The length is given explicitly because pixel data contains zero bytes. Both pictures
        // have the same size and format, so equal strings mean equal pixels.
        std::string out(static_cast<const char*>(s->pixels), static_cast<size_t>(s->pitch) * s->h);
        SDL_FreeSurface(s);
        SDL_FreeSurface(raw);
        std::remove(file.c_str());
        return out;
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        changes[i]();
        ASSERT_TRUE(engine().Render());
        long region = engine().renderer()->stats().regionPixels;
        EXPECT_GT(region, 0);
        EXPECT_LT(region, 720L * 1280 / 2) << "only the changed part is painted";
        std::string partial = pixels("partial.png");
        // Forces the same scene to be painted in full, which gives the reference picture. The
        // partial picture must already have been saved, because this Render replaces it.
        engine().RequestRedraw();
        ASSERT_TRUE(engine().Render());
        EXPECT_EQ(engine().renderer()->stats().regionPixels, 720L * 1280);
        // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of about 3.7
        // million bytes each.
        EXPECT_TRUE(partial == pixels("whole.png"));
    }
}
