// The Box2D world behind PhysicsWorld: handles to bodies, unit conversion and the fixed sub-step loop.
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Keeps a Box2D world behind handles, so callers never hold a body pointer. Each call resolves its
// handle through Get and does nothing, or returns a default, when the handle is stale. Lengths,
// velocities, forces and gravity are multiplied by metresPerUnit on the way in and divided on the
// way out; angles are passed on unscaled. Step collects frame time and spends it in fixed
// sub-steps. Non-finite positions, velocities and forces are replaced or ignored before they can
// reach the solver.
b2BodyType ToB2(BodyType type) {
    switch (type) {
        case BodyType::Static: return b2_staticBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Dynamic: return b2_dynamicBody;
    }
    return b2_staticBody;
}

BodyType FromB2(b2BodyType type) {
    switch (type) {
        case b2_staticBody: return BodyType::Static;
        case b2_kinematicBody: return BodyType::Kinematic;
        case b2_dynamicBody: return BodyType::Dynamic;
    }
    return BodyType::Static;
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

PhysicsWorld::PhysicsWorld(const WorldDef& def) : def_(def) {
    // Written as !(x > 0) so that NaN is caught too; `x <= 0` would let it through.
    if (!(def_.subStep > 0) || !std::isfinite(def_.subStep)) def_.subStep = 1.0f / 60.0f;
    if (!(def_.metresPerUnit > 0) || !std::isfinite(def_.metresPerUnit)) def_.metresPerUnit = 1;
    // With a limit below one, Step would never advance the world.
    def_.maxSubSteps = std::max(1, def_.maxSubSteps);
    def_.velocityIterations = std::max(1, def_.velocityIterations);
    def_.positionIterations = std::max(1, def_.positionIterations);
    const float s = def_.metresPerUnit;
    world_ = std::make_unique<b2World>(b2Vec2(def_.gravity.x * s, def_.gravity.y * s));
}

// Defined here because the header only forward-declares b2World, and unique_ptr needs the complete
// type to delete it. The bodies go with the world.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec2 gravity) {
    if (!Finite(gravity)) return;
    // Kept in world units, since Gravity() returns it unconverted; only Box2D's copy is scaled.
    def_.gravity = gravity;
    world_->SetGravity(b2Vec2(gravity.x * def_.metresPerUnit, gravity.y * def_.metresPerUnit));
}

// The callback runs between Box2D steps, when the world is not locked, so it may create or destroy
// bodies.
void PhysicsWorld::Step(float dt, const std::function<void()>& afterSubStep) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    accumulator_ += dt;
    const float h = def_.subStep;
    // Frame times that are a whole number of sub-steps must give exactly that many, despite rounding.
    const float slack = h * 1e-3f;
    int taken = 0;
    // With 1/60 s sub-steps the slack is about 0.000017 s, so a frame of 0.01666 s still counts as
    // one full sub-step.
    while (accumulator_ + slack >= h && taken < def_.maxSubSteps) {
        world_->Step(h, def_.velocityIterations, def_.positionIterations);
        accumulator_ -= h;
        ++taken;
        ++steps_;
        if (afterSubStep) afterSubStep();
    }
    // Reaching the limit with a full sub-step left drops the whole backlog: by default a frame of
    // 0.2 s holds 12 sub-steps, of which 8 run and 4 are lost. A remainder shorter than a sub-step
    // is kept.
    if (taken == def_.maxSubSteps && accumulator_ >= h) accumulator_ = 0;
    // A sub-step taken on the slack leaves the accumulator slightly below zero.
    accumulator_ = std::max(0.0f, accumulator_);
}

// Slots are 1-based in handles and 0-based in the vector. If slot 3 is destroyed at generation 0,
// it moves to generation 1: the old {3, 0} no longer matches, while the next body there gets {3,
// 1}. A free slot holds nullptr, so a matching generation alone does not revive it.
b2Body* PhysicsWorld::Get(BodyId body) const {
    if (body.slot == 0 || body.slot > slots_.size()) return nullptr;
    const Slot& s = slots_[body.slot - 1];
    return s.generation == body.generation ? s.body : nullptr;
}

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    const float s = def_.metresPerUnit;
    b2BodyDef bd;
    bd.type = ToB2(def.type);
    // A non-finite value falls back to a default one by one, so a bad velocity does not cost the
    // body its valid position.
    const Vec2 p = Finite(def.position) ? def.position : Vec2{};
    const Vec2 v = Finite(def.linearVelocity) ? def.linearVelocity : Vec2{};
    bd.position.Set(p.x * s, p.y * s);
    bd.angle = std::isfinite(def.angle) ? def.angle : 0.0f;
    bd.linearVelocity.Set(v.x * s, v.y * s);
    bd.angularVelocity = std::isfinite(def.angularVelocity) ? def.angularVelocity : 0.0f;
    bd.gravityScale = std::isfinite(def.gravityScale) ? def.gravityScale : 1.0f;
    // The argument order matters: std::max(0.0f, NaN) returns its first argument, so NaN becomes 0
    // as negative values do.
    bd.linearDamping = std::max(0.0f, def.linearDamping);
    bd.angularDamping = std::max(0.0f, def.angularDamping);
    bd.enabled = def.simulated;
    bd.fixedRotation = def.fixedRotation;
    bd.bullet = def.bullet;
    bd.allowSleep = def.allowSleep;
    bd.userData.pointer = def.userData;
    b2Body* b = world_->CreateBody(&bd);

    std::uint32_t index;
    // Destroyed slots are reused before the vector grows, so its size follows the highest number
    // of bodies alive at once.
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        slots_.push_back({});
        index = static_cast<std::uint32_t>(slots_.size() - 1);
    }
    // Taken only after push_back, which may move the vector's elements.
    Slot& slot = slots_[index];
    slot.body = b;
    return {index + 1, slot.generation};
}

