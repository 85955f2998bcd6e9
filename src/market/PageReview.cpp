// The reviews page: the day's totals carried into the previous day at a new day, cards of leaving heroes.
#include "market/PageReview.h"

#include <cmath>
#include <cstdio>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "heroes/Hero.h"
#include "market/ReplyNode.h"
#include "platform/Clock.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
// Only the day number is used, matching the record's nDay range of 1 to 31.
std::int32_t TodayOfMonth() { return Clock::DateFromTicks(Clock::Get().NowTicks()).day; }

std::array<float, PageReview::kStars> FillsOf(const std::array<Image*, PageReview::kStars>& stars) {
    std::array<float, PageReview::kStars> out{};
    // A star image that wasn't found reports 0, so the array keeps its full length.
    for (std::size_t i = 0; i < stars.size(); ++i) out[i] = stars[i] ? stars[i]->fillAmount : 0;
    return out;
}
}  // namespace

// Needs the UserInfo instance to exist; there is no fallback store.
SaveStore& PageReview::store() const { return UserInfo::Instance()->store(); }

// Examples: 3.05 gives "3.05", 4.5 gives "4.5" and 3.999 rounds to 400 hundredths, so "4". Zero
// has neither a whole nor a fractional part and gives an empty text.
std::string PageReview::PointText(float value) {
    // Two decimals at most, rounded half away from zero; the integer part is left out below 1.
    // Sums from a broken record can be huge: past what the hundredths can count, show the whole number.
    if (!std::isfinite(value)) return "";
    // Below this limit the hundredths stay under about 1e17, which fits a long long. The longest
    // float printed here has 39 digits and a sign, well within the buffer.
    if (std::fabs(value) >= 1e15f) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
        return buf;
    }
    double scaled = std::round(static_cast<double>(value) * 100.0);
    bool negative = scaled < 0;
    auto hundredths = static_cast<long long>(std::fabs(scaled));
    long long whole = hundredths / 100, frac = hundredths % 100;
    // The sign is written separately because the whole part may be left out: -0.25 becomes "-.25".
    std::string out = negative && hundredths != 0 ? "-" : "";
    if (whole != 0) out += std::to_string(whole);
    if (frac != 0) {
        std::string digits = std::to_string(frac);
        // Padding has to come before trimming: 5 hundredths become "05" and stay so, while 50
        // become "5". As frac isn't zero, one trailing zero is the most there can be.
        if (digits.size() < 2) digits.insert(0, "0");
        if (digits.back() == '0') digits.pop_back();
        out += "." + digits;
    }
    return out;
}

// A sum of 13 over 4 ratings averages 3.25: three full stars, a fourth at 0.25, an empty fifth and
// the text "3.25".
void PageReview::AverageFills(float sum, std::int32_t count, std::array<float, kStars>& fills, std::string& text) {
    fills.fill(0);
    text.clear();
    // Leaves the stars empty and the text blank, and keeps the division below away from zero.
    if (count <= 0) return;
    float a = sum / static_cast<float>(count);
    // A broken record could hold any sum: the stars stay within their five.
    float shown = std::isfinite(a) ? std::fmin(std::fmax(a, 0.0f), static_cast<float>(kStars)) : 0.0f;
    auto k = static_cast<std::int32_t>(shown);
    float frac = shown - std::floor(shown);
    if (k < 1) {
        fills[0] = frac;
    } else {
        for (std::int32_t i = 0; i < k; ++i) fills[static_cast<std::size_t>(i)] = 1;
        // At a full 5 there is no next star, and without this test the index would run past the
        // array.
        if (k < kStars) fills[static_cast<std::size_t>(k)] = frac;
    }
    // The text takes the average before clamping: an average of 7 fills five stars but reads "7".
    // An average that isn't finite gives no text.
    text = std::isfinite(a) ? PointText(a) : "";
}

