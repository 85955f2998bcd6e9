// Template instantiation: members → node fields and components, nested templates with overrides.
//
// A template is read once: its JSON is checked and converted into a plan (member values parsed,
// colours and alignments decoded, sprites looked up, nested templates linked) and kept for as long as
// the resource cache keeps the JSON. Every instantiation replays the plan and never touches JSON, so
// a dungeon card or a hero costs its nodes and components and little else. Bad members are logged
// when the plan is made, once per template; what depends on the tree being built (merging overrides
// into a nested template's children, scroll targets, the nesting limit) is decided at each replay.
#include "platform/scene/Template.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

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
// A null `what` means the node itself was not found; otherwise the node lacks that component. Path
// "Panel/Title", root "Shop" and what "Text" give "missing field Panel/Title in Shop (no Text
// component)".
void LogMissingField(const Node* root, std::string_view path, const char* what) {
    std::string msg =
        "missing field " + std::string(path) + " in " + (root ? root->name : std::string("<null>"));
    if (what) msg += std::string(" (no ") + what + " component)";
    Log::Warn(msg);
}
}  // namespace detail

namespace {

using J = nlohmann::ordered_json;
// Compared with Builder::depth, which starts at 0, so depths 0 to 16 are built and 17 is refused.
// The warning in Build spells out 16 and has to change with this value.
constexpr int kMaxDepth = 16;
/// Nodes nested deeper than this in one document are never built (the nesting limit stops them
/// first), so the plan stops there too and a pathological document cannot exhaust the stack.
constexpr int kMaxPlanDepth = 64;

// --- plans ---------------------------------------------------------------------------------------

struct ImagePlan {
    // An unset optional means the document has no such member and the component keeps its value. A
    // path that is set but empty is still applied, which is why this is not a plain string.
    std::optional<std::string> spritePath;
    Sprite* sprite = nullptr;  ///< resolved; null for an empty path or a missing sprite
    std::optional<Color> color;
    std::optional<Image::Type> type;
    std::optional<std::array<float, 4>> slice;
    std::optional<Image::FillMethod> fillMethod;
    std::optional<int> fillOrigin;
    std::optional<float> fill;
    std::optional<bool> clockwise, raycast, preserveAspect;
    // Needs no optional: a missing member and false both mean that nothing is done.
    bool native = false;
};

struct TextPlan {
    std::optional<std::string> key, text, font;
    std::optional<int> size;
    std::optional<Text::Align> align;
    std::optional<Color> color, outlineColor;
    std::optional<float> outlineWidth, lineSpacing;
    std::optional<bool> resize, wrap, overflow, raycast;
};

// An empty plan still has an effect, because its presence in MembersPlan is what makes
// ApplyMembers add the component. The button and mask plans work the same way.
struct CanvasPlan {
    std::optional<Canvas::Match> match;
    std::optional<int> sortOrder;
};

struct ButtonPlan {
    std::optional<Button::Transition> transition;
    std::optional<bool> interactable;
};

struct MaskPlan {
    std::optional<bool> showGraphic;
};

struct ScrollPlan {
    std::optional<bool> horizontal, vertical, inertia;
    std::optional<ScrollView::Movement> movement;
    // Kept as paths, not nodes, because the nodes they name exist only once a replay has built the
    // children.
    std::optional<std::string> viewport, content;
};

struct TemplatePlan;
struct NodePlan;

/// The members of one node object, in the order they are applied.
struct MembersPlan {
    std::optional<std::string> name, tag;
    std::optional<Vec2> anchorMin, anchorMax, pivot, pos, size, scale;
    std::optional<float> rotation;
    std::optional<Color> color;
    std::optional<CanvasPlan> canvas;
    std::optional<ImagePlan> image;
    std::optional<TextPlan> text;
    std::optional<ButtonPlan> button;
    std::optional<MaskPlan> mask;
    // NodePlan is still incomplete here; std::vector allows that for a member, which is how the
    // two types can contain each other.
    std::vector<NodePlan> children;
    std::optional<ScrollPlan> scroll;
    std::optional<std::string> animator;
    std::optional<bool> active;
};

struct NodePlan {
    // Set once by PlanNode; Build switches on it and never looks at the JSON again.
    enum class Kind {
        Skip,          ///< not a JSON object (logged when planned)
        TooDeep,       ///< past the plan's depth: the nesting limit stops it
        FromTemplate,  ///< "template": a nested template with this node's members over it
        Plain,
    };
    Kind kind = Kind::Plain;
    /// FromTemplate: the nested template (null when it is missing or broken) and the name of the
    /// empty node that stands in for it then.
    const TemplatePlan* base = nullptr;
    std::string name = "Node";
    /// A child of a nested template's node that names no template of its own applies its members to
    /// the template's child of that name, when there is one.
    bool mergeable = false;
    MembersPlan members;
};

// Must stay at one address while in use: NodePlan::base, Planner::source and Builder::source all
// refer into it.
struct TemplatePlan {
    std::string source;  ///< template path for messages
    NodePlan root;
};

// --- planning: the JSON is read and checked here only ----------------------------------------------

struct Planner {
    // A reference, so the string has to be filled in before planning starts and outlive the
    // Planner.
    const std::string& source;

