// Template instantiation: members → node fields and components, nested templates with overrides.
#include "platform/scene/Template.h"

#include <cmath>
#include <typeinfo>

#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Button.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Image.h"
#include "platform/scene/Mask.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Text.h"
#include "platform/tween/Ease.h"

namespace qv {

namespace detail {
void LogMissingField(const Node* root, std::string_view path, const char* what) {
    std::string msg =
        "missing field " + std::string(path) + " in " + (root ? root->name : std::string("<null>"));
    if (what) msg += std::string(" (no ") + what + " component)";
    Log::Warn(msg);
}
}  // namespace detail

namespace {

using J = nlohmann::ordered_json;
constexpr int kMaxDepth = 16;

struct Builder {
    std::string source;  // template path for messages
    int depth = 0;

    void Bad(std::string_view member, std::string_view why) const {
        Log::Warn("template " + source + ": member \"" + std::string(member) + "\" " + std::string(why) +
                  "; ignored");
    }

    bool Vec(const J& j, const char* key, Vec2& out) const {
        auto it = j.find(key);
        if (it == j.end()) return false;
        if (!it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
            Bad(key, "is not [x, y]");
            return false;
        }
        out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        return true;
    }
    bool Num(const J& j, const char* key, float& out) const {
        auto it = j.find(key);
        if (it == j.end()) return false;
        if (!it->is_number()) {
            Bad(key, "is not a number");
            return false;
        }
        out = it->get<float>();
        return true;
    }
    bool Int(const J& j, const char* key, int& out) const {
        auto it = j.find(key);
        if (it == j.end()) return false;
        // Checked as a double: casting a number past the int range is undefined.
        if (!it->is_number() || !(std::fabs(it->get<double>()) < 2147483647.0)) {
            Bad(key, "is not a whole number in range");
            return false;
        }
        out = static_cast<int>(it->get<double>());
        return true;
    }
    bool Bool(const J& j, const char* key, bool& out) const {
        auto it = j.find(key);
        if (it == j.end()) return false;
        if (!it->is_boolean()) {
            Bad(key, "is not true/false");
            return false;
        }
        out = it->get<bool>();
        return true;
    }
    bool Str(const J& j, const char* key, std::string& out) const {
        auto it = j.find(key);
        if (it == j.end()) return false;
        if (!it->is_string()) {
            Bad(key, "is not a string");
            return false;
        }
        out = it->get<std::string>();
        return true;
    }
    bool Col(const J& j, const char* key, Color& out) const {
        std::string s;
        if (!Str(j, key, s)) return false;
        out = Color::Hex(s);
        return true;
    }

    void ApplyImage(Node* n, const J& j) const {
        Image* img = n->GetComponent<Image>();
        if (!img) img = n->AddComponent<Image>();
        std::string s;
        if (Str(j, "sprite", s)) img->SetSprite(s);
        Col(j, "color", img->color);
        if (Str(j, "type", s)) {
            if (s == "simple")
                img->type = Image::Type::Simple;
            else if (s == "sliced")
                img->type = Image::Type::Sliced;
            else if (s == "filled")
                img->type = Image::Type::Filled;
            else
                Bad("image.type", "is not simple, sliced or filled");
        }
        auto sl = j.find("slice");
        if (sl != j.end()) {
            if (sl->is_array() && sl->size() == 4) {
                for (size_t i = 0; i < 4; ++i)
                    img->slice[i] = (*sl)[i].is_number() ? (*sl)[i].get<float>() : 0;
            } else {
                Bad("image.slice", "is not [left, top, right, bottom]");
            }
        }
        if (Str(j, "fillMethod", s)) {
            if (s == "horizontal")
                img->fillMethod = Image::FillMethod::Horizontal;
            else if (s == "vertical")
                img->fillMethod = Image::FillMethod::Vertical;
            else if (s == "radial" || s == "radial360")
                img->fillMethod = Image::FillMethod::Radial360;
            else
                Bad("image.fillMethod", "is not horizontal, vertical or radial");
        }
        Int(j, "fillOrigin", img->fillOrigin);
        Num(j, "fill", img->fillAmount);
        Bool(j, "clockwise", img->fillClockwise);
        Bool(j, "raycast", img->raycastTarget);
        Bool(j, "preserveAspect", img->preserveAspect);
        bool native = false;
        if (Bool(j, "native", native) && native) img->SetNativeSize();
    }

