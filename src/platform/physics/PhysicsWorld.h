// A 2D rigid-body world (Box2D) for thrown heroes and dropped coins, in the game's world units, stepped at a fixed rate.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Math.h"

class b2World;
class b2Body;

namespace qv {

/// Static bodies never move; kinematic ones move only by the velocity they are given; dynamic ones feel
/// gravity, forces and contacts.
enum class BodyType { Static, Kinematic, Dynamic };

/// Opaque handle of a body. The default handle is null; a handle of a destroyed body goes stale and every
/// call with it is ignored (getters return defaults), so a late call never touches freed memory.
struct BodyId {
    std::uint32_t slot = 0;  ///< 1-based; 0 = null
    std::uint32_t generation = 0;
    constexpr bool IsNull() const { return slot == 0; }
    constexpr bool operator==(const BodyId&) const = default;
};

/// Options of a world.
///
/// Scale: the physics works in metres; a world unit is `metresPerUnit` metres. The street's heroes are about
/// one world unit tall, walk one unit a second and are thrown at up to five units a second, squarely in the
/// range Box2D simulates best (objects of 0.1 to 10 m), so the default is 1: a world unit is a metre and
/// gravity is the Earth's. Every value given to or read from the world is in world units.
struct WorldDef {
    Vec2 gravity{0, -9.81f};       ///< world units / s²
    float subStep = 1.0f / 60.0f;  ///< seconds of one fixed simulation step (one per frame at 60 fps)
    int maxSubSteps = 8;           ///< per Step call; time beyond that is dropped so a long hitch cannot snowball
    int velocityIterations = 8;
    int positionIterations = 3;
    float metresPerUnit = 1;
};

/// Options of a body; every member has a usable default (a dynamic, simulated body at the origin).
struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Vec2 position;               ///< world units
    float angle = 0;             ///< radians, counter-clockwise
    Vec2 linearVelocity;         ///< world units / s
    float angularVelocity = 0;   ///< radians / s
    float gravityScale = 1;      ///< 0: gravity does not pull this body
    float linearDamping = 0;
    float angularDamping = 0;
    bool simulated = true;       ///< false: the body is out of the simulation (no motion, no contacts)
    bool fixedRotation = false;  ///< never rotates (a hero stays upright)
    bool bullet = false;         ///< continuous collision against other moving bodies (fast coins)
    bool allowSleep = true;
    std::uintptr_t userData = 0;  ///< for the owner: read back with UserData
};

/// Options of a shape attached to a body.
struct ShapeDef {
    float density = 1;         ///< mass per square world unit
    float friction = 0.6f;
    float restitution = 0;     ///< bounciness, 0–1
    bool sensor = false;       ///< detects overlap but does not collide
    std::uint16_t category = 0x0001;  ///< collision filter: what this shape is
    std::uint16_t mask = 0xFFFF;      ///< collision filter: what it collides with
    std::int16_t group = 0;           ///< shapes of the same negative group never collide
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const WorldDef& def = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Advances the world by `dt` seconds in fixed sub-steps; a remainder shorter than one sub-step carries over.
    /// `afterSubStep`, when given, runs after each sub-step: what must be judged the moment it happens (a body
    /// crossing a line at its speed then) is judged there, not at the end of a long frame.
    void Step(float dt, const std::function<void()>& afterSubStep = {});
    /// Number of fixed sub-steps taken so far.
    long long StepCount() const { return steps_; }
    /// Seconds of one fixed sub-step.
    float SubStep() const { return def_.subStep; }
    /// Gravity in world units / s².
    Vec2 Gravity() const { return def_.gravity; }
    /// Changes gravity for every body.
    void SetGravity(Vec2 gravity);

    /// Creates a body with no shape yet.
    BodyId CreateBody(const BodyDef& def = {});
    /// Removes a body and its shapes; its handle goes stale. A null or stale handle is ignored.
    void DestroyBody(BodyId body);
    /// True while the handle names a live body.
    bool IsValid(BodyId body) const;
    /// Live bodies in the world.
    int BodyCount() const;

    /// Adds a box of half extents `halfSize`, centred `offset` from the body's origin and turned by `angle`.
    void AddBox(BodyId body, Vec2 halfSize, const ShapeDef& shape = {}, Vec2 offset = {}, float angle = 0);
    /// Adds a circle of `radius` centred `offset` from the body's origin.
    void AddCircle(BodyId body, float radius, const ShapeDef& shape = {}, Vec2 offset = {});
    /// Adds a line segment from a to b (body coordinates); edges collide with boxes and circles, not with edges.
    void AddEdge(BodyId body, Vec2 a, Vec2 b, const ShapeDef& shape = {});
    /// Creates a static body holding one edge from a to b (world coordinates): a ground line.
    BodyId CreateGround(Vec2 a, Vec2 b, const ShapeDef& shape = {});

    /// The body's type (Static for an invalid handle).
    BodyType Type(BodyId body) const;
    /// Makes the body static, kinematic or dynamic; its velocity is kept where the new type can move.
    void SetType(BodyId body, BodyType type);
    /// True while the body takes part in the simulation.
    bool IsSimulated(BodyId body) const;
    /// Takes the body in or out of the simulation; out of it the body keeps its place and velocity and has no contacts.
    void SetSimulated(BodyId body, bool simulated);
    /// How strongly gravity pulls the body (1 = fully).
    float GravityScale(BodyId body) const;
    /// Sets how strongly gravity pulls the body.
    void SetGravityScale(BodyId body, float scale);

    /// Position of the body's origin, world units.
    Vec2 Position(BodyId body) const;
    /// Moves the body's origin there at once (no sweep; contacts are found on the next step).
    void SetPosition(BodyId body, Vec2 position);
    /// Rotation, radians counter-clockwise.
    float Angle(BodyId body) const;
    /// Turns the body to `angle` at once.
    void SetAngle(BodyId body, float angle);
    /// Velocity of the body's origin, world units / s.
    Vec2 LinearVelocity(BodyId body) const;
    /// Sets the velocity (ignored by static bodies).
    void SetLinearVelocity(BodyId body, Vec2 velocity);
    /// Spin, radians / s.
    float AngularVelocity(BodyId body) const;
    /// Sets the spin (ignored by static bodies).
    void SetAngularVelocity(BodyId body, float velocity);

    /// A one-time push: `force` (mass × world units / s²) acts at the centre of mass through the next sub-step only,
    /// changing the velocity by force × SubStep() ÷ mass. Only simulated dynamic bodies respond.
    void ApplyForce(BodyId body, Vec2 force);
    /// An instant kick at the centre of mass: the velocity changes at once by impulse ÷ mass. Dynamic bodies only.
    void ApplyImpulse(BodyId body, Vec2 impulse);

    /// Mass from the body's shapes and their densities (0 for static and kinematic bodies).
    float Mass(BodyId body) const;
    /// The value given as BodyDef::userData (0 for an invalid handle).
    std::uintptr_t UserData(BodyId body) const;
    /// False once the body has come to rest and dropped out of the solver until something disturbs it.
    bool IsAwake(BodyId body) const;
    /// True while a shape of `a` touches a shape of `b`.
    bool IsTouching(BodyId a, BodyId b) const;

private:
    b2Body* Get(BodyId body) const;

    struct Slot {
        b2Body* body = nullptr;
        std::uint32_t generation = 0;
    };
    WorldDef def_;
    std::unique_ptr<b2World> world_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    float accumulator_ = 0;
    long long steps_ = 0;
};

}  // namespace qv