    void Bad(std::string_view member, std::string_view why) const {
        Log::Warn("template " + source + ": member \"" + std::string(member) + "\" " + std::string(why) +
                  "; ignored");
    }

    // As in the other readers here, a missing member is silent and a malformed one is logged; both
    // give nullopt, so the node keeps what it had. Elements after the second are ignored.
    std::optional<Vec2> Vec(const J& j, const char* key) const {
        auto it = j.find(key);
        if (it == j.end()) return std::nullopt;
        if (!it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
            Bad(key, "is not [x, y]");
            return std::nullopt;
        }
        return Vec2{(*it)[0].get<float>(), (*it)[1].get<float>()};
    }
    std::optional<float> Num(const J& j, const char* key) const {
        auto it = j.find(key);
        if (it == j.end()) return std::nullopt;
        if (!it->is_number()) {
            Bad(key, "is not a number");
            return std::nullopt;
        }
        return it->get<float>();
    }
    // The range test is a negated less-than so that NaN, which a document made by code can hold,
    // fails it as well.
    std::optional<int> Int(const J& j, const char* key) const {
        auto it = j.find(key);
        if (it == j.end()) return std::nullopt;
        // Checked as a double: casting a number past the int range is undefined.
        if (!it->is_number() || !(std::fabs(it->get<double>()) < 2147483647.0)) {
            Bad(key, "is not a whole number in range");
            return std::nullopt;
        }
        // The cast drops any fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2.
        return static_cast<int>(it->get<double>());
    }
    std::optional<bool> Bool(const J& j, const char* key) const {
        auto it = j.find(key);
        if (it == j.end()) return std::nullopt;
        if (!it->is_boolean()) {
            Bad(key, "is not true/false");
            return std::nullopt;
        }
        return it->get<bool>();
    }
    std::optional<std::string> Str(const J& j, const char* key) const {
        auto it = j.find(key);
        if (it == j.end()) return std::nullopt;
        if (!it->is_string()) {
            Bad(key, "is not a string");
            return std::nullopt;
        }
        return it->get<std::string>();
    }
    std::optional<Color> Col(const J& j, const char* key) const {
        auto s = Str(j, key);
        if (!s) return std::nullopt;
        // Only the JSON type is checked here; the text goes to Color::Hex as written.
        return Color::Hex(*s);
    }

    ImagePlan PlanImage(const J& j) const {
        ImagePlan p;
        p.spritePath = Str(j, "sprite");
        // The lookup happens once per plan. A null result is kept along with the path, and
        // ApplyImage then hands over the path instead.
        if (p.spritePath && !p.spritePath->empty()) p.sprite = Resources::GetSprite(*p.spritePath);
        p.color = Col(j, "color");
        if (auto s = Str(j, "type")) {
            if (*s == "simple")
                p.type = Image::Type::Simple;
            else if (*s == "sliced")
                p.type = Image::Type::Sliced;
            else if (*s == "filled")
                p.type = Image::Type::Filled;
            else
                Bad("image.type", "is not simple, sliced or filled");
        }
        auto sl = j.find("slice");
        if (sl != j.end()) {
            if (sl->is_array() && sl->size() == 4) {
                std::array<float, 4> v{};
                // The array must have four entries, but one that is not a number counts as 0: [4,
                // "x", 4, 4] gives 4, 0, 4, 4.
                for (size_t i = 0; i < 4; ++i) v[i] = (*sl)[i].is_number() ? (*sl)[i].get<float>() : 0;
                p.slice = v;
            } else {
                Bad("image.slice", "is not [left, top, right, bottom]");
            }
        }
        if (auto s = Str(j, "fillMethod")) {
            if (*s == "horizontal")
                p.fillMethod = Image::FillMethod::Horizontal;
            else if (*s == "vertical")
                p.fillMethod = Image::FillMethod::Vertical;
            else if (*s == "radial" || *s == "radial360")
                p.fillMethod = Image::FillMethod::Radial360;
            else
                Bad("image.fillMethod", "is not horizontal, vertical or radial");
        }
        p.fillOrigin = Int(j, "fillOrigin");
        p.fill = Num(j, "fill");
        p.clockwise = Bool(j, "clockwise");
        p.raycast = Bool(j, "raycast");
        p.preserveAspect = Bool(j, "preserveAspect");
        p.native = Bool(j, "native").value_or(false);
        return p;
    }

