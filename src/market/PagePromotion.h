// The info center's promotion page: one row per promotion with its start button and running time.
#pragma once
#include <array>
#include <cstdint>

#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Node;
class Text;

class PagePromotion : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/InfoCenter/PagePromotion";
    static constexpr int kRows = 3;

    std::array<Text*, kRows> txtTime{};

    /// Builds the rows from their template inside the page container `page`; null without a container.
    static PagePromotion* AttachTo(Node* page);
    void Create();
    /// Shows or hides the page; shown, each row's time shows exactly while its promotion runs.
    void SetActive(bool bActive);
    void SetPromotionActive(std::int32_t nIdx, bool bActive);
    /// "Remaining_Time" and the minutes and seconds of the span `lRemainingTime` (ticks).
    void SetRemainingTime(std::int32_t nIdx, std::int64_t lRemainingTime);
    void PromotionOnClick(std::int32_t nIdx);
    /// The start buttons into the dump's `controls`: `leaflet`, `invitation`, `bargainSale`.
    void Describe(Json& controls) const;

    void OnEnable() override;

private:
    void RefreshRows();
    std::array<Node*, kRows> btnStart_{};
    std::array<Node*, kRows> label_{};
};

/// The time line of a running promotion: minutes (hours dropped) and two-digit seconds.
std::string PromotionTimeText(std::int64_t lRemainingTime);

}  // namespace qv
