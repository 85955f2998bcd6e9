// The page bridge's hooks (set by the host; read by the browser build's page exports).
#include "platform/PageBridge.h"

namespace qv {

std::function<std::string()> PageBridge::dump;
std::function<std::optional<Vec2>(const std::string& path)> PageBridge::locate;

}  // namespace qv