    TextPlan PlanText(const J& j) const {
        TextPlan p;
        p.key = Str(j, "key");
        p.text = Str(j, "text");
        p.font = Str(j, "font");
        p.size = Int(j, "size");
        if (auto s = Str(j, "align")) {
            static const std::pair<const char*, Text::Align> kAligns[] = {
                {"topleft", Text::Align::TopLeft},        {"top", Text::Align::Top},
                {"topright", Text::Align::TopRight},      {"left", Text::Align::Left},
                {"center", Text::Align::Center},          {"right", Text::Align::Right},
                {"bottomleft", Text::Align::BottomLeft},  {"bottom", Text::Align::Bottom},
                {"bottomright", Text::Align::BottomRight}};
            // Case, dashes, underscores and spaces are dropped before matching, so "Top-Left" and
            // "top_left" both become "topleft". The cast to unsigned char matters because tolower
            // is undefined for negative values.
            std::string key;
            for (char c : *s)
                if (c != '-' && c != '_' && c != ' ')
                    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const auto& [name, a] : kAligns)
                if (key == name) p.align = a;
            // No table entry matched, so align is still unset and the component keeps its own
            // alignment.
            if (!p.align) Bad("text.align", "is not a known alignment");
        }
        p.color = Col(j, "color");
        auto o = j.find("outline");
        if (o != j.end() && o->is_object()) {
            p.outlineColor = Col(*o, "color");
            p.outlineWidth = Num(*o, "width");
        }
        p.resize = Bool(j, "resize");
        p.wrap = Bool(j, "wrap");
        p.overflow = Bool(j, "overflow");
        p.raycast = Bool(j, "raycast");
        p.lineSpacing = Num(j, "lineSpacing");
        return p;
    }

    ScrollPlan PlanScroll(const J& j) const {
        ScrollPlan p;
        p.horizontal = Bool(j, "horizontal");
        p.vertical = Bool(j, "vertical");
        p.inertia = Bool(j, "inertia");
        // A missing "clamped" leaves movement unset, so a nested template's choice survives an
        // override that does not mention it.
        if (auto clamped = Bool(j, "clamped"))
            p.movement = *clamped ? ScrollView::Movement::Clamped : ScrollView::Movement::Unrestricted;
        p.viewport = Str(j, "viewport");
        p.content = Str(j, "content");
        return p;
    }

    // Declared here and defined after PlanOf is declared, since nodes, members and nested
    // templates are planned by mutual recursion.
    NodePlan PlanNode(const J& j, int level) const;

