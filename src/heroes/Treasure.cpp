// The dungeon chest: it slides towards the heroes with the stage, opens, then the reward rises from it.
#include "heroes/Treasure.h"

#include <algorithm>

#include "heroes/StageSlide.h"
#include "market/EffBuy.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"

namespace qv {

void Treasure::Init() {
    rtfMy = node();
    imgIcon = Bind<Image>(rtfMy, "Box");
    if (imgIcon) sprBox[0] = imgIcon->spritePath();
    if (Image* open = Bind<Image>(rtfMy, "Looks/Open")) {
        sprBox[1] = open->spritePath();
        open->node()->parent()->SetActive(false);
    }
    objEffStar = Bind<Node>(rtfMy, "Star");
    if (Node* acquire = Bind<Node>(rtfMy, "Acquire")) effAcquire = EffBuy::AttachTo(acquire);
    rtfMy->SetActive(false);
}

void Treasure::Create() {
    rtfMy->SetActive(true);
    eType = Type::Move;
    fTime = 0;
    if (imgIcon) imgIcon->SetSprite(sprBox[0]);
    if (objEffStar) objEffStar->SetActive(false);
    if (effAcquire) effAcquire->SetDisable();
    rtfMy->anchoredPosition = {kStartX, kStartY};
}

int Treasure::Move(float d, float dt, float& spare) {
    spare = 0;
    if (eType == Type::Open) return 2;
    if (eType == Type::Move) {
        // The lid starts lifting the moment the chest stops, part way through a long frame.
        if (!SlideToStop(rtfMy->anchoredPosition.x, d, kStopX, dt, fTime)) return 0;
        eType = Type::Opening;
    } else {
        fTime += dt;
    }
    if (fTime < kOpenTime) return 1;
    spare = std::min(fTime - kOpenTime, dt);
    eType = Type::Open;
    if (imgIcon) imgIcon->SetSprite(sprBox[1]);
    if (objEffStar) objEffStar->SetActive(true);
    return 2;
}

void Treasure::SetDisable() {
    if (effAcquire) effAcquire->SetDisable();
    rtfMy->SetActive(false);
}

void Treasure::Acquire(const TicketData& ticket) {
    if (effAcquire) effAcquire->SetActiveGold(ticket.ulGold);
}

}  // namespace qv
