// Language tables, the stored language choice and the localized text element.
#include "presentation/TextLocalization.h"

#include <cstdlib>

#include "platform/Log.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "presentation/NumberFormat.h"

namespace qv {

// Loads two language tables, keeps the chosen language in static state shared by the whole
// process, and gives text elements the text, font and size of that language. The text and font
// getters first pass through ReLoadLanguageData, so the earliest of them triggers LoadLanguage and
// later ones reuse what it read. A missing file or tag ends in an empty string, not in an error
// for the caller. A store or device language set from outside has to be given before that first
// lookup to influence it.
Json TextLocalization::localizationTextJson;
Json TextLocalization::localizationNameJson;
std::array<std::string, 2> TextLocalization::codeLanguage{"EN", "KR"};
// GetFont and Localize index this array by the language code, so each entry has to sit at the
// position of its own code, as in codeLanguage.
std::array<TextLocalization::LocalNode, 2> TextLocalization::defaultLocalizationNodes{
    LocalNode{LANGUAGE_CODE::EN, "Fonts/english", 0, 0}, LocalNode{LANGUAGE_CODE::KR, "Fonts/korean", 0, 0}};
TextLocalization::LANGUAGE_CODE TextLocalization::curLanguage = TextLocalization::LANGUAGE_CODE::EN;
bool TextLocalization::isLoaded = false;
std::string TextLocalization::defaultFont = "Fonts/korean";
const char* const* TextLocalization::abbrev = NumberFormat::kAbbrev;

namespace {
SaveStore* g_store = nullptr;
// A negative value leaves the decision to the environment; 1 means Korean and any other value from
// 0 up means not Korean.
int g_deviceKorean = -1;
// Resolved at each call, so a store given later is used from the next read or write on. The
// pointer is not owned: its store has to outlive its use here.
SaveStore& Store() { return g_store ? *g_store : SaveStore::Main(); }

// Returns the file's inner "LANGUAGE" object. A missing text gives an empty table without a log
// line here, a broken or differently shaped one is logged; both ways the caller gets an object, in
// which each lookup simply finds nothing.
Json LoadLanguageObject(std::string_view path) {
    auto text = Resources::LoadText(path);
    if (!text) return Json::object();
    std::string error;
    auto json = ParseJson(*text, &error);
    if (!json || !json->is_object() || !json->contains("LANGUAGE") || !(*json)["LANGUAGE"].is_object()) {
        Log::Error("localization: " + std::string(path) + " has no LANGUAGE object" + (error.empty() ? "" : ": " + error));
        return Json::object();
    }
    return std::move((*json)["LANGUAGE"]);
}
}  // namespace

void TextLocalization::SetStore(SaveStore* store) { g_store = store; }
void TextLocalization::SetDeviceLanguageOverride(int korean) { g_deviceKorean = korean; }

// The first variable that is set and not empty decides alone: with LC_ALL "en_US.UTF-8" and LANG
// "ko_KR.UTF-8" the answer is false.
bool TextLocalization::DeviceIsKorean() {
    if (g_deviceKorean >= 0) return g_deviceKorean == 1;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return std::string_view(v).substr(0, 2) == "ko";
    }
    return false;
}

void TextLocalization::LoadLanguage() {
    localizationTextJson = LoadLanguageObject("Data/language");
    localizationNameJson = LoadLanguageObject("Data/names");
    codeLanguage = {"EN", "KR"};
    defaultLocalizationNodes = {LocalNode{LANGUAGE_CODE::EN, "Fonts/english", 0, 0},
                                LocalNode{LANGUAGE_CODE::KR, "Fonts/korean", 0, 0}};
    // An unreadable or unknown stored code is chosen again as on a first start.
    std::int32_t stored = -1;
    // MAX is the number of languages, not a language, so the highest code accepted from the store
    // is 1.
    const Range<std::int32_t> known{0, static_cast<std::int32_t>(LANGUAGE_CODE::MAX) - 1};
    if (LoadRecord(Store(), "curLanguage", stored, known) == RecordStatus::Read) {
        curLanguage = static_cast<LANGUAGE_CODE>(stored);
    } else {
        // Goes through SetCurLanguage so that the choice is stored as well and the next start
        // reads it back instead of asking the device again.
        SetCurLanguage(static_cast<std::int32_t>(DeviceIsKorean() ? LANGUAGE_CODE::KR : LANGUAGE_CODE::EN));
    }
    // Set even when a table came back empty, so a missing file is not read again at each lookup.
    isLoaded = true;
}

void TextLocalization::ReLoadLanguageData() {
    if (!isLoaded) LoadLanguage();
}

// Answers in the current language only: an entry that lacks it, or holds something other than a
// string there, gives an empty text, not the other language's.
std::string TextLocalization::Lookup(const Json& table, std::string_view tag) {
    if (tag.empty()) return {};
    auto entry = table.find(std::string(tag));
    if (entry == table.end() || !entry->is_object()) return {};
    auto text = entry->find(codeLanguage[static_cast<std::size_t>(curLanguage)]);
    if (text == entry->end() || !text->is_string()) return {};
    return text->get<std::string>();
}

std::string TextLocalization::GetLocalText(std::string_view tag) {
    ReLoadLanguageData();
    return Lookup(localizationTextJson, tag);
}

