// The market's automation dump: every member of the contract with its type, the popups' texts and
// buttons, and paths that lead a tap to the very node they name.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/UserInfo.h"
#include "platform/Json.h"
#include "platform/scene/Button.h"
#include "platform/scene/Describe.h"
#include "platform/scene/PointerHandler.h"
#include "platform/scene/Text.h"
#include "popups/PopupManager.h"
#include "popups/PopupOption.h"
#include "support/SceneFixture.h"

using namespace qv;

namespace {

// Reads the market's JSON dump as an automation client would and holds it against the live scene.
// Paths from the dump are resolved to nodes and hit-tested, and some are tapped, after which a
// fresh dump shows the result. A dump is a snapshot: it has to be taken again after any step or
// tap.
class DumpSceneTest : public test::SceneFixture {
  protected:
    Json Dump() const {
        Json out = Json::object();
        game->Describe(out);
        return out;
    }
    /// Every path in a name → path object leads to a shown node that a press at its centre reaches
    /// first, as a finger's would (nothing on top of it, its own raycast on).
    void ExpectTappable(const Json& named, const std::string& what) {
        ASSERT_TRUE(named.is_object()) << what;
        for (const auto& [name, path] : named.items()) {
            ASSERT_TRUE(path.is_string()) << what << "." << name;
            Node* n = Find(path.get<std::string>());
            // Must stop here on a missing node, since the lines below use it.
            ASSERT_NE(n, nullptr) << what << "." << name << ": " << path;
            EXPECT_TRUE(IsShown(n)) << what << "." << name;
            Rect r = n->WorldRect();
            // The topmost hit may be a child such as a label on the button, so the hit is first
            // traced up to the node that takes the press. A rect at x 100 with width 40 is pressed
            // at x 120.
            EXPECT_EQ(PressTarget(Engine::Get().input().RaycastTop({r.x + r.w / 2, r.y + r.h / 2})), n)
                << what << "." << name << " is not what a press at its centre reaches";
        }
    }
    /// The node a press lands on: the nearest ancestor-or-self of the hit that takes presses.
    static Node* PressTarget(Node* hit) {
        // A disabled button or handler does not end the climb; an enabled ancestor can still take
        // the press. Null means that nothing takes it, which the caller sees as a mismatch.
        for (; hit; hit = hit->parent())
            if ((hit->button() && hit->button()->enabled()) ||
                (hit->pointerHandler() && hit->pointerHandler()->enabled()))
                return hit;
        return nullptr;
    }
};

// One row of the contract: the member's name, the test for its type, and that type in words for
// the failure message.
struct Member {
    const char* name;
    std::function<bool(const Json&)> typeOk;
    const char* type;
};

bool IsText(const Json& j) { return j.is_string(); }
// Whole and not negative: 3 passes, -1 and 2.5 do not. The type is tested first, so the conversion
// runs on integers alone.
bool IsCount(const Json& j) { return j.is_number_integer() && j.get<long long>() >= 0; }
bool IsNumber(const Json& j) { return j.is_number(); }
bool IsBool(const Json& j) { return j.is_boolean(); }
bool IsList(const Json& j) { return j.is_array(); }
// Null is allowed besides a page number.
bool IsPage(const Json& j) { return j.is_null() || IsCount(j); }
bool IsNamedPaths(const Json& j) { return j.is_object(); }

}  // namespace

