// The flying honor and gem burst.
#include "market/EffHonor.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/tween/Tween.h"
#include "presentation/AudioManager.h"

namespace qv {

namespace {
// Uses the children of one template instance as particles: each scatters around the start, waits
// its turn, flies to endPos and hides. Launch places the root, switches on the first `count`
// children and starts a routine for each, while a separate timer destroys the whole node, so a new
// burst needs a new instance once that timer has run out.
constexpr const char* kIconNames[2] = {"Icons/Gem", "Icons/Honor"};

// Draws points from the square around the circle until one falls inside, which spreads them evenly
// over the disc. About 79 in 100 draws succeed, so the loop is short.
Vec2 InsideUnitCircle() {
    for (;;) {
        Vec2 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        if (p.SqrLength() <= 1) return p;
    }
}
}  // namespace

EffHonor* EffHonor::AttachTo(Node* parent) {
    Node* root = parent ? Template::Instantiate(kTemplate, parent) : nullptr;
    if (!root) {
        Log::Error("honor effect: template Prefab/EffHonor is missing");
        return nullptr;
    }
    auto* eff = root->AddComponent<EffHonor>();
    eff->Create();
    return eff;
}

void EffHonor::Create() {
    for (std::size_t i = 0; i < sprIcon.size(); ++i) {
        Image* img = Bind<Image>(node(), kIconNames[i]);
        sprIcon[i] = img ? img->sprite : nullptr;
    }
    if (node()->childCount() < kIconCount) Log::Warn("honor effect: its template has fewer than 15 icons");
}

void EffHonor::SetHonorActive(Vec2 start, Vec2 end) { Launch(start, end, 1, kIconCount); }

void EffHonor::SetGemActive(Vec2 start, Vec2 end, int nCnt) { Launch(start, end, 0, nCnt); }

void EffHonor::Launch(Vec2 start, Vec2 end, int sprite, int count) {
    node()->SetWorldPosition(start);
    endPos = end;
    int n = std::min(node()->childCount(), kIconCount);
    for (int i = 0; i < n; ++i) {
        Node* child = node()->GetChild(i);
        // Surplus children are switched off: a gem count of 4 leaves icons 4 to 14 hidden. A count
        // of zero shows none, yet the destroy timer still starts.
        bool on = i < count;
        child->SetActive(on);
        if (!on) continue;
        // Without the art the template's own picture stays.
        Sprite* icon = sprIcon[static_cast<std::size_t>(sprite)];
        if (Image* img = child->image(); img && icon) img->SetSprite(icon);
        SetPosition(child, i);
    }
    StartRoutine(DestroyLater());
}

void EffHonor::SetPosition(Node* child, int idx) {
    float r = Random::Range(7.0f, 15.0f);
    // With r between 7 and 15 an icon moves at most 150 units, counted from its own place because
    // the tween is relative.
    Vec2 offset = InsideUnitCircle() * r * 10.0f;
    DoLocalMove(child, offset, 0.2f)->SetRelative();
    // Icon 0 leaves at 0.3 s, after its 0.2 s scatter, and icon 14 at 0.3 + 14 * 0.05 = 1.0 s.
    // With 0.3 s of flight the last one lands at about 1.3 s, well before kLifeTime.
    StartRoutine(GotoLv(child, 0.3f + static_cast<float>(idx) * 0.05f));
}

Routine EffHonor::GotoLv(Node* child, float delay) {
    co_await Wait(delay);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFXState::CoinDrop);
    DoMove(child, endPos, 0.3f)->OnComplete([child] { child->SetActive(false); });
}

Routine EffHonor::DestroyLater() {
    co_await Wait(kLifeTime);
    node()->Destroy();
}

}  // namespace qv
