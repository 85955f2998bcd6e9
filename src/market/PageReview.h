// The storage yard's reviews page: today's and the previous day's totals, the latest review cards.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Hero;
class Image;
class Node;
class ReplyNode;
class SaveStore;
class Text;

class PageReview : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/StorageYard/PageReview";
    static constexpr int kStars = 5;
    /// The page keeps the newest cards only.
    static constexpr std::size_t kMaxCards = 20;
    /// Height of one card row in the list.
    static constexpr float kCardHeight = 125;
    static constexpr float kListWidth = 720;

    /// The review record: the previous day of play's and today's sums and counts, and today's day of the month.
    struct SaveData {
        float fPreTotalPoint = 0;
        std::int32_t nPreReviewCnt = 0;
        float fTotalPoint = 0;
        std::int32_t nReviewCnt = 0;
        std::int32_t nDay = 1;
        template <class V>
        void Reflect(V& v) {
            v("fPreTotalPoint", fPreTotalPoint);
            v("nPreReviewCnt", nPreReviewCnt, Range{0, kIntMax});
            v("fTotalPoint", fTotalPoint);
            v("nReviewCnt", nReviewCnt, Range{0, kIntMax});
            v("nDay", nDay, Range{1, 31});
        }
        static constexpr std::int32_t kIntMax = 2147483647;
    };

    SaveData CSaveData;
    Text* txtReviewCnt = nullptr;
    Text* TxtPreReviewCnt = nullptr;
    Text* txtPoint = nullptr;
    Text* txtPrePoint = nullptr;
    std::array<Image*, kStars> imgPoint{};
    std::array<Image*, kStars> imgPrePoint{};
    std::string pfReplyNode = "Prefab/StorageYard/ReplyNode";
    Node* rtfList = nullptr;
    std::deque<ReplyNode*> aListItem;
    float fTotalPoint = 0;
    std::int32_t nReviewCnt = 0;

    /// Builds the page inside its container, reads the record and rolls the day over at a new day of the month.
    void Create();
    /// Shows or hides the page; shown, the list is back at its top.
    void SetActive(bool bActive);
    /// The review of a hero passing the exit: a new card on top, today's totals, the record stored.
    void AddReview(const Hero* hero);
    /// Stores the record, unless the player's records are being replaced from outside.
    void Save();
    /// Shows the average of `count` ratings summing to `sum` on five stars and a text.
    static void SetReviewPoint(float sum, std::int32_t count, const std::array<Image*, kStars>& stars, Text* text);

    /// The star fills and text of an average: nothing for no ratings; otherwise the whole stars
    /// full and the next holding the fraction; the text with up to two decimals.
    static void AverageFills(float sum, std::int32_t count, std::array<float, kStars>& fills, std::string& text);
    /// A number with up to two decimals and no trailing zeros; no leading zero below 1 (".4").
    static std::string PointText(float value);

    /// The dump's `reviews`: today's and the previous day's `count` and `point`, and the cards newest first.
    void Describe(Json& out) const;

private:
    SaveStore& store() const;
    void RefreshToday();
    void LayoutCards();
    Node* prePoints_ = nullptr;
};

}  // namespace qv
