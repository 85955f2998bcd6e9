// The dungeon chest: a fixed step a frame towards the heroes, a short opening, then the reward rises from it.
#include "heroes/Treasure.h"

#include <algorithm>

#include "market/EffBuy.h"
#include "platform/Engine.h"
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

int Treasure::Move(float d) {
    switch (eType) {
        case Type::Move: {
            float x = std::max(rtfMy->anchoredPosition.x - d, kStopX);
            rtfMy->anchoredPosition.x = x;
            if (x > kStopX) return 0;
            eType = Type::Opening;
            fTime = 0;
            return 1;
        }
        case Type::Opening:
            fTime += Engine::Get().deltaTime();
            if (fTime < kOpenTime) return 1;
            eType = Type::Open;
            if (imgIcon) imgIcon->SetSprite(sprBox[1]);
            if (objEffStar) objEffStar->SetActive(true);
            return 2;
        case Type::Open: return 2;
    }
    return 0;
}

void Treasure::SetDisable() {
    if (effAcquire) effAcquire->SetDisable();
    rtfMy->SetActive(false);
}

void Treasure::Acquire(const TicketData& ticket) {
    if (effAcquire) effAcquire->SetActiveGold(ticket.ulGold);
}

}  // namespace qv
