// The cloud-save popup in a running market, with the cloud copy as the last read left it: the two columns, no
// copy, a restore of a six-kiosk copy entry by entry (the info center's records left alone), copies that are
// refused before anything is touched, the second question for a copy behind this device, and the restart message
// that restarts by the back key too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/Title.h"
#include "game/UserInfo.h"
#include "market/BaseMenu.h"
#include "market/PageProduct.h"
#include "market/PagePurchase.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "popups/AccountTestSupport.h"
#include "popups/PopupCloudSave.h"
#include "presentation/TextLocalization.h"
#include "services/CloudSaveData.h"

using namespace qv;

namespace {

// Plays the cloud-save popup against a copy placed straight into FirebaseManager, so no server has
// to answer. OtherDevice builds a bundle, Text turns it into the cloud's text, and Open shows the
// popup with it; Download and Answer then go through the questions. Stored records what the store
// holds beforehand, and Taken names the records a restore has replaced since. Both walk the list
// made by Keys, so a snapshot only fits the bundle it was taken for. UserInfo's isLoading tells
// whether a restore has gone through and a restart is due.
constexpr const char* kWindow = "Popup/Canvas/PopupCloudSave/Window/";
// Trophy records are found by nID, which is the enum value plus one.
constexpr std::int32_t kMarketTrophy = static_cast<std::int32_t>(TrophyType::Market) + 1;

/// Every key a bundle stands for, with its value in the bundle ("" for an absent key).
std::vector<std::pair<std::string, std::string>> Keys(const CloudSaveData& b) {
    // Seven single records, then five for each kiosk: 37 entries for a bundle of six.
    std::vector<std::pair<std::string, std::string>> out = {
        {GVar::IntroSaveFile, b.strIntro},     {GVar::AudioSaveFile, b.strAudio},   {GVar::EventSaveFile, b.strEvent},
        {GVar::ReviewSaveFile, b.strReview},   {GVar::StorageSaveFile, b.strStorage}, {GVar::UserSaveFile, b.strUserInfo},
        {GVar::TrophySaveFile, b.strTrophy},
    };
    for (std::size_t i = 0; i < b.strKiosks.size(); ++i) {
        // List index 0 is kiosk 1; id 0 belongs to the info center and must not appear here. The
        // loop runs by strKiosks, so the other four lists must be at least as long.
        const int id = static_cast<int>(i) + 1;
        out.emplace_back(GVar::KioskKey(id), b.strKiosks[i]);
        out.emplace_back(GVar::KioskProductKey(id), b.strProduct[i]);
        out.emplace_back(GVar::KioskPurchaseKey(id), b.strPurchase[i]);
        out.emplace_back(GVar::KioskUpgradeKey(id), b.strUpgrade[i]);
        out.emplace_back(GVar::KioskNpcKey(id), b.strCostume[i]);
    }
    return out;
}

class CloudSaveScene : public test::AccountScene {
protected:
    void BuildScene() override {
        AccountScene::BuildScene();
        LoggedIn();
        // The info center's own records, which no bundle carries.
        store.SetString(GVar::KioskUpgradeKey(0), R"({"aCMyUpgrade":"the info center's"})");
        store.SetString(GVar::KioskNpcKey(0), R"({"costumeDatas":"the info center's"})");
        store.EndFrame();
    }

    /// Another device's copy: six kiosks whose every record differs from kiosk to kiosk, 777 gold, and
    /// `playedSeconds` of market time.
    CloudSaveData OtherDevice(int playedSeconds) {
        // Starts from this device's own records and replaces only the user info, the trophies and
        // three records for each kiosk.
        CloudSaveData b = CloudSaveData::FromStore(store, Clock::TicksFromDate({2026, 12, 20, 18, 30, 0}));
        UserInfo::SaveData user;
        user.isTuto = false;
        user.saveGold = "777";
        user.saveGrossProfit = "0";
        user.ulGem = 31;
        b.strUserInfo = ToJsonText(user, true);
        UserInfo::TrophySaveData trophies = UserInfo::NewTrophyData();
        for (auto& t : trophies.CMyTrophy)
            if (t.nID == kMarketTrophy) t.saveValue = std::to_string(playedSeconds);
        b.strTrophy = ToJsonText(trophies, false);
        for (int i = 0; i < 6; ++i) {
            // The tier repeats after four kiosks (0, 1, 2, 3, 0, 1), while the shelf count, 10 to
            // 15, and the price scale, 1.0 to 6.0, are different for each. A record restored to
            // the wrong kiosk therefore shows.
            b.strKiosks[i] = ToJsonText(BaseMenu::SaveData{true, i % 4}, false);
            PageProduct::SaveData shelf;
            shelf.nFreeProductCnt = 10 + i;
            b.strProduct[i] = ToJsonText(shelf, false);
            PagePurchase::SaveData recipes;
            recipes.fScalePrice = {1.0f + static_cast<float>(i)};
            b.strPurchase[i] = ToJsonText(recipes, false);
        }
        return b;
    }
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // On failure the test is marked failed and gets an empty text.
    static std::string Text(const CloudSaveData& b) {
        std::string error;
        auto text = b.ToText(error);
        EXPECT_TRUE(text) << error;
        return text.value_or("");
    }
    /// This device's market time in its trophy record.
    void PlayedHere(int seconds) {
        // Replaces the whole trophy record, so all other trophies go back to a new player's
        // values. Call it before Stored, or the snapshot will not match the store.
        UserInfo::TrophySaveData trophies = UserInfo::NewTrophyData();
        for (auto& t : trophies.CMyTrophy)
            if (t.nID == kMarketTrophy) t.saveValue = std::to_string(seconds);
        store.SetString(GVar::TrophySaveFile, ToJsonText(trophies, false));
    }
    // The copy has to be in place before the popup opens, and the step lets the popup finish its
    // animation before anything is tapped. The result may be null, so callers assert it.
    PopupCloudSave* Open(const std::string& cloudCopy) {
        FirebaseManager::Instance()->firebaseJson = cloudCopy;
        mng()->OpenCloudSave();
        Step(PopupBase::kAnimTime + 0.05f);
        return mng()->popupCloudSave;
    }
    void Download() { Tap(std::string(kWindow) + "Download"); }
    /// The keys of `b` whose stored value is now the bundle's, of those where the store held another before.
    std::vector<std::string> Taken(const CloudSaveData& b, const std::vector<std::pair<std::string, std::string>>& before) {
        std::vector<std::string> taken;
        const auto keys = Keys(b);
        // A record that already equalled the bundle's proves nothing and is left out. Entries are
        // paired by index, so `before` must come from Stored with the same bundle.
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (before[i].second != keys[i].second && store.GetString(keys[i].first, "") == keys[i].second)
                taken.push_back(keys[i].first);
        return taken;
    }
    std::vector<std::pair<std::string, std::string>> Stored(const CloudSaveData& b) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& [key, value] : Keys(b)) out.emplace_back(key, store.GetString(key, ""));
        return out;
    }
};

TEST_F(CloudSaveScene, WithoutACloudCopyTheServerLineSaysNoDataAndDownloadSaysThereIsNone) {
    PopupCloudSave* popup = Open("");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->textServerData->text(), "NO DATA");
    EXPECT_EQ(popup->textLocalData->text(), "Date : " + Clock::Format(Clock::Get().NowTicks()));
    EXPECT_FALSE(Find(std::string(kWindow) + "Server/Gold")->activeInHierarchy());
    // Without a copy there is nothing to ask about: the message comes at once and isLoading stays
    // false.
    Download();
    EXPECT_EQ(BoxText(), TextLocalization::GetLocalText("No_Server_Data"));
    EXPECT_FALSE(UserInfo::Instance()->isLoading);
}

