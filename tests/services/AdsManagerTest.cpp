// The rewarded bonus is granted at once: one call of the callback, with true, before the request returns.
#include <gtest/gtest.h>

#include "services/AdsManager.h"

TEST(AdsManager, GrantsEveryBonusOnceWithinTheCall) {
    auto* ads = qv::AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    int calls = 0;
    bool granted = false;
    bool returned = false;
    ads->ShowRewardAD([&](bool ok) {
        ++calls;
        granted = ok;
        EXPECT_FALSE(returned) << "granted before the request returns";
    });
    returned = true;
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(granted);
    ads->ShowRewardAD({});  // no callback: nothing to do, nothing breaks
    ads->ShowInterstitialAD();
    ads->InitInterstitialTime();
}
