// The rewarded-bonus service: every bonus request is granted at once; the game shows no advertising.
#pragma once
#include <functional>

#include "platform/Singleton.h"

namespace qv {

class AdsManager : public Singleton<AdsManager> {
public:
    static constexpr const char* kTypeName = "AdsManager";

    void Init() {}
    /// Grants the bonus: calls `_onRewardAds(true)` once, before returning.
    void ShowRewardAD(const std::function<void(bool)>& _onRewardAds) {
        if (_onRewardAds) _onRewardAds(true);
    }
    void ShowInterstitialAD() {}
    void InitInterstitialTime() {}
};

}  // namespace qv
