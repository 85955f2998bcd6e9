// The holder of the static tables, the save keys, a few fixed counts and two run-time flags.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/TableData.h"
#include "platform/Singleton.h"

namespace qv {

class GVar : public Singleton<GVar> {
public:
    static constexpr const char* kTypeName = "GVar";

    // Save keys of the whole game.
    static constexpr const char* IntroSaveFile = "Quorvandell_Intro";
    static constexpr const char* UserSaveFile = "Quorvandell_UserData";
    static constexpr const char* TrophySaveFile = "Quorvandell_TrophyData";
    static constexpr const char* AudioSaveFile = "Quorvandell_Audio";
    static constexpr const char* EventSaveFile = "Quorvandell_Event";
    static constexpr const char* ReviewSaveFile = "Quorvandell_Review";
    static constexpr const char* StorageSaveFile = "Quorvandell_Storage";
    static constexpr const char* KioskSaveFile = "Quorvandell_Kiosk";
    static constexpr const char* NPCSaveFile = "Quorvandell_NPCs";
    static constexpr const char* LanguageKey = "curLanguage";

    /// "Quorvandell_Kiosk_3" for kiosk 3.
    static std::string KioskKey(int kioskId);
    static std::string KioskProductKey(int kioskId) { return KioskKey(kioskId) + "_Product"; }
    static std::string KioskPurchaseKey(int kioskId) { return KioskKey(kioskId) + "_Purchase"; }
    static std::string KioskUpgradeKey(int kioskId) { return KioskKey(kioskId) + "_Upgrade"; }
    /// "Quorvandell_NPCs_3_NPCs" for kiosk 3.
    static std::string KioskNpcKey(int kioskId);

    static constexpr std::int32_t maxAreaCnt = 6;
    std::int32_t nSaleInitCnt = 2;
    std::int32_t nInvenInitCnt = 4;
    std::int32_t nSaleMaxCnt = 6;
    std::int32_t nInvenMaxCnt = 15;
    std::int32_t nFreeInitCnt = 2;

    std::vector<ProductData> productDatas;
    std::vector<UpgradeData> upgradeDatas;
    std::vector<TrophyData> trophyDatas;
    std::vector<DailyRewardData> dailyRewardDatas;
    /// Gift-box icons indexed by gift type (Free, Paid, ADS).
    std::array<std::string, 3> sprGift;

    bool isTablet = false;
    bool isTuto = false;

    void LoadSprite();
    void LoadProductData();
    void LoadUpgradeData();
    void LoadAchieveData();
    void LoadDailyRewardData();
    /// The land's rates applied to the prices; recomputed from the table text each time.
    void SetLandRate(std::int32_t profitRate, std::int32_t expendRate);
    /// The first upgrade row with this id, or null.
    const UpgradeData* GetUpgradeData(std::int32_t nID) const;

    /// Reads a table resource; a missing or broken resource leaves `rows` empty (a broken one is logged).
    template <class T>
    static bool LoadTable(std::string_view path, std::vector<T>& rows);
};

}  // namespace qv
