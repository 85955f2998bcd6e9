// Localized texts, hero names, the language setting and the number displays the player reads.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BigInt.h"
#include "platform/Json.h"
#include "platform/scene/Component.h"

namespace qv {

class Text;
class SaveStore;

/// Static lookups of the language tables; an instance on a text element localizes it when shown.
class TextLocalization : public Component {
public:
    enum class LANGUAGE_CODE : std::int32_t { EN = 0, KR = 1, MAX = 2 };

    /// A per-language text setting.
    struct LocalNode {
        LANGUAGE_CODE codeLanguage = LANGUAGE_CODE::EN;
        std::string font;          // font path, empty for none
        std::int32_t fontSize = 0; // 0: keep
        float fontSizeRevise = 0;  // 0: none
    };

    // ---- static state ----
    static Json localizationTextJson;
    static Json localizationNameJson;
    static std::array<std::string, 2> codeLanguage;
    static std::array<LocalNode, 2> defaultLocalizationNodes;
    static LANGUAGE_CODE curLanguage;
    static bool isLoaded;
    static std::string defaultFont;
    static const char* const* abbrev;

    static std::string GetLocalText(std::string_view tag);
    /// The text of `tag` for a count: its singular "<tag>_One" when `count` is 1 and the table has one.
    static std::string GetCountText(std::string_view tag, std::int64_t count);
    static std::string GetLocalName(std::string_view tag);
    static std::string GetLanguageText(std::int32_t _index);
    static LANGUAGE_CODE GetCurLanguage() { return curLanguage; }
    static void SetCurLanguage(std::int32_t _index);
    static std::string GetFont();
    static void LoadLanguage();
    static void ReLoadLanguageData();

    static std::string GetCommaText(std::int32_t value);
    static std::string GetCommaText(std::uint64_t value);
    static std::string GetCommaText(const BigInt& value);
    static std::string GetFormatText(const BigInt& number, int precision);
    static std::string GetFormatText(std::uint64_t number, int precision);

    /// Fills "{0}", "{1}", … with the arguments.
    static std::string Format(std::string_view pattern, const std::vector<std::string>& args);
    /// The device's language is Korean (LANG / LC_ALL / LC_MESSAGES start with "ko"); the host may override.
    static bool DeviceIsKorean();
    static void SetDeviceLanguageOverride(int korean /* -1 none, 0 no, 1 yes */);
    /// The store that keeps "curLanguage" (the process store unless a test gives another).
    static void SetStore(SaveStore* store);

    // ---- a localized text element ----
    std::string strKey;
    std::vector<LocalNode> specialConfig;
    bool isResize = false;
    float initScaleX = 0, initScaleY = 0;

    void OnEnable() override { Localize(); }
    /// Applies the key's text, the language's font and size, and the horizontal shrink.
    void Localize();

private:
    static std::string Lookup(const Json& table, std::string_view tag);
    int baseFontSize_ = 0;
};

}  // namespace qv
