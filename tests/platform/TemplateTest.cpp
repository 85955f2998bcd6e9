// Templates: members to components, nested templates with overrides, broken input, field binding,
// copies built alike and read afresh once the resource cache is cleared.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EngineTestSupport.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"

using namespace qv;

namespace {
// Builds node trees from JSON templates and checks both the nodes that come out and the messages
// logged on the way. Tests on this fixture read the shared templates under Prefab/Test or parse
// JSON in place, while TemplateFilesTest points Resources at a temporary directory whose files a
// test writes itself. Templates are cached by Resources, so a rewritten file shows up only after
// ClearCache. Dump flattens a subtree to text, which lets whole copies be compared as strings.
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
    // The override's Label is matched by name with the template's own child. Were it appended
    // instead, there would be three children, two of them called Label.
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
    // The one child is the Loop node: the broken template and the two tries at the absent one left
    // nothing on the canvas.
    EXPECT_EQ(canvas->childCount(), 1);

    // Wrongly typed members are ignored with a message naming the member.
    auto j =
        nlohmann::ordered_json::parse(R"({ "name": "Odd", "pos": "left", "size": [10, 20], "image": 3 })");
    // A bad member costs only itself. "size" comes after the bad "pos" and is still applied, and
    // the bad "image" gives no Image at all rather than a default one.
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
    // Here the node exists but lacks the component. Bind answers as it does for Icon, with null
    // and a message naming the field, so a caller needs one null check for both.
    EXPECT_EQ(Bind<Button>(b, "Label"), nullptr) << "the label has no button";
    EXPECT_EQ(Logged("missing field Label in Button"), 1);
}

TEST_F(TemplateTest, MembersOfTheWrongKindNeverThrowOrOverflow) {
    // One row of broken input. The numbers lie outside int's range, where a plain cast from
    // floating point is undefined in C++, so the range has to be tested before converting. 3e9,
    // for one, is above 2147483647.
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
        // Emptied for each row, so that a message from an earlier row can't satisfy this row's
        // check.
        logs.clear();
        Node* n = nullptr;
        EXPECT_NO_THROW(n = Template::FromJson(nlohmann::ordered_json::parse(c.json), canvas));
        // After a throw n is still null. The row is marked as failed and the loop goes on, where
        // an ASSERT would leave the remaining rows untried.
        if (!n) {
            ADD_FAILURE() << "no node";
            continue;
        }
        EXPECT_GE(Logged(c.logged), 1);
        // A row sets up at most one of these components, so the checks are guarded by which one
        // the node has. A rejected number must leave the default in place, not a clamped value.
        if (Text* t = n->text()) { EXPECT_EQ(t->fontSize, 32) << "the default kept"; }
        if (Image* i = n->image()) { EXPECT_EQ(i->fillOrigin, 0); }
        if (Canvas* k = n->canvas()) { EXPECT_EQ(k->sortOrder, 0); }
    }
}

namespace {
// Everything a template sets on a subtree, one line a node, to compare copies.
void Dump(const Node* n, std::ostringstream& out, int level = 0) {
    // The indent is the depth, so the same nodes nested differently give different text. The
    // component count at the end also catches a component that has no section of its own below.
    out << std::string(static_cast<size_t>(level), ' ') << n->name << '|' << n->tag << '|' << n->activeSelf()
        << '|' << n->anchorMin.x << ',' << n->anchorMin.y << ',' << n->anchorMax.x << ',' << n->anchorMax.y
        << '|' << n->pivot.x << ',' << n->pivot.y << '|' << n->anchoredPosition.x << ','
        << n->anchoredPosition.y << '|' << n->sizeDelta.x << ',' << n->sizeDelta.y << '|' << n->localScale.x
        << '|' << n->rotation << '|' << n->color.r << ',' << n->color.a << '|' << n->components().size();
    // The sprite is written as its address beside its path, so two dumps agree only if both copies
    // share one loaded sprite. Compare dumps taken within one run, without clearing the cache in
    // between.
    if (const Image* i = n->image())
        out << "|img " << i->sprite << ' ' << i->spritePath() << ' ' << static_cast<int>(i->type) << ' '
            << i->color.r << ' ' << i->slice[0] << ' ' << i->raycastTarget;
    if (const Text* t = n->text())
        out << "|txt " << t->text() << ' ' << t->key << ' ' << t->font << ' ' << t->fontSize << ' '
            << static_cast<int>(t->align) << ' ' << t->color.r << ' ' << t->outlineWidth;
    if (n->button()) out << "|btn " << n->button()->interactable;
    out << '\n';
    // Children are written in their stored order, so a changed sibling order counts as a
    // difference.
    for (const auto& ch : n->children()) Dump(ch.get(), out, level + 1);
}
// A null node gives an empty string. A failed Instantiate then shows up as a mismatch with the
// expected text instead of a crash.
std::string Dump(const Node* n) {
    std::ostringstream out;
    if (n) Dump(n, out);
    return out.str();
}

// A resource root of its own, whose templates a test may rewrite.
class TemplateFilesTest : public TemplateTest {
  protected:
    void SetUp() override {
        TemplateTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's files.
        root = std::filesystem::temp_directory_path() / ("qv_templates_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Prefab");
        std::filesystem::create_directories(root / "Images");
        std::filesystem::copy_file(QV_TEST_FIXTURES "/resources/Images/Test/frame.png",
                                   root / "Images/frame.png",
                                   std::filesystem::copy_options::overwrite_existing);
        // The root is switched once the directories and the sprite are in place. Templates name
        // that sprite "Images/frame", without the extension.
        Resources::SetRoot(root);
    }
    // The base is taken down before the files are deleted. The error_code form of remove_all
    // reports a failure without throwing, so a leftover directory doesn't fail the test.
    void TearDown() override {
        TemplateTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // The path is relative to the root and has no extension. The temporary stream closes at the
    // end of the statement, so the text is on disk before the next Instantiate. Only Prefab and
    // Images exist, and ofstream creates no directories.
    void Write(const std::string& path, const std::string& json) {
        std::ofstream(root / (path + ".json")) << json;
    }
    std::filesystem::path root;
};
}  // namespace

// Copies are replayed from what the first one read: each must come out whole, overrides and all.
TEST_F(TemplateTest, EveryCopyIsBuiltAlikeHoweverItIsAskedFor) {
    Node* canvas = MakeCanvas();
    Node* first = Template::Instantiate("Prefab/Test/Dialog", canvas);
    ASSERT_NE(first, nullptr);
    const std::string expected = Dump(first);
    // Makes sure the reference holds the overridden label, since equal dumps would prove little if
    // the first copy had already lost it.
    EXPECT_NE(expected.find("txt Yes"), std::string::npos) << expected;
    // Changes the first copy after its dump was taken. Later copies must still match the old text,
    // so nothing done to a live node may reach what they are built from.
    Bind<Text>(first, "OkButton/Label")->SetText("changed");
    first->Find("Title")->anchoredPosition = {1, 2};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Dump(Template::Instantiate("Prefab/Test/Dialog", canvas)), expected);
    const nlohmann::ordered_json* doc = Resources::GetTemplate("Prefab/Test/Dialog");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Dump(Template::FromJson(*doc, canvas)), expected) << "the effects build from the document";
    // Five builds by now, one first, three repeats and one from the document, and still a single
    // message.
    EXPECT_EQ(Logged("missing resource: Prefab/Test/Missing"), 1);
}

