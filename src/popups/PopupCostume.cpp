// The costume editor: the preview tries looks for free; a confirm spends one ticket and stores the look.
#include "popups/PopupCostume.h"

#include <algorithm>
#include <cmath>

#include "game/GameTypes.h"
#include "game/UserInfo.h"
#include "heroes/HeroMng.h"
#include "heroes/NPC.h"
#include "market/KioskView.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "popups/CostumeNode.h"
#include "popups/PopupManager.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
// Dresses a preview NPC and copies the result to the real employee only on a confirm. Create binds
// the nodes and must run before SetNpc, which gives the preview the employee's look and opens the
// first page. SetPage builds the swatches of a page; Choose writes a value into the preview's
// look, IsChosen compares with that same look, and OnButtonConfirm hands it to the employee and
// its list row. The preview's costume data is the one working copy, so leaving without a confirm
// changes nothing on the employee.
bool SameColor(const CostumeColor& a, const CostumeColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
CostumeColor ToCostume(const Color& c) { return {c.r, c.g, c.b, c.a}; }
std::int32_t SetSize(const HeroMng* sets, CostumeID id, std::size_t hairColors) {
    // Hair colours come from the popup's own layout, so their count is known even without HeroMng;
    // the other counts are then 0.
    if (id == CostumeID::Hair_Color) return static_cast<std::int32_t>(hairColors);
    if (!sets) return 0;
    switch (id) {
        case CostumeID::Hair_Front: return static_cast<std::int32_t>(sets->sprHairFront.size());
        case CostumeID::Hair_Back: return static_cast<std::int32_t>(sets->sprHairBack.size());
        case CostumeID::Hair_Tail: return static_cast<std::int32_t>(sets->sprHairTail.size());
        case CostumeID::Head: return static_cast<std::int32_t>(sets->sprFaceShape.size());
        case CostumeID::Head_Color: return static_cast<std::int32_t>(sets->skinColors.size());
        case CostumeID::Body: return static_cast<std::int32_t>(sets->sprNPCCostume.size());
        default: return 0;
    }
}
}  // namespace

void PopupCostume::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    userInfo = UserInfo::Instance();
    Node* root = node();
    gridItems = Bind<Node>(root, "Window/Grid/Viewport/Content");
    for (int i = 0; i < kPages; ++i) {
        Node* tab = root->Find(std::string("Window/Tabs/") + kTabNames[i]);
        cursors[static_cast<std::size_t>(i)] = tab ? tab->Find("Cursor") : nullptr;
        if (tab && tab->button()) tab->button()->onClick = [this, i] { OnButtonPressed(i); };
    }
    imgConfirm = Bind<Image>(root, "Window/Confirm");
    if (imgConfirm && imgConfirm->node()->button()) imgConfirm->node()->button()->onClick = [this] { OnButtonConfirm(); };
    txtTicket = Bind<Text>(root, "Window/Ticket/Count");
    colorHair.clear();
    // The order of the child nodes gives each colour the index by which SetPage, Choose and
    // IsChosen refer to it.
    if (Node* colors = root->Find("Window/Setup/HairColors"))
        for (const auto& c : colors->children()) colorHair.push_back(ToCostume(c->color));
    if (Node* preview = Bind<Node>(root, "Window/Preview/Npc")) {
        npc = preview->AddComponent<NPC>();
        npc->Setup(true);
    }
    SetTicket();
}

void PopupCostume::SetNpc(KioskView* _kioskView, std::int32_t index, NPC* _npcEmployeeMenu) {
    kioskView = _kioskView;
    // Clamped because the index goes straight into the NPCs array: -1 becomes 0, and a number past
    // the end becomes the last place.
    indexNPC = std::clamp(index, 0, KioskView::kEmployees - 1);
    npcEmployeeMenu = _npcEmployeeMenu;
    const NPC* employee = kioskView ? kioskView->NPCs[static_cast<std::size_t>(indexNPC)] : nullptr;
    if (npc) {
        npc->SetCostume(employee ? &employee->costumeData : nullptr);
        if (employee) npc->clipName = employee->clipName;
        npc->ActWork();
    }
    // The page is built last because its swatches compare themselves with the look just given to
    // the preview.
    SetPage(CostumeID::Hair_Front);
}

// Refers to the preview's own data, so the result follows later choices; without a preview it
// refers to a shared default look that outlives the call.
const CostumeData& PopupCostume::previewLook() const {
    static const CostumeData none{};
    return npc ? npc->costumeData : none;
}

void PopupCostume::RemoveAllChild() {
    for (CostumeNode* swatch : swatches)
        if (swatch) swatch->node()->Destroy();
    swatches.clear();
}

void PopupCostume::SetPage(CostumeID id) {
    RemoveAllChild();
    curCostumeID = id;
    for (int i = 0; i < kPages; ++i)
        if (Node* cursor = cursors[static_cast<std::size_t>(i)]) cursor->SetActive(i == static_cast<int>(id));
    if (!gridItems) return;
    std::int32_t count = SetSize(HeroMng::Instance, id, colorHair.size());
    // Back hair and tails may be left off: their pages start with a "none" swatch.
    std::int32_t first = id == CostumeID::Hair_Back || id == CostumeID::Hair_Tail ? -1 : 0;
    // With four back hairs k runs from -1 to 3 and gives five swatches; with four front hairs it
    // runs from 0 to 3. At a count of 0, a page starting at -1 still has its one swatch.
    for (std::int32_t k = first; k < count; ++k)
        if (CostumeNode* swatch = CostumeNode::AttachTo(gridItems)) {
            swatch->SetPart(id, k, this);
            swatches.push_back(swatch);
        }
    LayoutGrid();
}