std::string TextLocalization::GetCountText(std::string_view tag, std::int64_t count) {
    if (count == 1) {
        std::string one = GetLocalText(std::string(tag) + "_One");
        // Empty covers both a missing singular entry and one without the current language; the
        // plain tag then serves for 1 too.
        if (!one.empty()) return one;
    }
    return GetLocalText(tag);
}

std::string TextLocalization::GetLocalName(std::string_view tag) {
    ReLoadLanguageData();
    return Lookup(localizationNameJson, tag);
}

// Reads the column of the language asked for, not of the current one.
std::string TextLocalization::GetLanguageText(std::int32_t _index) {
    ReLoadLanguageData();
    if (_index < 0 || _index >= static_cast<std::int32_t>(LANGUAGE_CODE::MAX)) return {};
    auto entry = localizationTextJson.find("LANGUAGE_NAME");
    if (entry == localizationTextJson.end() || !entry->is_object()) return {};
    auto text = entry->find(codeLanguage[static_cast<std::size_t>(_index)]);
    return text != entry->end() && text->is_string() ? text->get<std::string>() : std::string();
}

// An index out of range is ignored, since curLanguage indexes two arrays unchecked. Elements
// already shown keep their text until Localize runs on them again.
void TextLocalization::SetCurLanguage(std::int32_t _index) {
    if (_index < 0 || _index >= static_cast<std::int32_t>(LANGUAGE_CODE::MAX)) return;
    curLanguage = static_cast<LANGUAGE_CODE>(_index);
    Store().SetInt("curLanguage", _index);
}

std::string TextLocalization::GetFont() {
    ReLoadLanguageData();
    const auto& node = defaultLocalizationNodes[static_cast<std::size_t>(curLanguage)];
    return node.font.empty() ? defaultFont : node.font;
}

std::string TextLocalization::GetCommaText(std::int32_t value) { return NumberFormat::Comma(value); }
std::string TextLocalization::GetCommaText(std::uint64_t value) { return NumberFormat::Comma(value); }
std::string TextLocalization::GetCommaText(const BigInt& value) { return NumberFormat::Comma(value); }
// The second argument has no effect in either overload; the number of decimals is up to
// NumberFormat.
std::string TextLocalization::GetFormatText(const BigInt& number, int) { return NumberFormat::FormatBig(number); }
std::string TextLocalization::GetFormatText(std::uint64_t number, int) { return NumberFormat::FormatU64(number); }

// One pass from left to right: inserted arguments are not scanned again, so braces inside them
// stay as they are. "{0}/{1}" with the single argument "3" gives "3/". Braces that are empty or
// hold anything but digits are copied as plain text.
std::string TextLocalization::Format(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            std::size_t close = pattern.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view inner = pattern.substr(i + 1, close - i - 1);
                bool digits = inner.find_first_not_of("0123456789") == std::string_view::npos;
                if (digits) {
                    std::size_t idx = static_cast<std::size_t>(std::atoi(std::string(inner).c_str()));
                    if (idx < args.size()) out += args[idx];
                    i = close;
                    continue;
                }
            }
        }
        out.push_back(pattern[i]);
    }
    return out;
}

// May run any number of times, on each enabling and after a language change, so sizes and scale
// start from remembered first values and not from the last result.
void TextLocalization::Localize() {
    ReLoadLanguageData();
    Text* text = node() ? node()->GetComponent<Text>() : nullptr;
    if (!text) return;
    if (!strKey.empty()) text->SetText(GetLocalText(strKey));
    // Remembered once: with a base of 40 and a factor of 0.5 every run gives 20, where scaling the
    // current size would give 20, then 10.
    if (baseFontSize_ == 0) baseFontSize_ = text->fontSize;
    int size = baseFontSize_;
    const LocalNode& lang = defaultLocalizationNodes[static_cast<std::size_t>(curLanguage)];
    const LocalNode* special = nullptr;
    for (const auto& n : specialConfig)
        if (n.codeLanguage == curLanguage) special = &n;
    // An element's own setting wins over the language's: its fixed size replaces the base before
    // the factor applies, so a fixed 30 with a factor of 0.5 gives 15. This branch returns before
    // the horizontal shrink.
    if (special) {
        text->font = !special->font.empty() ? special->font : (!lang.font.empty() ? lang.font : defaultFont);
        if (special->fontSize > 0) size = special->fontSize;
        if (special->fontSizeRevise > 0) {
            size = static_cast<int>(static_cast<float>(size) * special->fontSizeRevise);
        } else if (lang.fontSizeRevise > 0) {
            size = static_cast<int>(static_cast<float>(size) * lang.fontSizeRevise);
        }
        text->fontSize = size;
        return;
    }
    text->font = lang.font.empty() ? defaultFont : lang.font;
    if (lang.fontSizeRevise > 0) size = static_cast<int>(static_cast<float>(size) * lang.fontSizeRevise);
    text->fontSize = size;
    if (isResize) {
        text->overflowVertical = true;
        Node* n = node();
        if (initScaleX == 0 && initScaleY == 0) {
            initScaleX = n->localScale.x;
            initScaleY = n->localScale.y;
        }
        // Measured only now because the width depends on the text, font and size set above. A text
        // 200 wide in a box of 150 gets 0.75 of its initial horizontal scale.
        float w = text->PreferredWidth();
        float r = n->size().x;
        if (w > r && w > 0) n->localScale.x = r / w * initScaleX;
    }
}

}  // namespace qv
