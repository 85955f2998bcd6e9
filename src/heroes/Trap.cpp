// The trapped chest: it approaches like a treasure, opens, then a spear springs out and everything fades.
#include "heroes/Trap.h"

#include <algorithm>

#include "heroes/StageSlide.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"

namespace qv {

void Trap::Init() {
    Node* root = node();
    objSpear = Bind<Node>(root, "Spear");
    objHitEff = Bind<Node>(root, "HitEff");
    imgBox = Bind<Image>(root, "Box");
    if (imgBox) sprBox[0] = imgBox->spritePath();
    if (Image* open = Bind<Image>(root, "Looks/Open")) {
        sprBox[1] = open->spritePath();
        open->node()->parent()->SetActive(false);
    }
    root->SetActive(false);
}

void Trap::Create() {
    fTime = 0;
    Node* root = node();
    root->SetActive(true);
    if (imgBox) {
        imgBox->SetSprite(sprBox[0]);
        imgBox->node()->SetActive(true);
    }
    if (objSpear) objSpear->SetActive(false);
    if (objHitEff) objHitEff->SetActive(false);
    root->anchoredPosition = {kStartX, kStartY};
    eType = Type::Move;
}

int Trap::Move(float d, float dt, float& spare) {
    spare = 0;
    Node* root = node();
    if (eType == Type::HitMotion) return 2;
    if (eType == Type::Move) {
        // The lid starts lifting the moment the box stops, part way through a long frame.
        if (!SlideToStop(root->anchoredPosition.x, d, kStopX, dt, fTime)) return 0;
        eType = Type::Opening;
    } else {
        fTime += dt;
    }
    // Each phase keeps the time the last one overshot.
    if (eType == Type::Opening) {
        if (fTime < kOpenTime) return 1;
        eType = Type::FakeBox;
        if (imgBox) imgBox->SetSprite(sprBox[1]);
        fTime -= kOpenTime;
    }
    if (fTime < kFakeTime) return 1;
    fTime -= kFakeTime;
    spare = std::min(fTime, dt);
    eType = Type::HitMotion;
    if (objSpear) objSpear->SetActive(true);
    if (objHitEff) objHitEff->SetActive(true);
    return 2;
}

void Trap::SetDisable(float dt) {
    fTime += dt;
    if (fTime > kHitFadeTime && objHitEff) objHitEff->SetActive(false);
    if (fTime > kBoxFadeTime) {
        if (imgBox) imgBox->node()->SetActive(false);
        if (objSpear) objSpear->SetActive(false);
    }
}

}  // namespace qv