void PopupCostume::LayoutGrid() {
    if (swatches.empty() || !gridItems) {
        if (gridItems) gridItems->SetSize({gridItems->width(), 0});
        return;
    }
    // The grid follows the swatch template's size and the list's width.
    const float cellW = swatches.front()->node()->width(), cellH = swatches.front()->node()->height();
    const float width = gridItems->width();
    // Whole cells that fit, but at least one, since the column count is a divisor below. A width
    // of 500 with cells of 120 gives 4 columns.
    const int columns = std::max(1, static_cast<int>(std::floor(width / cellW)));
    // Centres the columns around x = 0: 4 columns of 120 lie at -180, -60, 60 and 180.
    const float left = -(static_cast<float>(columns) - 1) * cellW / 2;
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        swatches[i]->node()->anchoredPosition = {left + static_cast<float>(col) * cellW,
                                                 -static_cast<float>(row) * cellH - cellH / 2};
    }
    // Rounds up to whole rows: 9 swatches in 4 columns give (9 + 3) / 4 = 3.
    const auto rows = static_cast<float>((swatches.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
    gridItems->SetSize({width, rows * cellH});
    gridItems->anchoredPosition = {gridItems->anchoredPosition.x, 0};
}

void PopupCostume::OnButtonPressed(std::int32_t id) {
    if (id < 0 || id >= kPages) return;
    PlayButton();
    SetPage(static_cast<CostumeID>(id));
}

// Shape pages compare indexes, where -1 matches a part left off. Colour pages compare the colours
// themselves, as the look keeps a colour and not its place in the list; two equal entries would
// both count as chosen.
bool PopupCostume::IsChosen(CostumeID id, std::int32_t index) const {
    const CostumeData& look = previewLook();
    const HeroMng* sets = HeroMng::Instance;
    switch (id) {
        case CostumeID::Hair_Front: return look.hairFront == index;
        case CostumeID::Hair_Back: return look.hairBack == index;
        case CostumeID::Hair_Tail: return look.hairTail == index;
        case CostumeID::Hair_Color:
            return index >= 0 && index < static_cast<std::int32_t>(colorHair.size()) &&
                   SameColor(look.colorHair, colorHair[static_cast<std::size_t>(index)]);
        case CostumeID::Head: return look.skin == index;
        case CostumeID::Head_Color:
            return sets && index >= 0 && index < static_cast<std::int32_t>(sets->skinColors.size()) &&
                   SameColor(look.colorSkin, ToCostume(sets->skinColors[static_cast<std::size_t>(index)]));
        case CostumeID::Body: return look.body == index;
        default: return false;
    }
}

// Edits a copy of the look and passes it whole to SetCostume. A colour index out of range leaves
// the look as it was, while shape indexes are stored unchecked and have to be valid for their
// page.
void PopupCostume::Choose(CostumeID id, std::int32_t index) {
    if (!npc) return;
    CostumeData look = npc->costumeData;
    const HeroMng* sets = HeroMng::Instance;
    switch (id) {
        case CostumeID::Hair_Front: look.hairFront = index; break;
        case CostumeID::Hair_Back: look.hairBack = index; break;
        case CostumeID::Hair_Tail: look.hairTail = index; break;
        case CostumeID::Hair_Color:
            if (index >= 0 && index < static_cast<std::int32_t>(colorHair.size())) look.colorHair = colorHair[static_cast<std::size_t>(index)];
            break;
        case CostumeID::Head: look.skin = index; break;
        case CostumeID::Head_Color:
            if (sets && index >= 0 && index < static_cast<std::int32_t>(sets->skinColors.size()))
                look.colorSkin = ToCostume(sets->skinColors[static_cast<std::size_t>(index)]);
            break;
        case CostumeID::Body: look.body = index; break;
        default: return;
    }
    npc->SetCostume(&look);
}

void PopupCostume::SetTicket() {
    std::int32_t tickets = userInfo ? userInfo->nCostumeTicket() : 0;
    if (txtTicket) txtTicket->SetText(TextLocalization::Format("x{0}", {std::to_string(tickets)}));
    // Sprite 0 stands for at least one ticket, sprite 1 for none. Only the look changes here: a
    // press without a ticket still reaches OnButtonConfirm, which then opens the store.
    if (imgConfirm) imgConfirm->SetSprite(sprBtn[tickets >= 1 ? 0 : 1]);
}

void PopupCostume::OnButtonConfirm() {
    if (!userInfo || userInfo->nCostumeTicket() < 1) {
        if (!CPopupMng) return;
        // Copied to a local so that the callback can make its check without reading a member of an
        // editor that may no longer exist.
        PopupManager* popups = CPopupMng;
        // The editor may be gone when the store closes: only a live editor refreshes its count.
        CPopupMng->QuestionStore(StoreType::CostumeTicket, [popups, self = this] {
            if (popups->popupCostume == self) self->SetTicket();
        });
        return;
    }
    userInfo->UseCostumeTicket();
    PlayButton();
    const CostumeData look = previewLook();
    if (npcEmployeeMenu) npcEmployeeMenu->SetCostume(&look);
    if (kioskView) {
        if (NPC* employee = kioskView->NPCs[static_cast<std::size_t>(indexNPC)]) employee->SetCostume(&look);
        kioskView->Save();
    }
    if (CPopupMng) CPopupMng->ClosePopup(this);
}

void PopupCostume::CloseOnClick() {
    PlayButton();
    // A press while the popup is already closing does not ask the manager a second time.
    if (!isClose && CPopupMng) CPopupMng->ClosePopup(this);
}

}  // namespace qv