    void ApplyText(Node* n, const J& j) const {
        Text* t = n->GetComponent<Text>();
        if (!t) t = n->AddComponent<Text>();
        std::string s;
        Str(j, "key", t->key);
        if (Str(j, "text", s)) t->SetText(s);
        Str(j, "font", t->font);
        Int(j, "size", t->fontSize);
        if (Str(j, "align", s)) {
            static const std::pair<const char*, Text::Align> kAligns[] = {
                {"topleft", Text::Align::TopLeft},        {"top", Text::Align::Top},
                {"topright", Text::Align::TopRight},      {"left", Text::Align::Left},
                {"center", Text::Align::Center},          {"right", Text::Align::Right},
                {"bottomleft", Text::Align::BottomLeft},  {"bottom", Text::Align::Bottom},
                {"bottomright", Text::Align::BottomRight}};
            std::string key;
            for (char c : s)
                if (c != '-' && c != '_' && c != ' ')
                    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            bool found = false;
            for (const auto& [name, a] : kAligns) {
                if (key == name) {
                    t->align = a;
                    found = true;
                }
            }
            if (!found) Bad("text.align", "is not a known alignment");
        }
        Col(j, "color", t->color);
        auto o = j.find("outline");
        if (o != j.end() && o->is_object()) {
            Col(*o, "color", t->outlineColor);
            Num(*o, "width", t->outlineWidth);
        }
        Bool(j, "resize", t->bestFit);
        Bool(j, "wrap", t->wrap);
        Bool(j, "overflow", t->overflowVertical);
        Bool(j, "raycast", t->raycastTarget);
        Num(j, "lineSpacing", t->lineSpacing);
    }

    void ApplyScroll(Node* n, const J& j) const {
        ScrollView* sv = n->GetComponent<ScrollView>();
        if (!sv) sv = n->AddComponent<ScrollView>();
        Bool(j, "horizontal", sv->horizontal);
        Bool(j, "vertical", sv->vertical);
        Bool(j, "inertia", sv->inertia);
        bool clamped = true;
        if (Bool(j, "clamped", clamped))
            sv->movement = clamped ? ScrollView::Movement::Clamped : ScrollView::Movement::Unrestricted;
        std::string s;
        if (Str(j, "viewport", s)) {
            sv->viewport = n->Find(s);
            if (!sv->viewport) Bad("scroll.viewport", "names no child");
        }
        if (Str(j, "content", s)) {
            sv->content = n->Find(s);
            if (!sv->content) Bad("scroll.content", "names no child");
        }
    }

    Node* Build(const J& j, Node* parent) {
        if (!j.is_object()) {
            Log::Warn("template " + source + ": a node is not a JSON object; skipped");
            return nullptr;
        }
        if (depth > kMaxDepth) {
            Log::Warn("template " + source + ": templates nested deeper than 16 (a cycle?); stopped");
            return nullptr;
        }
        Node* node = nullptr;
        bool fromTemplate = false;
        auto tp = j.find("template");
        if (tp != j.end() && tp->is_string()) {
            std::string path = tp->get<std::string>();
            if (const J* base = Resources::GetTemplate(path)) {
                Builder inner{path, depth + 1};
                node = inner.Build(*base, parent);
                fromTemplate = node != nullptr;
            }
            if (!node) node = parent->AddChild(path.substr(path.rfind('/') + 1));
        } else {
            std::string name = "Node";
            Str(j, "name", name);
            node = parent->AddChild(name);
        }
        ApplyMembers(node, j, fromTemplate);
        return node;
    }

