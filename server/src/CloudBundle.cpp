// The bundle check on simdjson: a 100 KB bundle is validated (UTF-8 included) in tens of microseconds, where a
// character-by-character reader spent a third of the service's time on uploads.
#include "CloudBundle.h"

#include <simdjson.h>

#include <bitset>

#include "services/CloudSaveFields.h"

namespace qv::cloud {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

const char* Holds(element_type type) {
    switch (type) {
    case element_type::ARRAY: return "a list";
    case element_type::OBJECT: return "an object";
    case element_type::STRING: return "a text";
    case element_type::BOOL: return "a boolean";
    case element_type::NULL_VALUE: return "null";
    // Covers simdjson's three number types: signed, unsigned and floating point.
    default: return "a number";
    }
}

// Reads exactly `count` decimal digits, "07" as 7. One other character gives -1, which is below
// the lower bound of each range IsBundleDate tests, so it needs no separate check. The caller must
// have made sure that at + count lies within the text.
int Digits(std::string_view text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

bool CloudBundle::IsBundleDate(std::string_view text) {
    // MM/dd/yyyy HH:mm
    if (text.size() != 16 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':') return false;
    // The length test above makes these fixed positions valid; the last read ends at 14 + 2 = 16.
    // A date without leading zeros, such as "1/05/2024 09:30", has 15 characters and is refused
    // before this.
    int month = Digits(text, 0, 2), day = Digits(text, 3, 2), year = Digits(text, 6, 4);
    int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1 && hour >= 0 && hour <= 23 && minute >= 0 &&
           minute <= 59;
}

std::string CloudBundle::Check(std::string_view body) {
    // One parser per request thread: it keeps its buffers between bundles.
    thread_local simdjson::dom::parser parser;
    // Points into the parser's buffers, so it and the views taken from it hold only until this
    // thread's next parse. The messages returned below are strings of their own.
    element root;
    if (auto error = parser.parse(body.data(), body.size()).get(root))
        return std::string("the body is not JSON (") + simdjson::error_message(error) + ")";
    simdjson::dom::object fields;
    if (root.get_object().get(fields)) return "the bundle is not an object";

    // One bit for each entry of the field table, by its index: it catches a repeated name in the
    // loop and a missing one after it.
    std::bitset<kCloudSaveFields.size()> seen;
    for (auto [name, value] : fields) {
        size_t i = 0;
        while (i < kCloudSaveFields.size() && kCloudSaveFields[i].name != name) ++i;
        if (i == kCloudSaveFields.size()) return "the bundle has no field named " + std::string(name.substr(0, 64));
        if (seen[i]) return "the field " + std::string(name) + " appears twice";
        seen[i] = true;
        if (kCloudSaveFields[i].kind == CloudSaveFieldKind::Text) {
            std::string_view text;
            // simdjson's get returns an error code, so a true condition means the value is not a
            // text.
            if (value.get_string().get(text)) {
                if (value.type() == element_type::ARRAY) return "a field holds a list where a text belongs";
                return std::string("a field holds ") + Holds(value.type());
            }
            if (name == kCloudSaveDateField && !IsBundleDate(text))
                return "strDate is not a date written MM/dd/yyyy HH:mm";
            continue;
        }
        simdjson::dom::array kiosks;
        if (value.get_array().get(kiosks)) {
            if (value.type() == element_type::STRING) return "a field holds a text where a list belongs";
            return std::string("a field holds ") + Holds(value.type());
        }
        for (element kiosk : kiosks) {
            if (kiosk.type() == element_type::STRING) continue;
            if (kiosk.type() == element_type::ARRAY) return "a kiosk entry is a list, not a text";
            return std::string("a field holds ") + Holds(kiosk.type());
        }
    }
    // Unknown and repeated names were refused above, so once no bit is missing the object has each
    // field exactly once. The first gap in table order is the one reported.
    for (size_t i = 0; i < kCloudSaveFields.size(); ++i)
        if (!seen[i]) return "the field " + std::string(kCloudSaveFields[i].name) + " is missing";
    return {};
}

}  // namespace qv::cloud
