// The save bundle: the shared layout with every record verbatim, a byte-for-byte way back into a store,
// and a bundle that is wrong anywhere refused with its reason before anything is stored.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/GVar.h"
#include "game/PendingLandChange.h"
#include "game/UserInfo.h"
#include "market/BaseMenu.h"
#include "market/EventMng.h"
#include "market/KioskView.h"
#include "market/PageProduct.h"
#include "market/PagePurchase.h"
#include "market/PageReview.h"
#include "market/PageUpgrade.h"
#include "market/StorageYardMng.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "presentation/AudioManager.h"
#include "services/CloudSaveData.h"
#include "support/GameFixture.h"

using qv::CloudSaveData;
using qv::GVar;
using qv::Json;
using qv::SaveStore;

namespace {

// A fixed build time, so that two bundles built from equal records have equal text. It appears in
// the bundle as 12/24/2026 21:05, without the seconds.
const std::int64_t kBuilt = qv::Clock::TicksFromDate({2026, 12, 24, 21, 5, 0});

// The keys of kiosk `id` in the order of the bundle's five lists.
std::vector<std::string> KioskKeys(int id) {
    return {GVar::KioskKey(id), GVar::KioskProductKey(id), GVar::KioskPurchaseKey(id), GVar::KioskUpgradeKey(id),
            GVar::KioskNpcKey(id)};
}

// Runs parallel to KioskKeys: the entry at an index here names the list that holds the record
// whose key has the same index there. Reordering one without the other would compare the wrong
// records. Note that strCostume carries the record under KioskNpcKey.
const char* const kLists[] = {"strKiosks", "strProduct", "strPurchase", "strUpgrade", "strCostume"};
// Pairs each single field of the bundle with the key of the record it copies. strDate is absent
// because it comes from the build time and not from a record.
const std::pair<const char*, const char*> kSingles[] = {
    {"strIntro", GVar::IntroSaveFile},     {"strAudio", GVar::AudioSaveFile},   {"strEvent", GVar::EventSaveFile},
    {"strReview", GVar::ReviewSaveFile},   {"strStorage", GVar::StorageSaveFile}, {"strUserInfo", GVar::UserSaveFile},
    {"strTrophy", GVar::TrophySaveFile},
};

// Makes a product record with one open slot holding the given product. The same text serves as a
// good record for kiosk 1 and, with product 42, as a bad one for kiosk 2.
std::string ShelfWith(std::int32_t productId) {
    qv::PageProduct::SaveData shelf;
    shelf.aCProduct.push_back({});
    shelf.aCProduct[0].bOpen = true;
    shelf.aCProduct[0].nProductID = productId;
    return qv::ToJsonText(shelf, false);
}

}  // namespace

