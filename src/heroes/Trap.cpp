// The trapped chest: it approaches like a treasure, opens, then a spear springs out and everything fades.
#include "heroes/Trap.h"

#include <algorithm>

#include "platform/Engine.h"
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

int Trap::Move(float d) {
    Node* root = node();
    switch (eType) {
        case Type::Move: {
            float x = std::max(root->anchoredPosition.x - d, kStopX);
            root->anchoredPosition.x = x;
            if (x > kStopX) return 0;
            eType = Type::Opening;
            return 1;
        }
        case Type::Opening:
            fTime += Engine::Get().deltaTime();
            if (fTime >= kOpenTime) {
                eType = Type::FakeBox;
                if (imgBox) imgBox->SetSprite(sprBox[1]);
                fTime = 0;
            }
            return 1;
        case Type::FakeBox:
            fTime += Engine::Get().deltaTime();
            if (fTime < kFakeTime) return 1;
            eType = Type::HitMotion;
            fTime = 0;
            if (objSpear) objSpear->SetActive(true);
            if (objHitEff) objHitEff->SetActive(true);
            return 2;
        case Type::HitMotion: return 2;
    }
    return 0;
}

void Trap::SetDisable() {
    fTime += Engine::Get().deltaTime();
    if (fTime > kHitFadeTime && objHitEff) objHitEff->SetActive(false);
    if (fTime > kBoxFadeTime) {
        if (imgBox) imgBox->node()->SetActive(false);
        if (objSpear) objSpear->SetActive(false);
    }
}

}  // namespace qv
