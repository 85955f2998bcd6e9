// Routines: waits in scaled and real time, next frame, conditions, nesting, and ending with their behaviour.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Node.h"
#include "platform/time/Routine.h"

using namespace qv;

namespace {

struct Timer : Behaviour {
    std::vector<std::string> log;
    bool flag = false;

    Routine Sleep(float s, std::string tag) {
        co_await Wait(s);
        log.push_back(tag + "@" + std::to_string(Engine::Get().frameCount()));
    }
    Routine Script() {
        log.push_back("start@" + std::to_string(Engine::Get().frameCount()));
        co_await NextFrame();
        log.push_back("next@" + std::to_string(Engine::Get().frameCount()));
        co_await Sleep(0.5f, "child");  // a routine waits for another
        co_await WaitUntil([this] { return flag; });
        log.push_back("flag@" + std::to_string(Engine::Get().frameCount()));
        co_await WaitRealtime(0.1f);
        log.push_back("real@" + std::to_string(Engine::Get().frameCount()));
    }
    Routine Forever(int* ticks) {
        for (;;) {
            ++*ticks;
            co_await NextFrame();
        }
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

class RoutineTest : public test::EngineTest {
  protected:
    Timer* timer = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        timer = MakeCanvas()->AddChild("timer")->AddComponent<Timer>();
    }
};

}  // namespace

TEST_F(RoutineTest, WaitsResumeInTheRightFrames) {
    Frames(1);  // frame 1
    timer->StartRoutine(timer->Script());
    EXPECT_EQ(timer->log, (std::vector<std::string>{"start@1"})) << "runs at once up to its first wait";
    Frames(1);
    EXPECT_EQ(timer->log.back(), "next@2");
    Frames(29);  // 0.5 s of 1/60 frames after frame 2 is frame 32
    EXPECT_EQ(timer->log.back(), "next@2");
    Frames(1);
    EXPECT_EQ(timer->log.back(), "child@32");
    Frames(5);
    EXPECT_EQ(timer->log.back(), "child@32");
    timer->flag = true;
    Frames(1);
    EXPECT_EQ(timer->log.back(), "flag@38");
    engine().timeScale = 0;  // real time goes on
    Frames(6);
    EXPECT_EQ(timer->log.back(), "real@44");
    EXPECT_EQ(engine().routines().count(), 0u);
}

TEST_F(RoutineTest, ScaledWaitsHoldAtTimeScaleZero) {
    engine().timeScale = 0;
    auto h = timer->StartRoutine(timer->Sleep(0.1f, "woke"));
    Frames(30);
    EXPECT_TRUE(timer->log.empty());
    EXPECT_TRUE(timer->IsRoutineRunning(h));
    engine().timeScale = 2;
    Frames(3);  // 0.1 s of game time takes three frames at double speed
    EXPECT_EQ(timer->log.size(), 1u);
    EXPECT_FALSE(timer->IsRoutineRunning(h));
}

TEST_F(RoutineTest, RoutinesEndWithTheirBehaviour) {
    int a = 0, b = 0;
    auto ha = timer->StartRoutine(timer->Forever(&a));
    timer->StartRoutine(timer->Forever(&b));
    Frames(2);
    EXPECT_EQ(a, 3);
    timer->StopRoutine(ha);
    Frames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);

    timer->SetEnabled(false);  // disabling only the behaviour keeps its routines
    Frames(1);
    EXPECT_EQ(b, 6);
    timer->SetEnabled(true);

    timer->node()->SetActive(false);  // hiding the node stops them, as a game engine does
    Frames(2);
    EXPECT_EQ(b, 6);
    timer->node()->SetActive(true);
    EXPECT_EQ(engine().routines().count(), 0u);

    timer->StartRoutine(timer->Forever(&b));
    timer->node()->Destroy();
    Frames(3);
    EXPECT_EQ(b, 7) << "no resume after the node was destroyed";
    EXPECT_EQ(engine().routines().count(), 0u);
}

TEST_F(RoutineTest, InactiveBehavioursStartNothingAndErrorsAreLogged) {
    timer->node()->SetActive(false);
    int n = 0;
    EXPECT_FALSE(timer->StartRoutine(timer->Forever(&n)).valid());
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Logged("routine not started"), 1);
    timer->node()->SetActive(true);
    timer->StartRoutine(timer->Throws());
    Frames(2);
    EXPECT_EQ(Logged("boom"), 1);
    EXPECT_EQ(engine().routines().count(), 0u);
}

// A wait right after another counts from the moment that one ended, not from the frame that noticed:
// a row of waits ends on time at any frame step, in scaled and in real time.
TEST_F(RoutineTest, ARowOfWaitsEndsOnTimeWhateverTheFrameStep) {
    struct Row : Behaviour {
        double endedAt = -1;
        Routine Run(bool realtime) {
            for (float s : {0.3f, 0.45f, 0.35f}) co_await (realtime ? WaitRealtime(s) : Wait(s));
            endedAt = realtime ? Engine::Get().realtime() : Engine::Get().time();
        }
    };
    constexpr double kRow = 0.3 + 0.45 + 0.35;
    for (bool realtime : {false, true}) {
        for (float step : {1.0f / 60, 0.1f, 0.25f}) {
            SCOPED_TRACE(std::string(realtime ? "real time, step " : "scaled, step ") + std::to_string(step));
            engine().timeScale = realtime ? 0.0f : 1.0f;  // real time runs on while game time stands
            Row* row = timer->node()->AddChild("row")->AddComponent<Row>();
            const double start = realtime ? engine().realtime() : engine().time();
            row->StartRoutine(row->Run(realtime));
            for (int i = 0; i < 1000 && row->endedAt < 0; ++i) Frames(1, step);
            EXPECT_GE(row->endedAt - start, kRow - 1e-4);
            EXPECT_LT(row->endedAt - start, kRow + step + 1e-4) << "at most one frame late";
            row->node()->Destroy();
        }
    }
}
