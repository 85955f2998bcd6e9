// A fresh game state for each test: fixture tables, an in-memory save store, seeded random, captured log.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/resources/Resources.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"
#include "services/GameService.h"

namespace qv::test {

inline std::string FixtureResources() { return std::string(QV_TEST_FIXTURES) + "/resources"; }

/// A new player's record as it stands once the tutorial is over: what a market scene starts from
/// when it is about the market rather than the tutorial.
inline std::string PlayerRecordAfterTutorial() {
    UserInfo::SaveData record;
    record.isTuto = false;
    record.saveGold = bigint::ToDecimal(record.ulGold);
    record.saveGrossProfit = bigint::ToDecimal(record.ulGrossProfit);
    return ToJsonText(record, true);
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::ResetOnce();
        Log::SetSink([this](Log::Level level, std::string_view msg) {
            if (level != Log::Level::Info) logLines.emplace_back(msg);
        });
        Resources::SetRoot(FixtureResources());
        ASSERT_TRUE(store.OpenInMemory());
        GVar::ResetInstance();
        UserInfo::ResetInstance();
        AudioManager::ResetInstance();
        GameService::ResetInstance();
        UserInfo::Instance()->SetStore(&store);
        AudioManager::Instance()->SetStore(&store);
        TextLocalization::SetStore(&store);
        TextLocalization::SetDeviceLanguageOverride(0);
        TextLocalization::isLoaded = false;
        Random::Seed(1234);
        auto* gvar = GVar::Instance();
        gvar->LoadSprite();
        gvar->LoadProductData();
        gvar->LoadUpgradeData();
        gvar->LoadAchieveData();
        gvar->LoadDailyRewardData();
    }
    void TearDown() override {
        UserInfo::ResetInstance();
        AudioManager::ResetInstance();
        GVar::ResetInstance();
        GameService::ResetInstance();
        TextLocalization::SetStore(nullptr);
        TextLocalization::SetDeviceLanguageOverride(-1);
        TextLocalization::isLoaded = false;
        Log::SetSink({});
    }

    SaveStore store;
    std::vector<std::string> logLines;
};

}  // namespace qv::test
