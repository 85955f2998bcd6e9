// The info center's storage information page: the six gem-bought level upgrades, one row each.
#pragma once
#include <array>
#include <cstdint>

#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class InfoCenterView;
class ListItemLvUpgrade;
class Node;
class UserInfo;

class PageStorageInfo : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/InfoCenter/PageStorageInfo";
    /// The level upgrades are the upgrade table's rows 8 to 13.
    static constexpr std::size_t kFirstRow = 8;
    static constexpr int kRows = 6;

    InfoCenterView* CInfoCenterView = nullptr;
    Node* rtfContent = nullptr;
    std::array<ListItemLvUpgrade*, kRows> aCListItem{};

    /// Builds the page's list inside `parent` (the info center's page container); null when its template is missing.
    static PageStorageInfo* AttachTo(Node* parent);

    /// Creates one row per level upgrade the player holds, top-down.
    void Create(InfoCenterView* view);
    /// Shown: every row shows its level, effect and cost again.
    void SetActive(bool bActive);
    /// Every row's buy button for the gems held now.
    void UpdateMyGem();
    void Update(float dt) override;

    /// The rows' buy buttons (`lvUpgrade<id>`) into the dump's `controls` while the page is shown.
    void Describe(Json& controls) const;

private:
    UserInfo* CUserInfo = nullptr;
    std::uint64_t ulGem_ = 0;
};

}  // namespace qv
