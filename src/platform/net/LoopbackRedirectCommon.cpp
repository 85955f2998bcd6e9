// What the desktop's loopback listener and the page's return page share: reading the redirect's query.
#include <string_view>

#include "platform/net/LoopbackRedirect.h"

namespace qv {

namespace {

// Turns the query of a redirect into a map of decoded names and values. ParseQuery cuts the text
// at "&" and "=" first and only then passes each piece to Decode, which uses HexValue to recognise
// escapes; an escaped "&" or "=" thus stays part of its value.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Decode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, which is "/".
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            // A "%" without two hex digits after it is kept as it stands.
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::map<std::string, std::string> LoopbackRedirect::ParseQuery(const std::string& target) {
    std::map<std::string, std::string> out;
    std::size_t q = target.find('?');
    if (q == std::string::npos) return out;
    std::string_view rest = std::string_view(target).substr(q + 1);
    rest = rest.substr(0, rest.find('#'));
    while (!rest.empty()) {
        std::size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        std::size_t eq = pair.find('=');
        std::string key = Decode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1));
        // The first of several equal names wins, and a pair with an empty name is dropped.
        if (!key.empty() && !out.count(key)) out.emplace(std::move(key), std::move(value));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return out;
}

}  // namespace qv
