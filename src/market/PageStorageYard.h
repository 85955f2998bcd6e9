// The storage yard's own page: its eight box stacks and locks, the box count, the capacity and the gold upgrade.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/BigInt.h"
#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Button;
class Image;
class Node;
class StorageYardMng;
class Text;
class UserInfo;
struct UpgradeData;

class PageStorageYard : public Behaviour {
public:
    /// The yard's row in the upgrade table.
    static constexpr std::size_t kUpgradeRow = 7;
    static constexpr int kLevels = 8;
    /// Boxes one stack image stands for.
    static constexpr std::int32_t kBoxesPerImage = 60;

    UserInfo* CUserInfo = nullptr;
    StorageYardMng* CStorageMng = nullptr;
    const UpgradeData* CUpgradeData = nullptr;
    std::array<Node*, kLevels> objLock{};
    std::array<Image*, kLevels> imgStorage{};
    Text* txtUpgradeCost = nullptr;
    Text* txtCurrtBox = nullptr;
    /// Affordable, not affordable.
    std::array<std::string, 2> sprBtn{"Images/UI/btn_buy", "Images/UI/btn_buy_off"};
    Button* btnBuy = nullptr;
    Node* goMax = nullptr;
    BigInt ulGold;
    BigInt ulUpgradeCost;
    std::int32_t nMaxBox = 0;
    std::int32_t nMaxLv = kLevels;
    std::int32_t nSaveTime = 0;

    /// Binds the page on its node's children, takes the yard's upgrade row and shows the yard.
    void Create(StorageYardMng* storageMng);
    void SetActive(bool bActive);
    void SetData();
    /// Capacity and price of the next level; a count above the capacity is emptied.
    void SetUpgradeData();
    /// Unlocked stacks in white, locked ones in black under their locks; the cost text.
    void SetStorageLv();
    /// Each stack filled by the 60 boxes it stands for; the count text.
    void SetStorageBox();
    /// `SetStorageBox` when the count, the level or the capacity differs from what the page shows.
    void RefreshStorageBox();
    /// One more box unless full (the page is refreshed by `RefreshStorageBox`); true when this box is one
    /// to store (every 31st).
    bool UpdateStorageBox();
    void CheckPrice();
    void UpgradeOnClick();
    void Update(float dt) override;

    /// The yard's capacity at `nStorageLv` for a table row's boxes per level.
    static std::int32_t Capacity(std::int32_t valueForGrade, std::int32_t nStorageLv);
    /// The gold price of the next level after `nStorageLv`.
    static BigInt UpgradeCost(const BigInt& buyPrice, float inflation, std::int32_t nStorageLv);
    /// How full stack `idx` is drawn (0..1) for `c` boxes at `nStorageLv`.
    static float StackFill(std::int32_t c, std::int32_t nStorageLv, int idx);
    /// "{0}/{1} <size=20>Boxes</size>", the unit in the player's language.
    static std::string BoxCountText(std::int32_t c, std::int32_t nMaxBox);

    /// The upgrade button (`yardUpgrade`) into the dump's `controls`.
    void Describe(Json& controls) const;

private:
    /// Count, level and capacity the stacks and the text show now.
    std::array<std::int32_t, 3> shownBox_{-1, -1, -1};
    Node* btnNode_ = nullptr;
    /// The count label's smaller second part ("Boxes"), drawn at the size its markup names.
    Text* txtBoxUnit_ = nullptr;
};

}  // namespace qv
