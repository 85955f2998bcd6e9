// The intro scene: taps and the back key on talk lines, the portraits, the one scene end, rows the script
// gets wrong, and the whole story ending the same at 60 frames a second and at 0.25 s steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/SceneLoader.h"
#include "game/Title.h"
#include "platform/anim/Animator.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Image.h"
#include "popups/IntroTestSupport.h"
#include "popups/intro/Frog.h"
#include "popups/intro/Heroin.h"
#include "popups/intro/IntroMap.h"
#include "popups/intro/Rabbit.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"

using namespace qv;

namespace {

// The base fixture builds the intro afresh for each test; these helpers add what its nodes do not
// show, namely the log, the script's full texts and the sounds played.
class IntroSceneTest : public test::IntroScene {
protected:
    // Looks for the text anywhere inside a logged line, over all that logLines holds, so a test
    // with several cases must clear it between them or an earlier case could satisfy a later one.
    bool Logged(const std::string& part) const {
        return std::any_of(logLines.begin(), logLines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // The row's Description is a text key, looked up in the current language. The result lives in
    // one static string that the next call overwrites, so compare it at once. The row must lie
    // inside the script, as the index is not checked.
    const std::string& FullLine(int row) const {
        static std::string text;
        text = TextLocalization::GetLocalText(intro->introTake[static_cast<std::size_t>(row)].Description);
        return text;
    }
    int Clicks() const { return AudioManager::Instance()->sfxPlayCount(SFXState::Button); }
};

TEST_F(IntroSceneTest, EverythingTheIntroBindsIsInItsTemplatesAndTheHeroineWearsHerOwnSheet) {
    // Pointers of many types fit one table as const void*, and the name beside each one tells
    // which binding failed. Entries such as the heroine's animator are read through their owner,
    // which has to exist before the table can be built.
    const std::vector<std::pair<const char*, const void*>> bound = {
        {"stage", intro->rtfMyPanel}, {"info center", intro->objInfoCenter}, {"heroine", intro->CHeroin},
        {"frog", intro->CFrog}, {"rabbit", intro->CRabbit[0]}, {"second rabbit", intro->CRabbit[1]},
        {"scenery", intro->CIntroMap}, {"growl", intro->objGree}, {"growl picture", intro->rtfGree},
        {"black cover", intro->imgIntroCut}, {"heroine portrait", intro->rtfHeroin}, {"rabbit portrait", intro->rtfRabbit[0]},
        {"second rabbit portrait", intro->rtfRabbit[1]}, {"heroine face", intro->imgFace},
        {"rabbit face", intro->imgRabbitFace[0]}, {"second rabbit face", intro->imgRabbitFace[1]},
        {"portrait hat", intro->objUIHat}, {"name", intro->txtName}, {"line", intro->txtTalk},
        {"talk cover", intro->imgTalkCut}, {"next mark", intro->objTalkSkip}, {"near layer", intro->CIntroMap->rtfPanel},
        {"middle layer", intro->CIntroMap->rtfForest}, {"far layer", intro->CIntroMap->rtfMountine},
        {"heroine's animator", intro->CHeroin->ani}, {"rabbit's animator", intro->CRabbit[0]->ani},
        {"rabbit's hat", intro->CRabbit[0]->objHat}, {"frog's animator", intro->CFrog->node()->Find("frog_ani")->animator()}};
    for (const auto& [what, p] : bound) EXPECT_NE(p, nullptr) << what;
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    // Index 0 is the place out of sight and index 1 the place on show: the heroine slides right
    // from -545 to -250, the rabbit left from 490 to 240.
    EXPECT_EQ(intro->fHeroinPos, (std::array<float, 2>{-545, -250})) << "a phone's places";
    EXPECT_EQ(intro->fRabbitPos, (std::array<float, 2>{490, 240}));
    // Every slot shows a sprite of her sheet, and so do the poses she plays.
    const SpriteSheet* suit = Resources::GetSheet(Heroin::kSuit);
    ASSERT_NE(suit, nullptr);
    const std::vector<std::pair<const char*, const char*>> eyes = {
        {"Intro_Angry", "eyes_angry"}, {"Intro_Surprise", "eyes_surprised"}, {"Intro_Despair", "eyes_cry"},
        {"Intro_Talk_1", "eyes_happy"}, {"Intro_Embarrassed", "eyes_squint"}};
    Frame();  // her walk in takes its trigger
    for (const auto& [pose, look] : eyes) {
        intro->CHeroin->ani->Play(pose);
        Frame();
        EXPECT_GE(intro->CHeroin->bodyCostume.size(), 12u);
        // Children without an image or a sprite are skipped. For the rest the sheet is asked for
        // the sprite's own name and must hand back the same pointer, so a sprite of that name from
        // another sheet fails.
        for (const auto& part : intro->CHeroin->ani->node()->children()) {
            const Image* image = part->image();
            if (image && image->sprite) {
                EXPECT_EQ(suit->Frame(image->sprite->name), image->sprite) << pose << " " << part->name;
            }
        }
        // The sheet check alone would accept eyes left over from the pose before, so the exact
        // look is compared too: Intro_Despair must show eyes_cry.
        const Image* shown = intro->CHeroin->ani->Part("Eyes")->image();
        EXPECT_EQ(shown->sprite, suit->Frame(look)) << pose << ": her own eyes of the pose";
    }
}

TEST_F(IntroSceneTest, ATapWhileALineTypesShowsItAllAndTheNextTapPlaysTheNextRow) {
    // Both passes run in one scene. The tap pass starts on row 1 and its last tap moves on to row
    // 2, where the back key pass begins.
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "the back key" : "a tap");
        const int row = back ? 2 : 1;
        ASSERT_NO_FATAL_FAILURE(UntilRow(row));
        // Typing starts only after the portrait is in place, and twTalk can be null until then,
        // hence the null test before IsActive.
        Until([&] { return intro->twTalk && intro->twTalk->IsActive(); }, 1);
        ASSERT_TRUE(intro->twTalk && intro->twTalk->IsActive()) << "the line types";
        Step(0.1f);
        EXPECT_NE(intro->txtTalk->text(), FullLine(row)) << "only part of it so far";
        Json typing = Json::object();
        intro->Describe(typing);
        EXPECT_EQ(typing["scene"], "IntroScene");
        EXPECT_EQ(typing["intro"]["row"], row);
        EXPECT_EQ(typing["intro"]["type"], IntroMain::TalkLine);
        EXPECT_EQ(typing["intro"]["speaker"], intro->txtName->text());
        // The dump gives the text as far as it has been typed, the same part the player sees,
        // while ready stays false because a tap now would only complete the line.
        EXPECT_EQ(typing["intro"]["text"], intro->txtTalk->text());
        EXPECT_EQ(typing["intro"]["typing"], true);
        EXPECT_EQ(typing["intro"]["ready"], false);
        EXPECT_EQ(typing["intro"]["controls"]["tap"], "UI/Canvas/Tap");
        back ? Back() : TapScreen();
        EXPECT_EQ(intro->txtTalk->text(), FullLine(row)) << "the whole line at once";
        Json shown = Json::object();
        intro->Describe(shown);
        EXPECT_EQ(shown["intro"]["text"], FullLine(row));
        EXPECT_EQ(shown["intro"]["typing"], false);
        EXPECT_EQ(shown["intro"]["ready"], true);
        EXPECT_FALSE(intro->twTalk->IsActive());
        EXPECT_EQ(Row(), row) << "and no more";
        back ? Back() : TapScreen();
        EXPECT_EQ(Row(), row + 1);
    }
}

TEST_F(IntroSceneTest, ATapWhileAPortraitSlidesInDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(UntilRow(1));
    const float shown = intro->fHeroinPos[1];
    // She comes from the left, from -545 towards -250, so a smaller x means the slide is not over.
    EXPECT_LT(intro->rtfHeroin->anchoredPosition.x, shown) << "still on its way in";
    TapScreen();
    Back();
    // Neither press is kept for later: the row stands and no text has begun.
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(intro->txtTalk->text(), "");
    ASSERT_NO_FATAL_FAILURE(UntilReady());
    EXPECT_EQ(intro->txtTalk->text(), FullLine(1)) << "the line came as ever";
    EXPECT_FLOAT_EQ(intro->rtfHeroin->anchoredPosition.x, shown);
    EXPECT_EQ(Row(), 1);
}

TEST_F(IntroSceneTest, APortraitStaysInForTheSameSpeakerAndSlidesOutForAnother) {
    // Rows 3 and 4 are both the heroine's; row 5 is the rabbit's.
    ASSERT_NO_FATAL_FAILURE(PlayTo(3));
    ASSERT_NO_FATAL_FAILURE(UntilReady());
    const float shown = intro->fHeroinPos[1];
    TapScreen();
    // She leaves towards smaller x, so the smallest value seen reveals an exit even if she is back
    // when the line is ready. A trip out and in again would leave -545 here instead of -250.
    float lowest = shown;
    Until([&] {
        lowest = std::min(lowest, intro->rtfHeroin->anchoredPosition.x);
        return intro->ReadyForNext();
    }, 3);
    EXPECT_EQ(Row(), 4);
    EXPECT_FLOAT_EQ(lowest, shown) << "it never left";
    EXPECT_FLOAT_EQ(intro->rtfRabbit[0]->anchoredPosition.x, intro->fRabbitPos[0]);
    TapScreen();
    ASSERT_NO_FATAL_FAILURE(UntilReady());
    EXPECT_EQ(Row(), 5);
    // A change of speaker swaps the two places: the heroine is back at index 0 and the rabbit has
    // moved to index 1.
    EXPECT_FLOAT_EQ(intro->rtfHeroin->anchoredPosition.x, intro->fHeroinPos[0]) << "out of sight";
    EXPECT_FLOAT_EQ(intro->rtfRabbit[0]->anchoredPosition.x, intro->fRabbitPos[1]);
}

TEST_F(IntroSceneTest, TheSceneEndFadesAndLoadsTheMarketOnceHoweverOftenItIsAskedFor) {
    ASSERT_NO_FATAL_FAILURE(PlayTo(31));
    ASSERT_NO_FATAL_FAILURE(UntilReady());
    const int clicks = Clicks();
    // A finger and the back key in one frame, then more of both while it fades.
    Input& input = Engine::Get().input();
    Node* tap = Find("UI/Canvas/Tap");
    Rect r = tap->WorldRect();
    // Both presses reach the same frame. Either would play row 32, the scene end, and the second
    // must not start it again.
    input.InjectPointer(Input::Phase::Began, {r.x + r.w / 2, r.y + r.h / 2});
    input.InjectBack();
    Frame();
    EXPECT_EQ(Row(), 32);
    EXPECT_TRUE(intro->isClick);
    for (int i = 0; i < 3; ++i) {
        TapScreen();
        Back();
    }
    intro->SceneEnd();
    EXPECT_EQ(Clicks(), clicks + 1) << "one click sound, one fade";
    Until([] { return Title::Current() != nullptr; }, 2);
    ASSERT_NE(Title::Current(), nullptr);
    EXPECT_EQ(Title::Current()->sceneTime, Title::kRestartTime) << "the title over the intro shows the bar only";
    Until([] { return GameMain::Current() != nullptr; }, 5);
    ASSERT_NE(GameMain::Current(), nullptr) << "the market opens";
    EXPECT_EQ(IntroMain::Current(), nullptr);
    EXPECT_EQ(Title::Current(), nullptr);
    EXPECT_EQ(Clicks(), clicks + 1);
}

TEST_F(IntroSceneTest, RowsTheScriptGetsWrongAreLoggedAndTheStoryGoesOnToTheMarket) {
    auto talk = [](std::int32_t who) { return IntroData{0, 0, IntroMain::TalkLine, who, "Intro_Name_Heroine", "Intro_2", "Normal"}; };
    const IntroData end{0, 0, IntroMain::SceneEndRow, 0, "", "", ""};
    struct Case {
        const char* what;
        std::vector<IntroData> rows;  ///< after the scene start
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"an event nobody knows", {talk(2), {0, 0, IntroMain::Event, 0, "", "", "Dance"}, talk(3), end}, "no event \"Dance\""},
        {"a row of no known type", {talk(2), {0, 0, 9, 0, "", "", ""}, talk(3), end}, "type 9"},
        {"a line nobody speaks", {talk(7), talk(2), end}, "spoken by 7"},
        {"a script without its scene end", {talk(2), talk(3)}, "no scene end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logLines.clear();
        // The pass before ended in the market and cleared intro, so the scene has to be loaded
        // again; the first pass uses the one from the fixture.
        if (!intro) {
            SceneLoader::Switch(SceneLoader::kIntroScene);
            intro = IntroMain::Current();
            Frame();  // the market goes at the end of the frame
        }
        ASSERT_NE(intro, nullptr);
        // The scene start already plays; the rest of the script is the broken one.
        intro->introTake.resize(1);
        // Row 0 stays since it is already playing, and the broken rows follow it. The first case
        // thus becomes five rows: start, talk, unknown event, talk, end.
        intro->introTake.insert(intro->introTake.end(), c.rows.begin(), c.rows.end());
        float t = 0;
        while (!GameMain::Current() && t < 30) {
            // Current() is asked first because intro must not be used once its scene has gone. A
            // talk line waits for its tap; anything else just gets a frame.
            if (IntroMain::Current() && intro->ReadyForNext()) TapScreen();
            else Frame();
            t += step;
        }
        EXPECT_NE(GameMain::Current(), nullptr) << "the market opens after all";
        EXPECT_TRUE(Logged(c.logged)) << (logLines.empty() ? "nothing logged" : logLines.front());
        intro = nullptr;
    }
}

/// Where everything stands: the actors, the frog, the scenery, and what the player reads.
struct Look {
    int row;
    float heroine, rabbit, rabbit2, frog, panel, forest, mountain;
    std::string speaker, text;
    // Compares the floats exactly, without a tolerance, so both runs must come to rest on
    // identical values.
    bool operator==(const Look&) const = default;
};

// Lets the test framework print a readable position when two looks differ.
std::ostream& operator<<(std::ostream& o, const Look& l) {
    return o << "row " << l.row << ": heroine " << l.heroine << ", rabbits " << l.rabbit << " / " << l.rabbit2 << ", frog "
             << l.frog << ", scenery " << l.panel << " / " << l.forest << " / " << l.mountain << ", " << l.speaker << ": " << l.text;
}

TEST_F(IntroSceneTest, TheWholeStoryLooksAndEndsTheSameAtAnyFrameStep) {
    auto now = [this] {
        auto x = [](const Node* n) { return n ? n->anchoredPosition.x : 0.0f; };
        return Look{Row(), x(intro->CHeroin->myPanel), x(intro->CRabbit[0]->node()), x(intro->CRabbit[1]->node()),
                    x(intro->CFrog->node()), x(intro->CIntroMap->rtfPanel), x(intro->CIntroMap->rtfForest),
                    x(intro->CIntroMap->rtfMountine), intro->txtName->text(), intro->txtTalk->text()};
    };
    std::vector<Look> reference;
    // One second of story is 60 frames in the first pass and 4 in the second, so a single long
    // frame may cross the end of several short animations.
    for (float frameStep : {1.0f / 60.0f, 0.25f}) {
        SCOPED_TRACE(frameStep);
        if (!reference.empty()) {
            SceneLoader::Switch(SceneLoader::kIntroScene);
            intro = IntroMain::Current();
            Frame();
        }
        ASSERT_NE(intro, nullptr);
        step = frameStep;
        std::vector<int> rows{Row()};
        // Notes a change of row after every frame. If one frame ran past row 5, the list would go
        // from 4 to 6 and fail the comparison below.
        auto frame = [&] {
            Frame();
            if (Row() != rows.back()) rows.push_back(Row());
        };
        // Tap whenever a tap plays on, a press and a release as a finger does, watching every frame.
        std::vector<Look> looks;
        const Rect r = Find("UI/Canvas/Tap")->WorldRect();
        const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        // Stops at the scene end or after 200 s of story. The current scene is tested before
        // isClick is read, because that field belongs to a scene that may have gone.
        for (float t = 0; IntroMain::Current() && !intro->isClick && t < 200; t += step) {
            if (intro->ReadyForNext()) {
                // Taken before the press, when the row has settled; in the middle of a movement
                // the two steps would show different positions.
                looks.push_back(now());
                Engine::Get().input().InjectPointer(Input::Phase::Began, centre);
                frame();
                Engine::Get().input().InjectPointer(Input::Phase::Ended, centre);
            }
            frame();
        }
        ASSERT_TRUE(intro->isClick) << "the story reached its end, at row " << Row();
        std::vector<int> all(33);
        for (int i = 0; i < 33; ++i) all[static_cast<std::size_t>(i)] = i;
        EXPECT_EQ(rows, all) << "every row in order";
        EXPECT_EQ(looks.size(), 24u) << "one stop for each talk line";
        EXPECT_TRUE(intro->objInfoCenter->activeSelf());
        EXPECT_FALSE(intro->objUIHat->activeSelf()) << "the hat went with the second growl";
        EXPECT_FALSE(intro->CRabbit[0]->node()->activeSelf()) << "the second act has the second rabbit";
        EXPECT_EQ(intro->rtfMyPanel->anchoredPosition, (Vec2{0, 0})) << "the growls leave the stage where it was";
        EXPECT_LE(now().frog, Frog::kStopX);
        if (reference.empty()) {
            reference = looks;
        } else {
            ASSERT_EQ(looks.size(), reference.size());
            for (std::size_t i = 0; i < looks.size(); ++i) EXPECT_EQ(looks[i], reference[i]);
        }
        Until([] { return GameMain::Current() != nullptr; }, 8);
        EXPECT_NE(GameMain::Current(), nullptr) << "and the market opens";
    }
}

}  // namespace
