// Physics world: falling and landing, gravity scale, simulated or not, one-time pushes, fixed steps, handles, scale.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsWorld.h"

namespace qv {
namespace {

// The same length as the world's default sub-step, so one Step(kFrame) advances the simulation
// exactly once.
constexpr float kFrame = 1.0f / 60.0f;

class PhysicsWorldTest : public ::testing::Test {
protected:
    // Rounding matters because the float quotient may fall just short of a whole number, and
    // cutting it off would lose a step. Half a second gives 30 calls.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) world.Step(kFrame);
    }
    // The position in the definition is overwritten by the first argument. The box is given by
    // half extents, so it measures 1 x 1 and its origin rests 0.5 above the ground.
    BodyId Box(Vec2 at, BodyDef def = {}) {
        def.position = at;
        BodyId b = world.CreateBody(def);
        world.AddBox(b, {0.5f, 0.5f});
        return b;
    }

    // Has to be declared before ground, whose initialiser calls into it; members are built in the
    // order of their declaration.
    PhysicsWorld world;
    BodyId ground = world.CreateGround({-50, 0}, {50, 0});
};

TEST_F(PhysicsWorldTest, DynamicBodyFallsUnderGravityAndRestsOnTheGround) {
    struct Case {
        const char* name;
        bool circle;
        float restHeight;  // of the body's origin above the ground line
    };
    for (const Case& c : {Case{"box", false, 0.5f}, Case{"circle", true, 0.3f}}) {
        BodyDef def;
        // The bool turns into 0 or 1, which puts the box at x = 0 and the circle at x = 5.
        def.position = {static_cast<float>(c.circle) * 5, 5};
        BodyId body = world.CreateBody(def);
        if (c.circle) world.AddCircle(body, 0.3f);
        else world.AddBox(body, {0.5f, 0.5f});

        // From a height of 5 the body needs about a second to land, so after half a second it is
        // still falling freely and the formula applies.
        Run(0.5f);
        // Free fall: 5 − ½·g·t² at t = 0.5 s, within the sub-step's integration error.
        EXPECT_NEAR(world.Position(body).y, 5 - 0.5f * 9.81f * 0.25f, 0.06f) << c.name;
        EXPECT_NEAR(world.LinearVelocity(body).y, -9.81f * 0.5f, 0.02f) << c.name;

        // Long enough to land and settle. The checks then look for the resting height, almost no
        // speed and a contact with the ground.
        Run(3.0f);
        EXPECT_NEAR(world.Position(body).y, c.restHeight, 0.02f) << c.name;
        EXPECT_LT(world.LinearVelocity(body).Length(), 0.05f) << c.name;
        EXPECT_TRUE(world.IsTouching(body, ground)) << c.name;
        // Leaves only the ground in the world, so that the next case does not meet this body.
        world.DestroyBody(body);
    }
}

TEST_F(PhysicsWorldTest, GravityScaleTypeAndSimulationDecideWhatMoves) {
    struct Case {
        const char* name;
        BodyType type;
        float gravityScale;
        bool simulated;
        Vec2 velocity;
        // The displacement from the start, not a position.
        Vec2 moved;  // after one second
        float tolerance;
    };
    // Half gravity gives 0.5 x 0.5 x 9.81, about 2.45 units down in a second, with a wide
    // tolerance for the error of stepping. Bodies that are not simulated have a tolerance of 0,
    // since their position must not change at all, even with a velocity set.
    const Case cases[] = {
        {"gravity scale 0 hovers", BodyType::Dynamic, 0, true, {}, {0, 0}, 1e-4f},
        {"gravity scale 0 glides on", BodyType::Dynamic, 0, true, {1, 0}, {1, 0}, 1e-3f},
        {"half gravity falls half as far", BodyType::Dynamic, 0.5f, true, {}, {0, -0.5f * 0.5f * 9.81f}, 0.1f},
        {"not simulated stays put", BodyType::Dynamic, 1, false, {3, 2}, {0, 0}, 0},
        {"kinematic ignores gravity", BodyType::Kinematic, 1, true, {0, -1}, {0, -1}, 1e-3f},
        {"kinematic not simulated stays put", BodyType::Kinematic, 1, false, {2, 0}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        BodyDef def;
        def.type = c.type;
        def.gravityScale = c.gravityScale;
        def.simulated = c.simulated;
        def.linearVelocity = c.velocity;
        // High enough that no case reaches the ground within the second. The longest drop is about
        // 2.45 units.
        const Vec2 start{0, 10};
        BodyId b = Box(start, def);
        Run(1.0f);
        const Vec2 moved = world.Position(b) - start;
        EXPECT_NEAR(moved.x, c.moved.x, c.tolerance) << c.name;
        EXPECT_NEAR(moved.y, c.moved.y, c.tolerance) << c.name;
        world.DestroyBody(b);
    }
}

// Type, simulation, gravity scale and velocity are changed on a live body through the same handle.
// The switch must take effect at the next step, and switching back must freeze the body where it
// is.
TEST_F(PhysicsWorldTest, BodyTakenBackIntoTheSimulationMovesAgain) {
    BodyDef def;
    def.type = BodyType::Kinematic;
    def.simulated = false;
    BodyId hero = Box({0, 3}, def);
    Run(0.5f);
    EXPECT_EQ(world.Position(hero).y, 3.0f);

    // A hero picked up and thrown: dynamic, simulated, gravity 1, a release velocity.
    world.SetType(hero, BodyType::Dynamic);
    world.SetSimulated(hero, true);
    world.SetGravityScale(hero, 1);
    world.SetLinearVelocity(hero, {2, 1});
    // One step moves the body by about 2/60 in x and takes 9.81/60, about 0.16, off the upward
    // speed of 1. That is enough to show that both velocity and gravity act again.
    world.Step(kFrame);
    EXPECT_GT(world.Position(hero).x, 0.0f);
    EXPECT_LT(world.LinearVelocity(hero).y, 1.0f);

    // ... and back to walking: kinematic, not simulated, still.
    world.SetType(hero, BodyType::Kinematic);
    world.SetSimulated(hero, false);
    world.SetLinearVelocity(hero, {});
    const Vec2 at = world.Position(hero);
    Run(0.5f);
    EXPECT_EQ(world.Position(hero), at);
}

// An impulse changes velocity by push / mass, so (4, -2) on mass 2 gives (2, -1). A force acts for
// one sub-step, so 120 x 1/60 / 2 gives 1 in x and 60 gives 0.5 in y.
TEST_F(PhysicsWorldTest, OneTimePushChangesVelocityOnce) {
    struct Case {
        const char* name;
        bool impulse;
        Vec2 push;
        Vec2 velocity;  // afterwards, for a body of mass 2
    };
    const Case cases[] = {
        {"impulse", true, {4, -2}, {2, -1}},
        {"force for one sub-step", false, {120, 60}, {120 * kFrame / 2, 60 * kFrame / 2}},
    };
    for (const Case& c : cases) {
        BodyDef def;
        // Without gravity the push is the only thing that can change the velocity.
        def.gravityScale = 0;
        def.position = {0, 20};
        BodyId coin = world.CreateBody(def);
        ShapeDef heavy;
        heavy.density = 2;
        world.AddBox(coin, {0.5f, 0.5f}, heavy);
        // The box has an area of 1, so density 2 makes mass 2. The expected velocities are worked
        // out for that mass, so the test stops here if it is wrong.
        ASSERT_NEAR(world.Mass(coin), 2.0f, 1e-5f);

        if (c.impulse) world.ApplyImpulse(coin, c.push);
        else world.ApplyForce(coin, c.push);
        world.Step(kFrame);
        EXPECT_NEAR(world.LinearVelocity(coin).x, c.velocity.x, 1e-4f) << c.name;
        EXPECT_NEAR(world.LinearVelocity(coin).y, c.velocity.y, 1e-4f) << c.name;
        // A force that stayed on would add another 1 unit of speed in x with each of these 30
        // steps.
        Run(0.5f);
        EXPECT_NEAR(world.LinearVelocity(coin).x, c.velocity.x, 1e-4f) << c.name << ": pushed only once";
        EXPECT_NEAR(world.LinearVelocity(coin).y, c.velocity.y, 1e-4f) << c.name << ": pushed only once";
        world.DestroyBody(coin);
    }
}

// Time handed to Step is saved up and spent in whole sub-steps. StepCount counts the sub-steps,
// not the calls.
TEST_F(PhysicsWorldTest, StepsInFixedSubSteps) {
    Run(1.0f);
    EXPECT_EQ(world.StepCount(), 60);
    world.Step(kFrame / 2);
    EXPECT_EQ(world.StepCount(), 60) << "half a sub-step waits for the next call";
    world.Step(kFrame / 2);
    EXPECT_EQ(world.StepCount(), 61);
    // A full second would be 60 sub-steps, but one call runs at most maxSubSteps of them.
    world.Step(1.0f);
    EXPECT_EQ(world.StepCount(), 61 + WorldDef{}.maxSubSteps) << "a long hitch is cut, not caught up";
    // Adds exactly one sub-step. Had the time cut from the long call been kept, this call would
    // run more.
    world.Step(kFrame);
    EXPECT_EQ(world.StepCount(), 62 + WorldDef{}.maxSubSteps) << "and its excess is dropped";
    // Zero, negative, NaN and infinite times run no sub-step. The count is the same after all
    // four.
    for (float bad : {0.0f, -1.0f, std::nanf(""), INFINITY}) world.Step(bad);
    EXPECT_EQ(world.StepCount(), 62 + WorldDef{}.maxSubSteps);
}

TEST_F(PhysicsWorldTest, StaleAndNullHandlesAreIgnored) {
    BodyDef def;
    def.userData = 42;
    BodyId a = Box({0, 5}, def);
    EXPECT_EQ(world.UserData(a), 42u);
    // Only the difference is checked later, so it does not matter how many other bodies the world
    // holds.
    const int count = world.BodyCount();
    world.DestroyBody(a);
    EXPECT_FALSE(world.IsValid(a));
    EXPECT_EQ(world.BodyCount(), count - 1);

    // The new body gets the same slot number as the destroyed one, so the slot alone cannot tell
    // the two handles apart.
    BodyId b = Box({1, 5});  // takes the freed slot
    EXPECT_EQ(b.slot, a.slot);
    // Three kinds of dead handle: one whose slot now holds another body, a default one, and one
    // with a slot number far beyond those in use. Writes through them do nothing, and reads give a
    // zero position and zero user data.
    for (BodyId gone : {a, BodyId{}, BodyId{999, 0}}) {
        world.SetPosition(gone, {7, 7});
        world.SetLinearVelocity(gone, {1, 1});
        world.ApplyForce(gone, {1, 1});
        world.ApplyImpulse(gone, {1, 1});
        world.AddCircle(gone, 1);
        world.SetSimulated(gone, false);
        world.DestroyBody(gone);
        EXPECT_EQ(world.Position(gone), Vec2{});
        EXPECT_EQ(world.UserData(gone), 0u);
    }
    EXPECT_TRUE(world.IsValid(b));
    EXPECT_EQ(world.Position(b), (Vec2{1, 5})) << "a stale handle never reaches the body now in its slot";
    // SetSimulated(gone, false) was also called with the stale handle, so b must still be
    // simulated.
    EXPECT_TRUE(world.IsSimulated(b));
}

TEST(PhysicsWorldScale, WorldUnitsStayWorldUnitsAtAnyScale) {
    // The same fall and throw described in metres and in centimetres must agree, unit for unit.
    WorldDef metres;
    WorldDef centimetres;
    centimetres.metresPerUnit = 0.01f;
    // With 0.01 metres to the unit, 9.81 metres per second squared becomes 981 units.
    centimetres.gravity = {0, -981.0f};
    PhysicsWorld m(metres), cm(centimetres);
    // Lengths and speeds grow with the unit, while the density keeps its default in both worlds.
    auto drop = [](PhysicsWorld& w, float unit) {
        w.CreateGround({-50 * unit, 0}, {50 * unit, 0});
        BodyDef def;
        def.position = {0, 5 * unit};
        def.linearVelocity = {1 * unit, 0};
        BodyId b = w.CreateBody(def);
        w.AddBox(b, {0.5f * unit, 0.5f * unit});
        return b;
    };
    BodyId bm = drop(m, 1), bc = drop(cm, 100);
    // The second box covers 100 x 100 = 10000 square units against 1, so at equal density its mass
    // is 10000 times as large.
    EXPECT_NEAR(m.Mass(bm), cm.Mass(bc) / 10000.0f, 1e-4f) << "density is per square world unit";
    // Half a second, in which both bodies are still in the air. The check is therefore about free
    // flight.
    for (int i = 0; i < 30; ++i) {
        m.Step(kFrame);
        cm.Step(kFrame);
    }
    EXPECT_NEAR(cm.Position(bc).x / 100, m.Position(bm).x, 1e-3f);
    EXPECT_NEAR(cm.Position(bc).y / 100, m.Position(bm).y, 1e-3f);
    EXPECT_NEAR(cm.LinearVelocity(bc).y / 100, m.LinearVelocity(bm).y, 1e-3f);
}

}  // namespace
}  // namespace qv
