// Dump paths name exactly one node (siblings of one name included); the shown texts and buttons of a subtree.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/scene/Button.h"
#include "platform/scene/Mask.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"

using namespace qv;

namespace {

// Builds small canvases in a live scene and compares the paths, texts and button lists reported
// for them. Path and Find are held to be inverses: a path taken from a live node must lead Find
// back to that very node, even among siblings of one name. Later tests narrow the view from live
// nodes to shown ones, and then to those a tap can reach. Buttons get a size because reach is
// judged by the area left in sight.
class DescribeTest : public test::EngineTest {
  protected:
    Node* AddButton(Node* parent, std::string name) {
        Node* n = parent->AddChild(std::move(name));
        n->AddComponent<Button>();
        n->SetSize({100, 40});
        return n;
    }
    Node* AddText(Node* parent, std::string name, std::string text) {
        Node* n = parent->AddChild(std::move(name));
        n->AddComponent<Text>()->SetText(std::move(text));
        return n;
    }
};

}  // namespace

TEST_F(DescribeTest, EveryPathFindsBackItsOwnNodeAmongNamesakes) {
    Node* canvas = MakeCanvas();
    Node* rowA = canvas->AddChild("Row");
    Node* rowB = canvas->AddChild("Row");
    Node* rowC = canvas->AddChild("Row");
    Node* other = canvas->AddChild("Other");
    Node* textB1 = rowB->AddChild("Text");
    Node* textB2 = rowB->AddChild("Text");
    Node* hashed = canvas->AddChild("Slot#7");  // a name that merely looks like an ordinal
    // "Slot#7" is the only child of that name, so Find has to match the whole name and not look
    // for a seventh "Slot".
    for (Node* n : {rowA, rowB, rowC, other, textB1, textB2, hashed})
        EXPECT_EQ(scene().Find(n->Path()), n) << n->Path();
    // The first namesake carries no ordinal and counting goes on from 2. It starts again under
    // each parent: textB2 is the second Text of the second Row, hence "Row#2/Text#2".
    EXPECT_EQ(rowA->Path(), "UI/Canvas/Row");
    EXPECT_EQ(rowC->Path(), "UI/Canvas/Row#3");
    EXPECT_EQ(textB2->Path(), "UI/Canvas/Row#2/Text#2");
    // An ordinal past the last namesake, or one that is no number, finds nothing; Find does not
    // fall back to the nearest Row.
    EXPECT_EQ(scene().Find("UI/Canvas/Row#4"), nullptr);
    EXPECT_EQ(scene().Find("UI/Canvas/Other#2"), nullptr);
    EXPECT_EQ(scene().Find("UI/Canvas/Row#x"), nullptr);
}

TEST_F(DescribeTest, ANamesakeBeingDestroyedDoesNotShiftTheLiveOnesPaths) {
    Node* canvas = MakeCanvas();
    Node* first = canvas->AddChild("PopupMsgBox");
    Node* second = canvas->AddChild("PopupMsgBox");
    Node* third = canvas->AddChild("PopupMsgBox");
    first->Destroy();  // closing: still in the tree until the end of the frame
    // The ordinal skips a node that is being destroyed, so the second box takes the bare path at
    // once. Its path therefore stays the same when the frame removes the first.
    EXPECT_EQ(second->Path(), "UI/Canvas/PopupMsgBox");
    EXPECT_EQ(third->Path(), "UI/Canvas/PopupMsgBox#2");
    EXPECT_EQ(scene().Find(second->Path()), second);
    EXPECT_EQ(scene().Find(third->Path()), third);
    EXPECT_EQ(PathOrNull(first), Json(nullptr));
    Frames(1);
    EXPECT_EQ(scene().Find("UI/Canvas/PopupMsgBox#2"), third) << "the same path after the frame";
}

