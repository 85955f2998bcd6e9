// The entrance page of the info center: ticket price, free passes, the trophy and lands buttons with badges.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/TableData.h"
#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class HeroMng;
class Image;
class Node;
class Text;
class UserInfo;

class PageEntrance : public Behaviour {
public:
    static constexpr std::int32_t kMaxFreePass = 5;

    UserInfo* CUserInfo = nullptr;
    HeroMng* CHeroMng = nullptr;
    std::map<std::int32_t, TrophyData> trophyDatas;
    const std::vector<AreaData>* areaDatas = nullptr;
    Text* txtLastTime = nullptr;
    Text* txtFreePass = nullptr;
    Image* imgFreePass = nullptr;
    Text* txtTicketPrice = nullptr;
    /// The "new" badges: 0 on the trophy button, 1 on the lands button.
    std::array<Node*, 2> goNewIcon{};
    std::int32_t nFreePass = 0;
    std::uint64_t ulTicketPrice = 0;

    /// Binds the page on `node`'s children and builds the trophy goals.
    void Create(HeroMng* heroMng);
    void SetActive(bool bActive);
    void UpdateTicketPrice();
    /// The promotion side reports its free passes: count, recharge gauge 0..1 and the time left in ticks.
    void SetFreePassTime(std::int32_t count, float fTimeGauge, std::int64_t lLastTime);
    void FreePassOnClick();
    void SetTrophyNewIcon();
    void SetAreaNewIcon();
    void OpenTrophoyOnClick();
    void OpenLandOnClick();

    /// The page's buttons into the dump's `controls` (`trophy`, `lands`, `freePass`).
    void Describe(Json& controls) const;

private:
    Node* btnTrophy_ = nullptr;
    Node* btnLands_ = nullptr;
    Node* btnFreePass_ = nullptr;
};

/// The free-pass countdown "m:ss" for a span in 100-ns ticks, one second added, hours dropped.
std::string FreePassTimeText(std::int64_t lLastTime);

}  // namespace qv
