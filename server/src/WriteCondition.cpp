/*
 * Turns an If-Match header into a condition that can be tested here with Holds or handed to SQL
 * through VersionsArray. FromIfMatch splits the header at commas and TagVersion reads each piece.
 * Pieces it does not recognise are dropped, so a header with no usable tag leaves a condition that
 * no head meets.
 */
#include "WriteCondition.h"

#include <algorithm>

namespace qv::cloud {

namespace {

/// The version of a strong tag as the service writes them ("\"12\""), or -1.
long long TagVersion(const std::string& tag) {
    // With its quotes a tag has at most 20 characters, so at most 18 digits reach stoll, which
    // always fit a long long.
    if (tag.size() < 3 || tag.size() > 20 || tag.front() != '"' || tag.back() != '"') return -1;
    const std::string digits = tag.substr(1, tag.size() - 2);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    // "0" passes but "012" does not.
    if (digits.size() > 1 && digits[0] == '0') return -1;
    return std::stoll(digits);
}

}  // namespace

WriteCondition WriteCondition::FromIfMatch(bool present, const std::string& header) {
    WriteCondition c;
    if (!present) return c;
    c.anyHead = false;
    size_t at = 0;
    while (at <= header.size()) {
        size_t comma = header.find(',', at);
        std::string tag = header.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        tag.erase(0, tag.find_first_not_of(" \t"));
        tag.erase(tag.find_last_not_of(" \t") + 1);
        if (tag == "*") c.anyExisting = true;
        if (long long v = TagVersion(tag); v >= 0) c.versions.push_back(v);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return c;
}

bool WriteCondition::Holds(long long head) const {
    return anyHead || (anyExisting && head > 0) || std::find(versions.begin(), versions.end(), head) != versions.end();
}

std::string WriteCondition::VersionsArray() const {
    std::string out = "{";
    for (size_t i = 0; i < versions.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(versions[i]);
    }
    out += '}';
    return out;
}

}  // namespace qv::cloud