void PhysicsWorld::DestroyBody(BodyId body) {
    b2Body* b = Get(body);
    if (!b) return;
    world_->DestroyBody(b);
    Slot& slot = slots_[body.slot - 1];
    slot.body = nullptr;
    // Makes every copy of the old handle stale before the slot is offered for reuse.
    ++slot.generation;
    free_.push_back(body.slot - 1);
}

bool PhysicsWorld::IsValid(BodyId body) const { return Get(body) != nullptr; }

// Asks Box2D, because `slots_` also counts free slots.
int PhysicsWorld::BodyCount() const { return world_->GetBodyCount(); }

namespace {
// CreateFixture clones the shape, so callers may pass one from their own stack.
void Attach(b2Body* b, const b2Shape& shape, const ShapeDef& def, float metresPerUnit) {
    b2FixtureDef fd;
    fd.shape = &shape;
    // Areas grow with the square of the scale, so dividing by it keeps masses independent of
    // metresPerUnit. At 0.5 metres per unit, density 1 becomes 4, and a box of one square unit
    // (0.25 m²) still has mass 1.
    fd.density = std::max(0.0f, def.density) / (metresPerUnit * metresPerUnit);
    fd.friction = std::max(0.0f, def.friction);
    fd.restitution = std::clamp(def.restitution, 0.0f, 1.0f);
    fd.isSensor = def.sensor;
    fd.filter.categoryBits = def.category;
    fd.filter.maskBits = def.mask;
    fd.filter.groupIndex = def.group;
    b->CreateFixture(&fd);
}
}  // namespace

void PhysicsWorld::AddBox(BodyId body, Vec2 halfSize, const ShapeDef& shape, Vec2 offset, float angle) {
    b2Body* b = Get(body);
    const float s = def_.metresPerUnit;
    // Box2D cannot hold a box thinner than its contact margin.
    const float minHalf = b2_linearSlop;
    if (!b || !Finite(halfSize) || !Finite(offset) || !std::isfinite(angle)) return;
    b2PolygonShape box;
    // Zero and negative half sizes are also raised to the margin.
    box.SetAsBox(std::max(halfSize.x * s, minHalf), std::max(halfSize.y * s, minHalf), b2Vec2(offset.x * s, offset.y * s), angle);
    Attach(b, box, shape, s);
}

void PhysicsWorld::AddCircle(BodyId body, float radius, const ShapeDef& shape, Vec2 offset) {
    b2Body* b = Get(body);
    const float s = def_.metresPerUnit;
    if (!b || !std::isfinite(radius) || !Finite(offset)) return;
    b2CircleShape circle;
    circle.m_radius = std::max(radius * s, b2_linearSlop);
    circle.m_p.Set(offset.x * s, offset.y * s);
    Attach(b, circle, shape, s);
}

void PhysicsWorld::AddEdge(BodyId body, Vec2 a, Vec2 b, const ShapeDef& shape) {
    b2Body* bd = Get(body);
    const float s = def_.metresPerUnit;
    // Box2D needs two distinct end points; a segment shorter than its slop, measured in metres,
    // adds no shape.
    if (!bd || !Finite(a) || !Finite(b) || Vec2::Distance(a, b) * s < b2_linearSlop) return;
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(a.x * s, a.y * s), b2Vec2(b.x * s, b.y * s));
    Attach(bd, edge, shape, s);
}

// The body stays at the origin with no rotation, so its body coordinates, which AddEdge takes,
// equal world coordinates.
BodyId PhysicsWorld::CreateGround(Vec2 a, Vec2 b, const ShapeDef& shape) {
    BodyDef def;
    def.type = BodyType::Static;
    BodyId ground = CreateBody(def);
    AddEdge(ground, a, b, shape);
    return ground;
}

BodyType PhysicsWorld::Type(BodyId body) const {
    const b2Body* b = Get(body);
    return b ? FromB2(b->GetType()) : BodyType::Static;
}

void PhysicsWorld::SetType(BodyId body, BodyType type) {
    if (b2Body* b = Get(body)) b->SetType(ToB2(type));
}

bool PhysicsWorld::IsSimulated(BodyId body) const {
    const b2Body* b = Get(body);
    return b && b->IsEnabled();
}

