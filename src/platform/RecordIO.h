// Reading records back from the save store: per-member fallback, kept copies of faulty texts, one log line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Json.h"
#include "platform/SaveStore.h"

namespace qv {

enum class RecordStatus { Absent, Read, Repaired };

/// What one record read found wrong; an owner's own check adds the faults only it can judge.
class RecordFaults {
public:
    /// Records a member (a path such as "nCurrAreaIdx" or "CMyTrophy[2].nStep") that took its new-record value.
    void Add(std::string fault) {
        ++members_;
        faults_.push_back(std::move(fault));
    }
    /// Records a fault of the text that costs no member (a byte-order mark before it).
    void AddTextFault(std::string fault) { faults_.push_back(std::move(fault)); }
    /// The whole text was unusable (not JSON, not an object): the record keeps every new-record value.
    void AddWhole(std::string fault) {
        whole_ = true;
        Add(std::move(fault));
    }
    /// Whether `member` or anything inside it fell back.
    bool FellBack(std::string_view member) const;
    /// Puts `value` back to `fallback` and records why, unless `min` ≤ `value` ≤ `max`.
    template <class T>
    void Within(std::string_view member, T& value, T min, T max, T fallback) {
        if (value >= min && value <= max) return;
        Add(json_detail::Cat(member, ": ", std::to_string(value), " is outside ", std::to_string(min), " to ",
                             std::to_string(max)));
        value = fallback;
    }
    bool empty() const { return faults_.empty(); }
    bool whole() const { return whole_; }
    /// Whether some member took its new-record value.
    bool anyMember() const { return members_ > 0; }
    const std::vector<std::string>& list() const { return faults_; }

private:
    std::vector<std::string> faults_;
    bool whole_ = false;
    std::size_t members_ = 0;
};

namespace record_detail {
/// The stored text as JSON; a byte-order mark is a fault and is skipped, a text that is not a JSON
/// object is a fault of the whole record (nullopt). Member lookups are by key, so a record with many
/// members still reads in time linear in its size.
std::optional<nlohmann::json> ParseText(std::string_view text, RecordFaults& faults);
/// Keeps `text` under the next free "<key>.unreadable-<n>" (unless that same text is already the last
/// copy kept) and logs one line naming the key and every fault.
void Report(SaveStore& store, std::string_view key, std::string_view text, const RecordFaults& faults);
}  // namespace record_detail

/// Reads a record's stored `text` into `record`, which holds its new-record values beforehand, and
/// returns what it found wrong; nothing is kept or logged. `check(record, faults)` runs after the
/// members are read, for limits that depend on more than the record (a land index against the land
/// table); it puts faulty members back and adds their faults. The one reading LoadRecord does, and
/// what a text from outside (an imported save) must pass before it is stored.
template <JsonRecord R, class Check>
RecordFaults ReadRecordText(std::string_view text, R& record, Check&& check) {
    RecordFaults faults;
    if (auto json = record_detail::ParseText(text, faults)) {
        for (auto& fault : ReadRecordMembers(*json, record, true)) faults.Add(std::move(fault));
        check(record, faults);
    }
    return faults;
}

/// Reads the record stored under `key` into `record`, which holds its new-record values beforehand
/// (ReadRecordText); a faulty text is kept aside and logged.
template <JsonRecord R, class Check>
RecordStatus LoadRecord(SaveStore& store, std::string_view key, R& record, Check&& check) {
    auto text = store.GetString(key);
    if (!text) return RecordStatus::Absent;
    RecordFaults faults = ReadRecordText(*text, record, std::forward<Check>(check));
    if (faults.empty()) return RecordStatus::Read;
    record_detail::Report(store, key, *text, faults);
    return RecordStatus::Repaired;
}

/// Reads the record stored under `key` into `record`, which holds its new-record values beforehand.
template <JsonRecord R>
RecordStatus LoadRecord(SaveStore& store, std::string_view key, R& record) {
    return LoadRecord(store, key, record, [](R&, RecordFaults&) {});
}

/// Reads a whole number stored as decimal text (not JSON) under `key` into `value`, which holds its
/// new-record value beforehand; a text that is not a number in `range` keeps it, with the same copy and log line.
RecordStatus LoadRecord(SaveStore& store, std::string_view key, std::int32_t& value, Range<std::int32_t> range);

}  // namespace qv