void PageReview::SetReviewPoint(float sum, std::int32_t count, const std::array<Image*, kStars>& stars, Text* text) {
    std::array<float, kStars> fills{};
    std::string label;
    AverageFills(sum, count, fills, label);
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->fillAmount = fills[i];
    if (text) text->SetText(label);
}

void PageReview::Create() {
    aListItem.clear();
    Node* root = InstantiateLocalized(kTemplate, node());
    if (!root) {
        // Without the template the lookups run on the page's own node, and the code below skips
        // the controls it doesn't find.
        root = node();
    } else {
        root->name = "Content";
    }
    txtReviewCnt = Bind<Text>(root, "Today/Count");
    txtPoint = Bind<Text>(root, "Today/Point");
    TxtPreReviewCnt = Bind<Text>(root, "Yesterday/Count");
    txtPrePoint = Bind<Text>(root, "Yesterday/Point");
    prePoints_ = root->Find("Yesterday/Stars");
    for (int i = 0; i < kStars; ++i) {
        auto k = static_cast<std::size_t>(i);
        imgPoint[k] = Bind<Image>(root, "Today/Stars/Star" + std::to_string(i) + "/Fill");
        imgPrePoint[k] = Bind<Image>(root, "Yesterday/Stars/Star" + std::to_string(i) + "/Fill");
    }
    rtfList = Bind<Node>(root, "List/Viewport/Content");

    std::int32_t today = TodayOfMonth();
    CSaveData = SaveData{};
    // Set before loading, so that a first record is stored under today. The default of 1 would
    // look like a day change at the next start.
    CSaveData.nDay = today;
    RecordStatus status = LoadRecord(store(), GVar::ReviewSaveFile, CSaveData);
    if (status != RecordStatus::Absent) {
        // A record of day 14 with sum 9 and count 2, read on day 15, becomes previous 9 and 2,
        // today 0 and 0, day 15. The copies must come before the zeroing. The previous day is the
        // last one stored, not necessarily yesterday.
        if (CSaveData.nDay != today) {
            CSaveData.fPreTotalPoint = CSaveData.fTotalPoint;
            CSaveData.nPreReviewCnt = CSaveData.nReviewCnt;
            CSaveData.fTotalPoint = 0;
            CSaveData.nReviewCnt = 0;
            CSaveData.nDay = today;
            // The roll-over is written at once: a restart later today must not roll it again.
            Save();
        } else if (status == RecordStatus::Repaired) {
            // Writes the repaired values back over the damaged ones; the roll-over branch has
            // already saved.
            Save();
        }
        if (TxtPreReviewCnt)
            TxtPreReviewCnt->SetText(TextLocalization::Format(TextLocalization::GetCountText("Yesterday_Dungeon", CSaveData.nPreReviewCnt),
                                                              {TextLocalization::GetCommaText(CSaveData.nPreReviewCnt)}));
        SetReviewPoint(CSaveData.fPreTotalPoint, CSaveData.nPreReviewCnt, imgPrePoint, txtPrePoint);
    } else {
        // With no record there is no previous day to show, so its texts and stars are hidden and a
        // first record is written.
        for (Text* t : {TxtPreReviewCnt, txtPrePoint})
            if (t) t->node()->SetActive(false);
        if (prePoints_) prePoints_->SetActive(false);
        Save();
    }
    // The running totals live in these two fields, apart from CSaveData. They are copied after the
    // roll-over so that a new day starts at zero.
    fTotalPoint = CSaveData.fTotalPoint;
    nReviewCnt = CSaveData.nReviewCnt;
    RefreshToday();
    LayoutCards();
}

void PageReview::RefreshToday() {
    if (txtReviewCnt)
        txtReviewCnt->SetText(TextLocalization::Format(TextLocalization::GetCountText("Today_Dungeon", nReviewCnt),
                                                       {TextLocalization::GetCommaText(nReviewCnt)}));
    SetReviewPoint(fTotalPoint, nReviewCnt, imgPoint, txtPoint);
}

