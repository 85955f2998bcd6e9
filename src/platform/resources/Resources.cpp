// Resource loading by path with caches; missing files are logged once and give empty results.
#include "platform/resources/Resources.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/Log.h"
#include "platform/anim/AnimClip.h"
#include "platform/render/SoftRaster.h"

namespace qv {
namespace {

// Loads textures, sprites, sheets, fonts, JSON and text by resource path, and hands out raw
// pointers to objects owned by one static Store. A lookup tries its cache first, then reads files
// under the root. Null results are stored too, so a failed load is not repeated until ClearCache;
// LoadTexture alone keeps successes only. Sprites and sheets share textures by file, and loading
// them reads just the PNG header, leaving the pixels to Decode. ClearCache frees all of it, so
// pointers obtained earlier must not be used afterwards.
struct Store {
    std::filesystem::path root =
#ifdef QV_DEFAULT_RESOURCES
        QV_DEFAULT_RESOURCES;
#else
        "resources";
#endif
    std::unordered_map<std::string, std::unique_ptr<TextureData>> textures;  // by file
    std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites;        // by "Images/.." path
    std::unordered_map<std::string, std::unique_ptr<SpriteSheet>> sheets;
    std::unordered_map<std::string, std::unique_ptr<Font>> fonts;  // by "path@size"
    std::unordered_map<std::string, std::unique_ptr<nlohmann::ordered_json>> json;
    std::unordered_map<const nlohmann::ordered_json*, std::string> jsonPaths;  // the other way round
    // ClearCache raises this, so code that keeps a pointer can compare generation() with the value
    // it saved and look the resource up again.
    unsigned generation = 1;
    // An empty optional records that neither file was found, which differs from a file with no
    // text in it.
    std::unordered_map<std::string, std::optional<std::string>> texts;
};

Store& S() {
    static Store s;
    return s;
}

// Binary mode keeps the bytes as they are, including "\r\n". An empty file gives an empty string,
// and only a file that cannot be opened gives nullopt.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The key is the file, so two sheets that name the same image get one TextureData, whose path
// stays that of the first caller. Failures are not stored here; GetSheet and GetSprite store their
// own null instead.
TextureData* LoadTexture(const std::string& resPath, const std::filesystem::path& file) {
    auto& store = S();
    std::string key = file.string();
    auto it = store.textures.find(key);
    if (it != store.textures.end()) return it->second.get();
    int w = 0, h = 0;
    if (!ReadPngSize(file, w, h)) return nullptr;
    auto tex = std::make_unique<TextureData>();
    tex->path = resPath;
    tex->file = file;
    tex->width = w;
    tex->height = h;
    TextureData* raw = tex.get();
    store.textures.emplace(key, std::move(tex));
    return raw;
}

const char* kSystemEnglish = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kSystemKorean = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// Members of sheet and side files: a member of the wrong shape is logged and the default kept,
// so a hand-edited file never takes the game down.
bool Numbers(const nlohmann::json& j, const char* key, size_t n, float* out, const std::string& file) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    bool ok = it->is_array() && it->size() == n;
    // The type check must come first because get<double> throws on a non-number. The bound keeps
    // the later conversion to float within range, whose limit is about 3.4e38.
    for (size_t i = 0; ok && i < n; ++i) ok = (*it)[i].is_number() && std::fabs((*it)[i].get<double>()) < 1e38;
    if (!ok) {
        Log::Once("badmember:" + file + ":" + key, file + ": \"" + key + "\" is not a list of " +
                                                       std::to_string(n) + " numbers; ignored");
        return false;
    }
    for (size_t i = 0; i < n; ++i) out[i] = (*it)[i].get<float>();
    return true;
}

// Absent, non-numeric, zero, negative and extreme values all give the default of 2; only the
// absent one is not logged.
float PixelsPerUnit(const nlohmann::json& j, const std::string& file) {
    auto it = j.find("scale");
    if (it == j.end()) return 2;
    if (!it->is_number() || !(it->get<double>() > 1e-6) || !(it->get<double>() < 1e6)) {
        Log::Once("badmember:" + file + ":scale", file + ": \"scale\" is not a positive number; ignored");
        return 2;
    }
    return it->get<float>();
}

// Negative widths become 0. If the member is missing or malformed, `border` keeps what the caller
// had in it.
void ReadBorder(const nlohmann::json& j, const std::string& file, std::array<float, 4>& border) {
    float b[4];
    if (!Numbers(j, "border", 4, b, file)) return;
    for (size_t i = 0; i < 4; ++i) border[i] = std::max(0.0f, b[i]);
}

// SDL_ttf is started by the first font request, so a run without text never needs it. On failure
// GetFont stores a null font for that key.
bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::Once("ttf-init", std::string("text disabled: TTF_Init failed: ") + TTF_GetError());
        return false;
    }
    return true;
}

}  // namespace

