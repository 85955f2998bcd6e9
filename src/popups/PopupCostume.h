// The costume editor of one employee: page tabs, a grid of swatches, the preview and the paid confirm.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "heroes/CostumeData.h"
#include "popups/PopupBase.h"

namespace qv {

class CostumeNode;
class Image;
class KioskView;
class NPC;
class Node;
class Text;
class UserInfo;

/// The editor's pages, in tab order.
enum class CostumeID : std::int32_t { Hair_Front = 0, Hair_Back, Hair_Tail, Hair_Color, Head, Head_Color, Body, Count };

class PopupCostume : public PopupBase {
public:
    static constexpr int kPages = static_cast<int>(CostumeID::Count);
    /// The tab node of each page, under "Window/Tabs".
    static constexpr const char* kTabNames[kPages] = {"Hair_Front", "Hair_Back", "Hair_Tail", "Hair_Color",
                                                      "Head",       "Head_Color", "Body"};
    /// The swatch of a body set shows this frame of the set.
    static constexpr const char* kBodySwatchFrame = "Armor-Template2_6";
    static constexpr float kBodySwatchScale = 1.2f;

    Node* gridItems = nullptr;
    std::string prefCostumeNode = "Prefab/Popup/CostumeNode";
    std::vector<CostumeColor> colorHair;  ///< the hair colours offered ("Window/Setup/HairColors")
    std::int32_t indexNPC = 0;
    KioskView* kioskView = nullptr;
    NPC* npc = nullptr;              ///< the editor's own preview
    NPC* npcEmployeeMenu = nullptr;  ///< the same employee's preview in the employee list
    CostumeID curCostumeID = CostumeID::Hair_Front;
    std::array<Node*, kPages> cursors{};
    Image* imgConfirm = nullptr;
    std::array<std::string, 2> sprBtn{"Images/UI/btn_green", "Images/UI/btn_gray"};
    Text* txtTicket = nullptr;
    UserInfo* userInfo = nullptr;
    std::vector<CostumeNode*> swatches;

    void Create(PopupManager* popupManager) override;
    /// The employee being dressed: its building, its slot there and its row in the employee list.
    void SetNpc(KioskView* _kioskView, std::int32_t index, NPC* _npcEmployeeMenu);
    /// Fills the grid with the swatches of page `id`.
    void SetPage(CostumeID id);
    /// A page tab.
    void OnButtonPressed(std::int32_t id);
    /// Spends a ticket and gives the employee the preview's look; without a ticket, offers the store.
    void OnButtonConfirm();
    /// The ticket count and the confirm button's look.
    void SetTicket();
    void CloseOnClick() override;
    void RemoveAllChild();

    /// The look the preview wears (what the swatches compare with).
    const CostumeData& previewLook() const;
    /// Writes value `index` of page `id` into the preview's look and re-dresses it.
    void Choose(CostumeID id, std::int32_t index);
    /// Whether the preview's look holds value `index` of page `id`.
    bool IsChosen(CostumeID id, std::int32_t index) const;

private:
    void LayoutGrid();
};

}  // namespace qv
