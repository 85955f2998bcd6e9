// Small one-shot particle bursts and frame animations for effects; alive while anything still shows.
#pragma once
#include <string>
#include <vector>

#include "platform/Json.h"
#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace qv {

class Node;

/// Emits sprite particles as child nodes (a burst, optionally a stream for `duration`), or plays the
/// frames of a sprite sheet on its own node. Plays on enable; `IsAlive` is false once everything ended.
class ParticleSystem : public Component {
public:
    struct Settings {
        std::string sprite;          ///< particle sprite path
        int burst = 12;              ///< particles emitted at once when playing starts
        float rate = 0;              ///< particles per second while `duration` runs
        float duration = 0;          ///< seconds of emission after the burst
        float lifetimeMin = 0.6f, lifetimeMax = 1.0f;
        float speedMin = 80, speedMax = 220;  ///< layout units per second
        float angleMin = 0, angleMax = 360;   ///< degrees, 0 = right, 90 = up
        float gravity = -300;                 ///< layout units per second², y up
        float sizeStart = 24, sizeEnd = 4;
        float spin = 0;                       ///< degrees per second
        Color colorStart{1, 1, 1, 1}, colorEnd{1, 1, 1, 0};
        // Frame animation of a sheet instead of particles: "Sprite/Fx/Name" with frames "Name_0", "Name_1", …
        std::string sheet;
        int frameCount = 0;
        float fps = 20;
    };

    ParticleSystem() = default;
    explicit ParticleSystem(Settings s) : settings(std::move(s)) {}

    Settings settings;

    static Settings FromJson(const Json& j);
    void Play();
    void Stop();
    /// Still emitting, animating, or with a particle on screen.
    bool IsAlive() const;
    void Update(float dt) override;
    void OnEnable() override { Play(); }

private:
    struct Particle {
        Node* node;
        Vec2 velocity;
        float age, life, spin;
    };
    void Emit(int count);
    std::string FrameSprite(int frame) const;
    std::vector<Particle> live_;
    float time_ = 0;
    float emitDebt_ = 0;
    bool playing_ = false;
};

}  // namespace qv