TEST_F(DescribeTest, OnlyShownNodesAreOfferedToATap) {
    Node* canvas = MakeCanvas();
    Node* panel = canvas->AddChild("Panel");
    Node* ok = AddButton(panel, "Ok");
    Node* hiddenParent = panel->AddChild("Hidden");
    Node* inner = AddButton(hiddenParent, "Inner");
    // Only the parent is switched off. The inner button's own flag is untouched, so its absence
    // below shows that ancestors count.
    hiddenParent->SetActive(false);
    Json controls = Json::object();
    AddControl(controls, "ok", ok);
    AddControl(controls, "inner", inner);
    AddControl(controls, "none", nullptr);
    // A hidden or null node leaves its key out altogether; it is not listed with a null value.
    EXPECT_EQ(controls, Json({{"ok", "UI/Canvas/Panel/Ok"}}));
    EXPECT_EQ(ShownPathOrNull(inner), Json(nullptr));
    EXPECT_EQ(PathOrNull(inner), Json("UI/Canvas/Panel/Hidden/Inner")) << "hidden, yet a live node";
    EXPECT_EQ(PathOrNull(nullptr), Json(nullptr));
}

TEST_F(DescribeTest, TextsAndButtonsOfASubtreeInTreeOrder) {
    Node* popup = MakeCanvas()->AddChild("Popup");
    Node* window = popup->AddChild("Window");
    AddText(window, "Title", "Options");
    Node* yes = AddButton(window, "Btn");
    AddText(yes, "Text", "Yes");
    Node* no = AddButton(window, "Btn");
    AddText(no, "Text", "No");
    Node* off = AddButton(window, "Off");
    AddText(off, "Text", "hidden");
    off->SetActive(false);
    Node* muted = AddText(window, "Muted", "disabled text");
    // The node stays active and only its text component is off, while the text under "Off" is lost
    // through its inactive parent. ShownTexts must leave out both.
    muted->text()->SetEnabled(false);
    Node* disabled = AddButton(window, "Disabled");
    disabled->button()->SetEnabled(false);
    Node* nested = AddButton(window->AddChild("Group"), "Btn");

    EXPECT_EQ(ShownTexts(popup), Json::array({"Options", "Yes", "No"}));
    Json buttons = ShownButtons(popup);
    // Keys are numbered over the whole subtree, paths among siblings. The button in "Group" is
    // thus the third "Btn" by key, although its own path ends in a plain "Btn".
    EXPECT_EQ(buttons, Json({{"Btn", yes->Path()}, {"Btn#2", no->Path()}, {"Btn#3", nested->Path()}}));
    for (const auto& [name, path] : buttons.items()) {
        Node* n = scene().Find(path.get<std::string>());
        ASSERT_NE(n, nullptr) << name;
        EXPECT_TRUE(IsShown(n) && n->button()) << name;
    }
}

// What the dump lists as a button, a tap reaches: some of it must be in sight.
TEST_F(DescribeTest, AButtonListedIsOneATapReaches) {
    struct Case {
        const char* name;
        void (*change)(Node* window, Node* button);
        bool listed;
    };
    const Case cases[] = {
        {"in sight", [](Node*, Node*) {}, true},
        {"its window not yet popped in", [](Node* window, Node*) { window->localScale = {0, 0}; }, false},
        {"its window popping in", [](Node* window, Node*) { window->localScale = {0.05f, 0.05f}; }, true},
        {"off the screen", [](Node*, Node* button) { button->anchoredPosition = {5000, 0}; }, false},
        {"scrolled out of its list's viewport",
         [](Node* window, Node* button) {
             window->AddComponent<Mask>();
             window->SetSize({200, 200});
             // The button is 40 high, so 400 above the centre it spans 380 to 420, while the
             // viewport ends at 100.
             button->anchoredPosition = {0, 400};
         },
         false},
        {"half in the viewport",
         [](Node* window, Node* button) {
             window->AddComponent<Mask>();
             window->SetSize({200, 200});
             // At 110 the button spans 90 to 130, so a strip 10 high remains inside the viewport,
             // and that is enough to list it.
             button->anchoredPosition = {0, 110};
         },
         true},
    };
    Node* canvas = MakeCanvas();
    for (const Case& c : cases) {
        Node* popup = canvas->AddChild("Popup");
        Node* window = popup->AddChild("Window");
        Node* button = AddButton(window, "Btn");
        AddText(button, "Text", "Go");
        c.change(window, button);
        EXPECT_EQ(ShownButtons(popup).contains("Btn"), c.listed) << c.name;
        EXPECT_EQ(ShownButtonTexts(popup).contains("Btn"), c.listed) << c.name;
        Rect r;
        EXPECT_EQ(ReachableRect(button, r), c.listed) << c.name << ": what a tap sees";
        // All cases share one canvas. A finished popup left on would still show its button where
        // the next case puts its own.
        popup->SetActive(false);
    }
}