TEST_F(DumpSceneTest, MarketWithTheOptionsOpenHasEveryMemberOfTheContract) {
    Step(0.5f);
    // The screen's own controls, before a popup's dim covers them.
    ExpectTappable(Dump()["controls"], "controls");
    // With no popup open, Back brings up the options, which the checks below expect as the one
    // popup.
    Back();
    Step(0.6f);
    // One snapshot serves the checks up to the tap on Close. No time may be stepped in between, or
    // the frame count and the labels compared below could differ from it.
    const Json dump = Dump();

    const Member members[] = {
        {"scene", IsText, "text"},       {"frame", IsCount, "count"},      {"time", IsNumber, "number"},
        {"clock", IsText, "text"},       {"gold", IsText, "decimal text"}, {"goldLabel", IsText, "text"},
        {"gems", IsCount, "count"},      {"gemLabel", IsText, "text"},     {"tutorial", IsBool, "bool"},
        {"land", IsCount, "count"},      {"honor", IsCount, "count"},      {"fame", IsCount, "count"},
        {"popups", IsList, "list"},      {"page", IsPage, "page or null"}, {"pages", IsCount, "count"},
        {"controls", IsNamedPaths, "name → path"}, {"kiosks", IsList, "list"}, {"heroes", IsList, "list"},
        {"cards", IsList, "list"},
    };
    for (const Member& m : members) {
        // Has to stop the test: indexing a const JSON object with a missing key is undefined
        // behaviour.
        ASSERT_TRUE(dump.contains(m.name)) << m.name;
        EXPECT_TRUE(m.typeOk(dump[m.name])) << m.name << " should be a " << m.type << ": " << dump[m.name];
    }

    EXPECT_EQ(dump["scene"], "MainScene");
    EXPECT_EQ(dump["frame"], Engine::Get().frameCount());
    EXPECT_EQ(dump["gold"], "10000");
    EXPECT_EQ(dump["goldLabel"], game->txtGold->text());
    EXPECT_EQ(dump["gemLabel"], game->txtGem->text());

    ASSERT_EQ(dump["popups"].size(), 1u);
    const Json& options = dump["popups"][0];
    EXPECT_EQ(options["name"], "PopupOption");
    // The newest popup is at the back of the manager's list, and its dumped path must lead to that
    // very node.
    EXPECT_EQ(Find(options["path"].get<std::string>()), PopupManager::Instance->CStoragePopup.back()->node());
    EXPECT_EQ(options["texts"], Json::array({"Options", "Music", "Sound", "Language", "English", "Log in", PopupOption::VersionText()}));
    const std::string window = "Popup/Canvas/PopupOption/Window/";
    // Compared as a whole object, so an extra or missing button fails too. A button without a
    // caption is still listed in buttonTexts, with an empty text.
    Json buttons = Json::object();
    for (const char* name : {"BGM", "SFX", "LangPrev", "LangNext", "Login", "Close"}) buttons[name] = window + name;
    EXPECT_EQ(options["buttons"], buttons);
    EXPECT_EQ(options["buttonTexts"],
              Json({{"BGM", "Music"}, {"SFX", "Sound"}, {"LangPrev", ""}, {"LangNext", ""}, {"Login", "Log in"}, {"Close", ""}}));
    EXPECT_EQ(dump["account"], Json({{"loggedIn", false}, {"profileName", ""}, {"busy", false}}));
    ExpectTappable(options["buttons"], "popups[0].buttons");

    ASSERT_EQ(dump["kiosks"].size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const Json& kiosk = dump["kiosks"][static_cast<std::size_t>(i)];
        // Ids count from 1 while the list counts from 0.
        EXPECT_EQ(kiosk["id"], i + 1);
        EXPECT_TRUE(kiosk["open"].is_boolean() && kiosk["shown"].is_boolean()) << kiosk;
    }

    // The listed close button is what a finger would press.
    Tap(options["buttons"]["Close"].get<std::string>());
    Step(0.6f);
    EXPECT_EQ(Dump()["popups"], Json::array());
}

// The amount has 39 digits, while a 64-bit integer ends at 20 and a double keeps about 17. Gold
// therefore has to be dumped as text.
TEST_F(DumpSceneTest, GoldBeyondAnyMachineNumberIsWrittenDigitForDigit) {
    const std::string digits = "123456789012345678901234567890123456789";
    UserInfo::Instance()->ulGold(bigint::ParseOrZero(digits));
    EXPECT_EQ(Dump()["gold"], digits);
}

// Both boxes carry the same name, so a path built from names alone could not tell them apart.
TEST_F(DumpSceneTest, TwoMessageBoxesAtOnceEachGetTheirOwnPaths) {
    PopupManager* popups = PopupManager::Instance;
    ASSERT_NE(popups, nullptr);
    popups->OpenMessageBox("first", MsgBoxType::OK);
    popups->OpenMessageBox("second", MsgBoxType::YesNo);
    Step(0.5f);
    const Json list = Dump()["popups"];
    ASSERT_EQ(list.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Json& box = list[i];
        EXPECT_EQ(box["name"], "PopupMsgBox");
        Node* root = Find(box["path"].get<std::string>());
        // The dump keeps the manager's order, so entry 1 is the box opened last, the one in front.
        EXPECT_EQ(root, popups->CStoragePopup[i]->node()) << "front-most last";
        for (const auto& [name, path] : box["buttons"].items())
            EXPECT_TRUE(Find(path.get<std::string>())->IsDescendantOf(root)) << name << " belongs to box " << i;
    }
    EXPECT_EQ(list[0]["texts"], Json::array({"first"}));
    EXPECT_EQ(list[1]["texts"], Json::array({"second"}));
    // Which buttons are listed depends on the kind of box: Ok for the first, Yes and No for the
    // second.
    EXPECT_TRUE(list[0]["buttons"].contains("Ok"));
    EXPECT_TRUE(list[1]["buttons"].contains("Yes") && list[1]["buttons"].contains("No"));
    EXPECT_FALSE(list[1]["buttons"].contains("Ok")) << "the hidden OK row of a yes/no box";
    EXPECT_NE(list[0]["path"], list[1]["path"]);
    // Only the front box can be reached: its dim covers the one behind.
    ExpectTappable(list[1]["buttons"], "popups[1].buttons");

    // The front box's No, by its own path, closes that box and leaves the other.
    Tap(list[1]["buttons"]["No"].get<std::string>());
    // Gives the box time to close before the next dump.
    Step(0.6f);
    const Json after = Dump()["popups"];
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["texts"], Json::array({"first"}));
    // The path of the remaining box must not change when its neighbour goes, so a client can keep
    // using it. Its buttons, covered until now, must be reachable as well.
    EXPECT_EQ(after[0]["path"], list[0]["path"]);
    ExpectTappable(after[0]["buttons"], "popups[0].buttons");
}