// Fills the fixture's store with a known market, builds the bundle text from it, and lets each
// test compare, restore or damage that text. FromStore and ToText lead from a store to text; Parse
// and WriteTo lead back. Parse checks the bundle and its records without being given a store, so a
// refusal comes before WriteTo can change anything. Tests call BundleText first, since it also
// stores the records they compare against.
class CloudSaveDataTest : public qv::test::GameFixture {
protected:
    // A market as the game stores it: two kiosks built (the others never stored), a big amount of gold,
    // and the records that are not the bundle's: the info center's, the language, a kept unreadable copy.
    void StoreMarket(SaveStore& s) {
        qv::UserInfo::SaveData user;
        // Thirty digits do not fit in 64 bits, so gold is kept as text and has to come through the
        // bundle unchanged.
        user.saveGold = "123456789012345678901234567890";
        user.saveGrossProfit = "0";
        user.nCurrAreaIdx = user.nReachAreaIdx = 1;
        qv::AudioManager::SaveData audio;
        audio.BGM = false;
        qv::PagePurchase::SaveData recipes;
        recipes.fScalePrice = {1.5f, 1.0f};
        s.SetString(GVar::IntroSaveFile, "1");
        s.SetString(GVar::AudioSaveFile, qv::ToJsonText(audio, false));
        s.SetString(GVar::EventSaveFile, qv::ToJsonText(qv::EventMng::SaveData{}, false));
        s.SetString(GVar::ReviewSaveFile, qv::ToJsonText(qv::PageReview::SaveData{}, false));
        s.SetString(GVar::StorageSaveFile, qv::ToJsonText(qv::StorageYardMng::SaveData{}, false));
        s.SetString(GVar::UserSaveFile, qv::ToJsonText(user, true));
        s.SetString(GVar::TrophySaveFile, qv::ToJsonText(qv::UserInfo::NewTrophyData(), false));
        s.SetString(GVar::KioskKey(1), qv::ToJsonText(qv::BaseMenu::SaveData{true, 1}, false));
        // Kiosk 1 sells product 42, so this record passes the check that Parse makes against the
        // kiosk's own products.
        s.SetString(GVar::KioskProductKey(1), ShelfWith(42));
        s.SetString(GVar::KioskPurchaseKey(1), qv::ToJsonText(recipes, false));
        s.SetString(GVar::KioskUpgradeKey(1), qv::ToJsonText(qv::PageUpgrade::SaveData{}, false));
        s.SetString(GVar::KioskNpcKey(1), qv::ToJsonText(qv::KioskView::SaveData{}, false));
        // Kiosk 2 stores its main record and none of the other four, so the bundle has to mix a
        // text and empty entries for the same kiosk.
        s.SetString(GVar::KioskKey(2), qv::ToJsonText(qv::BaseMenu::SaveData{}, false));
        s.SetString(GVar::KioskNpcKey(0), R"({"info center":"its own"})");
        s.SetString(GVar::LanguageKey, "1");
        s.SetString("Quorvandell_Audio.unreadable-1", "kept aside");
        s.EndFrame();
    }
    // Stores the market in the fixture's store as a side effect, so that store is the reference
    // for later comparisons. It uses EXPECT because a fatal ASSERT cannot be used in a function
    // that returns a value; on failure the caller gets an empty text.
    std::string BundleText() {
        StoreMarket(store);
        std::string error;
        auto text = CloudSaveData::FromStore(store, kBuilt).ToText(error);
        EXPECT_TRUE(text) << error;
        return text.value_or("");
    }
};

TEST_F(CloudSaveDataTest, TheBundleHoldsEveryRecordVerbatimInTheSharedLayout) {
    const std::string text = BundleText();
    EXPECT_NE(text.find("{\n    \"strDate\": \"12/24/2026 21:05\",\n    \"strIntro\": "), std::string::npos)
        << "indented, the date first: " << text.substr(0, 200);
    // Comparing the names in order relies on Json keeping the members in the order of the text
    // instead of sorting them.
    Json bundle = Json::parse(text);
    std::vector<std::string> names;
    for (const auto& [name, value] : bundle.items()) names.push_back(name);
    std::vector<std::string> shared;
    for (const auto& field : qv::cloud::kCloudSaveFields) shared.emplace_back(field.name);
    EXPECT_EQ(names, shared) << "the fields of the list shared with the cloud service, in its order, and no other";

    // Each of these keys was stored by StoreMarket, so the optional can be dereferenced here.
    for (const auto& [field, key] : kSingles) EXPECT_EQ(bundle[field], *store.GetString(key)) << field;
    for (std::size_t list = 0; list < std::size(kLists); ++list) {
        ASSERT_EQ(bundle[kLists[list]].size(), 6u) << kLists[list];
        // Kiosk IDs run from 1 to 6 while the lists start at 0. ID 0 is the info center's, which
        // the bundle leaves out.
        for (int id = 1; id <= 6; ++id)
            EXPECT_EQ(bundle[kLists[list]][id - 1], store.GetString(KioskKeys(id)[list], ""))
                << kLists[list] << " of kiosk " << id << ": the stored text, or empty where the kiosk stored none";
    }

    // Done after the comparisons above, because from here on the store no longer matches the
    // bundle.
    store.DeleteKey(GVar::IntroSaveFile);
    std::string error;
    EXPECT_EQ(Json::parse(*CloudSaveData::FromStore(store, kBuilt).ToText(error))["strIntro"], "1")
        << "a save without the intro mark has had its intro";
    // The bytes FF and FE cannot occur in UTF-8, so this record cannot be put into JSON text.
    // ToText then returns nothing and names the field in the error instead of throwing.
    store.SetString(GVar::StorageSaveFile, "\xff\xfe not text");
    EXPECT_FALSE(CloudSaveData::FromStore(store, kBuilt).ToText(error));
    EXPECT_EQ(error, "strStorage holds bytes that are not UTF-8 text");
}