// --- PNG header -------------------------------------------------------------------------------------

bool ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
    // A PNG opens with 8 signature bytes and the IHDR chunk: its length at 8, type at 12, width at
    // 16 and height at 20. So 24 bytes give the size without decoding the picture.
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (h[i] != sig[i]) return false;
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
    // PNG integers are big-endian: 00 00 01 2C is 1 * 256 + 44 = 300. Widening to uint32_t before
    // the shift keeps a high top byte from overflowing int.
    auto be = [&](int o) {
        return static_cast<int>((uint32_t{h[o]} << 24) | (uint32_t{h[o + 1]} << 16) |
                                (uint32_t{h[o + 2]} << 8) | uint32_t{h[o + 3]});
    };
    width = be(16);
    height = be(20);
    // A size of 2^31 or more has turned negative in the cast and is refused here along with zero.
    // The outputs are already overwritten at this point, so use them only when the result is true.
    return width > 0 && height > 0;
}

// --- textures and fonts -----------------------------------------------------------------------------

TextureData::TextureData() = default;

TextureData::~TextureData() {
    if (surface) SDL_FreeSurface(surface);
}

// Can be called repeatedly: a finished surface returns at once, and decodeFailed stops a bad file
// from being opened again at each call.
bool TextureData::Decode() {
    if (surface) return true;
    if (decodeFailed) return false;
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) {
        decodeFailed = true;
        Log::Once("decode:" + path, "cannot decode " + file.string() + ": " + IMG_GetError());
        return false;
    }
    // After this each pixel is a 32-bit value with alpha in the top byte, which the opacity scan
    // below relies on.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!conv) {
        decodeFailed = true;
        Log::Once("decode:" + path, "cannot convert " + file.string() + ": " + SDL_GetError());
        return false;
    }
    surface = conv;
    width = conv->w;
    height = conv->h;
    opaque = true;
    SDL_LockSurface(conv);
    // One pixel with alpha below 255 settles the answer, so both loops stop there. Rows are
    // stepped by pitch in bytes because they may be padded beyond the width.
    for (int y = 0; y < conv->h && opaque; ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
        for (int x = 0; x < conv->w; ++x) {
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(conv);
    return true;
}

Font::~Font() {
    if (!TTF_WasInit()) return;  // TTF_Quit already freed every face
    if (ttf) TTF_CloseFont(ttf);
    for (auto& [px, f] : outlined)
        if (f) TTF_CloseFont(f);
}

// The outline is a setting of the face itself, so each width gets its own TTF_Font and the plain
// `ttf` stays unchanged. A failed open is stored as null and not retried. The faces belong to this
// Font; callers must not close them.
TTF_Font* Font::Outlined(int px) {
    if (px <= 0) return ttf;
    for (auto& [w, f] : outlined)
        if (w == px) return f;
    TTF_Font* f = TTF_OpenFont(file.string().c_str(), size);
    if (f) TTF_SetFontOutline(f, px);
    outlined.emplace_back(px, f);
    return f;
}

// Decodes UTF-8 by hand: the lead byte gives the first bits and the number of bytes to follow, and
// each of those adds six bits. ED 95 9C becomes 0x0D, then 0x355, then 0xD55C. Empty text counts
// as covered, and a sequence cut off at the end stops at the last byte.
bool Font::Covers(std::string_view utf8) const {
    if (!ttf) return false;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = c;
        int extra = 0;
        if (c >= 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        if (cp < 0x80) continue;  // every face has ASCII
        if (!TTF_GlyphIsProvided32(ttf, cp)) return false;
    }
    return true;
}

Sprite* SpriteSheet::Frame(std::string_view name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

// --- Resources ----------------------------------------------------------------------------------------

void Resources::SetRoot(std::filesystem::path root) {
    // Setting the same root again keeps the caches and the pointers handed out from them.
    if (root == S().root) return;
    // Most cache keys are paths relative to the root, so old entries would otherwise answer for
    // files under the new one.
    ClearCache();
    S().root = std::move(root);
}

const std::filesystem::path& Resources::Root() {
    return S().root;
}

// The extension is appended, not substituted, so "a.b" with ".png" gives "a.b.png" and
// ".sprite.json" works as a suffix too.
std::filesystem::path Resources::FilePath(std::string_view path, std::string_view ext) {
    std::string rel(path);
    rel += ext;
    return S().root / rel;
}

// The error_code overload does not throw on a file system error; such a path simply counts as
// absent.
bool Resources::Exists(std::string_view path, std::string_view ext) {
    std::error_code ec;
    return std::filesystem::is_regular_file(FilePath(path, ext), ec);
}

void Resources::LogMissing(std::string_view path, std::string_view why) {
    std::string msg = "missing resource: " + std::string(path);
    if (!why.empty()) msg += " (" + std::string(why) + ")";
    // The key holds the path without the reason, so a second reason for the same path does not get
    // its own entry.
    Log::Once("missing:" + std::string(path), msg);
}

// The ".json" file wins when both exist. The caller gets a copy, which outlives ClearCache.
std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto& store = S();
    std::string key(path);
    auto it = store.texts.find(key);
    if (it != store.texts.end()) return it->second;
    std::optional<std::string> text = ReadFile(FilePath(path, ".json"));
    if (!text) text = ReadFile(FilePath(path, ".txt"));
    if (!text) LogMissing(path);
    store.texts.emplace(key, text);
    return text;
}

const nlohmann::ordered_json* Resources::GetJson(std::string_view path) {
    auto& store = S();
    std::string key(path);
    auto it = store.json.find(key);
    if (it != store.json.end()) return it->second.get();
    std::unique_ptr<nlohmann::ordered_json> parsed;
    if (auto text = ReadFile(FilePath(path, ".json"))) {
        // With exceptions off, a syntax error yields a discarded value, which is logged and cached
        // as null like a missing file.
        auto j = nlohmann::ordered_json::parse(*text, nullptr, false);
        if (j.is_discarded()) {
            Log::Once("badjson:" + key,
                      "cannot parse " + FilePath(path, ".json").string() + ": invalid JSON");
        } else {
            parsed = std::make_unique<nlohmann::ordered_json>(std::move(j));
        }
    } else {
        LogMissing(path);
    }
    const nlohmann::ordered_json* raw = parsed.get();
    // Lets JsonPath go back from a document to its path. The parsed object lives on the heap, so
    // its address still holds after the move into the cache.
    if (raw) store.jsonPaths.emplace(raw, key);
    store.json.emplace(key, std::move(parsed));
    return raw;
}

// Knows only the document pointers that GetJson returned; a pointer to a value nested inside one
// gives nullptr.
const std::string* Resources::JsonPath(const nlohmann::ordered_json* j) {
    auto& paths = S().jsonPaths;
    auto it = paths.find(j);
    return it == paths.end() ? nullptr : &it->second;
}

unsigned Resources::generation() {
    return S().generation;
}

const nlohmann::ordered_json* Resources::GetTemplate(std::string_view path) {
    const nlohmann::ordered_json* j = GetJson(path);
    if (j && !j->is_object()) {
        Log::Once("badtemplate:" + std::string(path),
                  "template " + std::string(path) + " is not a JSON object");
        return nullptr;
    }
    return j;
}

// The picture is required and the JSON is optional. Without JSON, `j` stays null, the lookups on
// it find nothing, and the sheet has a texture but no frames.
SpriteSheet* Resources::GetSheet(std::string_view path) {
    auto& store = S();
    std::string key(path);
    auto it = store.sheets.find(key);
    if (it != store.sheets.end()) return it->second.get();
    std::unique_ptr<SpriteSheet> sheet;
    auto text = ReadFile(FilePath(path, ".json"));
    std::filesystem::path png = FilePath(path, ".png");
    nlohmann::json j;
    if (text) {
        j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            Log::Once("badsheet:" + key, "sprite sheet " + key + ".json is not a valid JSON object");
            // An empty object lets the rest run on defaults, so a broken description still leaves
            // a usable texture.
            j = nlohmann::json::object();
        }
        // "image" is taken relative to the folder of the sheet's JSON and must carry its own
        // extension. Otherwise the PNG with the sheet's own name is used.
        if (j.contains("image") && j["image"].is_string())
            png = FilePath(path, ".json").parent_path() / j["image"].get<std::string>();
    }
    TextureData* tex = LoadTexture(key, png);
    if (!tex) {
        LogMissing(path);
    } else {
        sheet = std::make_unique<SpriteSheet>();
        sheet->path = key;
        sheet->texture = tex;
        std::string file = key + ".json";
        float ppu = PixelsPerUnit(j, file);
        if (j.contains("frames") && j["frames"].is_array()) {
            for (const auto& f : j["frames"]) {
                // Frames are looked up by name, so an entry without one could not be reached and
                // is passed over.
                if (!f.is_object() || !f.contains("name") || !f["name"].is_string()) continue;
                auto sp = std::make_unique<Sprite>();
                sp->name = f["name"].get<std::string>();
                sp->path = key + "#" + sp->name;
                sp->texture = tex;
                sp->pixelsPerUnit = ppu;
                // A frame with no valid "rect" covers the whole picture.
                sp->w = tex->width;
                sp->h = tex->height;
                float r[4];
                if (Numbers(f, "rect", 4, r, file + " frame " + sp->name)) {
                    // Clamped to the picture: the renderers read texels inside it only.
                    auto within = [](float v, int hi) { return static_cast<int>(std::clamp(v, 0.0f, float(hi))); };
                    // x and y must be set before w and h, whose limit is the room left: in a
                    // picture 100 wide, x 90 with width 30 gives w 10. Fractions are cut off.
                    sp->x = within(r[0], tex->width);
                    sp->y = within(r[1], tex->height);
                    sp->w = within(r[2], tex->width - sp->x);
                    sp->h = within(r[3], tex->height - sp->y);
                }
                float pv[2];
                if (Numbers(f, "pivot", 2, pv, file + " frame " + sp->name)) sp->pivot = {pv[0], pv[1]};
                ReadBorder(f, file + " frame " + sp->name, sp->border);
                // `frames` owns the sprite and byName only points to it; the heap address survives
                // growth of the vector. With a repeated name the later frame is the one found,
                // though both stay in `frames`.
                sheet->byName[sp->name] = sp.get();
                sheet->frames.push_back(std::move(sp));
            }
        }
    }
    SpriteSheet* raw = sheet.get();
    store.sheets.emplace(key, std::move(sheet));
    return raw;
}

