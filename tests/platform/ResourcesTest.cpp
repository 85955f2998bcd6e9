// Resources by path: files, sprite sizes without decoding, sheet frames, missing ones logged once.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"

using namespace qv;

namespace {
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
    EXPECT_FALSE(Resources::LoadText("Data/none").has_value());
    EXPECT_EQ(Logged("missing resource: Data/none"), 1);
}

TEST_F(ResourcesTest, SpritesHaveLayoutSizesAndSheetsNameTheirFrames) {
    Sprite* red = Resources::GetSprite("Images/Test/red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->size(), (Vec2{4, 4})) << "8 px baked at 2x";
    EXPECT_EQ(Resources::GetSprite("Images/Test/red"), red) << "cached";
    EXPECT_EQ(red->texture->surface, nullptr) << "headless: the pixels are never decoded";

    Sprite* head = Resources::GetSprite("Sprite/Test/Base#Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->x, 16);
    EXPECT_EQ(head->w, 16);
    EXPECT_EQ(head->texture, Resources::GetSheet("Sprite/Test/Base")->texture);
    EXPECT_EQ(Resources::GetSheet("Sprite/Test/Base")->frames.size(), 3u);
    EXPECT_EQ(Resources::GetSprite("Sprite/Test/Base#Tail"), nullptr);
    EXPECT_EQ(Logged("missing resource: Sprite/Test/Base#Tail"), 1);

    Node* n = MakeCanvas()->AddChild("n");
    Image* img = n->AddComponent<Image>();
    img->SetSprite("Sprite/Test/Base#Body");
    img->SetNativeSize();
    EXPECT_EQ(n->size(), (Vec2{8, 8}));
    img->SetSprite("Images/Test/gone");
    EXPECT_EQ(img->sprite, nullptr);
    EXPECT_EQ(img->spritePath(), "Images/Test/gone");
    EXPECT_EQ(Logged("missing resource: Images/Test/gone"), 1);
}
