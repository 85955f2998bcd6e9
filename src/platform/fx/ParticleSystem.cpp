// Particle bursts driven by the frame loop; particles are child nodes drawn by the normal image path.
#include "platform/fx/ParticleSystem.h"

#include <cmath>

#include "platform/Random.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"

namespace qv {

namespace {
// Does not clamp t. Update passes the share of life used, which stays below 1 because expired
// particles are removed first.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// A missing key or a value that is not a string gives the fallback.
Color ReadColor(const Json& j, const char* key, Color fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? Color::Hex(it->get<std::string>()) : fallback;
}
float ReadFloat(const Json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}
}  // namespace

ParticleSystem::Settings ParticleSystem::FromJson(const Json& j) {
    Settings s;
    if (!j.is_object()) return s;
    if (auto it = j.find("sprite"); it != j.end() && it->is_string()) s.sprite = it->get<std::string>();
    if (auto it = j.find("sheet"); it != j.end() && it->is_string()) s.sheet = it->get<std::string>();
    s.burst = static_cast<int>(ReadFloat(j, "burst", static_cast<float>(s.burst)));
    s.rate = ReadFloat(j, "rate", s.rate);
    s.duration = ReadFloat(j, "duration", s.duration);
    s.lifetimeMin = ReadFloat(j, "lifetimeMin", s.lifetimeMin);
    s.lifetimeMax = ReadFloat(j, "lifetimeMax", s.lifetimeMax);
    s.speedMin = ReadFloat(j, "speedMin", s.speedMin);
    s.speedMax = ReadFloat(j, "speedMax", s.speedMax);
    s.angleMin = ReadFloat(j, "angleMin", s.angleMin);
    s.angleMax = ReadFloat(j, "angleMax", s.angleMax);
    s.gravity = ReadFloat(j, "gravity", s.gravity);
    s.sizeStart = ReadFloat(j, "sizeStart", s.sizeStart);
    s.sizeEnd = ReadFloat(j, "sizeEnd", s.sizeEnd);
    s.spin = ReadFloat(j, "spin", s.spin);
    s.colorStart = ReadColor(j, "colorStart", s.colorStart);
    s.colorEnd = ReadColor(j, "colorEnd", s.colorEnd);
    s.frameCount = static_cast<int>(ReadFloat(j, "frameCount", 0));
    s.fps = ReadFloat(j, "fps", s.fps);
    return s;
}

// Restarts the clock and picks one of two modes. With a frame count and a sheet, the node's own
// image plays frames and no particles are made; otherwise the burst is emitted at once and Update
// adds the steady stream. Particles still alive from an earlier run are kept.
void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0;
    emitDebt_ = 0;
    if (settings.frameCount > 0 && !settings.sheet.empty()) {
        if (Image* img = node()->image()) img->SetSprite(FrameSprite(0));
        return;
    }
    Emit(settings.burst);
}

// For particles this ends emission only; those already out keep moving in Update until their life
// is over, and IsAlive stays true until then.
void ParticleSystem::Stop() { playing_ = false; }

std::string ParticleSystem::FrameSprite(int frame) const {
    // Frames are named after their sheet: "Sprite/Fx/Fx_Cool" holds "Fx_Cool_0", "Fx_Cool_1", …
    std::string_view sheet = settings.sheet;
    // Without a slash, npos + 1 wraps to 0 and the whole name is the base. Frame 2 of
    // "Sprite/Fx/Fx_Cool" becomes "Sprite/Fx/Fx_Cool#Fx_Cool_2".
    std::string_view base = sheet.substr(sheet.find_last_of('/') + 1);
    return settings.sheet + "#" + std::string(base) + "_" + std::to_string(frame);
}

bool ParticleSystem::IsAlive() const {
    // Checked first because particles can outlast the emission time.
    if (!live_.empty()) return true;
    if (!playing_) return false;
    if (settings.frameCount > 0) return time_ < static_cast<float>(settings.frameCount) / settings.fps;
    return time_ < settings.duration;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        Node* p = node()->AddChild("p");
        auto* img = p->AddComponent<Image>();
        img->raycastTarget = false;
        if (!settings.sprite.empty()) img->SetSprite(settings.sprite);
        p->SetSize({settings.sizeStart, settings.sizeStart});
        p->color = settings.colorStart;
        // Settings give degrees, while cos and sin need radians; 90 sends a particle along
        // positive y.
        float angle = Random::Range(settings.angleMin, settings.angleMax) * 3.14159265f / 180.0f;
        float speed = Random::Range(settings.speedMin, settings.speedMax);
        live_.push_back({p, {std::cos(angle) * speed, std::sin(angle) * speed}, 0,
                         Random::Range(settings.lifetimeMin, settings.lifetimeMax), settings.spin});
    }
}

void ParticleSystem::Update(float dt) {
    time_ += dt;
    if (settings.frameCount > 0 && !settings.sheet.empty()) {
        // The frame comes from total time, so a slow step skips frames instead of delaying the
        // end: 0.26 s at 12 fps is frame 3.
        int frame = static_cast<int>(time_ * settings.fps);
        if (frame < settings.frameCount) {
            if (Image* img = node()->image()) img->SetSprite(FrameSprite(frame));
        } else if (playing_) {
            // Clearing the flag makes the hiding below happen once per run.
            playing_ = false;
            node()->color.a = 0;
        }
        return;
    }
    if (playing_ && settings.rate > 0 && time_ < settings.duration) {
        // Carries the fraction over between steps. At a rate of 30 and 0.05 s steps the debt is
        // 1.5, so one particle is emitted and 0.5 kept, and the next step emits two. Without it,
        // low rates would round down to nothing at each step.
        emitDebt_ += settings.rate * dt;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    }
    if (playing_ && time_ >= settings.duration) playing_ = false;
    // New particles are already in the list, so they age and move in the step that emits them.
    for (std::size_t i = 0; i < live_.size();) {
        Particle& p = live_[i];
        p.age += dt;
        if (p.age >= p.life) {
            p.node->Destroy();
            // The last particle fills the gap, so `i` stays put to process it next and the list's
            // order is not kept. `p` now refers to a different particle or a removed slot, hence
            // the `continue`.
            live_[i] = live_.back();
            live_.pop_back();
            continue;
        }
        // The expiry check above has already removed a particle with zero life, so this does not
        // divide by zero.
        float t = p.age / p.life;
        // Velocity changes before position, so gravity already acts on this step's movement.
        p.velocity.y += settings.gravity * dt;
        p.node->anchoredPosition = p.node->anchoredPosition + p.velocity * dt;
        float size = settings.sizeStart + (settings.sizeEnd - settings.sizeStart) * t;
        p.node->SetSize({size, size});
        p.node->rotation += p.spin * dt;
        p.node->color = Lerp(settings.colorStart, settings.colorEnd, t);
        ++i;
    }
}

}  // namespace qv
