// Test bundles built from the shared field list, so they follow it when it changes.
#include "TestBundle.h"

#include <nlohmann/json.hpp>

#include "services/CloudSaveFields.h"

namespace qv::cloud::test {

std::string TestBundle::Make(const std::string& tag, size_t bytes) {
    nlohmann::ordered_json bundle;
    // Records are JSON texts inside texts, as the save store keeps them; the filler makes the size.
    std::string record = R"({"tag":")" + tag + R"(","gold":"123456789012345678901234567890","level":7})";
    for (const auto& field : kCloudSaveFields) {
        if (field.name == kCloudSaveDateField) {
            bundle[std::string(field.name)] = "12/24/2026 21:05";
        } else if (field.kind == CloudSaveFieldKind::Text) {
            bundle[std::string(field.name)] = record;
        } else {
            auto list = nlohmann::ordered_json::array();
            for (int kiosk = 1; kiosk <= 6; ++kiosk) list.push_back(record);
            bundle[std::string(field.name)] = list;
        }
    }
    std::string text = bundle.dump(2);
    if (text.size() < bytes) {
        std::string filler;
        unsigned seed = static_cast<unsigned>(std::hash<std::string>{}(tag));
        while (filler.size() + text.size() < bytes) {
            seed = seed * 1103515245u + 12345u;
            filler += std::to_string(seed % 100000) + ",";
        }
        bundle["strStorage"] = R"({"tag":")" + tag + R"(","slots":[)" + filler + "0]}";
        text = bundle.dump(2);
    }
    return text;
}

}  // namespace qv::cloud::test
