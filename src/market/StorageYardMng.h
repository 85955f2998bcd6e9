// The storage yard's menu: its record (boxes, level, time away), the box refill, the boxes used up while away, its three pages.
#pragma once
#include <array>
#include <cstdint>
#include <limits>

#include "game/GameTypes.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Animator;
class AudioManager;
class GameMain;
class Node;
class PageReview;
class PageStatistics;
class PageStorageYard;
class SaveStore;
class StorageYardView;

class StorageYardMng : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/StorageYard/StorageYardMenu";
    /// The building on the street whose looks follow the yard's level.
    static constexpr const char* kBuildingPath = "Main/Canvas/Map/Content/ETC/StorageYard/Building";
    static constexpr int kPages = 3;
    /// The highest yard level.
    static constexpr std::int32_t kMaxLv = 8;
    /// Seconds to the first box once the yard's timer is set. While playing a box comes every reference
    /// frame (1/60 s): one box a frame at 60 frames a second, all of a longer frame's boxes in it.
    static constexpr float fMaxStorageTime = 0.01f;
    /// The boxes of the longest frame, and one for rounding.
    static constexpr int kMaxBoxesPerFrame = static_cast<int>(kMaxFrameStep / kReferenceFrame) + 2;

    /// The yard record.
    struct SaveData {
        std::int64_t lStorageTime = 0;
        std::int32_t nStorageLv = 1;
        std::int32_t nStorageCnt = 60;
        template <class V>
        void Reflect(V& v) {
            v("lStorageTime", lStorageTime, Range<std::int64_t>{Clock::kMinTicks, Clock::kMaxTicks});
            v("nStorageLv", nStorageLv, Range{1, kMaxLv});
            v("nStorageCnt", nStorageCnt, Range{0, std::numeric_limits<std::int32_t>::max()});
        }
    };

    AudioManager* CAdoMng = nullptr;
    GameMain* CMain = nullptr;
    PageStorageYard* CPageStorage = nullptr;
    PageStatistics* CPageStatistics = nullptr;
    PageReview* CPageReview = nullptr;
    StorageYardView* storageYardView = nullptr;
    /// The tab buttons' animators: yard, statistics, reviews.
    std::array<Animator*, kPages> aniTabBtn{};
    SaveData CSaveData;
    float fStorageTime = fMaxStorageTime;

    /// Builds the menu from its template as "StorageYard" under `parent`; null when it is missing.
    static StorageYardMng* AttachTo(Node* parent);

    /// Reads the record, creates the pages, hides the menu and dresses the building for the level.
    void Create(GameMain* main);
    /// Stores the record, unless the player's records are being replaced from outside.
    void Save();
    /// Shows the menu on the yard page, or hides it.
    void SetActive(bool bActive);
    /// 0 the yard, 1 statistics, 2 reviews; other values hide all.
    void SetPage(std::int32_t nIdx);
    /// Tab button handler.
    void TapOnClick(std::int32_t nIdx);
    /// Once a frame outside the tutorial: a box comes in, every 31st one is stored.
    void UpdateStorage();
    /// Minutes of trade credited for the time since the game went away; uses up that many boxes, takes now
    /// as the start of the next absence and stores the yard.
    std::int32_t CalculateStorage();

    std::int32_t nStorageLv() const { return CSaveData.nStorageLv; }
    void nStorageLv(std::int32_t value);
    std::int32_t nStorageCnt() const { return CSaveData.nStorageCnt; }
    /// Not stored: the refill stores every 31st box.
    void nStorageCnt(std::int32_t value) { CSaveData.nStorageCnt = value; }
    /// The moment the game went to the background; stored.
    void lStorageTime(std::int64_t value);
    bool IsSoldOut() const { return CSaveData.nStorageCnt == 0; }

    /// Minutes credited for an absence from `lStorageTime` to `now` with `nStorageCnt` boxes: the whole
    /// minutes away, at most the boxes held; a clock set back before the stored time credits nothing.
    static std::int32_t CreditedMinutes(std::int64_t lStorageTime, std::int64_t now, std::int32_t nStorageCnt);

    /// The dump's `storage` (`boxes`, `level`, `capacity`) and, while the menu is shown, its buttons into `controls`.
    void Describe(Json& out, Json& controls) const;

private:
    SaveStore& store() const;
    std::array<Node*, kPages> tabs_{};
    std::array<Node*, kPages> pages_{};
};

}  // namespace qv
