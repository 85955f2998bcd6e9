// The dungeon monster: a random look, its approach with the stage and a short knock-back per hit.
#include "heroes/Monster.h"

#include <algorithm>

#include "game/GameTypes.h"
#include "game/UserInfo.h"
#include "platform/Random.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"

namespace qv {

void Monster::Init() {
    rtfMy = node();
    imgMonster = Bind<Image>(rtfMy, "Image");
    imgHitMonster = Bind<Image>(rtfMy, "Hit");
    // The looks are the template's own list: one sprite path per child of "Looks".
    sprMonster.clear();
    if (Node* looks = rtfMy->Find("Looks")) {
        for (int i = 0; i < looks->childCount(); ++i)
            if (Image* img = looks->GetChild(i)->image()) sprMonster.push_back(img->spritePath());
        looks->SetActive(false);
    }
    rtfMy->SetActive(false);
}

void Monster::Create(Type) {
    rtfMy->SetActive(true);
    if (!sprMonster.empty()) {
        const std::string& look = sprMonster[static_cast<std::size_t>(Random::Range(0, static_cast<int>(sprMonster.size())))];
        if (imgMonster) imgMonster->SetSprite(look);
        // The hit image is the same look drawn in the template's flash colour.
        if (imgHitMonster) imgHitMonster->SetSprite(look);
    }
    if (imgHitMonster) imgHitMonster->node()->SetActive(false);
    nHitTurn = 0;
    rtfMy->anchoredPosition = {kStartX, kStartY};
}

bool Monster::Move(float d) {
    float x = std::max(rtfMy->anchoredPosition.x - d, kStopX);
    rtfMy->anchoredPosition.x = x;
    return x <= kStopX;
}

void Monster::Hit() {
    if (!rtfMy->activeSelf()) return;
    nHitTurn = kHitFrames;
    hitFrames_ = 0;
    rtfMy->anchoredPosition.x = kHitX;
    if (imgHitMonster) imgHitMonster->node()->SetActive(true);
}

void Monster::SetDisable() {
    if (UserInfo* user = UserInfo::Instance()) user->UpdateTrophy(TrophyType::Monster, BigInt(1));
    rtfMy->SetActive(false);
}

void Monster::Update(float dt) {
    if (nHitTurn <= 0) return;
    // The knock-back counts reference frames: a long frame plays all of those it holds.
    hitFrames_ += ReferenceFrames(dt);
    for (; hitFrames_ >= kWholeFrame && nHitTurn > 0; hitFrames_ -= 1) {
        --nHitTurn;
        if (nHitTurn > 0) {
            rtfMy->anchoredPosition.x -= 1;
        } else if (imgHitMonster) {
            imgHitMonster->node()->SetActive(false);
        }
    }
}

}  // namespace qv