TEST_F(TemplateTest, ADocumentMadeByCodeIsReadAfreshEachTime) {
    Node* canvas = MakeCanvas();
    // The double braces matter: a list of key and value pairs becomes a JSON object, whereas
    // {"text", "one"} alone would become an array.
    nlohmann::ordered_json j = {{"name", "Row"}, {"text", {{"text", "one"}}}};
    EXPECT_EQ(Template::FromJson(j, canvas)->text()->text(), "one");
    // The same object is edited in place, so its address stays the same. Anything remembered by
    // address alone would bring back "one".
    j["text"]["text"] = "two";
    j["size"] = {30, 40};
    Node* again = Template::FromJson(j, canvas);
    EXPECT_EQ(again->text()->text(), "two");
    EXPECT_EQ(again->sizeDelta, (Vec2{30, 40}));
}

TEST_F(TemplateFilesTest, BadMembersAreLoggedOnceAndEveryCopyFallsBack) {
    Write("Prefab/Card",
          R"({ "name": "Card", "pos": "left", "text": { "text": "x", "align": "sideways" },
               "children": [ { "name": "Icon",
                               "image": { "sprite": "Images/frame", "type": "tiled" } }, 5 ] })");
    Node* canvas = MakeCanvas();
    for (int k = 0; k < 3; ++k) {
        Node* card = Template::Instantiate("Prefab/Card", canvas);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->anchoredPosition, (Vec2{0, 0}));
        EXPECT_EQ(card->text()->align, Text::Align::Center);
        ASSERT_EQ(card->childCount(), 1) << "the child that is no object is skipped";
        EXPECT_EQ(card->GetChild(0)->image()->type, Image::Type::Simple);
        EXPECT_NE(card->GetChild(0)->image()->sprite, nullptr);
    }
    // Three copies were built, yet each fault is reported once. Members inside a component are
    // named with a dotted path, as in "text.align".
    for (const char* member : {"\"pos\"", "\"text.align\"", "\"image.type\"", "not a JSON object"})
        EXPECT_EQ(Logged(member), 1) << member;
}

// A new resource root (or a cleared cache) brings the templates as they are now, with their sprites,
// however often it happens (a document parsed anew may sit where the old one did).
TEST_F(TemplateFilesTest, AClearedCacheBringsTheTemplatesAsTheyAreNow) {
    // The raw strings are split in the middle of the text value and the label goes in unescaped,
    // so it must hold no quote or backslash.
    auto card = [](const std::string& label) {
        return R"({ "name": "Card", "text": { "text": ")" + label +
               R"(" }, "children": [ { "name": "Icon", "image": { "sprite": "Images/frame" } } ] })";
    };
    // Shelf is written once and only the Card it nests changes, so the test also covers what is
    // kept for a nested template.
    Write("Prefab/Shelf", R"({ "name": "Shelf", "children": [ { "template": "Prefab/Card" } ] })");
    Write("Prefab/Card", card("first"));
    Node* canvas = MakeCanvas();
    ASSERT_NE(Bind<Text>(Template::Instantiate("Prefab/Shelf", canvas), "Card"), nullptr);
    Write("Prefab/Card", card("second"));
    EXPECT_EQ(Bind<Text>(Template::Instantiate("Prefab/Shelf", canvas), "Card")->text(), "first")
        << "read once while the cache keeps it";
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const std::string label = "round " + std::to_string(round);
        Write("Prefab/Card", card(label));
        Resources::ClearCache();
        Node* fresh = Template::Instantiate("Prefab/Shelf", canvas);
        Text* text = Bind<Text>(fresh, "Card");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), label) << "the nested template too";
        Image* icon = Bind<Image>(fresh, "Card/Icon");
        ASSERT_NE(icon, nullptr);
        // The sprite is fetched again after the clear, so an icon still holding the pointer from
        // before would differ from it.
        EXPECT_EQ(icon->sprite, Resources::GetSprite("Images/frame")) << "the sprite of the new cache";
    }
}
