// One line per event on standard error, with the time: what the service tells its operator.
#pragma once
#include <string_view>

namespace qv::cloud {

class ServiceLog {
public:
    static void Info(std::string_view line);
    static void Warn(std::string_view line);
    static void Error(std::string_view line);
};

}  // namespace qv::cloud
