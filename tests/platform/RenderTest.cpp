// Offscreen and window rendering: sprites, slices, fills, tints, masks, text faces, and the demo picture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "EngineTestSupport.h"
#include "platform/anim/Animator.h"
#include "platform/render/SdlRenderer.h"
#include "platform/render/TextLayout.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Image.h"
#include "platform/scene/Mask.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"

using namespace qv;

namespace {

// Draws small scenes, saves each as a PNG, loads it back and compares chosen pixels with expected
// colours. The fixture starts the engine and lays a plain background on a canvas; a test adds its
// nodes, calls Shoot to refresh the shared picture, and then reads it through At, so Shoot has to
// come first. The parameterised tests repeat the same checks for three drawing paths, while the
// others run offscreen. The last tests also read the renderer's culling count, to show that
// skipping subtrees saves work without altering the picture.
struct Rgb {
    int r, g, b;
};

class RenderTest : public test::EngineTest {
  protected:
    RenderBackend Backend() const override { return RenderBackend::Offscreen; }
    // The driver has to be in the environment before the base SetUp starts the engine, since SDL
    // reads it when its video part starts. The zero keeps a driver that is already set.
    void SetUp() override {
        // The window backend needs a video driver; the dummy one keeps the test headless.
        if (Backend() == RenderBackend::Window) setenv("SDL_VIDEODRIVER", "dummy", 0);
        SetUpScene();
    }
    void SetUpScene();

    Node* canvas = nullptr;
    // Owned by the fixture and null until the first Shoot. A test that wants to keep a picture has
    // to take the pointer and set this to null.
    SDL_Surface* shot = nullptr;
    std::filesystem::path file;

    void BuildBackground() {
        canvas = MakeCanvas();
        Node* bg = canvas->AddChild("bg");
        bg->anchorMin = {0, 0};
        bg->anchorMax = {1, 1};
        bg->AddComponent<Image>()->color = Color::Hex("#102030");
        // The process id keeps test processes running side by side from sharing a file.
        file = std::filesystem::temp_directory_path() / ("qv_render_" + std::to_string(::getpid()) + ".png");
    }
    void TearDown() override {
        if (shot) SDL_FreeSurface(shot);
        std::error_code ec;
        // The error code overload does not throw, so a test that never saved a picture still tears
        // down normally.
        std::filesystem::remove(file, ec);
        EngineTest::TearDown();
    }
    // The position is the offset of the sprite's centre from the parent's centre, with y up. On
    // the 720 × 1280 canvas {-200, 400} becomes (360 - 200, 640 + 400) = (160, 1040), the form in
    // which At takes its points.
    Node* Sprite(Node* parent, const char* path, Vec2 pos, Vec2 size) {
        Node* n = parent->AddChild(path);
        n->anchoredPosition = pos;
        n->sizeDelta = size;
        n->AddComponent<Image>()->SetSprite(path);
        return n;
    }
    void Shoot() {
        if (shot) SDL_FreeSurface(shot);
        // Cleared before the checks that can return early, so TearDown cannot free the old surface
        // a second time.
        shot = nullptr;
        ASSERT_TRUE(engine().SaveScreenshot(file));
        SDL_Surface* raw = IMG_Load(file.string().c_str());
        ASSERT_NE(raw, nullptr);
        shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        // At turns rows around with the constant 1279, so its results hold for a picture of
        // exactly this size.
        ASSERT_EQ(shot->w, 720);
        ASSERT_EQ(shot->h, 1280);
    }
    /// The pixel at layout point (x, y), y up.
    Rgb At(float x, float y) const {
        // Picture rows run downwards while layout y runs upwards: At(160, 1040) reads column 160,
        // row 1279 - 1040 = 239. Fractions are cut off, and the point must lie within 0 to 719 by
        // 0 to 1279.
        int px = static_cast<int>(x), py = 1279 - static_cast<int>(y);
        Uint32 v = static_cast<const Uint32*>(shot->pixels)[py * (shot->pitch / 4) + px];
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>(v & 0xFF)};
    }
    // Each channel may differ by up to tol, inclusive. This leaves room for small rounding
    // differences between the drawing paths.
    static bool Near(Rgb a, Rgb b, int tol = 6) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }
};

void RenderTest::SetUpScene() {
    EngineTest::SetUp();
    BuildBackground();
}

/// A way of drawing: offscreen, or a window painted by SDL's renderer or by the rasteriser.
struct Way {
    RenderBackend backend;
    WindowPainter painter;
    const char* name;
};