TEST_F(CloudSaveDataTest, ABundleStoredAgainGivesBackEveryRecordByteForByteAndNothingElse) {
    const std::string text = BundleText();
    SaveStore other;
    ASSERT_TRUE(other.OpenInMemory());
    // The other store has a market of its own everywhere, the kiosks the bundle never built included.
    for (const auto& [field, key] : kSingles) other.SetString(key, "{\"other\":1}");
    // Kiosks 3 to 6 have no record in the bundle's market. Filling all their keys here shows that
    // restoring removes old records and does not merely overwrite the ones it has a text for.
    for (int id = 1; id <= 6; ++id)
        for (const std::string& key : KioskKeys(id)) other.SetString(key, "{\"other\":1}");
    other.SetString(GVar::KioskNpcKey(0), "{\"other info center\":1}");
    other.SetString(GVar::LanguageKey, "0");
    // A pending change is planted so that its absence after WriteTo proves a removal.
    qv::PendingLandChange::Write(other, qv::PendingLandChange::Action::AreaMove, 1);
    other.EndFrame();

    std::string error;
    // Parse takes no store: the other market is still whole at this point and is replaced only by
    // WriteTo.
    auto bundle = CloudSaveData::Parse(text, error);
    ASSERT_TRUE(bundle) << error;
    bundle->WriteTo(other);
    other.EndFrame();

    // GetString without a default returns an optional, so a key missing from both stores compares
    // equal, while an empty text in place of a missing record would fail.
    for (const auto& [field, key] : kSingles) EXPECT_EQ(other.GetString(key), store.GetString(key)) << key;
    for (int id = 1; id <= 6; ++id)
        for (const std::string& key : KioskKeys(id))
            EXPECT_EQ(other.GetString(key), store.GetString(key)) << key << ": the bundle's text, or absent as it was";
    EXPECT_EQ(other.GetString(GVar::KioskNpcKey(0)), "{\"other info center\":1}") << "the info center's record stays";
    EXPECT_EQ(other.GetString(GVar::LanguageKey), "0");
    EXPECT_FALSE(other.HasKey(qv::PendingLandChange::kSaveKey))
        << "a land change confirmed in the replaced market is not applied to the bundle's";
    // The same build time is passed again; with another one the dates, and so the texts, would
    // differ.
    EXPECT_EQ(CloudSaveData::FromStore(other, kBuilt).ToText(error), text) << "built again, the same bundle";

    // A bundle of a market with fewer kiosks: the kiosks it does not list start new.
    Json shorter = Json::parse(text);
    // Keeps the first entry of each list. All five are cut alike, since lists of different lengths
    // are refused.
    for (const char* list : kLists) shorter[list].erase(shorter[list].begin() + 1, shorter[list].end());
    bundle = CloudSaveData::Parse(shorter.dump(4), error);
    ASSERT_TRUE(bundle) << error;
    bundle->WriteTo(other);
    other.EndFrame();
    EXPECT_EQ(other.GetString(GVar::KioskProductKey(1)), store.GetString(GVar::KioskProductKey(1)));
    // The first restore gave kiosk 2 its record, so its absence now shows that this shorter bundle
    // removed it.
    EXPECT_FALSE(other.HasKey(GVar::KioskKey(2)));
}

