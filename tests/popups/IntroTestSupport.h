// Helpers of the intro tests: the intro scene built on its own, stepped frame by frame, tapped and
// advanced row by row as a player would.
#pragma once
#include <string>

#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "popups/intro/IntroMain.h"
#include "support/SceneFixture.h"

namespace qv::test {

class IntroScene : public SceneFixture {
protected:
    void BuildScene() override {
        intro = IntroMain::CreateScene();
        ASSERT_NE(intro, nullptr);
    }
    /// The row playing now (its index in the script), -1 before the first.
    int Row() const { return intro ? intro->nIdx - 1 : -1; }
    /// Runs frames until `done` holds, for at most `limit` seconds; the seconds it took.
    template <class F>
    float Until(F done, float limit) {
        float t = 0;
        while (!done() && t < limit) {
            Frame();
            t += step;
        }
        return t;
    }
    /// Runs until the row at index `row` plays.
    void UntilRow(int row, float limit = 30) {
        Until([&] { return Row() >= row; }, limit);
        ASSERT_EQ(Row(), row);
    }
    /// Runs until a tap would play the next row: the line has typed itself out.
    void UntilReady(float limit = 10) {
        Until([&] { return intro->ReadyForNext(); }, limit);
        ASSERT_TRUE(intro->ReadyForNext()) << "row " << Row();
    }
    /// A finger on the tap area, as the dump names it.
    void TapScreen() { Tap("UI/Canvas/Tap"); }
    /// Plays the story by taps up to the row at index `row`.
    void PlayTo(int row, float limit = 120) {
        float t = 0;
        while (Row() < row && t < limit) {
            if (intro->ReadyForNext()) {
                TapScreen();
                t += 2 * step;
            } else {
                Frame();
                t += step;
            }
        }
        ASSERT_EQ(Row(), row);
    }

    IntroMain* intro = nullptr;
};

}  // namespace qv::test