TEST_F(CloudSaveScene, ASixKioskCopyRestoresEveryEntryToItsKioskAndLeavesTheInfoCenterAlone) {
    const CloudSaveData copy = OtherDevice(3600);
    // Taken before the popup opens, so that every later change counts as the restore's.
    const auto before = Stored(copy);
    PopupCloudSave* popup = Open(Text(copy));
    ASSERT_NE(popup, nullptr);
    // Both copies side by side.
    EXPECT_EQ(popup->textServerData->text(), "Date : 12/20/2026 18:30");
    EXPECT_EQ(Find(std::string(kWindow) + "Server/Gold")->text()->text(), "Gold: 777");
    EXPECT_EQ(Find(std::string(kWindow) + "Server/Gems")->text()->text(), "Gems: 31");
    EXPECT_EQ(Find(std::string(kWindow) + "Server/Played")->text()->text(), "Played: 1h 00m");
    EXPECT_EQ(Find(std::string(kWindow) + "Local/Gold")->text()->text(), "Gold: 10K");
    Download();
    EXPECT_EQ(BoxText(), TextLocalization::GetLocalText("Warning_Save_Download"));
    Answer("YesNoBtn/Yes");
    EXPECT_EQ(BoxText(), TextLocalization::GetLocalText("Succ_Save_Download") + "\n" + TextLocalization::GetLocalText("Restart_App"));
    for (const auto& [key, value] : Keys(copy)) EXPECT_EQ(store.GetString(key, ""), value) << key;
    ASSERT_EQ(copy.strKiosks.size(), 6u);
    // Spells out the pairing of id and list index without Keys, so a slip in that helper could not
    // hide a shifted restore.
    for (int id = 1; id <= 6; ++id)
        EXPECT_EQ(store.GetString(GVar::KioskProductKey(id), ""), copy.strProduct[static_cast<std::size_t>(id - 1)]) << id;
    // OtherDevice itself rewrites twenty records, two single ones and three for each of six
    // kiosks; the bound asks for more than those.
    EXPECT_GT(Taken(copy, before).size(), 20u);
    // A restore that counted kiosks from 0 would have written the first kiosk's records over these
    // two.
    EXPECT_EQ(store.GetString(GVar::KioskUpgradeKey(0), ""), R"({"aCMyUpgrade":"the info center's"})");
    EXPECT_EQ(store.GetString(GVar::KioskNpcKey(0), ""), R"({"costumeDatas":"the info center's"})");
    EXPECT_TRUE(UserInfo::Instance()->isLoading);
    EXPECT_EQ(Stack(), 1u) << "the stack holds the restart message alone";

    // The market behind the message writes nothing more; the back key restarts as the message's button does.
    Step(5);
    for (const auto& [key, value] : Keys(copy)) EXPECT_EQ(store.GetString(key, ""), value) << key;
    Back();
    ASSERT_NE(Title::Current(), nullptr);
    // The restart delay and three mask times, with half a second to spare.
    Step(Title::kRestartTime + 3 * Title::kMaskTime + 0.5f);
    ASSERT_NE(GameMain::Current(), nullptr);
    EXPECT_EQ(Title::Current(), nullptr);
    EXPECT_FALSE(UserInfo::Instance()->isLoading);
    // The new market has read the restored user record: 777 gold and 31 gems, as OtherDevice wrote
    // them.
    EXPECT_EQ(UserInfo::Instance()->ulGold(), 777);
    EXPECT_EQ(UserInfo::Instance()->ulGem(), 31u);
}

TEST_F(CloudSaveScene, ACopyOfTheWrongLayoutIsRefusedBeforeAnythingIsTouched) {
    struct Case {
        const char* what;
        // Each case gets its own copy of a valid bundle and returns the text to offer as the
        // cloud's, so one case cannot spoil the next.
        std::function<std::string(CloudSaveData)> copy;
    } cases[] = {
        {"not JSON", [](CloudSaveData) { return std::string("{\"strDate\": "); }},
        {"a field missing", [](CloudSaveData b) {
             // The struct cannot lack a member, so the field is taken out of the finished text.
             Json j = Json::parse(Text(b));
             j.erase("strTrophy");
             return j.dump(2);
         }},
        {"five kiosks", [](CloudSaveData b) {
             // All five lists lose their last entry, so they still agree with each other and only
             // the number of kiosks is wrong.
             for (auto* list : {&b.strKiosks, &b.strProduct, &b.strPurchase, &b.strUpgrade, &b.strCostume}) list->pop_back();
             return Text(b);
         }},
        {"an unreadable record", [](CloudSaveData b) {
             // The outer text stays valid JSON; the fault is inside one kiosk's record, where
             // bOpen is a text instead of a bool. Refusing it means checking the records
             // themselves before the first write.
             b.strKiosks[2] = R"({"bOpen":"yes","nCurrTier":9})";
             return Text(b);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CloudSaveData copy = OtherDevice(3600);
        // Keyed to the valid bundle, not the spoiled text, so a partial restore of any intact
        // record would be noticed.
        const auto before = Stored(copy);
        PopupCloudSave* popup = Open(c.copy(copy));
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(Find(std::string(kWindow) + "Server/Unreadable")->activeInHierarchy());
        Download();
        EXPECT_EQ(BoxText(), TextLocalization::GetLocalText("Firebase_Error"));
        EXPECT_EQ(Taken(copy, before), std::vector<std::string>{});
        EXPECT_FALSE(UserInfo::Instance()->isLoading);
        // All cases share one scene. The message box is in front and goes first, then the back key
        // closes the popup, leaving an empty stack for the next case.
        Answer("OkBtn/Ok");
        Back();
        Step(PopupBase::kAnimTime + 0.05f);
        EXPECT_EQ(Stack(), 0u);
    }
}

TEST_F(CloudSaveScene, ACopyBehindThisDeviceIsRestoredOnlyWhenThePlayerSaysSoTwice) {
    // Two hours of market time here against one minute in the copy makes the copy the one behind.
    PlayedHere(7200);
    const CloudSaveData copy = OtherDevice(60);
    const auto before = Stored(copy);
    ASSERT_NE(Open(Text(copy)), nullptr);
    Download();
    Answer("YesNoBtn/Yes");
    EXPECT_EQ(BoxText(), TextLocalization::GetLocalText("Cloud_Restore_Behind"));
    Answer("YesNoBtn/No");
    // A No to the second question leaves the records as they were. The popup stays open, and the
    // next Download asks both questions again.
    EXPECT_EQ(Taken(copy, before), std::vector<std::string>{});
    EXPECT_FALSE(UserInfo::Instance()->isLoading);
    Download();
    Answer("YesNoBtn/Yes");
    Answer("YesNoBtn/Yes");
    EXPECT_EQ(store.GetString(GVar::UserSaveFile, ""), copy.strUserInfo);
    EXPECT_TRUE(UserInfo::Instance()->isLoading);
}

}  // namespace
