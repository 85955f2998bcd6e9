// The trophy popup: its rows in claim order and the list's size.
#include "popups/PopupTrophy.h"

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Template.h"
#include "popups/ListItemTrophy.h"
#include "popups/PopupManager.h"

namespace qv {

void PopupTrophy::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    CUserInfo = UserInfo::Instance();
    trophyDatas.clear();
    for (const TrophyData& row : GVar::Instance()->trophyDatas) trophyDatas.emplace(row.ID, &row);
    rtfList = Bind<Node>(node(), "Window/List/Viewport/Content");

    Vec2 gemPos;
    if (Node* gem = Engine::Get().scene().Find("UI/Canvas/Panel/TopUI/Gem")) gemPos = gem->WorldPosition() + Vec2{kGemTargetDx, 0};

    aCListItem.clear();
    auto& mine = CUserInfo->CMyTrophy();
    for (std::size_t k = 0; k < mine.size() && rtfList; ++k) {
        auto row = trophyDatas.find(mine[k].nID);
        if (row == trophyDatas.end()) {
            // A stored trophy the table no longer has keeps its progress but has no row to show.
            Log::Once("trophy-row-" + std::to_string(mine[k].nID), "trophies: no table row for trophy " + std::to_string(mine[k].nID));
            continue;
        }
        ListItemTrophy* item = ListItemTrophy::AttachTo(rtfList);
        if (!item) break;
        item->Create(this, *row->second, mine[k], gemPos, static_cast<int>(k));
        aCListItem.push_back(item);
    }
    SetList();
    StartRoutine(SizeList());
}

void PopupTrophy::SetList() {
    std::vector<ListItemTrophy*> ready, others;
    for (ListItemTrophy* item : aCListItem) (item->UpdateList() ? ready : others).push_back(item);
    ready.insert(ready.end(), others.begin(), others.end());
    float y = kFirstRowY;
    for (ListItemTrophy* item : ready) {
        item->SetPos(y);
        // Draw order follows the list so paths read top-down.
        item->node()->SetAsLastSibling();
        y -= fListItemH;
    }
    aCListItem = std::move(ready);
}

Routine PopupTrophy::SizeList() {
    // The window has scaled in by then.
    co_await Wait(kAnimTime);
    if (!rtfList) co_return;
    rtfList->SetSize({kListW, fListItemH * static_cast<float>(aCListItem.size()) + 5.0f});
    Node* scroll = node()->Find("Window/List");
    if (ScrollView* view = scroll ? scroll->scrollView() : nullptr) view->SetNormalizedPosition({0, 1});
}

void PopupTrophy::HandlerClose() {
    if (CPopupMng) CPopupMng->RunHandlerClose();
}

}  // namespace qv
