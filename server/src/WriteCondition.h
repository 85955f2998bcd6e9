// The If-Match header of an upload as a condition on the node's head version, so that the database can check it in
// the same statement that writes the copy.
#pragma once
#include <string>
#include <vector>

namespace qv::cloud {

class WriteCondition {
public:
    /// No header: any head will do. "*": an existing copy. A strong tag "<version>" names that version; a weak or
    /// foreign tag names none, so a write based on it is refused rather than guessed.
    static WriteCondition FromIfMatch(bool present, const std::string& header);

    bool Holds(long long head) const;

    bool anyHead = true;
    bool anyExisting = false;
    std::vector<long long> versions;
    /// The versions as a PostgreSQL array literal, "{3,4}".
    std::string VersionsArray() const;
};

}  // namespace qv::cloud
