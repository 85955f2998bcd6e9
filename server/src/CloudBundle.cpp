// The bundle check, as a streaming JSON reader that stops at the first thing out of place.
#include "CloudBundle.h"

#include <nlohmann/json.hpp>

#include <bitset>

#include "services/CloudSaveFields.h"

namespace qv::cloud {

namespace {

using Json = nlohmann::json;

class BundleReader {
public:
    std::string error;

    bool null() { return Wrong("null"); }
    bool boolean(bool) { return Wrong("a boolean"); }
    bool number_integer(Json::number_integer_t) { return Wrong("a number"); }
    bool number_unsigned(Json::number_unsigned_t) { return Wrong("a number"); }
    bool number_float(Json::number_float_t, const std::string&) { return Wrong("a number"); }
    bool binary(Json::binary_t&) { return Wrong("binary data"); }

    bool string(std::string& value) {
        if (depth_ == 1 && field_ >= 0 && Kind() == CloudSaveFieldKind::Text) {
            if (Name() == kCloudSaveDateField && !CloudBundle::IsBundleDate(value))
                return Fail("strDate is not a date written MM/dd/yyyy HH:mm");
            field_ = -1;
            return true;
        }
        if (depth_ == 2) return true;  // one kiosk's record
        return Fail(depth_ == 0 ? "the bundle is not an object" : "a field holds a text where a list belongs");
    }

    bool start_object(std::size_t) {
        if (depth_ != 0) return Wrong("an object");
        depth_ = 1;
        return true;
    }

    bool key(std::string& name) {
        for (size_t i = 0; i < kCloudSaveFields.size(); ++i) {
            if (kCloudSaveFields[i].name != name) continue;
            if (seen_[i]) return Fail("the field " + name + " appears twice");
            seen_[i] = true;
            field_ = static_cast<int>(i);
            return true;
        }
        return Fail("the bundle has no field named " + name.substr(0, 64));
    }

    bool end_object() {
        if (seen_.count() != kCloudSaveFields.size()) {
            for (size_t i = 0; i < kCloudSaveFields.size(); ++i)
                if (!seen_[i]) return Fail("the field " + std::string(kCloudSaveFields[i].name) + " is missing");
        }
        depth_ = 0;
        return true;
    }

    bool start_array(std::size_t) {
        if (depth_ == 1 && field_ >= 0 && Kind() == CloudSaveFieldKind::PerKiosk) {
            depth_ = 2;
            return true;
        }
        if (depth_ == 0) return Wrong("a list");
        return Fail(depth_ == 2 ? "a kiosk entry is a list, not a text" : "a field holds a list where a text belongs");
    }

    bool end_array() {
        depth_ = 1;
        field_ = -1;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        if (error.empty()) error = "the body is not JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

private:
    int depth_ = 0;
    int field_ = -1;
    std::bitset<kCloudSaveFields.size()> seen_;

    CloudSaveFieldKind Kind() const { return kCloudSaveFields[static_cast<size_t>(field_)].kind; }
    std::string_view Name() const { return kCloudSaveFields[static_cast<size_t>(field_)].name; }
    bool Wrong(const char* what) {
        return Fail(depth_ == 0 ? std::string("the bundle is not an object") : std::string("a field holds ") + what);
    }
    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }
};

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
    int month = Digits(text, 0, 2), day = Digits(text, 3, 2), year = Digits(text, 6, 4);
    int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1 && hour >= 0 && hour <= 23 && minute >= 0 &&
           minute <= 59;
}

std::string CloudBundle::Check(std::string_view body) {
    BundleReader reader;
    bool ok = Json::sax_parse(body.begin(), body.end(), &reader);
    if (!ok && reader.error.empty()) reader.error = "the body is not a bundle";
    return ok ? std::string() : reader.error;
}

}  // namespace qv::cloud