// Takes two forms: "sheet#frame" is resolved through GetSheet and stays owned by that sheet, while
// a plain path loads one picture into the sprite cache.
Sprite* Resources::GetSprite(std::string_view path) {
    if (path.empty()) return nullptr;
    auto& store = S();
    size_t hash = path.find('#');
    if (hash != std::string_view::npos) {
        SpriteSheet* sheet = GetSheet(path.substr(0, hash));
        if (!sheet) return nullptr;
        Sprite* f = sheet->Frame(path.substr(hash + 1));
        if (!f) LogMissing(path, "no such frame");
        return f;
    }
    std::string key(path);
    auto it = store.sprites.find(key);
    if (it != store.sprites.end()) return it->second.get();
    std::unique_ptr<Sprite> sp;
    TextureData* tex = LoadTexture(key, FilePath(path, ".png"));
    if (!tex) {
        LogMissing(path);
    } else {
        sp = std::make_unique<Sprite>();
        sp->path = key;
        sp->name = std::filesystem::path(key).filename().string();
        sp->texture = tex;
        sp->w = tex->width;
        sp->h = tex->height;
        // An optional side file gives 9-slice borders and a pivot to a plain picture.
        if (auto meta = ReadFile(FilePath(path, ".sprite.json"))) {
            auto j = nlohmann::json::parse(*meta, nullptr, false);
            std::string file = key + ".sprite.json";
            // Invalid JSON arrives as a discarded value, which is not an object either, so both
            // cases end in the log entry below.
            if (j.is_object()) {
                ReadBorder(j, file, sp->border);
                float pv[2];
                if (Numbers(j, "pivot", 2, pv, file)) sp->pivot = {pv[0], pv[1]};
                sp->pixelsPerUnit = PixelsPerUnit(j, file);
            } else {
                Log::Once("badmember:" + file, file + " is not a JSON object; ignored");
            }
        }
    }
    Sprite* raw = sp.get();
    store.sprites.emplace(key, std::move(sp));
    return raw;
}

