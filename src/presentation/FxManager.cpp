// Effect templates: "Prefab/Fx/<name>"; nodes marked with "particles" get a particle system.
#include "presentation/FxManager.h"

#include <memory>
#include <string>

#include "platform/fx/ParticleSystem.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "presentation/FxAutoRemover.h"

namespace qv {

bool FxManager::isLoad = false;

namespace {
constexpr const char* kNames[] = {"Fx_Upgrade_InfoCenter", "Fx_Upgrade_Alchemy", "Fx_Upgrade_WeaponSmith",
                                  "Fx_Upgrade_Archery", "Fx_Upgrade_Kitchen", "Fx_Upgrade_Armory",
                                  "Fx_Upgrade_Storage", "Fx_MergeProduct", "Fx_Crash", "Fx_Cool",
                                  "Fx_ChangeCloth", "Fx_Dungeon_Feeding"};

// The template format knows no particles: add them where the JSON asks, walking both trees together.
void AttachParticles(const Json& j, Node* node) {
    if (!node) return;
    if (auto it = j.find("particles"); it != j.end()) {
        node->AddComponent<ParticleSystem>(ParticleSystem::FromJson(*it));
    }
    auto children = j.find("children");
    if (children == j.end() || !children->is_array()) return;
    for (std::size_t i = 0; i < children->size(); ++i) AttachParticles((*children)[i], node->GetChild(static_cast<int>(i)));
}
}  // namespace

const char* FxManager::Name(FX fx) {
    auto i = static_cast<std::size_t>(fx);
    return i < static_cast<std::size_t>(FX::Length) ? kNames[i] : "";
}

FxManager* FxManager::instance() {
    static std::unique_ptr<FxManager> manager = std::make_unique<FxManager>();
    return manager.get();
}

void FxManager::Init() {
    if (isLoad) return;
    for (std::size_t i = 0; i < prefFx.size(); ++i)
        prefFx[i] = Resources::GetTemplate(std::string("Prefab/Fx/") + kNames[i]);
    isLoad = true;
}

Node* FxManager::ShowFx(FX fx, Node* parent) {
    auto i = static_cast<std::size_t>(fx);
    if (i >= prefFx.size() || !parent) return nullptr;
    // An effect that is hidden goes at once (FxAutoRemover); one made under a hidden node would never be
    // told and would wait there, unplayed, as long as the node stays hidden: the cooldown sparkles of
    // the kiosk pages not shown piled up by thousands an hour.
    if (!parent->activeInHierarchy() || parent->destroyed()) return nullptr;
    // The resource cache owns the templates and forgets them when the resource root changes.
    prefFx[i] = Resources::GetTemplate(std::string("Prefab/Fx/") + kNames[i]);
    if (!prefFx[i]) return nullptr;
    Node* node = Template::FromJson(*prefFx[i], parent);
    if (!node) return nullptr;
    AttachParticles(*prefFx[i], node);
    if (!node->GetComponent<FxAutoRemover>()) node->AddComponent<FxAutoRemover>();
    return node;
}

}  // namespace qv