void PageReview::SetActive(bool bActive) {
    node()->SetActive(bActive);
    if (bActive && rtfList) rtfList->anchoredPosition = {0, 0};
}

void PageReview::AddReview(const Hero* hero) {
    // With the list full the oldest card becomes the newest: every hero home would otherwise build one.
    ReplyNode* card = nullptr;
    if (rtfList && aListItem.size() >= kMaxCards) {
        // The card leaves the front here and joins the back further down, so it is never in the
        // list twice. Moving its node to the last sibling keeps the node order in step with the
        // list.
        card = aListItem.front();
        aListItem.pop_front();
        card->node()->SetSiblingIndex(static_cast<int>(rtfList->children().size()) - 1);
    } else if (rtfList) {
        card = ReplyNode::AttachTo(rtfList);
    }
    // SetNode returns the rating that goes into the total. Without a card the hero is asked
    // directly, so the review still counts when nothing can be displayed.
    float r = card ? card->SetNode(hero) : (hero ? hero->ReviewPoint() : 0.0f);
    // The count stops at its maximum, since going past it would overflow a signed integer.
    if (nReviewCnt < SaveData::kIntMax) ++nReviewCnt;
    fTotalPoint += r;
    if (card) aListItem.push_back(card);
    RefreshToday();
    // Brings the list back to the limit should it have been longer on entry.
    while (aListItem.size() > kMaxCards) {
        aListItem.front()->node()->Destroy();
        aListItem.pop_front();
    }
    LayoutCards();
    // Written through at once: a review kept only in memory would be lost at the next restart.
    CSaveData.fTotalPoint = fTotalPoint;
    // Save writes CSaveData, so both running totals have to be copied into it first.
    CSaveData.nReviewCnt = nReviewCnt;
    Save();
}

void PageReview::LayoutCards() {
    if (!rtfList) return;
    // The newest card is on top.
    const std::size_t n = aListItem.size();
    // The list runs from oldest to newest, so positions are counted from its end: of three cards
    // the first sits at -250, the second at -125 and the newest at 0, in a content 375 high.
    for (std::size_t i = 0; i < n; ++i)
        aListItem[i]->node()->anchoredPosition = {0, -static_cast<float>(n - 1 - i) * kCardHeight};
    rtfList->SetSize({kListWidth, static_cast<float>(n) * kCardHeight});
}

void PageReview::Save() {
    // A skipped save is not made up for later; the values stay in memory until the next call.
    if (UserInfo::Instance()->isLoading) return;
    store().SetString(GVar::ReviewSaveFile, ToJsonText(CSaveData, false));
}

void PageReview::Describe(Json& out) const {
    // Uses AverageFills as the page itself does, so the dumped text equals the one shown. Today
    // comes from the running totals, the previous day from the record.
    auto day = [](std::int32_t count, float sum) {
        std::array<float, kStars> fills{};
        std::string text;
        AverageFills(sum, count, fills, text);
        return Json{{"count", count}, {"sum", sum}, {"point", text}};
    };
    Json cards = Json::array();
    // Walks backwards because the newest card is at the end of the list.
    for (auto it = aListItem.rbegin(); it != aListItem.rend(); ++it) {
        const ReplyNode* card = *it;
        cards.push_back({{"name", card->txtName ? card->txtName->text() : ""},
                         {"stars", FillsOf(card->stars)},
                         {"comment", card->content ? card->content->text() : ""},
                         {"path", PathOrNull(card->node())}});
    }
    out["reviews"] = {{"today", day(nReviewCnt, fTotalPoint)},
                      {"yesterday", day(CSaveData.nPreReviewCnt, CSaveData.fPreTotalPoint)},
                      {"shown", node()->activeInHierarchy()},
                      {"cards", std::move(cards)}};
}

}  // namespace qv