/// The same pictures from every drawing path: the rasteriser (offscreen, or into a window's pixels)
/// and SDL's renderer (window).
class RenderBackendTest : public RenderTest, public ::testing::WithParamInterface<Way> {
  protected:
    // SetUp calls these overrides, so the parameter decides the backend before the engine starts.
    RenderBackend Backend() const override { return GetParam().backend; }
    WindowPainter Painter() const override { return GetParam().painter; }
};

// kBg has to match the colour BuildBackground gives the background, because the tests use it to
// mean that nothing was drawn at a point.
constexpr Rgb kBg{0x10, 0x20, 0x30}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

}  // namespace

TEST_P(RenderBackendTest, DrawsSpritesTintsAndMasks) {
    // Confirms that the engine really took the rasteriser; otherwise this run could repeat another
    // path's checks unnoticed.
    if (Painter() == WindowPainter::Raster) {
        ASSERT_TRUE(engine().renderer()->rasterWindow());
    }
    Sprite(canvas, "Images/Test/red", {-200, 400}, {100, 100});               // centre (160, 1040)
    Node* frame = Sprite(canvas, "Images/Test/frame", {0, 400}, {200, 100});  // centre (360, 1040)
    frame->image()->type = Image::Type::Sliced;  // 8 px borders at 2 px per unit: 4 units
    frame->image()->slice = {8, 8, 8, 8};
    Node* bar = Sprite(canvas, "Images/Test/red", {200, 200}, {200, 50});  // centre (560, 840)
    bar->image()->type = Image::Type::Filled;
    // The bar spans x 460 to 660, so half of it ends at 560. The checks read 480 on the filled
    // side and 640 on the empty one.
    bar->image()->fillAmount = 0.5f;
    Node* dial = Sprite(canvas, "Images/Test/red", {-200, -200}, {200, 200});  // centre (160, 440)
    dial->image()->type = Image::Type::Filled;
    dial->image()->fillMethod = Image::FillMethod::Radial360;
    dial->image()->fillOrigin = 2;  // from the top, clockwise: a quarter covers the top-right
    dial->image()->fillAmount = 0.25f;
    Node* window = canvas->AddChild("window");
    window->anchoredPosition = {200, -200};  // centre (560, 440)
    window->sizeDelta = {100, 100};
    window->AddComponent<Mask>();
    // The child covers x 410 to 710 but the mask just 510 to 610. The point (640, 440) is inside
    // the child and outside the mask, so it tells clipping from a sprite that is too small.
    Sprite(window, "Images/Test/red", {0, 0}, {300, 300});
    Node* ghost = canvas->AddChild("ghost");
    ghost->anchoredPosition = {0, -500};  // centre (360, 140)
    // The alpha is set on a parent that has no picture of its own, so the check also proves that
    // it carries down to the child.
    ghost->color.a = 0.5f;
    Node* tinted = Sprite(ghost, "Images/Test/red", {0, 0}, {100, 100});
    tinted->image()->color = Color::Hex("#0000FF");             // red × blue = black, at half alpha
    Sprite(canvas, "Images/Test/missing", {0, 0}, {100, 100});  // draws nothing
    Shoot();

    EXPECT_TRUE(Near(At(5, 5), kBg));
    EXPECT_TRUE(Near(At(160, 1040), kRed));
    EXPECT_TRUE(Near(At(360, 1040), kWhite));
    // The frame starts at x = 360 - 100 = 260 and its border is 4 units wide, so 262 is in the
    // border and 270 is past it. Vertically it starts at 1040 - 50 = 990, which puts 992 in the
    // bottom border.
    EXPECT_TRUE(Near(At(262, 1040), kBlue)) << "inside the left border";
    EXPECT_TRUE(Near(At(270, 1040), kWhite)) << "the border keeps its width; the centre stretches";
    EXPECT_TRUE(Near(At(360, 992), kBlue)) << "inside the bottom border";
    EXPECT_TRUE(Near(At(480, 840), kRed));
    EXPECT_TRUE(Near(At(640, 840), kBg)) << "the right half is not filled";
    // The dial's centre is (160, 440). The three points lie 50 units from it on both axes, in the
    // top right, top left and bottom right quarters, and just the first is filled.
    EXPECT_TRUE(Near(At(210, 490), kRed));
    EXPECT_TRUE(Near(At(110, 490), kBg));
    EXPECT_TRUE(Near(At(210, 390), kBg));
    EXPECT_TRUE(Near(At(560, 440), kRed));
    EXPECT_TRUE(Near(At(640, 440), kBg)) << "clipped by the mask";
    // Black at half alpha halves each background channel: 0x10, 0x20, 0x30 become 0x08, 0x10,
    // 0x18. The tighter tolerance of 3 keeps these dark values distinct from the background.
    EXPECT_TRUE(Near(At(360, 140), {0x08, 0x10, 0x18}, 3)) << "black at half alpha over the background";
    EXPECT_TRUE(Near(At(360, 640), kBg));
    EXPECT_EQ(Logged("missing resource: Images/Test/missing"), 1);
}

