// Resources by path: files, sprite sizes without decoding, sheet frames, missing ones logged once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "EngineTestSupport.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"

using namespace qv;

namespace {
// Looks up resources by path and checks what comes back: files under a root, sprites with layout
// sizes, named frames of a sheet, and an empty result with a log line when something is missing.
// The first tests read the sample resources, while the last writes its own folder of faulty sheets
// and points the root at it before looking anything up. No pixels are decoded, so sizes come from
// the PNG header and the JSON beside it.
class ResourcesTest : public test::EngineTest {};
}  // namespace

TEST_F(ResourcesTest, PathsMapToFilesUnderTheRoot) {
    EXPECT_EQ(Resources::FilePath("Data/sample", ".json"), Resources::Root() / "Data/sample.json");
    EXPECT_TRUE(Resources::Exists("Data/sample", ".json"));
    EXPECT_FALSE(Resources::Exists("Data/sample", ".png"));
    auto text = Resources::LoadText("Data/sample");
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("TABLE"), std::string::npos);
    EXPECT_FALSE(Resources::LoadText("Data/none").has_value());
    // The repeat is deliberate: a second miss on the same path must not log again.
    EXPECT_FALSE(Resources::LoadText("Data/none").has_value());
    EXPECT_EQ(Logged("missing resource: Data/none"), 1);
}

TEST_F(ResourcesTest, SpritesHaveLayoutSizesAndSheetsNameTheirFrames) {
    Sprite* red = Resources::GetSprite("Images/Test/red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->size(), (Vec2{4, 4})) << "8 px baked at 2x";
    EXPECT_EQ(Resources::GetSprite("Images/Test/red"), red) << "cached";
    EXPECT_EQ(red->texture->surface, nullptr) << "headless: the pixels are never decoded";

    // The part after # names a frame within the sheet. Frames share the sheet's texture and differ
    // in their rectangle.
    Sprite* head = Resources::GetSprite("Sprite/Test/Base#Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->x, 16);
    EXPECT_EQ(head->w, 16);
    EXPECT_EQ(head->texture, Resources::GetSheet("Sprite/Test/Base")->texture);
    EXPECT_EQ(Resources::GetSheet("Sprite/Test/Base")->frames.size(), 3u);
    // The sheet exists but the frame does not. The result is null, and the log names the full path
    // including the frame.
    EXPECT_EQ(Resources::GetSprite("Sprite/Test/Base#Tail"), nullptr);
    EXPECT_EQ(Logged("missing resource: Sprite/Test/Base#Tail"), 1);

    Node* n = MakeCanvas()->AddChild("n");
    Image* img = n->AddComponent<Image>();
    img->SetSprite("Sprite/Test/Base#Body");
    // Takes the node's size from the sprite, in layout units rather than picture pixels.
    img->SetNativeSize();
    EXPECT_EQ(n->size(), (Vec2{8, 8}));
    img->SetSprite("Images/Test/gone");
    // A failed lookup drops the previous sprite but keeps the requested path.
    EXPECT_EQ(img->sprite, nullptr);
    EXPECT_EQ(img->spritePath(), "Images/Test/gone");
    EXPECT_EQ(Logged("missing resource: Images/Test/gone"), 1);
}

namespace {
struct BrokenSheetCase {
    const char* name;
    const char* file;  ///< written beside an 8 × 8 PNG
    const char* json;
    const char* sprite;
    Vec2 size;  ///< what the sprite must still measure
};

void WritePng8x8(const std::filesystem::path& file) {
    // The header is all a headless run reads.
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0,    0,   0,   8,   0,    0,    0,    8,    8, 6, 0, 0,  0};
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
}
}  // namespace

TEST_F(ResourcesTest, BrokenSheetsAndSideFilesAreLoggedAndUseDefaults) {
    // Sizes follow from the default scale of 2. A rectangle that cannot be read falls back to the
    // whole 8 px picture, giving 4. In the case that runs past the picture, 8 - 4 = 4 px are left
    // from x = 4, giving 2.
    const BrokenSheetCase cases[] = {
        {"sheet scale is text", "Sprite/A.json", R"({"scale": "2", "frames": [{"name": "f", "rect": [0, 0, 8, 8]}]})",
         "Sprite/A#f", {4, 4}},
        {"sheet rect holds text", "Sprite/B.json", R"({"frames": [{"name": "f", "rect": ["0", 0, 8, 8]}]})",
         "Sprite/B#f", {4, 4}},
        {"sheet pivot and border hold text", "Sprite/C.json",
         R"({"frames": [{"name": "f", "rect": [0, 0, 4, 4], "pivot": ["x", 0], "border": [1, null, 1, 1]}]})",
         "Sprite/C#f", {2, 2}},
        {"sheet rect runs past the picture", "Sprite/G.json", R"({"frames": [{"name": "f", "rect": [4, 4, 1e30, 8]}]})",
         "Sprite/G#f", {2, 2}},
        {"side file scale is zero", "Images/D.sprite.json", R"({"scale": 0})", "Images/D", {4, 4}},
        {"side file scale is text", "Images/E.sprite.json", R"({"scale": "big"})", "Images/E", {4, 4}},
        {"side file border holds text", "Images/F.sprite.json", R"({"border": [1, "2", 3, 4], "pivot": [0, true]})",
         "Images/F", {4, 4}},
    };
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("qv-res-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    for (const auto& c : cases) {
        std::filesystem::path meta = root / c.file;
        std::string stem = meta.filename().string();
        // Cuts at the first dot, so "D.sprite.json" gives "D" and the picture becomes D.png,
        // beside its side file.
        stem = stem.substr(0, stem.find('.'));
        WritePng8x8(meta.parent_path() / (stem + ".png"));
        std::ofstream(meta) << c.json;
    }
    // The files are complete before the root changes, so no lookup can meet a half-written folder.
    Resources::SetRoot(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = nullptr;
        EXPECT_NO_THROW(s = Resources::GetSprite(c.sprite));
        if (!s) {
            ADD_FAILURE() << "no sprite";
            // Moves on to the next case, so one missing sprite does not hide the results of the
            // others.
            continue;
        }
        EXPECT_EQ(s->size(), c.size);
        // Checks each border value, since one unreadable entry must not leave a negative or
        // non-finite number behind.
        for (float b : s->border) EXPECT_TRUE(std::isfinite(b) && b >= 0);
        EXPECT_TRUE(std::isfinite(s->pivot.x) && std::isfinite(s->pivot.y));
    }
    EXPECT_GE(Logged("ignored"), 6);
    std::filesystem::remove_all(root);
}
