// The floating purchase amount.
#include "market/EffBuy.h"

#include <algorithm>
#include <string>

#include "game/UserInfo.h"
#include "platform/Log.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "platform/tween/Tween.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
// Puts an amount with its currency icon on screen, lets it rise and fade, and hides it after a
// second. The SetActive calls format their amount and hand Show an index that this table and
// sprSPU share. Show activates the node and fills icon and text, then Init resets the clock and
// restarts the tween; from there Update only fades and hides. One instance can therefore serve one
// amount after another, the newest replacing the last, once Create has bound its parts.
constexpr const char* kIconNames[3] = {"Icons/Gold", "Icons/Gem", "Icons/Honor"};
}

EffBuy* EffBuy::AttachTo(Node* parent) {
    Node* root = parent ? InstantiateLocalized(kTemplate, parent) : nullptr;
    if (!root) {
        Log::Error("purchase effect: template Prefab/EffBuy is missing");
        return nullptr;
    }
    auto* eff = root->AddComponent<EffBuy>();
    eff->Create();
    return eff;
}

void EffBuy::Create() {
    Node* root = node();
    tfMy = Bind<Node>(root, "My");
    tfIcon = Bind<Node>(root, "My/Icon");
    txtValue = Bind<Text>(root, "My/Value");
    imgIcon = tfIcon ? tfIcon->image() : nullptr;
    outline = txtValue;
    for (std::size_t i = 0; i < sprSPU.size(); ++i) {
        Image* img = Bind<Image>(root, kIconNames[i]);
        sprSPU[i] = img ? img->sprite : nullptr;
    }
    root->SetActive(false);
}

void EffBuy::SetActiveGold(const BigInt& price) {
    Show(0, TextLocalization::GetFormatText(price, 2));
    if (UserInfo* user = UserInfo::Instance()) user->UpdateTrophy(TrophyType::Gold, price);
}

void EffBuy::SetActiveGem(std::int32_t nGem) {
    Show(1, TextLocalization::Format("{0}", {std::to_string(nGem)}));
}

void EffBuy::SetActiveHonor(std::uint64_t ulHonor) {
    Show(2, TextLocalization::Format("{0}", {std::to_string(ulHonor)}));
}

void EffBuy::Show(int sprite, const std::string& text) {
    node()->SetActive(true);
    // An icon whose art is missing shows nothing rather than a blank square.
    Sprite* icon = sprSPU[static_cast<std::size_t>(sprite)];
    if (tfIcon) tfIcon->SetActive(icon != nullptr);
    if (imgIcon && icon) imgIcon->SetSprite(icon);
    if (txtValue) txtValue->SetText(text);
    Init();
}

void EffBuy::SetDisable() { node()->SetActive(false); }

void EffBuy::Init() {
    // The offset grows with half the text's width plus a margin: at a preferred width of 51, (51 -
    // 11) * -0.55 - 12 gives x = -34. It measures the current text, so Show has to set the new
    // text before it calls Init.
    if (tfIcon && txtValue) tfIcon->SetLocalPosition({(txtValue->PreferredWidth() - 11) * -0.55f - 12, 0});
    v3BasePos = {0, 0};
    fTime = 0;
    SetAlpha(1);
    if (!tfMy) return;
    // A new amount restarts the rise from the bottom.
    KillTweens(tfMy);
    tfMy->SetLocalPosition(v3BasePos);
    DoLocalMoveY(tfMy, v3BasePos.y + kRise, 1.0f);
}

void EffBuy::Update(float dt) {
    fTime += dt;
    // Alpha falls at half the pace of the lifetime: 0.75 after half a second and 0.5 at the one
    // second where the node is hidden. The cap keeps alpha from going negative when one long frame
    // carries fTime past 2.
    SetAlpha(1 - std::min(fTime * 0.5f, 1.0f));
    if (fTime >= 1) SetDisable();
}

void EffBuy::SetAlpha(float a) {
    if (imgIcon) imgIcon->color = {1, 1, 1, a};
    if (txtValue) txtValue->color = {1, 1, 1, a};
    if (outline) outline->outlineColor = {0, 0, 0, a};
}

}  // namespace qv