    // Reads everything except "template", which PlanNode handles. `level` is the node's depth
    // within this one document and serves only to bound the recursion through children.
    MembersPlan PlanMembers(const J& j, int level) const {
        MembersPlan p;
        p.name = Str(j, "name");
        p.tag = Str(j, "tag");
        p.anchorMin = Vec(j, "anchorMin");
        p.anchorMax = Vec(j, "anchorMax");
        p.pivot = Vec(j, "pivot");
        p.pos = Vec(j, "pos");
        p.size = Vec(j, "size");
        p.scale = Vec(j, "scale");
        p.rotation = Num(j, "rotation");
        p.color = Col(j, "color");
        // The key alone requests a Canvas, whatever its value; only an object can carry settings.
        // The button below follows the same rule.
        if (auto it = j.find("canvas"); it != j.end()) {
            CanvasPlan& c = p.canvas.emplace();
            if (it->is_object()) {
                if (auto m = Str(*it, "match"))
                    c.match = *m == "height" ? Canvas::Match::Height : Canvas::Match::Width;
                c.sortOrder = Int(*it, "sortOrder");
            }
        }
        if (auto it = j.find("image"); it != j.end()) {
            if (it->is_object())
                p.image = PlanImage(*it);
            else
                Bad("image", "is not an object");
        }
        if (auto it = j.find("text"); it != j.end()) {
            if (it->is_object())
                p.text = PlanText(*it);
            else
                Bad("text", "is not an object");
        }
        if (auto it = j.find("button"); it != j.end()) {
            ButtonPlan& b = p.button.emplace();
            if (it->is_object()) {
                if (auto tr = Str(*it, "transition"))
                    b.transition = *tr == "none" ? Button::Transition::None : Button::Transition::Scale;
                b.interactable = Bool(*it, "interactable");
            }
        }
        // Here the value counts: true or an object requests a Mask and anything else requests
        // none. False does not remove a Mask that a nested template has already added.
        if (auto it = j.find("mask"); it != j.end()) {
            bool on = it->is_boolean() ? it->get<bool>() : it->is_object();
            if (on) {
                MaskPlan& m = p.mask.emplace();
                if (it->is_object()) m.showGraphic = Bool(*it, "showGraphic");
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                Bad("children", "is not an array");
            } else {
                p.children.reserve(it->size());
                // Entries that cannot be built are still pushed, as Skip or TooDeep, and Build
                // returns null for them.
                for (const auto& cj : *it) p.children.push_back(PlanNode(cj, level + 1));
            }
        }
        if (auto it = j.find("scroll"); it != j.end()) {
            if (it->is_object())
                p.scroll = PlanScroll(*it);
            else
                Bad("scroll", "is not an object");
        }
        if (auto it = j.find("animator"); it != j.end()) {
            if (it->is_string())
                p.animator = it->get<std::string>();
            else
                Bad("animator", "is not a controller path");
        }
        p.active = Bool(j, "active");
        return p;
    }
};

const TemplatePlan* PlanOf(const J& j, std::string_view source);

NodePlan Planner::PlanNode(const J& j, int level) const {
    NodePlan p;
    if (!j.is_object()) {
        Log::Warn("template " + source + ": a node is not a JSON object; skipped");
        p.kind = NodePlan::Kind::Skip;
        return p;
    }
    // Tested before any member is read, so planning goes no further down this branch.
    if (level > kMaxPlanDepth) {
        p.kind = NodePlan::Kind::TooDeep;
        return p;
    }
    auto tp = j.find("template");
    if (tp != j.end() && tp->is_string()) {
        std::string path = tp->get<std::string>();
        p.kind = NodePlan::Kind::FromTemplate;
        // When the lookup fails, base stays null and Build makes an empty node in its place. For a
        // template that is still being planned, PlanOf returns the unfinished plan, which is
        // complete by the time it is replayed.
        if (const J* base = Resources::GetTemplate(path)) p.base = PlanOf(*base, path);
        // "cards/Hero" gives "Hero". Without a slash rfind returns npos, and npos + 1 wraps to 0,
        // so the whole path is the name.
        p.name = path.substr(path.rfind('/') + 1);
    } else {
        p.kind = NodePlan::Kind::Plain;
        auto name = j.find("name");
        if (name != j.end() && name->is_string()) {
            p.name = name->get<std::string>();
            // Merging goes by name, so only a node that states one qualifies. Any "template" key
            // rules it out, even one that is not a string.
            p.mergeable = tp == j.end();
        }
    }
    p.members = PlanMembers(j, level);
    return p;
}

/// Plans of the templates the resource cache holds, by their JSON; forgotten with that cache.
struct PlanCache {
    unsigned generation = 0;
    // Keyed by document address, which a reload could hand to another document; hence the clearing
    // by generation. The unique_ptr keeps each plan in place when nested templates insert entries
    // and the map rehashes.
    std::unordered_map<const J*, std::unique_ptr<TemplatePlan>> plans;
};

PlanCache& Plans() {
    static PlanCache cache;
    return cache;
}

// Clearing frees every cached plan, so a plan pointer must not be kept across a change of the
// resource generation.
void ForgetStalePlans() {
    PlanCache& cache = Plans();
    if (cache.generation == Resources::generation()) return;
    cache.plans.clear();
    cache.generation = Resources::generation();
}

/// The plan of a template document the resource cache holds, made on first use. The entry exists
/// before its nodes are planned, so a template that includes itself links to its own plan.
const TemplatePlan* PlanOf(const J& j, std::string_view source) {
    ForgetStalePlans();
    auto& plans = Plans().plans;
    if (auto it = plans.find(&j); it != plans.end()) return it->second.get();
    TemplatePlan* plan = plans.emplace(&j, std::make_unique<TemplatePlan>()).first->second.get();
    // Set before planning because the Planner refers to this string in its warnings.
    plan->source = std::string(source);
    plan->root = Planner{plan->source}.PlanNode(j, 0);
    return plan;
}

