// Templates: members to components, nested templates with overrides, broken input, field binding.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"

using namespace qv;

namespace {
class TemplateTest : public test::EngineTest {};
}  // namespace

TEST_F(TemplateTest, NestedTemplatesTakeTheirOverrides) {
    Node* canvas = MakeCanvas("Popup");
    Node* d = Template::Instantiate("Prefab/Test/Dialog", canvas);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, "Dialog");
    EXPECT_EQ(d->tag, "Popup");
    EXPECT_EQ(d->size(), (Vec2{600, 400}));
    ASSERT_NE(d->image(), nullptr);
    EXPECT_EQ(d->image()->sprite, nullptr) << "a plain colour panel";
    EXPECT_NEAR(d->image()->color.r, 0x20 / 255.0f, 1e-4);

    Text* title = Bind<Text>(d, "Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Hello");
    EXPECT_EQ(title->key, "Title_Key");

    // The nested button keeps the template's look and takes this node's name, position and label.
    Node* ok = d->Find("OkButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->anchoredPosition, (Vec2{0, -120}));
    EXPECT_EQ(ok->size(), (Vec2{200, 80}));
    ASSERT_NE(ok->button(), nullptr);
    ASSERT_NE(ok->image(), nullptr);
    EXPECT_EQ(ok->image()->type, Image::Type::Sliced);
    EXPECT_NE(ok->image()->sprite, nullptr);
    ASSERT_EQ(ok->childCount(), 2) << "the label merged, the badge added";
    Text* label = Bind<Text>(ok, "Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Yes");
    EXPECT_EQ(label->fontSize, 30) << "kept from the template";
    EXPECT_EQ(label->color, Color::Hex("#FF0000"));
    EXPECT_EQ(ok->Find("Label")->size(), (Vec2{200, 80})) << "stretched over the button";
    EXPECT_NE(ok->Find("Badge"), nullptr);

    Node* no = d->Find("NoButton");
    ASSERT_NE(no, nullptr);
    EXPECT_FALSE(no->activeSelf());
    EXPECT_EQ(Bind<Text>(no, "Label")->text(), "OK");

    // A missing nested template leaves an empty node of that name, logged once.
    ASSERT_NE(d->Find("Ghost"), nullptr);
    EXPECT_EQ(d->Find("Ghost")->childCount(), 0);
    EXPECT_EQ(Logged("missing resource: Prefab/Test/Missing"), 1);
}

TEST_F(TemplateTest, BrokenTemplatesAreLoggedAndSafe) {
    Node* canvas = MakeCanvas();
    EXPECT_EQ(Template::Instantiate("Prefab/Test/Broken", canvas), nullptr);
    EXPECT_EQ(Logged("invalid JSON"), 1);
    EXPECT_EQ(Template::Instantiate("Prefab/Test/NotThere", canvas), nullptr);
    EXPECT_EQ(Template::Instantiate("Prefab/Test/NotThere", canvas), nullptr);
    EXPECT_EQ(Logged("missing resource: Prefab/Test/NotThere"), 1) << "once per path";
    Node* loop = Template::Instantiate("Prefab/Test/Loop", canvas);
    ASSERT_NE(loop, nullptr) << "a template that includes itself stops at a depth limit";
    EXPECT_GE(Logged("nested deeper"), 1);
    EXPECT_EQ(canvas->childCount(), 1);

    // Wrongly typed members are ignored with a message naming the member.
    auto j =
        nlohmann::ordered_json::parse(R"({ "name": "Odd", "pos": "left", "size": [10, 20], "image": 3 })");
    Node* odd = Template::FromJson(j, canvas);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->anchoredPosition, (Vec2{0, 0}));
    EXPECT_EQ(odd->sizeDelta, (Vec2{10, 20}));
    EXPECT_EQ(odd->image(), nullptr);
    EXPECT_EQ(Logged("\"pos\""), 1);
    EXPECT_EQ(Logged("\"image\""), 1);
}

TEST_F(TemplateTest, BindLogsMissingFields) {
    Node* canvas = MakeCanvas();
    Node* b = Template::Instantiate("Prefab/Test/Button", canvas);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Bind<Node>(b, "Label"), b->Find("Label"));
    EXPECT_EQ(Bind<Text>(b, "Icon"), nullptr);
    EXPECT_EQ(Logged("missing field Icon in Button"), 1);
    EXPECT_EQ(Bind<Button>(b, "Label"), nullptr) << "the label has no button";
    EXPECT_EQ(Logged("missing field Label in Button"), 1);
}

TEST_F(TemplateTest, MembersOfTheWrongKindNeverThrowOrOverflow) {
    struct Case {
        const char* name;
        const char* json;
        const char* logged;  ///< the member the message names
    };
    const Case cases[] = {
        {"a missing template under a name that is no string", R"({ "template": "Prefab/Test/Gone", "name": 7 })",
         "\"name\""},
        {"a font size past any int", R"({ "name": "Big", "text": { "text": "x", "size": 1e12 } })", "\"size\""},
        {"a fill origin past any int", R"({ "name": "Fill", "image": { "fillOrigin": -1e20 } })", "\"fillOrigin\""},
        {"a sort order past any int", R"({ "name": "Sort", "canvas": { "sortOrder": 3e9 } })", "\"sortOrder\""},
    };
    Node* canvas = MakeCanvas();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        Node* n = nullptr;
        EXPECT_NO_THROW(n = Template::FromJson(nlohmann::ordered_json::parse(c.json), canvas));
        if (!n) {
            ADD_FAILURE() << "no node";
            continue;
        }
        EXPECT_GE(Logged(c.logged), 1);
        if (Text* t = n->text()) EXPECT_EQ(t->fontSize, 32) << "the default kept";
        if (Image* i = n->image()) EXPECT_EQ(i->fillOrigin, 0);
        if (Canvas* k = n->canvas()) EXPECT_EQ(k->sortOrder, 0);
    }
}
