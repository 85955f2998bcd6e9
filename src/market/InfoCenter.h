// The info center's menu: the entrance, promotion and storage information pages with their tabs.
#pragma once
#include <array>
#include <cstdint>

#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Animator;
class GameMain;
class InfoCenterView;
class Node;
class PageEntrance;
class PageStorageInfo;
class PagePromotion;

class InfoCenter : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/InfoCenter/InfoCenterMenu";
    static constexpr int kPages = 3;

    GameMain* CGameMain = nullptr;
    PageEntrance* CPageEntrance = nullptr;
    PagePromotion* CPagePromotion = nullptr;
    /// The storage information page's container; its contents come with the storage yard.
    Node* CPageInfo = nullptr;
    /// The storage information page's list of level upgrades, inside CPageInfo.
    PageStorageInfo* CPageStorageInfo = nullptr;
    std::array<Animator*, kPages> aniTabBtn{};
    InfoCenterView* CInfoCenterView = nullptr;

    /// Builds the menu from its template as "InfoCenter" under `parent`; null when it is missing.
    static InfoCenter* AttachTo(Node* parent);

    /// Hides the menu, creates its pages and shows the building at `tier`.
    void Create(GameMain* main, InfoCenterView* view, std::int32_t tier);
    /// Shows the menu on its entrance page, or hides it.
    void SetActive(bool bActive);
    /// 0 entrance, 1 promotion, 2 storage information; other values hide all.
    void SetPage(std::int32_t nIdx);
    void TapOnClick(std::int32_t nIdx);
    void OnButtonCustume();
    /// The menu's tabs and the entrance page's buttons into the dump's `controls`.
    void Describe(Json& controls) const;

private:
    std::array<Node*, kPages> tabs_{};
    std::array<Node*, kPages> pages_{};
};

}  // namespace qv