// --- building: replays a plan ----------------------------------------------------------------------

struct Builder {
    const std::string* source;  // template path for messages
    // Goes up by one for each nested template and each built child, so deep plain nesting and
    // template cycles meet the same limit.
    int depth = 0;

    void Bad(std::string_view member, std::string_view why) const {
        Log::Warn("template " + *source + ": member \"" + std::string(member) + "\" " + std::string(why) +
                  "; ignored");
    }

    // Reuses a component that is already there, so overriding a nested template's image edits that
    // Image and does not add a second one.
    template <class T>
    static T* Ensure(Node* n) {
        T* c = n->GetComponent<T>();
        return c ? c : n->AddComponent<T>();
    }
    // The basis of overriding: only members present in the document are written, and the rest keep
    // the component's default or the nested template's value.
    template <class T>
    static void Set(T& field, const std::optional<T>& value) {
        if (value) field = *value;
    }

    static void ApplyImage(Node* n, const ImagePlan& p) {
        auto* img = Ensure<Image>(n);
        if (p.spritePath) {
            if (p.sprite)
                img->SetSprite(p.sprite);
            else
                img->SetSprite(*p.spritePath);  // empty or missing: keeps the path, as asked
        }
        Set(img->color, p.color);
        Set(img->type, p.type);
        Set(img->slice, p.slice);
        Set(img->fillMethod, p.fillMethod);
        Set(img->fillOrigin, p.fillOrigin);
        Set(img->fillAmount, p.fill);
        Set(img->fillClockwise, p.clockwise);
        Set(img->raycastTarget, p.raycast);
        Set(img->preserveAspect, p.preserveAspect);
        // Comes last so that it works with the sprite and type set above. ApplyMembers has already
        // written the node's own size by then.
        if (p.native) img->SetNativeSize();
    }

    static void ApplyText(Node* n, const TextPlan& p) {
        auto* t = Ensure<Text>(n);
        Set(t->key, p.key);
        if (p.text) t->SetText(*p.text);
        Set(t->font, p.font);
        Set(t->fontSize, p.size);
        Set(t->align, p.align);
        Set(t->color, p.color);
        Set(t->outlineColor, p.outlineColor);
        Set(t->outlineWidth, p.outlineWidth);
        Set(t->bestFit, p.resize);
        Set(t->wrap, p.wrap);
        Set(t->overflowVertical, p.overflow);
        Set(t->raycastTarget, p.raycast);
        Set(t->lineSpacing, p.lineSpacing);
    }

    // Needs the children in place, since both targets are looked up below `n`. A viewport that is
    // not found is left null, which ScrollView takes as its own node; null content leaves it
    // nothing to move.
    void ApplyScroll(Node* n, const ScrollPlan& p) const {
        auto* sv = Ensure<ScrollView>(n);
        Set(sv->horizontal, p.horizontal);
        Set(sv->vertical, p.vertical);
        Set(sv->inertia, p.inertia);
        Set(sv->movement, p.movement);
        if (p.viewport) {
            sv->viewport = n->Find(*p.viewport);
            if (!sv->viewport) Bad("scroll.viewport", "names no child");
        }
        if (p.content) {
            sv->content = n->Find(*p.content);
            if (!sv->content) Bad("scroll.content", "names no child");
        }
    }

    // Returns the new last child of `parent`, or null when the node was skipped or the limit was
    // reached. The caller's siblings are still built in either case.
    Node* Build(const NodePlan& p, Node* parent) {
        if (p.kind == NodePlan::Kind::Skip) return nullptr;
        if (depth > kMaxDepth || p.kind == NodePlan::Kind::TooDeep) {
            Log::Warn("template " + *source + ": templates nested deeper than 16 (a cycle?); stopped");
            return nullptr;
        }
        Node* node = nullptr;
        bool fromTemplate = false;
        if (p.kind == NodePlan::Kind::FromTemplate) {
            if (p.base) {
                // A separate Builder makes warnings name the nested template while the depth count
                // carries on.
                Builder inner{&p.base->source, depth + 1};
                node = inner.Build(p.base->root, parent);
                fromTemplate = node != nullptr;
            }
            if (!node) node = parent->AddChild(p.name);
        } else {
            node = parent->AddChild(p.name);
        }
        // Runs after the nested template has been built, so the outer members win: pos [0, 0]
        // inside and [10, 5] outside ends as [10, 5]. Children merge only if the nested template
        // really produced the node.
        ApplyMembers(node, p.members, fromTemplate);
        return node;
    }

