// Cloud save bundles for the tests: the shared field list filled with records that name their maker.
#pragma once
#include <string>

namespace qv::cloud::test {

class TestBundle {
public:
    /// A bundle whose records carry `tag` (so a copy can be told from another) and grow to about `bytes`.
    /// Written the way the game writes it: indented, fields in their order.
    static std::string Make(const std::string& tag, size_t bytes = 2000);
};

}  // namespace qv::cloud::test
