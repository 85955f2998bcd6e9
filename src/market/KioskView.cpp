// A building on the map: tiers shown through its "AddOns", employees by tier, the costume record.
#include "market/KioskView.h"

#include <algorithm>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "heroes/NPC.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Node.h"
#include "presentation/AudioManager.h"
#include "presentation/FxManager.h"

namespace qv {

namespace {
// The upgrade burst of each kiosk type (the ice cream parlour shares the kitchen's).
FxManager::FX UpgradeFx(KiosksType type) {
    // Upgrade does not ask for the info center's burst, so from there the default is reached only
    // by types without a case of their own.
    switch (type) {
        case KiosksType::WeaponSmith: return FxManager::FX::Fx_Upgrade_WeaponSmith;
        case KiosksType::Armory: return FxManager::FX::Fx_Upgrade_Armory;
        case KiosksType::Archery: return FxManager::FX::Fx_Upgrade_Archery;
        case KiosksType::Kitchen: return FxManager::FX::Fx_Upgrade_Kitchen;
        case KiosksType::Alchemy: return FxManager::FX::Fx_Upgrade_Alchemy;
        case KiosksType::IceCream: return FxManager::FX::Fx_Upgrade_Kitchen;
        default: return FxManager::FX::Fx_Upgrade_InfoCenter;
    }
}
}  // namespace

// The order matters: SetupEmployees creates the NPCs that LoadData then dresses, and LoadData
// builds its save key from nKioskID. Until this has run, SetTier has no tier groups to show. It is
// meant to run once, since a second call would append the groups again and add another NPC to each
// place. A null `store` selects the user's store.
void KioskView::Setup(std::int32_t id, SaveStore* store) {
    store_ = store;
    nKioskID = id;
    rtfMy = node();
    if (Node* addOns = node()->Find("AddOns")) {
        for (int t = 0; t < kTiers; ++t)
            if (Node* group = addOns->Find("Tier" + std::to_string(t))) tierObjects[static_cast<std::size_t>(t)].push_back(group);
    }
    SetupEmployees();
    LoadData();
}

void KioskView::SetupEmployees() {
    const Json* table = Resources::GetJson(kEmployeeTable);
    const Json* rows = table && table->contains("TABLE") && (*table)["TABLE"].is_array() ? &(*table)["TABLE"] : nullptr;
    for (int i = 0; i < kEmployees; ++i) {
        Node* place = node()->Find("NPCs/Npc" + std::to_string(i));
        if (!place) continue;
        NPC* npc = place->AddComponent<NPC>();
        if (rows)
            for (const auto& row : *rows) {
                // The default of -1 keeps a row without an INDEX from matching a place. Should
                // several rows match, later ones win field by field, and a field a row leaves out
                // keeps its value.
                if (!row.is_object() || row.value("BUILDING", -1) != nKioskID || row.value("INDEX", -1) != i) continue;
                npc->clipName = row.value("CLIP", npc->clipName);
                npc->blend = row.value("BLEND", npc->blend);
                npc->speed = row.value("SPEED", npc->speed);
                npc->isBlahBlah = row.value("BLAHBLAH", npc->isBlahBlah);
            }
        // Comes after the table rows, so that the NPC is set up with its clip, blend and speed
        // already in place.
        npc->Setup(false);
        NPCs[static_cast<std::size_t>(i)] = npc;
    }
}

SaveStore& KioskView::store() const { return store_ ? *store_ : UserInfo::Instance()->store(); }

std::string KioskView::GetSaveFile() const { return GVar::KioskNpcKey(nKioskID); }

// The looks travel in two directions: for a new building from the NPCs into the record, and then
// in every case from the record onto the NPCs. Starting from an empty SaveData keeps nothing of an
// earlier load.
void KioskView::LoadData() {
    CSaveData = SaveData{};
    RecordStatus status = LoadRecord(store(), GetSaveFile(), CSaveData);
    if (status == RecordStatus::Absent) {
        // A new building keeps the looks its employees are placed with.
        for (int i = 0; i < kEmployees; ++i)
            if (NPC* npc = NPCs[static_cast<std::size_t>(i)]) npc->CostumeToCostumeData(CSaveData.costumeDatas[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < kEmployees; ++i)
        if (NPC* npc = NPCs[static_cast<std::size_t>(i)]) npc->SetCostume(&CSaveData.costumeDatas[static_cast<std::size_t>(i)]);
    // Any status but a plain read is written back, so the store then holds what the employees
    // wear.
    if (status != RecordStatus::Read) Save();
}

void KioskView::Save() {
    // The NPCs' current looks are gathered first, which makes them and not the older record what
    // gets stored. Places without an NPC keep their loaded entry.
    for (int i = 0; i < kEmployees; ++i)
        if (const NPC* npc = NPCs[static_cast<std::size_t>(i)]) npc->CopyCustumeData(CSaveData.costumeDatas[static_cast<std::size_t>(i)]);
    store().SetString(GetSaveFile(), ToJsonText(CSaveData, false));
}

void KioskView::DescribeEmployees(Json& list) const {
    for (int i = 0; i < kEmployees; ++i) {
        const NPC* npc = NPCs[static_cast<std::size_t>(i)];
        if (!npc) continue;
        Json entry = {{"building", nKioskID}, {"index", i}};
        npc->Describe(entry);
        list.push_back(std::move(entry));
    }
}

float KioskView::ParentLocalPosX() const {
    return node()->parent() ? node()->parent()->localPosition().x : 0.0f;
}

Vec2 KioskView::anchoredPosition() const { return node()->anchoredPosition; }

Vec2 KioskView::position() const { return node()->WorldPosition(); }

void KioskView::SetTier(std::int32_t tier) {
    // Hides every child of the node, including those that belong to no tier group, before the
    // chosen group is switched on.
    if (Node* addOns = node()->Find("AddOns"))
        for (const auto& child : addOns->children()) child->SetActive(false);
    // A negative tier shows the first group and one that is too high the last, which also keeps
    // the array index in range.
    tier = std::clamp(tier, 0, kTiers - 1);
    for (Node* obj : tierObjects[static_cast<std::size_t>(tier)])
        if (obj) obj->SetActive(true);
    // Employee i works from tier i on: at tier 1 places 0 and 1 are staffed and higher ones stay
    // empty.
    for (int i = kEmployees - 1; i >= 0; --i)
        if (NPC* npc = NPCs[static_cast<std::size_t>(i)]) npc->node()->SetActive(tier >= i);
}

// Burst and sound start at once, while a visible building changes its look a second later through
// DelayedTier. The info center is left out here because its own Upgrade plays the burst.
void KioskView::Upgrade(std::int32_t nCurrTier, KiosksType eType) {
    if (eType != KiosksType::InfoCenter) FxManager::instance()->ShowFx(UpgradeFx(eType), node());
    AudioManager::Instance()->PlaySFX(SFXState::Build);
    if (node()->activeInHierarchy()) StartRoutine(DelayedTier(nCurrTier));
    else SetTier(nCurrTier);
}

Routine KioskView::DelayedTier(std::int32_t tier) {
    co_await Wait(1.0f);
    // The tier is set before the cheer so that an employee who appears with it joins in; those
    // still hidden are skipped. Two upgrades within a second run two routines, each setting its
    // own tier in turn.
    SetTier(tier);
    for (NPC* npc : NPCs)
        if (npc && npc->node()->activeInHierarchy()) npc->ActHurrah();
}

void KioskView::SetActive(bool bActive) { node()->SetActive(bActive); }

}  // namespace qv