Font* Resources::GetFont(std::string_view path, int size) {
    // Done before the key is built, so zero and negative sizes share the entry for size 1.
    if (size <= 0) size = 1;
    auto& store = S();
    std::string key = std::string(path) + "@" + std::to_string(size);
    auto it = store.fonts.find(key);
    if (it != store.fonts.end()) return it->second.get();
    std::unique_ptr<Font> font;
    if (EnsureTtf()) {
        std::filesystem::path file = FilePath(path, ".ttf");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            // The word "korean" in the requested path decides which system face stands in for a
            // missing file.
            bool korean = path.find("korean") != std::string_view::npos;
            std::filesystem::path sys = korean ? kSystemKorean : kSystemEnglish;
            if (std::filesystem::is_regular_file(sys, ec)) {
                Log::Once("fontfallback:" + std::string(path),
                          "font " + file.string() + " missing, using " + sys.string());
                file = sys;
            } else {
                // An empty path means that no file was found and skips the open below.
                file.clear();
            }
        }
        if (!file.empty()) {
            TTF_Font* ttf = TTF_OpenFont(file.string().c_str(), size);
            if (ttf) {
                font = std::make_unique<Font>();
                font->path = std::string(path);
                font->file = file;
                font->size = size;
                font->ttf = ttf;
            } else {
                Log::Once("fontopen:" + file.string(),
                          "cannot open font " + file.string() + ": " + TTF_GetError());
            }
        }
        // Sits inside the EnsureTtf branch because a failed start has already been logged there.
        if (!font) LogMissing(path, "no font file; text is not drawn");
    }
    Font* raw = font.get();
    store.fonts.emplace(key, std::move(font));
    return raw;
}

// Uses the same cache as GetFont, so asking for this path directly gives the same pointer, which
// lets ChooseFace skip a second check of one face.
Font* Resources::GetFallbackFont(int size) {
    return GetFont("Fonts/korean", size);
}

// Forgets the renderer's textures without destroying them, so it belongs after the renderer's end.
// Decoded surfaces stay, and Decode then returns at once.
void Resources::ReleaseTextures() {
    for (auto& [k, t] : S().textures) {
        t->texture = nullptr;  // the renderer destroyed them with itself
        t->half = nullptr;
        t->generation = 0;
    }
}

void Resources::ClearCache() {
    ClearAnimationCache();
    auto& store = S();
    // Sprites and sheets go before the textures they point to.
    store.sprites.clear();
    store.sheets.clear();
    store.json.clear();
    store.jsonPaths.clear();
    store.texts.clear();
    store.fonts.clear();
    store.textures.clear();
    ++store.generation;
}

}  // namespace qv