void PhysicsWorld::SetSimulated(BodyId body, bool simulated) {
    if (b2Body* b = Get(body)) {
        b->SetEnabled(simulated);
        // The body may have been asleep when it was taken out; without this it could hang still in
        // mid-air.
        if (simulated) b->SetAwake(true);
    }
}

float PhysicsWorld::GravityScale(BodyId body) const {
    const b2Body* b = Get(body);
    return b ? b->GetGravityScale() : 0.0f;
}

void PhysicsWorld::SetGravityScale(BodyId body, float scale) {
    b2Body* b = Get(body);
    if (!b || !std::isfinite(scale)) return;
    b->SetGravityScale(scale);
    b->SetAwake(true);  // a sleeping body would not notice that gravity now pulls it
}

Vec2 PhysicsWorld::Position(BodyId body) const {
    const b2Body* b = Get(body);
    if (!b) return {};
    const b2Vec2 p = b->GetPosition();
    return {p.x / def_.metresPerUnit, p.y / def_.metresPerUnit};
}

void PhysicsWorld::SetPosition(BodyId body, Vec2 position) {
    b2Body* b = Get(body);
    if (!b || !Finite(position)) return;
    // SetTransform sets place and rotation together, so the current angle is passed back
    // unchanged; SetAngle does the same with the position.
    b->SetTransform(b2Vec2(position.x * def_.metresPerUnit, position.y * def_.metresPerUnit), b->GetAngle());
}

float PhysicsWorld::Angle(BodyId body) const {
    const b2Body* b = Get(body);
    return b ? b->GetAngle() : 0.0f;
}

void PhysicsWorld::SetAngle(BodyId body, float angle) {
    b2Body* b = Get(body);
    if (!b || !std::isfinite(angle)) return;
    b->SetTransform(b->GetPosition(), angle);
}

Vec2 PhysicsWorld::LinearVelocity(BodyId body) const {
    const b2Body* b = Get(body);
    if (!b) return {};
    const b2Vec2 v = b->GetLinearVelocity();
    return {v.x / def_.metresPerUnit, v.y / def_.metresPerUnit};
}

void PhysicsWorld::SetLinearVelocity(BodyId body, Vec2 velocity) {
    b2Body* b = Get(body);
    if (!b || !Finite(velocity)) return;
    b->SetLinearVelocity(b2Vec2(velocity.x * def_.metresPerUnit, velocity.y * def_.metresPerUnit));
}

float PhysicsWorld::AngularVelocity(BodyId body) const {
    const b2Body* b = Get(body);
    return b ? b->GetAngularVelocity() : 0.0f;
}

void PhysicsWorld::SetAngularVelocity(BodyId body, float velocity) {
    b2Body* b = Get(body);
    if (b && std::isfinite(velocity)) b->SetAngularVelocity(velocity);
}

// A force of 120 on a mass of 2 adds 120 / 60 / 2 = 1 world unit per second at the default
// sub-step. If the next Step call is too short for a sub-step, the force stays until one is taken.
void PhysicsWorld::ApplyForce(BodyId body, Vec2 force) {
    b2Body* b = Get(body);
    if (!b || !Finite(force) || !b->IsEnabled()) return;
    // Box2D clears every accumulated force after each step, so this acts for exactly one sub-step.
    b->ApplyForceToCenter(b2Vec2(force.x * def_.metresPerUnit, force.y * def_.metresPerUnit), true);
}

void PhysicsWorld::ApplyImpulse(BodyId body, Vec2 impulse) {
    b2Body* b = Get(body);
    if (!b || !Finite(impulse)) return;
    // Only the velocity part is scaled, as masses do not depend on the scale: an impulse of 6 on a
    // mass of 2 reads back as a change of 3 world units per second. The last argument wakes a
    // sleeping body.
    b->ApplyLinearImpulseToCenter(b2Vec2(impulse.x * def_.metresPerUnit, impulse.y * def_.metresPerUnit), true);
}

float PhysicsWorld::Mass(BodyId body) const {
    const b2Body* b = Get(body);
    return b ? b->GetMass() : 0.0f;
}

std::uintptr_t PhysicsWorld::UserData(BodyId body) const {
    b2Body* b = Get(body);  // Box2D 2.4 has no const accessor for it
    return b ? b->GetUserData().pointer : 0;
}

bool PhysicsWorld::IsAwake(BodyId body) const {
    const b2Body* b = Get(body);
    return b && b->IsAwake();
}

// Reads the contacts as the last sub-step left them. Box2D makes none unless at least one of the
// two bodies is dynamic.
bool PhysicsWorld::IsTouching(BodyId a, BodyId b) const {
    b2Body* ba = Get(a);
    const b2Body* bb = Get(b);
    if (!ba || !bb) return false;
    // A contact exists as soon as the bounding boxes overlap, so IsTouching is still needed. Two
    // bodies with several shapes can share several contacts, so the search goes on after one that
    // does not touch.
    for (const b2ContactEdge* e = ba->GetContactList(); e; e = e->next)
        if (e->other == bb && e->contact->IsTouching()) return true;
    return false;
}

}  // namespace qv
