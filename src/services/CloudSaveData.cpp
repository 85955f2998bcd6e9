// The bundle built from the store, written as JSON, checked whole when it comes back, and stored again.
#include "services/CloudSaveData.h"

#include <functional>
#include <unordered_set>

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/PendingLandChange.h"
#include "game/UserInfo.h"
#include "market/EventMng.h"
#include "market/KioskView.h"
#include "market/Kiosks.h"
#include "market/PageProduct.h"
#include "market/PagePurchase.h"
#include "market/PageReview.h"
#include "market/PageUpgrade.h"
#include "market/StorageYardMng.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"
#include "presentation/AudioManager.h"

namespace qv {

namespace {

// Far beyond any save (a full market is some tens of kilobytes): a bigger file is not a bundle.
constexpr std::size_t kMaxBundleBytes = 16u << 20;
// A record's faults in the reason, as the record reader's own log line lists them.
constexpr std::size_t kFaultsShown = 3;


// Adds the quotes without escaping the text: the result is for a message, not for JSON.
std::string Quoted(std::string_view text) {
    std::string out;  // appended rather than "\"" + text + "\"", on which gcc 12 warns falsely (-Wrestrict)
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

// What the owner's reader finds wrong with `text`, read as record R from its new-record values.
template <class R, class Check>
std::string RecordProblem(std::string_view text, R record, Check&& check) {
    // The record was taken by value, so the reading fills a copy that is dropped on return and
    // only the faults are kept.
    RecordFaults faults = ReadRecordText(text, record, std::forward<Check>(check));
    std::string out;
    const auto& all = faults.list();
    // Five faults give the first three joined by "; " and then "; and 2 more". No faults give an
    // empty string, which the callers take as readable.
    for (std::size_t i = 0; i < all.size() && i < kFaultsShown; ++i) out += (i ? "; " : "") + all[i];
    if (all.size() > kFaultsShown) out += "; and " + std::to_string(all.size() - kFaultsShown) + " more";
    return out;
}

// For records without an owner's check: only the faults the reader itself finds count.
template <class R>
std::string RecordProblem(std::string_view text, R record) {
    return RecordProblem(text, std::move(record), [](R&, RecordFaults&) {});
}

// The reason why a bundle's field `name` (entry `index` of a list) cannot be stored under `key`, or empty.
std::string Unreadable(const std::string& name, std::string_view key, const std::string& problem) {
    // An empty problem stays empty, so callers can test the returned text alone.
    if (problem.empty()) return {};
    return name + " (the record " + Quoted(key) + ") cannot be read: " + problem;
}

// Which stored text stands in the way of writing the bundle as JSON.
std::string NotText(const CloudSaveData& bundle) {
    // Tries each text by writing it alone, because dump() throws on bytes that are not UTF-8
    // without telling which field held them.
    auto check = [](const std::string& name, const std::string& text) -> std::string {
        try {
            (void)Json(text).dump();
            return {};
        } catch (const nlohmann::json::exception&) {
            return name + " holds bytes that are not UTF-8 text";
        }
    };
    // Walks the field table, where a field is either one text or a list. Find's result is used
    // untested, so each name in the table has to be known to it.
    for (const auto& field : cloud::kCloudSaveFields) {
        const cloud_detail::Member* m = cloud_detail::Find(field.name);
        const std::string name(field.name);
        if (m->text) {
            if (auto why = check(name, bundle.*(m->text)); !why.empty()) return why;
            continue;
        }
        const auto& list = bundle.*(m->list);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (auto why = check(name + "[" + std::to_string(i) + "]", list[i]); !why.empty()) return why;
    }
    // Reached when every text can be written alone and the bundle as a whole still failed.
    return "a record is not UTF-8 text";
}

// The record checks, each by its owner's own reader: the first reason a record cannot be read, or empty.
std::string RecordsProblem(const CloudSaveData& b) {
    // Loaded for this check and captured by reference in the user record's reader below, which
    // runs before the function returns.
    std::vector<AreaData> lands;
    GVar::LoadTable("Data/lands", lands);
    const auto& upgrades = GVar::Instance()->upgradeDatas;

    // Ties a bundle field to its store key and its reader. The std::function hides the record
    // type, so records of different types fit in one array.
    struct Single {
        const char* field;
        const std::string* text;
        const char* key;
        std::function<std::string(std::string_view)> problem;
    };
    // The order here is the order of checking, and the first unreadable record gives the reason.
    const Single singles[] = {
        {"strAudio", &b.strAudio, GVar::AudioSaveFile,
         [](std::string_view t) { return RecordProblem(t, AudioManager::SaveData{}); }},
        {"strEvent", &b.strEvent, GVar::EventSaveFile,
         [](std::string_view t) { return RecordProblem(t, EventMng::SaveData{}); }},
        {"strReview", &b.strReview, GVar::ReviewSaveFile,
         [](std::string_view t) { return RecordProblem(t, PageReview::SaveData{}); }},
        {"strStorage", &b.strStorage, GVar::StorageSaveFile,
         [](std::string_view t) { return RecordProblem(t, StorageYardMng::SaveData{}); }},
        {"strUserInfo", &b.strUserInfo, GVar::UserSaveFile,
         [&lands](std::string_view t) {
             return RecordProblem(t, UserInfo::SaveData{}, [&lands](UserInfo::SaveData& r, RecordFaults& f) {
                 UserInfo::CheckRecord(r, f, lands);
             });
         }},
        {"strTrophy", &b.strTrophy, GVar::TrophySaveFile,
         [](std::string_view t) { return RecordProblem(t, UserInfo::NewTrophyData()); }},
    };
    // The intro mark is a flag whose presence alone counts: any text is read.
    for (const Single& s : singles)
        if (!s.text->empty())
            if (auto why = Unreadable(s.field, s.key, s.problem(*s.text)); !why.empty()) return why;

    // The other lists are indexed with strKiosks' positions and no check of their own, so Parse
    // has to compare the lengths before it calls this. Kiosk ids start at 1: entry 0 belongs to
    // kiosk 1.
    for (std::size_t i = 0; i < b.strKiosks.size(); ++i) {
        const auto id = static_cast<std::int32_t>(i + 1);
        // The reason names the position in the JSON list, not the kiosk id: "strKiosks[2]" is
        // about kiosk 3.
        std::string at = "[";
        at.append(std::to_string(i)).append("]");
        // Fetched for each kiosk because a product record is checked against the rows of its own
        // kiosk.
        const auto products = BaseMenu::ProductRows(id);
        // Like Single, but it owns its key, which is built from the id on each round.
        struct PerKiosk {
            const char* field;
            const std::string& text;
            std::string key;
            std::function<std::string(std::string_view)> problem;
        };
        const PerKiosk records[] = {
            {"strKiosks", b.strKiosks[i], GVar::KioskKey(id),
             [](std::string_view t) { return RecordProblem(t, BaseMenu::SaveData{}, &Kiosks::CheckRecord); }},
            {"strProduct", b.strProduct[i], GVar::KioskProductKey(id),
             [&products](std::string_view t) {
                 return RecordProblem(t, PageProduct::SaveData{}, [&products](PageProduct::SaveData& r, RecordFaults& f) {
                     PageProduct::CheckRecord(r, f, products);
                 });
             }},
            {"strPurchase", b.strPurchase[i], GVar::KioskPurchaseKey(id),
             [](std::string_view t) { return RecordProblem(t, PagePurchase::SaveData{}, &PagePurchase::CheckRecord); }},
            {"strUpgrade", b.strUpgrade[i], GVar::KioskUpgradeKey(id),
             [&upgrades](std::string_view t) {
                 return RecordProblem(t, PageUpgrade::SaveData{}, [&upgrades](PageUpgrade::SaveData& r, RecordFaults& f) {
                     PageUpgrade::CheckRecord(r, f, upgrades);
                 });
             }},
            {"strCostume", b.strCostume[i], GVar::KioskNpcKey(id),
             [](std::string_view t) { return RecordProblem(t, KioskView::SaveData{}); }},
        };
        // An empty text is skipped as a record that was never stored; WriteTo deletes its key
        // instead of writing it.
        for (const PerKiosk& r : records)
            if (!r.text.empty())
                if (auto why = Unreadable(r.field + at, r.key, r.problem(r.text)); !why.empty()) return why;
    }
    return {};
}

}  // namespace

// Accepts exactly sixteen characters: month at 0, day at 3, year at 6, hour at 11 and minute at
// 14. The length is tested first, which keeps the fixed positions after it in range.
std::optional<std::int64_t> CloudSaveData::DateTicks(std::string_view text) {
    if (text.size() != 16 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':') return std::nullopt;
    // Takes digits only, so a sign or a blank is refused; "07" is read as 0, then 0 * 10 + 7.
    auto number = [&text](std::size_t at, std::size_t count, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    // Digits in the right places could still spell month 13, so the calendar check has the last
    // word before the conversion.
    LocalDateTime d;
    if (!number(0, 2, d.month) || !number(3, 2, d.day) || !number(6, 4, d.year) || !number(11, 2, d.hour) ||
        !number(14, 2, d.minute) || !Clock::IsValidDate(d))
        return std::nullopt;
    return Clock::TicksFromDate(d);
}

// Reads the stored records, not the running game, so a change not yet saved is not in the bundle.
// A missing key becomes an empty text, which WriteTo turns back into a missing key.
CloudSaveData CloudSaveData::FromStore(SaveStore& store, std::int64_t nowTicks) {
    CloudSaveData d;
    d.strDate = Clock::Format(nowTicks);
    // A save without the mark has had its intro all the same: the bundle's game opens on the market.
    d.strIntro = store.GetString(GVar::IntroSaveFile, "1");
    d.strAudio = store.GetString(GVar::AudioSaveFile, "");
    d.strEvent = store.GetString(GVar::EventSaveFile, "");
    d.strReview = store.GetString(GVar::ReviewSaveFile, "");
    d.strStorage = store.GetString(GVar::StorageSaveFile, "");
    d.strUserInfo = store.GetString(GVar::UserSaveFile, "");
    d.strTrophy = store.GetString(GVar::TrophySaveFile, "");
    // Fills the per-kiosk lists; SetKioskSaveData in WriteTo is its counterpart.
    GameMain::GetKioskSaveData(d, store);
    return d;
}

std::optional<std::string> CloudSaveData::ToText(std::string& error) const {
    try {
        return ToJsonText(*this, true);
    } catch (const nlohmann::json::exception&) {
        // The search for the culprit runs only after a failure, so a normal save is written just
        // once. `error` is left untouched on success.
        error = NotText(*this);
        return std::nullopt;
    }
}

// The checks run from cheap to deep, and later ones lean on earlier ones: size, JSON, field names,
// member types, date, list lengths, then the records themselves. The first failure gives the
// reason, and no store is written, so a refused bundle leaves the save as it was.
std::optional<CloudSaveData> CloudSaveData::Parse(std::string_view text, std::string& error) {
    auto refuse = [&error](std::string why) {
        error = std::move(why);
        return std::nullopt;
    };
    // Tested before parsing so that an oversized file costs no parse. The limit is 16 * 1024 *
    // 1024 = 16777216 bytes, and a file of exactly that size still passes.
    if (text.size() > kMaxBundleBytes)
        return refuse("it is larger than any save (" + std::to_string(text.size()) + " bytes)");
    // Member lookups of the key-sorted parse are logarithmic; a field given twice would silently take
    // its last value, so the top-level names are counted as they are read.
    std::unordered_set<std::string> names;
    std::string twice;
    // Depth 1 holds the bundle's own field names; repeats inside deeper objects are not counted.
    // insert() reports false on a name's second appearance, and the first such name is kept for
    // the reason.
    auto seen = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (depth == 1 && event == nlohmann::json::parse_event_t::key && !names.insert(parsed.get<std::string>()).second &&
            twice.empty())
            twice = parsed.get<std::string>();
        // Returning false would drop the value from the parsed result.
        return true;
    };
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text, seen);
    } catch (const nlohmann::json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 1: ...; last read: '<the text>'":
        // the place and the fault say it, the text read is the player's own file.
        std::string what = e.what();
        // Both cuts are made only where their marker is found, so a message worded otherwise is
        // kept as it is.
        if (std::size_t at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
        if (std::size_t at = what.find("; last read:"); at != std::string::npos) what.erase(at);
        return refuse("it is not JSON (" + what + ")");
    }
    if (!json.is_object()) return refuse("it holds " + json_detail::Excerpt(json) + ", not a save bundle");
    for (const auto& [name, value] : json.items())
        if (!cloud_detail::Find(name))
            return refuse("it has a field " + json_detail::Excerpt(nlohmann::json(name)) +
                          " that a save bundle does not have");
    // Has to come from the names gathered during the parse, since `json` holds a single value for
    // each name.
    if (!twice.empty()) return refuse("the field " + twice + " is given twice");

    CloudSaveData bundle;
    auto faults = ReadRecordMembers(json, bundle, true);
    // Only the first fault is reported, although the reader may have listed several.
    if (!faults.empty()) return refuse(faults.front());
    // The ticks are not kept; the call only tests that the text is a real date in the expected
    // form.
    if (!DateTicks(bundle.strDate))
        return refuse("strDate: " + json_detail::Excerpt(nlohmann::json(bundle.strDate)) +
                      " is not a date and time written MM/dd/yyyy HH:mm");
    // strKiosks sets the length for the other lists. Fewer kiosks than the market has are
    // accepted, even none.
    const std::size_t kiosks = bundle.strKiosks.size();
    if (kiosks > static_cast<std::size_t>(GameMain::kKioskCount))
        return refuse("strKiosks lists " + std::to_string(kiosks) + " kiosks; the market has " +
                      std::to_string(GameMain::kKioskCount));
    // Equal lengths are what allows RecordsProblem to index all five lists with one counter.
    for (auto [name, list] : {std::pair{"strProduct", &bundle.strProduct}, std::pair{"strPurchase", &bundle.strPurchase},
                              std::pair{"strUpgrade", &bundle.strUpgrade}, std::pair{"strCostume", &bundle.strCostume}})
        if (list->size() != kiosks)
            return refuse(std::string(name) + " lists " + std::to_string(list->size()) + " kiosks where strKiosks lists " +
                          std::to_string(kiosks));
    if (auto why = RecordsProblem(bundle); !why.empty()) return refuse(why);
    return bundle;
}

// Checks nothing itself, so the bundle has to come from Parse or FromStore. strDate is not written
// to the store.
void CloudSaveData::WriteTo(SaveStore& store) const {
    // An empty text deletes the key, so a record the bundle lacks does not survive from the save
    // being replaced.
    auto put = [&store](const char* key, const std::string& text) {
        if (text.empty()) store.DeleteKey(key);
        else store.SetString(key, text);
    };
    put(GVar::IntroSaveFile, strIntro);
    put(GVar::AudioSaveFile, strAudio);
    put(GVar::EventSaveFile, strEvent);
    put(GVar::ReviewSaveFile, strReview);
    put(GVar::StorageSaveFile, strStorage);
    put(GVar::UserSaveFile, strUserInfo);
    put(GVar::TrophySaveFile, strTrophy);
    GameMain::SetKioskSaveData(*this, store);
    // This record is not part of the bundle, so one left by the replaced save would otherwise stay
    // beside the restored records.
    store.DeleteKey(PendingLandChange::kSaveKey);
}

}  // namespace qv