TEST_F(CloudSaveDataTest, ABundleWrongAnywhereIsRefusedWithItsReason) {
    const std::string text = BundleText();
    struct Case {
        const char* name;
        std::function<std::string()> make;
        const char* reason;
    };
    // Wraps one edit into a maker of a damaged bundle. Each call parses the good text afresh, so
    // damage from one case never reaches another. The text is captured by reference because it
    // outlives the cases; the edit is captured by value because the parameter is gone once this
    // lambda returns.
    auto edited = [&text](std::function<void(Json&)> edit) {
        return [&text, edit] {
            Json j = Json::parse(text);
            edit(j);
            return j.dump(4);
        };
    };
    // Replaces the main record of kiosk 1. The lambda keeps just the pointer, so it must be given
    // a string literal or other text that outlives the case.
    auto kioskRecord = [](const char* record) { return [record](Json& j) { j["strKiosks"][0] = record; }; };
    // Each reason is a part of the expected message, so it may leave out the parser's further
    // details. The cases go from broken JSON through the layout to the contents of single records.
    // The doubled field is spliced into the raw text, by dropping the opening brace and putting a
    // new start before the rest, because a Json object holds one value per name.
    const Case cases[] = {
        {"not JSON", [] { return std::string("a letter, not a save"); }, "it is not JSON (parse error at line 1, column 1"},
        {"cut short", [&text] { return text.substr(0, text.size() / 2); }, "it is not JSON (parse error"},
        {"not an object", [] { return std::string("[1, 2]"); }, "it holds an array, not a save bundle"},
        {"a field missing", edited([](Json& j) { j.erase("strTrophy"); }), "strTrophy: missing"},
        {"a number for a text", edited([](Json& j) { j["strAudio"] = 5; }), "strAudio: expected a text, found 5"},
        {"a text for a list", edited([](Json& j) { j["strKiosks"] = "x"; }), "strKiosks: expected an array"},
        {"a number in a list", edited([](Json& j) { j["strProduct"][0] = 7; }), "strProduct[0]: expected a text, found 7"},
        {"ten kiosks", edited([](Json& j) {
             // All five lists grow to ten, so their lengths still agree and it is the number of
             // kiosks that is refused.
             for (const char* list : kLists)
                 while (j[list].size() < 10) j[list].push_back("");
         }),
         "strKiosks lists 10 kiosks; the market has 6"},
        {"lists of different lengths", edited([](Json& j) { j["strCostume"].erase(5); }),
         "strCostume lists 5 kiosks where strKiosks lists 6"},
        {"a field of another layout", edited([](Json& j) { j["strSecret"] = ""; }),
         "it has a field \"strSecret\" that a save bundle does not have"},
        {"a field twice",
         [&text] { return "{\n    \"strAudio\": \"{}\"," + text.substr(1); },
         "the field strAudio is given twice"},
        {"no real date", edited([](Json& j) { j["strDate"] = "02/30/2026 10:00"; }),
         "strDate: \"02/30/2026 10:00\" is not a date and time written MM/dd/yyyy HH:mm"},
        {"a record that is not JSON", edited([](Json& j) { j["strEvent"] = "{broken"; }),
         "strEvent (the record \"Quorvandell_Event\") cannot be read: not valid JSON"},
        {"a member missing from a record", edited(kioskRecord(R"({"bOpen":true})")),
         "strKiosks[0] (the record \"Quorvandell_Kiosk_1\") cannot be read: nCurrTier: missing"},
        {"a member out of its owner's range", edited(kioskRecord(R"({"bOpen":true,"nCurrTier":7})")),
         "nCurrTier: 7 is outside 0 to 3"},
        {"a land outside the land table", edited([](Json& j) {
             // The record is JSON held as text inside the bundle's JSON, so it is parsed, changed
             // and written back as text. Only the land index becomes wrong; the rest of the record
             // stays valid.
             Json user = Json::parse(j["strUserInfo"].get<std::string>());
             user["nCurrAreaIdx"] = 9;
             j["strUserInfo"] = user.dump(4);
         }),
         "strUserInfo (the record \"Quorvandell_UserData\") cannot be read: nCurrAreaIdx: 9 is outside 0 to 2"},
        {"a product of another kiosk", edited([](Json& j) { j["strProduct"][1] = ShelfWith(42); }),
         "strProduct[1] (the record \"Quorvandell_Kiosk_2_Product\") cannot be read: aCProduct[0]: product 42 is not sold here"},
    };
    // The trace puts the case's name into a failure message. The error starts empty for each case,
    // so a reason left by an earlier one cannot satisfy the check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(CloudSaveData::Parse(c.make(), error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
