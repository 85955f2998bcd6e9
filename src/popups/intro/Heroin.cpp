// The heroine's outfit and her own pose.
#include "popups/intro/Heroin.h"

#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"

namespace qv {

// Activates the heroine and re-dresses her rig from the outfit sheet. Actor::Create runs first
// because DressCostume needs the animator it finds; the sheet's frames are then indexed by name,
// and each slot is given the frame named like the sprite it shows.
void Heroin::Create() {
    node()->SetActive(true);
    Actor::Create();
    sprCostume.clear();
    if (SpriteSheet* sheet = Resources::GetSheet(kSuit)) {
        for (const auto& frame : sheet->frames) sprCostume[frame->name] = frame.get();
    } else {
        Log::Error(std::string("intro: the heroine's outfit ") + kSuit + " is missing; she keeps the rig's sprites");
    }
    DressCostume();
}

void Heroin::SetNoAction() { Fire("Intro_NoAction"); }

void Heroin::DressCostume() {
    bodyCostume.clear();
    if (!ani || sprCostume.empty()) return;
    for (const auto& child : ani->node()->children()) {
        Image* image = child->image();
        if (!image || !image->sprite) continue;
        bodyCostume.push_back(child->name);
        const std::string& name = image->sprite->name;
        // The slot is already listed in bodyCostume even when the outfit lacks its sprite; it then
        // keeps what it shows.
        if (sprCostume.find(name) == sprCostume.end()) {
            Log::Once("heroine-suit:" + name, "intro: the heroine's outfit has no sprite " + name + " for " + child->name);
            continue;
        }
        ani->SetPartSprite(child->name, std::string(kSuit) + "#" + name);
    }
}

}  // namespace qv
