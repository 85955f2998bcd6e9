// The record reader's text handling, kept copies and log line.
#include "platform/RecordIO.h"

#include <charconv>

#include "platform/Log.h"

namespace qv {

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// A longer line helps nobody: the kept copy holds everything.
constexpr std::size_t kFaultsLogged = 6;
}  // namespace

// Works on the fault texts themselves, which begin with the member's path: "CMyTrophy[2].nStep:
// ..." counts for "CMyTrophy[2].nStep", "CMyTrophy[2]" and "CMyTrophy".
bool RecordFaults::FellBack(std::string_view member) const {
    if (whole_) return true;
    for (const auto& f : faults_) {
        // The size test also guarantees that the character read next exists.
        if (f.size() <= member.size() || f.compare(0, member.size(), member) != 0) continue;
        char next = f[member.size()];
        // Without a separator here, the member is only the start of a longer name: a fault of
        // "nStepMax" must not count for "nStep".
        if (next == ':' || next == '.' || next == '[') return true;
    }
    return false;
}

namespace record_detail {

std::optional<nlohmann::json> ParseText(std::string_view text, RecordFaults& faults) {
    if (text.substr(0, kBom.size()) == kBom) {
        faults.AddTextFault("a byte-order mark before the text");
        text.remove_prefix(kBom.size());
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        faults.AddWhole("not valid JSON");
        return std::nullopt;
    }
    if (!json.is_object()) {
        faults.AddWhole("not a JSON object but " + json_detail::Excerpt(json));
        return std::nullopt;
    }
    return json;
}

void Report(SaveStore& store, std::string_view key, std::string_view text, const RecordFaults& faults) {
    // Copies are numbered from 1 and never overwritten; a start that meets the same faulty text again
    // (the owner did not rewrite it) does not pile up copies of it.
    std::string base = std::string(key) + ".unreadable-";
    // Ends as the first free number. With copies 1 and 2 stored, the loop stops at n = 3 and
    // `last` holds copy 2: the same text reuses name 2, a different one is written as 3.
    int n = 1;
    std::optional<std::string> last;
    for (;; ++n) {
        auto kept = store.GetString(base + std::to_string(n));
        if (!kept) break;
        last = std::move(kept);
    }
    std::string aside;
    if (last && *last == text) {
        aside = base + std::to_string(n - 1);
    } else {
        aside = base + std::to_string(n);
        store.SetString(aside, text);
    }

    std::string list;
    const auto& all = faults.list();
    for (std::size_t i = 0; i < all.size() && i < kFaultsLogged; ++i) list += (i ? "; " : "") + all[i];
    if (all.size() > kFaultsLogged) list += "; and " + std::to_string(all.size() - kFaultsLogged) + " more";
    // whole() is tested before anyMember() because AddWhole also counts as a member fault. Neither
    // holds when the only fault is one of the text, such as a byte-order mark, and then every
    // member was read.
    std::string msg = "save: \"" + std::string(key) + "\" could not be read" + (faults.whole() ? "" : " in full") +
                      " (" + list + "); " +
                      (faults.whole()       ? "it starts from a new record"
                       : faults.anyMember() ? "those members take their new-record values, the others are kept"
                                            : "every member is read") +
                      "; its text is kept under \"" + aside + "\"";
    Log::Error(msg);
}

}  // namespace record_detail

RecordStatus LoadRecord(SaveStore& store, std::string_view key, std::int32_t& value, Range<std::int32_t> range) {
    auto text = store.GetString(key);
    if (!text) return RecordStatus::Absent;
    // Parsed into a local so that `value` keeps its new-record value on every path but the
    // successful one.
    std::int32_t read = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, read);
    RecordFaults faults;
    // from_chars stops at the first character that does not fit, so "12x" parses as 12 and only
    // ptr != end rejects it; a number too large for 32 bits is reported through ec.
    if (ec != std::errc() || ptr != end || text->empty()) {
        faults.AddWhole(json_detail::Excerpt(nlohmann::json(*text)) + " is not a whole number");
    } else if (read < range.min || read > range.max) {
        faults.AddWhole(*text + " is outside " + std::to_string(range.min) + " to " + std::to_string(range.max));
    } else {
        value = read;
        return RecordStatus::Read;
    }
    record_detail::Report(store, key, *text, faults);
    return RecordStatus::Repaired;
}

}  // namespace qv
