// The storage information page: the level upgrade rows placed top-down in their scrolling list.
#include "market/PageStorageInfo.h"

#include <string>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "market/InfoCenterView.h"
#include "market/ListItemLvUpgrade.h"
#include "market/ListRows.h"
#include "platform/Log.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "presentation/LocalizedTemplate.h"

namespace qv {

PageStorageInfo* PageStorageInfo::AttachTo(Node* parent) {
    Node* n = InstantiateLocalized(kTemplate, parent);
    if (!n) return nullptr;
    return n->AddComponent<PageStorageInfo>();
}

void PageStorageInfo::Create(InfoCenterView* view) {
    CInfoCenterView = view;
    CUserInfo = UserInfo::Instance();
    // The gem count the rows were last checked against; Update compares the live count with it
    // every frame.
    ulGem_ = CUserInfo->ulGem();
    rtfContent = Bind<Node>(node(), "Scroll/Viewport/Content");
    const auto& table = GVar::Instance()->upgradeDatas;
    auto& mine = CUserInfo->aCMyUpgrade();
    float h = 0;
    for (int k = 0; k < kRows; ++k) {
        std::size_t pos = kFirstRow + static_cast<std::size_t>(k);
        // A shorter table ends the list early: with 10 rows in it only positions 8 and 9 get an
        // upgrade, and the remaining entries of aCListItem stay null.
        if (pos >= table.size()) break;
        const UpgradeData& data = table[pos];
        MyUpgrade* entry = nullptr;
        for (MyUpgrade& m : mine)
            if (m.nID == data.ID) {
                // m is a reference, so entry points at the element in the player's own list and
                // not at a copy. If an ID occurs twice, the first one is taken.
                entry = &m;
                break;
            }
        if (!entry) {
            Log::Once("lv-upgrade-" + std::to_string(data.ID),
                      "storage information: the player holds no level upgrade " + std::to_string(data.ID) + "; its row is left out");
            // k still advances, so the place stays blank: if the third upgrade is not held, the
            // fourth still sits at position 3 and aCListItem[2] stays null. The loops over
            // aCListItem test each row for that reason.
            continue;
        }
        ListItemLvUpgrade* row = ListItemLvUpgrade::AttachTo(rtfContent ? rtfContent : node());
        if (!row) break;
        // The first row created gives the height that spaces the whole list.
        if (h == 0) h = row->node()->height();
        row->node()->name = "Row" + std::to_string(data.ID);
        row->node()->anchoredPosition = listrows::RowPosition(k, h);
        // Both callbacks are set before Create runs on the row. This one goes through the page
        // because gems spent in one row change what the other rows can afford.
        row->UpdateMyGem = [this] { UpdateMyGem(); };
        row->UpdateVAT = [this] {
            if (CInfoCenterView) CInfoCenterView->UpdateVAT();
        };
        row->Create(this, data, *entry);
        aCListItem[static_cast<std::size_t>(k)] = row;
    }
    // The height counts all six places, also those left blank, because the rows are placed by k
    // and not by how many were created.
    if (rtfContent) rtfContent->SetSize({rtfContent->width(), listrows::ContentHeight(static_cast<std::size_t>(kRows), h)});
}

void PageStorageInfo::SetActive(bool bActive) {
    node()->SetActive(bActive);
    if (!bActive) return;
    for (ListItemLvUpgrade* row : aCListItem)
        if (row) row->UpdateUI();
}

void PageStorageInfo::UpdateMyGem() {
    // Remembering the count before the rows are checked keeps Update from repeating the same check
    // on the next frame.
    if (CUserInfo) ulGem_ = CUserInfo->ulGem();
    for (ListItemLvUpgrade* row : aCListItem)
        if (row) row->CheckBuyButton();
}

void PageStorageInfo::Update(float dt) {
    (void)dt;
    // Gems earned elsewhere (a trophy, a gift) relight the rows the player can now afford.
    if (CUserInfo && CUserInfo->ulGem() != ulGem_) UpdateMyGem();
}

void PageStorageInfo::Describe(Json& controls) const {
    if (!node()->activeInHierarchy()) return;
    for (const ListItemLvUpgrade* row : aCListItem)
        if (row && row->CMyUpgrade && row->imgCostBtn && listrows::InView(row->imgCostBtn->node(), rtfContent))
            AddControl(controls, "lvUpgrade" + std::to_string(row->CMyUpgrade->nID), row->imgCostBtn->node());
}

}  // namespace qv