    // The order matters: components come before children, children before scroll targets, and the
    // active flag last.
    void ApplyMembers(Node* node, const MembersPlan& p, bool mergeChildren) {
        Set(node->name, p.name);
        Set(node->tag, p.tag);
        Set(node->anchorMin, p.anchorMin);
        Set(node->anchorMax, p.anchorMax);
        Set(node->pivot, p.pivot);
        Set(node->anchoredPosition, p.pos);
        Set(node->sizeDelta, p.size);
        Set(node->localScale, p.scale);
        Set(node->rotation, p.rotation);
        Set(node->color, p.color);
        if (p.canvas) {
            auto* c = Ensure<Canvas>(node);
            Set(c->match, p.canvas->match);
            Set(c->sortOrder, p.canvas->sortOrder);
        }
        if (p.image) ApplyImage(node, *p.image);
        if (p.text) ApplyText(node, *p.text);
        if (p.button) {
            auto* b = Ensure<Button>(node);
            Set(b->transition, p.button->transition);
            Set(b->interactable, p.button->interactable);
        }
        if (p.mask) Set(Ensure<Mask>(node)->showGraphic, p.mask->showGraphic);
        for (const NodePlan& child : p.children) {
            // Find takes a path, so a name containing '/' could reach a deeper node; the parent
            // check below accepts only direct children.
            Node* existing = mergeChildren && child.mergeable ? node->Find(child.name) : nullptr;
            if (existing && existing->parent() == node) {
                // Passes true on so that overrides reach further down: Panel with a child Title
                // edits the template's Panel/Title. Depth does not change, because no node is
                // added at this step.
                ApplyMembers(existing, child.members, true);
            } else {
                // Raised only around this call, so siblings all start from the same depth.
                ++depth;
                Build(child, node);
                --depth;
            }
        }
        if (p.scroll) ApplyScroll(node, *p.scroll);
        if (p.animator) Ensure<Animator>(node)->Load(*p.animator);
        // By now the subtree and its components exist, so switching the node off reaches all of
        // them.
        if (p.active) node->SetActive(*p.active);
    }
};

/// The plan of `j`: the cached one when the resource cache holds the document, else a fresh one
/// (kept in `scratch`) for a document made by code.
const TemplatePlan* PlanFor(const J& j, TemplatePlan& scratch) {
    // A cached document shares its plan with Instantiate; any other is planned again on each call,
    // as nothing tells when it changes or goes away.
    if (const std::string* path = Resources::JsonPath(&j)) return PlanOf(j, *path);
    scratch.source = "<json>";
    scratch.root = Planner{scratch.source}.PlanNode(j, 0);
    return &scratch;
}

}  // namespace

// Null means no parent, no such template, or a root that is not a JSON object. Otherwise the new
// node is already attached to `parent`, with its overrides applied.
Node* Template::Instantiate(std::string_view path, Node* parent) {
    if (!parent) {
        Log::Warn("template " + std::string(path) + " not instantiated: no parent");
        return nullptr;
    }
    const J* j = Resources::GetTemplate(path);
    if (!j) return nullptr;
    const TemplatePlan* plan = PlanOf(*j, path);
    Builder b{&plan->source, 0};
    return b.Build(plan->root, parent);
}

Node* Template::FromJson(const nlohmann::ordered_json& j, Node* parent) {
    if (!parent) {
        Log::Warn("template not instantiated: no parent");
        return nullptr;
    }
    // Declared here because the returned plan may point to it, and it has to last until Build
    // returns.
    TemplatePlan scratch;
    const TemplatePlan* plan = PlanFor(j, scratch);
    Builder b{&plan->source, 0};
    return b.Build(plan->root, parent);
}

// Applies `j` to a node that already exists, merging its children by name as a template override
// does. A "template" key at the top of `j` is not read, though children may name templates. A null
// node or a non-object does nothing.
void Template::Apply(Node* node, const nlohmann::ordered_json& j) {
    if (!node || !j.is_object()) return;
    TemplatePlan scratch;
    scratch.source = "<json>";
    MembersPlan members = Planner{scratch.source}.PlanMembers(j, 0);
    Builder b{&scratch.source, 0};
    b.ApplyMembers(node, members, true);
}

}  // namespace qv
