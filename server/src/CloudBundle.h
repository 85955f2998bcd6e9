// Whether a body is a cloud save bundle: one object of exactly the shared field list, texts and lists of texts.
#pragma once
#include <string>
#include <string_view>

namespace qv::cloud {

class CloudBundle {
public:
    /// Empty when `body` is a bundle; otherwise what is wrong with it, for the 400 answer.
    /// Nesting is bounded by the parser, so a deep body is refused, never followed down.
    static std::string Check(std::string_view body);
    /// Whether a "strDate" value has the bundle's date layout "MM/dd/yyyy HH:mm" with a real month, day, hour and minute.
    static bool IsBundleDate(std::string_view text);
};

}  // namespace qv::cloud
