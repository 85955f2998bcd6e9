// The statistics page: one line per lifetime statistic, its localized label and its value.
#include "market/PageStatistics.h"

#include "game/UserInfo.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "presentation/TextLocalization.h"

namespace qv {

std::string PageStatistics::Line(int idx, const std::string& commaValue) {
    // An index outside 0..8 falls back to an empty key, so kLabelKeys is not read past its end.
    const char* key = idx >= 0 && idx < kStatistics ? kLabelKeys[idx] : "";
    return TextLocalization::Format("{0} : {1}", {TextLocalization::GetLocalText(key), commaValue});
}

void PageStatistics::Create(StorageYardMng* _CStorageMng) {
    CUserInfo = UserInfo::Instance();
    CStorageMng = _CStorageMng;
    for (int i = 0; i < kStatistics; ++i)
        txtStatistics[static_cast<std::size_t>(i)] = Bind<Text>(node(), "List/Stat" + std::to_string(i));
}

void PageStatistics::SetActive(bool bActive) {
    node()->SetActive(bActive);
    if (!bActive) return;
    // The labels are rewritten right below, so the clock starts again and the next refresh comes a
    // full second after showing.
    fTime = 0;
    SetStatistics();
}

void PageStatistics::SetStatistics() {
    if (!CUserInfo) return;
    for (int i = 0; i < kStatistics; ++i) {
        Text* label = txtStatistics[static_cast<std::size_t>(i)];
        if (!label) continue;
        label->SetText(Line(i, TextLocalization::GetCommaText(CUserInfo->GetStatistics(static_cast<Statistics>(i)))));
    }
}

void PageStatistics::Update(float dt) {
    fTime += dt;
    if (fTime <= 1.0f) return;
    // Taking off one second instead of zeroing keeps the remainder: at 1.25 the clock goes on from
    // 0.25, so the refreshes do not drift with the frame length.
    fTime -= 1.0f;
    SetStatistics();
}

}  // namespace qv
