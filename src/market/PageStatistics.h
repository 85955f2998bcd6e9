// The storage yard's statistics page: the nine lifetime statistics, refreshed once a second while shown.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "game/GameTypes.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class StorageYardMng;
class Text;
class UserInfo;

class PageStatistics : public Behaviour {
public:
    static constexpr int kStatistics = 9;
    /// The label key of each statistic, in value order.
    static constexpr const char* kLabelKeys[kStatistics] = {"Total_Revenue",  "Buy_recipe",      "Hero_VAT",
                                                            "Total_Visitors", "Hero_Throwing",   "Upgrade_Count",
                                                            "Monsters_Killed", "Hero_Level_Up", "Product_Merge"};

    UserInfo* CUserInfo = nullptr;
    StorageYardMng* CStorageMng = nullptr;
    std::array<Text*, kStatistics> txtStatistics{};
    float fTime = 0;

    /// Binds the nine labels ("List/Stat0".."Stat8").
    void Create(StorageYardMng* _CStorageMng);
    void SetActive(bool bActive);
    /// Rewrites every label: "{label} : {value with thousands separators}".
    void SetStatistics();
    void Update(float dt) override;

    /// The line of statistic `idx` for its value.
    static std::string Line(int idx, const std::string& commaValue);
};

}  // namespace qv