    void ApplyMembers(Node* node, const J& j, bool mergeChildren) {
        Str(j, "name", node->name);
        Str(j, "tag", node->tag);
        Vec(j, "anchorMin", node->anchorMin);
        Vec(j, "anchorMax", node->anchorMax);
        Vec(j, "pivot", node->pivot);
        Vec(j, "pos", node->anchoredPosition);
        Vec(j, "size", node->sizeDelta);
        Vec(j, "scale", node->localScale);
        Num(j, "rotation", node->rotation);
        Col(j, "color", node->color);
        if (auto it = j.find("canvas"); it != j.end()) {
            Canvas* c = node->GetComponent<Canvas>();
            if (!c) c = node->AddComponent<Canvas>();
            if (it->is_object()) {
                std::string m;
                if (Str(*it, "match", m))
                    c->match = m == "height" ? Canvas::Match::Height : Canvas::Match::Width;
                Int(*it, "sortOrder", c->sortOrder);
            }
        }
        if (auto it = j.find("image"); it != j.end()) {
            if (it->is_object())
                ApplyImage(node, *it);
            else
                Bad("image", "is not an object");
        }
        if (auto it = j.find("text"); it != j.end()) {
            if (it->is_object())
                ApplyText(node, *it);
            else
                Bad("text", "is not an object");
        }
        if (auto it = j.find("button"); it != j.end()) {
            Button* b = node->GetComponent<Button>();
            if (!b) b = node->AddComponent<Button>();
            if (it->is_object()) {
                std::string tr;
                if (Str(*it, "transition", tr))
                    b->transition = tr == "none" ? Button::Transition::None : Button::Transition::Scale;
                Bool(*it, "interactable", b->interactable);
            }
        }
        if (auto it = j.find("mask"); it != j.end()) {
            bool on = it->is_boolean() ? it->get<bool>() : it->is_object();
            if (on) {
                Mask* m = node->GetComponent<Mask>();
                if (!m) m = node->AddComponent<Mask>();
                if (it->is_object()) Bool(*it, "showGraphic", m->showGraphic);
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                Bad("children", "is not an array");
            } else {
                for (const auto& cj : *it) {
                    Node* existing = nullptr;
                    if (mergeChildren && cj.is_object() && cj.contains("name") && cj["name"].is_string() &&
                        !cj.contains("template"))
                        existing = node->Find(cj["name"].get<std::string>());
                    if (existing && existing->parent() == node) {
                        ApplyMembers(existing, cj, true);
                    } else {
                        ++depth;
                        Build(cj, node);
                        --depth;
                    }
                }
            }
        }
        if (auto it = j.find("scroll"); it != j.end()) {
            if (it->is_object())
                ApplyScroll(node, *it);
            else
                Bad("scroll", "is not an object");
        }
        if (auto it = j.find("animator"); it != j.end()) {
            if (it->is_string()) {
                Animator* a = node->GetComponent<Animator>();
                if (!a) a = node->AddComponent<Animator>();
                a->Load(it->get<std::string>());
            } else {
                Bad("animator", "is not a controller path");
            }
        }
        bool active = true;
        if (Bool(j, "active", active)) node->SetActive(active);
    }
};

}  // namespace

Node* Template::Instantiate(std::string_view path, Node* parent) {
    if (!parent) {
        Log::Warn("template " + std::string(path) + " not instantiated: no parent");
        return nullptr;
    }
    const J* j = Resources::GetTemplate(path);
    if (!j) return nullptr;
    Builder b{std::string(path), 0};
    return b.Build(*j, parent);
}

Node* Template::FromJson(const nlohmann::ordered_json& j, Node* parent) {
    if (!parent) {
        Log::Warn("template not instantiated: no parent");
        return nullptr;
    }
    Builder b{"<json>", 0};
    return b.Build(j, parent);
}

void Template::Apply(Node* node, const nlohmann::ordered_json& j) {
    if (!node || !j.is_object()) return;
    Builder b{"<json>", 0};
    b.ApplyMembers(node, j, true);
}

}  // namespace qv
