// Resources by path ("Data/..", "Images/..", "Sprite/Sheet#frame", "Fonts/..", "Prefab/.."), cached.
#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"

struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace qv {

struct SoftImage;

/// One PNG file. Its size is read from the header at once; the pixels are decoded only when the
/// renderer first draws it, so headless runs never decode pictures.
struct TextureData {
    std::string path;  ///< resource path, for messages
    std::filesystem::path file;
    int width = 0, height = 0;
    SDL_Surface* surface = nullptr;  ///< decoded pixels (ARGB8888), owned
    SDL_Texture* texture = nullptr;  ///< owned by the renderer of generation `generation`
    SDL_Texture* half = nullptr;     ///< a box-filtered half-size copy for 2x art drawn at 1x
    unsigned generation = 0;
    bool decodeFailed = false;
    bool opaque = false;              ///< every pixel has alpha 255: drawn without blending
    std::unique_ptr<SoftImage> soft;  ///< the pixels for the software rasteriser (offscreen backend)
    TextureData();
    ~TextureData();
    /// Decodes the pixels if that has not been tried yet; false when the file cannot be read.
    bool Decode();
};

/// A rectangle of a texture with a pivot; layout size = pixel size ÷ pixelsPerUnit.
struct Sprite {
    std::string path;
    std::string name;  ///< frame name in its sheet (or the file's base name)
    TextureData* texture = nullptr;
    int x = 0, y = 0, w = 0, h = 0;  ///< pixels, y down as in the image
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 2;
    std::array<float, 4> border{0, 0, 0, 0};  ///< 9-slice borders in pixels: left, top, right, bottom
    Vec2 size() const {
        return {static_cast<float>(w) / pixelsPerUnit, static_cast<float>(h) / pixelsPerUnit};
    }
};

/// Hashes a name as std::string does, so that maps keyed by names are searched by a string_view
/// without building a string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

/// A PNG with named frames ("Sprite/<Sheet>.json").
struct SpriteSheet {
    std::string path;
    TextureData* texture = nullptr;
    std::vector<std::unique_ptr<Sprite>> frames;
    std::unordered_map<std::string, Sprite*, NameHash, std::equal_to<>> byName;
    Sprite* Frame(std::string_view name) const;
};

/// A TrueType face at one pixel size, with outlined variants opened on demand.
struct Font {
    std::string path;
    std::filesystem::path file;
    int size = 0;
    TTF_Font* ttf = nullptr;
    std::vector<std::pair<int, TTF_Font*>> outlined;
    ~Font();
    /// The same face drawn with an outline of `px` pixels (nullptr if it cannot be opened).
    TTF_Font* Outlined(int px);
    /// True when the face has a glyph for every code point of `utf8`.
    bool Covers(std::string_view utf8) const;
};

class Resources {
  public:
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    /// "Data/lands" → the text of resources/Data/lands.json.
    static std::optional<std::string> LoadText(std::string_view path);
    /// "Images/UI/panel", "Sprite/Sheet" (the whole sheet) or "Sprite/Sheet#frame".
    static Sprite* GetSprite(std::string_view path);
    /// "Sprite/Outfit/Set" → the sheet with its named frames.
    static SpriteSheet* GetSheet(std::string_view path);
    /// "Fonts/english" at `size` pixels; falls back to the system DejaVu (English) or Nanum (Korean).
    static Font* GetFont(std::string_view path, int size);
    /// The Korean face at `size`, used for text the requested face cannot show.
    static Font* GetFallbackFont(int size);
    /// "Prefab/Popup/PopupStore" → the parsed template.
    static const nlohmann::ordered_json* GetTemplate(std::string_view path);
    /// Any JSON resource (controllers, rigs, clips), parsed and cached.
    static const nlohmann::ordered_json* GetJson(std::string_view path);
    /// The path of a document GetJson handed out and still holds, or nullptr for any other JSON
    /// (one made by code, or a part of a document).
    static const std::string* JsonPath(const nlohmann::ordered_json* j);
    /// Changes whenever the cache is cleared: what was derived from cached resources (pointers to
    /// sprites, plans of templates) is stale once it differs from the value seen then.
    static unsigned generation();

    static std::filesystem::path FilePath(std::string_view path, std::string_view ext);
    static bool Exists(std::string_view path, std::string_view ext);

    /// Logs "missing resource: <path>" once per path.
    static void LogMissing(std::string_view path, std::string_view why = {});
    /// Forgets every cached resource (tests; a new root).
    static void ClearCache();
    /// Drops the textures of a renderer that is going away.
    static void ReleaseTextures();
};

/// Width and height of a PNG from its header, without decoding it.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height);

}  // namespace qv