TEST_P(RenderBackendTest, TextUsesAFaceThatHasItsGlyphs) {
    // Without the game's font files the system faces stand in; Hangul needs the Korean one.
    Font* english = ChooseFace("Fonts/english", "Hello", 32);
    // Asks for the same face as the line before, so a different result can come from the
    // characters alone.
    Font* korean = ChooseFace("Fonts/english", "안녕하세요", 32);
    ASSERT_NE(english, nullptr);
    ASSERT_NE(korean, nullptr);
    EXPECT_NE(english->file.string().find("DejaVu"), std::string::npos);
    EXPECT_NE(korean->file.string().find("Nanum"), std::string::npos);

    Node* label = canvas->AddChild("label");
    label->sizeDelta = {600, 100};
    Text* t = label->AddComponent<Text>();
    t->SetText("안녕하세요");
    t->fontSize = 60;
    t->color = Color::White();
    t->outlineColor = Color::Hex("#FF0000");
    t->outlineWidth = 3;
    Shoot();
    int white = 0, red = 0;
    // The scan stays inside the label, which covers x 60 to 660 and y 590 to 690. Counting pixels
    // instead of checking fixed points keeps the test independent of exact glyph shapes, and the
    // wide tolerances accept some of the blended edge pixels.
    for (int y = 600; y < 680; ++y) {
        for (int x = 100; x < 620; ++x) {
            Rgb p = At(static_cast<float>(x), static_cast<float>(y));
            if (Near(p, kWhite, 30)) ++white;
            if (Near(p, kRed, 60)) ++red;
        }
    }
    EXPECT_GT(white, 300);
    EXPECT_GT(red, 300) << "the outline is drawn";
    auto* r = engine().renderer();
    // The count covers the latest frame and is not a running total, which is why it drops back to
    // 0 when the next Render reuses the text.
    EXPECT_EQ(r->stats().textBuilds, 1);
    engine().Render();
    EXPECT_EQ(r->stats().textBuilds, 0) << "an unchanged text is not rasterised again";
    t->color = Color::Hex("#00FF00");
    engine().Render();
    EXPECT_EQ(r->stats().textBuilds, 0) << "colour is a tint, not a new texture";
    t->SetText("Hello");
    engine().Render();
    EXPECT_EQ(r->stats().textBuilds, 1);
    EXPECT_GT(t->PreferredWidth(), 60);
    EXPECT_NEAR(t->PreferredHeight(), 70 + 6, 10);
}

// The last argument turns each name into a test name suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, RenderBackendTest,
                         ::testing::Values(Way{RenderBackend::Offscreen, WindowPainter::Auto, "Offscreen"},
                                           Way{RenderBackend::Window, WindowPainter::Sdl, "Window"},
                                           Way{RenderBackend::Window, WindowPainter::Raster, "RasterWindow"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A showcase of what the renderer draws, written to build/engine_demo.png for people to look at.
TEST_F(RenderTest, DemoShowcase) {
    Node* bg = canvas->Find("bg");
    bg->image()->color = Color::Hex("#2E4A62");
    Node* panel = Sprite(canvas, "Images/Test/frame", {0, 250}, {600, 500});
    panel->image()->type = Image::Type::Sliced;
    panel->image()->slice = {8, 8, 8, 8};
    // Returns the component so that the caller can restyle it before the first frame is drawn.
    auto text = [&](Node* parent, const char* s, Vec2 pos, int size, const char* font) {
        Node* n = parent->AddChild(s);
        n->anchoredPosition = pos;
        n->sizeDelta = {560, 80};
        Text* t = n->AddComponent<Text>();
        t->SetText(s);
        t->fontSize = size;
        t->font = font;
        t->color = Color::Hex("#203040");
        return t;
    };
    text(panel, "Quorvandell Market", {0, 180}, 48, "Fonts/english");
    text(panel, "안녕하세요, 용사님!", {0, 100}, 40, "Fonts/korean");
    Text* outlined = text(panel, "Gold 1.23M", {0, 20}, 44, "Fonts/english");
    outlined->color = Color::Hex("#FFD040");
    outlined->outlineColor = Color::Hex("#503000");
    outlined->outlineWidth = 3;
    Text* wrapped = text(panel, "A long line of text wraps inside its rectangle when it does not fit.",
                         {0, -100}, 30, "Fonts/english");
    // Narrower than the 560 the helper gives, so that the long line has to break.
    wrapped->node()->sizeDelta = {420, 120};
    wrapped->align = Text::Align::TopLeft;

    Node* dial = Sprite(canvas, "Images/Test/red", {-200, -250}, {200, 200});
    dial->image()->type = Image::Type::Filled;
    dial->image()->fillMethod = Image::FillMethod::Radial360;
    dial->image()->fillOrigin = 2;
    dial->image()->fillAmount = 0.7f;
    Node* window = canvas->AddChild("window");
    window->anchoredPosition = {150, -250};
    window->sizeDelta = {240, 200};
    window->AddComponent<Image>()->color = Color::Hex("#000000");
    window->AddComponent<Mask>();
    // The rows step up and to the right and turn 10 degrees further each time. The first spans x
    // -200 to 0 in a window that begins at -120, so the mask visibly cuts it.
    for (int i = 0; i < 5; ++i) {
        Node* row = Sprite(window, "Images/Test/frame",
                           {static_cast<float>(i * 60 - 100), static_cast<float>(i * 50 - 100)}, {200, 60});
        row->image()->type = Image::Type::Sliced;
        row->image()->slice = {8, 8, 8, 8};
        row->rotation = 10.0f * static_cast<float>(i);
    }
    Node* hero = canvas->AddChild("hero");
    hero->anchoredPosition = {0, -480};
    hero->localScale = {6, 6};
    hero->AddComponent<Animator>()->Load("Anim/TestHero");
    // Steps the animator a little, so the hero is shown in a pose from its clip.
    Frames(3);
    Shoot();
    // Starts from the executable's real location and goes up from its folder to the parent, so the
    // picture lands in the same place whatever the working directory is.
    std::filesystem::path demo =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "engine_demo.png";
    EXPECT_TRUE(engine().SaveScreenshot(demo));
    // Just the recoloured background is checked here; the rest of the picture is meant to be
    // judged by eye.
    EXPECT_TRUE(Near(At(5, 5), {0x2E, 0x4A, 0x62}));
}

// Subtrees off screen are skipped whole, but only when nothing in them reaches the screen.
TEST_F(RenderTest, OffScreenSubtreesAreSkippedUnlessADescendantReachesIn) {
    struct Case {
        const char* what;
        Vec2 parentPos;
        float parentRotation;
        float parentScale;
        Vec2 childPos;  ///< puts the red child's centre on the middle of the screen
        bool viaGrandchild;
    };
    // In each case the parent's position plus its turned and scaled child offset comes to zero,
    // the middle of the canvas. Scaled: -600 + 3 × 200 = 0. Mirrored: 1000 - 2 × 500 = 0. Turned
    // by 90 degrees, (1000, 0) becomes (0, 1000), which cancels -1000.
    const Case cases[] = {
        {"a child placed back on screen", {-1000, 0}, 0, 1, {1000, 0}, false},
        {"a scaled parent", {-600, 0}, 0, 3, {200, 0}, false},
        {"a mirrored parent", {1000, 0}, 0, -2, {500, 0}, false},
        {"a turned parent", {0, -1000}, 90, 1, {1000, 0}, false},
        {"a grandchild under an off-screen child", {-1000, 0}, 0, 1, {1000, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* parent = canvas->AddChild("parent");
        parent->anchoredPosition = c.parentPos;
        parent->rotation = c.parentRotation;
        parent->localScale = {c.parentScale, c.parentScale};
        parent->sizeDelta = {10, 10};
        parent->AddComponent<Image>()->color = Color::Hex("#0000FF");
        Node* holder = parent;
        if (c.viaGrandchild) holder = parent->AddChild("child");  // at the parent's pivot: off screen too
        Node* red = Sprite(holder, "Images/Test/red", c.childPos, {20, 20});
        red->rotation = 30;
        Shoot();
        EXPECT_TRUE(Near(At(360, 640), kRed));
        // The parent's own blue square is off screen here, so a skip decided from the parent alone
        // would lose the red child and raise this count.
        EXPECT_EQ(engine().renderer()->stats().culled, 0);
        // Moved away, the same subtree is skipped without visiting its nodes.
        red->anchoredPosition = {};
        Shoot();
        EXPECT_TRUE(Near(At(360, 640), kBg));
        // A skipped subtree counts once at its top, so the result is 1 even when there is a
        // grandchild.
        EXPECT_EQ(engine().renderer()->stats().culled, 1);
        parent->Destroy();
        // Removes the subtree at once; left in place, it would add to the next case's culling
        // count.
        engine().FlushDestroys();
    }
}

TEST_F(RenderTest, TextRunningOutOfAnOffScreenNodeIsDrawnAndMasksClipWhatSticksOut) {
    // A left-aligned line that starts off the left edge and runs onto the screen.
    Node* label = canvas->AddChild("label");
    // The label's box covers x -345 to -335, wholly off the left edge. Without wrapping, the forty
    // letters form one line that starts there and runs onto the screen, so the node's box alone
    // cannot decide whether to skip it.
    label->anchoredPosition = {-700, 0};
    label->sizeDelta = {10, 80};
    Text* t = label->AddComponent<Text>();
    t->wrap = false;
    t->align = Text::Align::Left;
    t->fontSize = 60;
    t->color = Color::White();
    t->SetText(std::string(40, 'W'));
    // A mask off screen clips its child, which would otherwise reach the middle of the screen.
    Node* window = canvas->AddChild("window");
    // The mask covers y -410 to -310, below the screen. Its child would be centred at 640 - 1000 +
    // 1400 = 1040, on the screen, if the mask did not clip it.
    window->anchoredPosition = {0, -1000};
    window->sizeDelta = {100, 100};
    window->AddComponent<Mask>();
    Sprite(window, "Images/Test/red", {0, 1400}, {100, 100});  // centre (360, 1040)
    for (int pass = 0; pass < 2; ++pass) {  // the second pass bounds the text by its built texture
        SCOPED_TRACE(pass);
        Shoot();
        int white = 0;
        for (int x = 0; x < 300; ++x)
            if (Near(At(static_cast<float>(x), 640), kWhite, 40)) ++white;
        EXPECT_GT(white, 20) << "the text is drawn";
        EXPECT_TRUE(Near(At(360, 1040), kBg)) << "the mask clips its child";
    }
    // The label is drawn and so does not count, although its own box is off screen.
    EXPECT_EQ(engine().renderer()->stats().culled, 1) << "the mask's subtree is skipped";
}

TEST_F(RenderTest, CullingNeverChangesThePicture) {
    // The demo's kind of scene plus subtrees in every position around the screen.
    for (int i = 0; i < 24; ++i) {
        float a = static_cast<float>(i) * 15.0f * kDegToRad;
        Node* group = canvas->AddChild("group");
        // Places the groups on an ellipse whose points all lie outside the screen's half size of
        // 360 × 640: i = 4 gives about (350, 779), just above the top. Whether a group's sprites
        // reach in then depends on its rotation.
        group->anchoredPosition = {std::cos(a) * 700, std::sin(a) * 900};
        group->rotation = static_cast<float>(i * 20);
        // Stretching x alone skews the turned sprites inside, which makes their bounds harder to
        // get right than plain rotation would.
        group->localScale = {1 + 0.1f * static_cast<float>(i % 4), 1};
        for (int k = 0; k < 4; ++k) {
            Node* n = Sprite(group, k % 2 ? "Images/Test/red" : "Images/Test/frame",
                             {static_cast<float>(k * 90 - 200), static_cast<float>(k * 40)}, {120, 60});
            n->rotation = static_cast<float>(k * 25);
        }
    }
    Shoot();
    SDL_Surface* culled = shot;
    // Hands the first picture over to the local pointer; otherwise the next Shoot would free it
    // before the comparison.
    shot = nullptr;
    engine().renderer()->cullSubtrees = false;
    Shoot();
    // The comparison below runs over whole rows in memory, so both pictures need the same row
    // length.
    ASSERT_EQ(culled->pitch, shot->pitch);
    // No tolerance here: culling may save work but must not alter a single byte.
    EXPECT_EQ(std::memcmp(culled->pixels, shot->pixels, static_cast<size_t>(shot->pitch) * 1280), 0);
    SDL_FreeSurface(culled);
}
