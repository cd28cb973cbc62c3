#include "engine/templates/Templates.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/resources/Resources.h"
#include "engine/templates/TemplateValues.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace zob::engine {

using nlohmann::json;
using namespace template_values;

namespace {
constexpr int kMaxDepth = 64;  // nested templates that include each other stop here

std::string Join(std::string_view path, std::string_view name) {
    return path.empty() ? std::string(name) : std::string(path) + "/" + std::string(name);
}

// Reads the authored keys of one built-in component, complaining about unknown ones.
class Reader {
public:
    Reader(const json& desc, std::string where) : _desc(desc), _where(std::move(where)) {}

    const json* Get(const char* key) {
        _known.insert(key);
        auto it = _desc.find(key);
        return it == _desc.end() ? nullptr : &*it;
    }
    [[noreturn]] void Fail(const std::string& key, const std::string& why) const {
        throw TemplateError(_where + ": field '" + key + "': " + why);
    }
    template <class T>
    bool Read(const char* key, T& out) {
        const json* v = Get(key);
        if (!v) return false;
        if constexpr (std::is_same_v<T, bool>) {
            if (!v->is_boolean()) Fail(key, "expected true or false, got " + Describe(*v));
            out = v->get<bool>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!v->is_string()) Fail(key, "expected a string, got " + Describe(*v));
            out = v->get<std::string>();
        } else if constexpr (std::is_same_v<T, int>) {
            if (!v->is_number_integer()) Fail(key, "expected a whole number, got " + Describe(*v));
            out = v->get<int>();
        } else {
            if (!v->is_number()) Fail(key, "expected a number, got " + Describe(*v));
            out = v->get<T>();
        }
        return true;
    }
    bool ReadColor(const char* key, Color& out) {
        const json* v = Get(key);
        if (!v) return false;
        auto c = template_values::ReadColor(*v);
        if (!c) Fail(key, "expected a colour (\"#RRGGBB\", \"#RRGGBBAA\", a name or [r,g,b,a]), got " + Describe(*v));
        out = *c;
        return true;
    }
    template <class E, std::size_t N>
    bool ReadEnum(const char* key, E& out, const std::pair<const char*, E> (&names)[N]) {
        const json* v = Get(key);
        if (!v) return false;
        if (v->is_string())
            for (const auto& [n, e] : names)
                if (v->get<std::string>() == n) {
                    out = e;
                    return true;
                }
        std::string options;
        for (const auto& [n, e] : names) options += std::string(options.empty() ? "" : ", ") + n;
        Fail(key, "expected one of " + options + ", got " + Describe(*v));
    }
    void CheckUnknown() const {
        for (auto it = _desc.begin(); it != _desc.end(); ++it)
            if (!_known.count(it.key())) Fail(it.key(), "unknown field");
    }

private:
    const json& _desc;
    std::string _where;
    std::set<std::string, std::less<>> _known;
};

constexpr std::pair<const char*, TextAnchor> kAnchors[] = {
    {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight}};
constexpr std::pair<const char*, HorizontalWrapMode> kHorizontal[] = {{"Wrap", HorizontalWrapMode::Wrap},
                                                                       {"Overflow", HorizontalWrapMode::Overflow}};
constexpr std::pair<const char*, VerticalWrapMode> kVertical[] = {{"Truncate", VerticalWrapMode::Truncate},
                                                                   {"Overflow", VerticalWrapMode::Overflow}};
constexpr std::pair<const char*, ImageType> kImageTypes[] = {
    {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}};
constexpr std::pair<const char*, FillMethod> kFillMethods[] = {
    {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}};
constexpr std::pair<const char*, int> kFillOrigins[] = {{"Left", 0}, {"Right", 1}, {"Bottom", 0},
                                                        {"Top", 1}};
constexpr std::pair<const char*, int> kRadialOrigins[] = {{"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}};

void ApplyRect(const json& rect, RectTransform& t, const std::string& where) {
    if (!rect.is_object()) throw TemplateError(where + ": field 'rect': expected an object");
    Reader r(rect, where + " rect");
    auto vec2 = [&](const char* key, auto setter) {
        if (const json* v = r.Get(key)) {
            auto p = ReadVec2(*v);
            if (!p) r.Fail(key, "expected [x, y], got " + Describe(*v));
            setter(*p);
        }
    };
    bool stretch = false;
    r.Read("stretch", stretch);
    if (stretch) t.StretchToParent();
    vec2("anchorMin", [&](Vec2 v) { t.SetAnchorMin(v); });
    vec2("anchorMax", [&](Vec2 v) { t.SetAnchorMax(v); });
    vec2("pivot", [&](Vec2 v) { t.SetPivot(v); });
    vec2("sizeDelta", [&](Vec2 v) { t.SetSizeDelta(v); });
    if (const json* v = r.Get("anchoredPosition")) {
        auto p = ReadVec3(*v);
        if (!p || v->is_number()) r.Fail("anchoredPosition", "expected [x, y] or [x, y, z], got " + Describe(*v));
        t.SetAnchoredPosition3D(*p);
    }
    if (const json* v = r.Get("scale")) {
        auto s = ReadVec3(*v, 1);
        if (!s) r.Fail("scale", "expected a number, [x, y] or [x, y, z], got " + Describe(*v));
        t.SetLocalScale(*s);
    }
    float rotation = 0;
    if (r.Read("rotation", rotation)) t.SetLocalRotation(rotation);
    r.CheckUnknown();
}
}  // namespace

struct Templates::PendingBind {
    Ref<Component> component;
    ITemplateBound* bound;
    Ref<Node> node;
    std::string type;
    const json* fields;
    std::string path;
    std::shared_ptr<detail::InstanceInfo> instance;  // the template (maybe nested) the component was authored in
};

Templates::Templates(Engine& engine, Resources& resources) : _engine(engine), _resources(resources) {}
Templates::~Templates() = default;

Templates& Templates::Of(Engine& engine) {
    if (auto* t = engine.GetService<Templates>()) return *t;
    engine.SetService<Templates>(std::make_shared<Templates>(engine, Resources::Of(engine)));
    return *engine.GetService<Templates>();
}

void Templates::Register(std::string typeName, Factory factory) { _factories[std::move(typeName)] = std::move(factory); }

bool Templates::IsRegistered(std::string_view typeName) const { return _factories.count(typeName) > 0; }

std::vector<std::string> Templates::List() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(_resources.Root() / "templates", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::shared_ptr<const json> Templates::Load(std::string_view name) {
    std::string why;
    auto doc = _resources.GetJson("templates/" + std::string(name) + ".json", &why);
    if (!doc) throw TemplateError("template '" + std::string(name) + "': " + why);
    if (!doc->is_object()) throw TemplateError("template '" + std::string(name) + "': the file must hold one node object");
    return doc;
}

void Templates::Fail(std::string_view templateName, const Node& node, const std::string& why) const {
    throw TemplateError("template '" + std::string(templateName) + "', node '" + node.Name() + "': " + why);
}

Node& Templates::Instantiate(std::string_view name, Node& parent) {
    return InstantiateFrom(Load(name), "", name, parent);
}

Node& Templates::InstantiateFrom(const std::shared_ptr<const json>& document, const std::string& pointer,
                                 std::string_view templateName, Node& parent) {
    const json& desc = pointer.empty() ? *document : document->at(json::json_pointer(pointer));
    auto info = std::make_shared<detail::InstanceInfo>();
    info->templateName = std::string(templateName);
    info->document = document;
    Node& root = parent.AddChild(desc.is_object() ? desc.value("name", std::string(templateName)) : std::string(templateName));
    // Held inactive until every field is bound, so nothing wakes half-made.
    root.SetActive(false);
    info->root = &root;
    std::vector<PendingBind> binds;
    try {
        Build(desc, pointer, root, info, binds, "", 0);
        for (auto& b : binds) {
            if (!b.component) continue;
            TemplateBinder binder(*this, *b.instance, *b.node, b.type, *b.fields);
            b.bound->BindTemplate(binder);
            auto unused = binder.Unused();
            if (!unused.empty()) binder.Fail(unused.front(), "authored but not a field of " + b.type);
        }
    } catch (const TemplateError&) {
        _engine.DestroyImmediate(root);
        throw;
    } catch (const std::exception& e) {
        _engine.DestroyImmediate(root);
        throw TemplateError("template '" + std::string(templateName) + "': " + e.what());
    }
    bool active = true;
    if (auto it = desc.find("active"); it != desc.end() && it->is_boolean()) active = it->get<bool>();
    root.SetActive(active);
    return root;
}

void Templates::Build(const json& desc, const std::string& pointer, Node& node,
                      const std::shared_ptr<detail::InstanceInfo>& info, std::vector<PendingBind>& binds,
                      std::string_view path, int depth) {
    const std::string where = "template '" + info->templateName + "', node '" + (path.empty() ? node.Name() : std::string(path)) + "'";
    if (!desc.is_object()) throw TemplateError(where + ": a node must be an object");
    if (depth > kMaxDepth) throw TemplateError(where + ": templates nest too deep (do they include each other?)");
    info->pointers[&node] = pointer;

    Reader r(desc, where);
    std::string name;
    if (r.Read("name", name)) node.SetName(name);
    const std::string nodePath = path.empty() ? std::string() : std::string(path);

    // A nested copy of another template: its tree first, then this entry's overrides.
    std::string nested;
    if (r.Read("template", nested)) {
        auto doc = Load(nested);
        auto inner = std::make_shared<detail::InstanceInfo>();
        inner->templateName = nested;
        inner->document = doc;
        inner->root = &node;
        Build(*doc, "", node, inner, binds, nodePath, depth + 1);
        if (!name.empty()) node.SetName(name);
    }

    bool active = true;
    if (r.Read("active", active)) node.SetActive(active);
    if (const json* rect = r.Get("rect")) ApplyRect(*rect, node.Transform(), where);
    if (const json* comps = r.Get("components")) {
        if (!comps->is_array()) r.Fail("components", "expected a list");
        for (const auto& c : *comps) AddComponent(c, node, info, binds, where);
    }
    if (const json* children = r.Get("children")) {
        if (!children->is_array()) r.Fail("children", "expected a list");
        for (std::size_t i = 0; i < children->size(); ++i) {
            const json& c = (*children)[i];
            const std::string childName = c.is_object() ? c.value("name", c.value("template", std::string("Node"))) : "?";
            Node& child = node.AddChild(childName);
            Build(c, pointer + "/children/" + std::to_string(i), child, info, binds, Join(path.empty() ? node.Name() : path, childName),
                  depth + 1);
        }
    }
    r.CheckUnknown();
}

void Templates::AddComponent(const json& desc, Node& node, const std::shared_ptr<detail::InstanceInfo>& info,
                             std::vector<PendingBind>& binds, std::string_view where) {
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
        throw TemplateError(std::string(where) + ": a component needs a \"type\" name");
    const std::string type = desc["type"].get<std::string>();
    const std::string at = std::string(where) + ", component " + type;
    Reader r(desc, at);
    r.Get("type");
    bool enabled = true;
    r.Read("enabled", enabled);

    Component* made = nullptr;
    if (type == "Image") {
        auto& image = node.AddComponent<Image>();
        made = &image;
        std::string sprite;
        if (r.Read("sprite", sprite)) {
            std::string why;
            auto s = _resources.GetSprite(sprite, &why);
            if (!s) r.Fail("sprite", why);
            image.SetSprite(std::move(s));
        }
        if (const json* border = r.Get("spriteBorder")) {
            const bool ok = border->is_array() && border->size() == 4 &&
                            std::all_of(border->begin(), border->end(), [](const json& e) { return e.is_number() && e.get<float>() >= 0; });
            if (!ok) r.Fail("spriteBorder", "expected [left, bottom, right, top] in pixels, got " + Describe(*border));
            if (!image.GetSprite()) r.Fail("spriteBorder", "needs a sprite");
            image.GetSprite()->SetBorder({(*border)[0].get<float>(), (*border)[1].get<float>(), (*border)[2].get<float>(),
                                          (*border)[3].get<float>()});
        }
        Color color;
        if (r.ReadColor("color", color)) image.SetColor(color);
        bool b = false;
        if (r.Read("raycastTarget", b)) image.SetRaycastTarget(b);
        if (r.Read("preserveAspect", b)) image.SetPreserveAspect(b);
        ImageType it;
        if (r.ReadEnum("imageType", it, kImageTypes)) image.SetType(it);
        FillMethod fm;
        if (r.ReadEnum("fillMethod", fm, kFillMethods)) image.SetFillMethod(fm);
        int origin = 0;
        if (image.GetFillMethod() == FillMethod::Radial360 ? r.ReadEnum("fillOrigin", origin, kRadialOrigins)
                                                           : r.ReadEnum("fillOrigin", origin, kFillOrigins))
            image.SetFillOrigin(origin);
        if (r.Read("fillClockwise", b)) image.SetFillClockwise(b);
        float amount = 1;
        if (r.Read("fillAmount", amount)) image.SetFillAmount(amount);
        if (r.Read("nativeSize", b) && b) {
            if (!image.GetSprite()) r.Fail("nativeSize", "needs a sprite");
            image.SetNativeSize();
        }
    } else if (type == "Text") {
        auto& text = node.AddComponent<Text>();
        made = &text;
        std::string s;
        if (r.Read("text", s)) text.SetText(s);
        if (r.Read("font", s)) text.SetFontName(s);
        float f = 0;
        if (r.Read("fontSize", f)) {
            if (!(f > 0)) r.Fail("fontSize", "must be above 0");
            text.SetFontSize(f);
        }
        if (r.Read("lineSpacing", f)) text.SetLineSpacing(f);
        Color color;
        if (r.ReadColor("color", color)) text.SetColor(color);
        TextAnchor a;
        if (r.ReadEnum("alignment", a, kAnchors)) text.SetAlignment(a);
        HorizontalWrapMode h;
        if (r.ReadEnum("horizontalOverflow", h, kHorizontal)) text.SetHorizontalOverflow(h);
        VerticalWrapMode v;
        if (r.ReadEnum("verticalOverflow", v, kVertical)) text.SetVerticalOverflow(v);
        bool b = false;
        if (r.Read("bold", b)) text.SetBold(b);
        if (r.Read("richText", b)) text.SetRichText(b);
        if (r.Read("raycastTarget", b)) text.SetRaycastTarget(b);
    } else if (type == "Button") {
        auto& button = node.AddComponent<Button>();
        made = &button;
        bool b = true;
        if (r.Read("interactable", b)) button.SetInteractable(b);
        float s = 1;
        if (r.Read("pressedScale", s)) button.SetPressedScale(s);
        Color c;
        if (r.ReadColor("pressedTint", c)) button.SetPressedTint(c);
        if (r.ReadColor("disabledTint", c)) button.SetDisabledTint(c);
    } else if (type == "CanvasGroup") {
        auto& group = node.AddComponent<CanvasGroup>();
        made = &group;
        float a = 1;
        if (r.Read("alpha", a)) group.SetAlpha(a);
        bool b = true;
        if (r.Read("interactable", b)) group.SetInteractable(b);
        if (r.Read("blocksRaycasts", b)) group.SetBlocksRaycasts(b);
    } else if (type == "Canvas") {
        auto& canvas = node.AddComponent<Canvas>();
        made = &canvas;
        int order = 0;
        if (r.Read("sortingOrder", order)) canvas.SetSortingOrder(order);
        bool b = false;
        if (r.Read("overrideSorting", b)) canvas.SetOverrideSorting(b);
    } else if (type == "Raycaster") {
        made = &node.AddComponent<Raycaster>();
    } else if (type == "RectMask") {
        made = &node.AddComponent<RectMask>();
    } else {
        auto it = _factories.find(type);
        if (it == _factories.end()) throw TemplateError(at + ": unknown component type (not registered)");
        made = &it->second(node);
        if (auto* bound = dynamic_cast<ITemplateBound*>(made))
            binds.push_back({Ref<Component>(made), bound, Ref<Node>(node), type, &desc, std::string(where), info});
        else
            for (auto f = desc.begin(); f != desc.end(); ++f)
                if (f.key() != "type" && f.key() != "enabled")
                    throw TemplateError(at + ": field '" + f.key() + "': " + type + " takes no authored fields");
        if (!enabled) made->SetEnabled(false);
        return;
    }
    r.CheckUnknown();
    if (!enabled) made->SetEnabled(false);
}

// --- TemplateRef ---

TemplateRef::TemplateRef(Templates* templates, std::shared_ptr<const json> document, std::string pointer,
                         std::string description)
    : _templates(templates), _document(std::move(document)), _pointer(std::move(pointer)),
      _description(std::move(description)) {}

Node& TemplateRef::Instantiate(Node& parent) const {
    if (!_templates) throw TemplateError("an empty template reference cannot be copied");
    return _templates->InstantiateFrom(_document, _pointer, _description, parent);
}

// --- TemplateBinder ---

TemplateBinder::TemplateBinder(Templates& templates, const detail::InstanceInfo& instance, Node& self,
                               std::string componentType, const json& fields)
    : _templates(templates), _instance(instance), _self(self), _componentType(std::move(componentType)), _fields(fields) {}

TemplateBinder::~TemplateBinder() = default;

void TemplateBinder::Fail(std::string_view field, const std::string& why) const {
    throw TemplateError("template '" + _instance.templateName + "', node '" + _self.Name() + "', " + _componentType +
                        " field '" + std::string(field) + "': " + why);
}

bool TemplateBinder::Has(std::string_view name) const { return _fields.contains(std::string(name)); }

std::vector<std::string> TemplateBinder::Unused() const {
    std::vector<std::string> out;
    for (auto it = _fields.begin(); it != _fields.end(); ++it)
        if (it.key() != "type" && it.key() != "enabled" &&
            std::find(_used.begin(), _used.end(), it.key()) == _used.end())
            out.push_back(it.key());
    return out;
}

const json* TemplateBinder::Field(std::string_view name, bool required) {
    _used.emplace_back(name);
    auto it = _fields.find(std::string(name));
    if (it == _fields.end()) {
        if (required) Fail(name, "missing binding");
        return nullptr;
    }
    return &*it;
}

namespace {
Node* FindByName(Node& from, std::string_view name) {
    for (const auto& c : from.Children())
        if (c->Name() == name) return c.get();
    for (const auto& c : from.Children())
        if (Node* n = FindByName(*c, name)) return n;
    return nullptr;
}
}  // namespace

Node* TemplateBinder::ResolveNode(std::string_view field, const json& value, bool allowNull) {
    if (value.is_null()) {
        if (allowNull) return nullptr;
        Fail(field, "is null but must name a node");
    }
    if (!value.is_string()) Fail(field, "expected a node name or path, got " + Describe(value));
    const std::string ref = value.get<std::string>();
    if (ref == ".") return &_self;
    Node* found = nullptr;
    if (ref == _instance.root->Name()) found = _instance.root;
    else if (ref.find('/') != std::string::npos) found = _instance.root->Find(ref);
    else found = FindByName(*_instance.root, ref);
    if (!found) Fail(field, "no node '" + ref + "' in the template");
    return found;
}

std::size_t TemplateBinder::ListSize(std::string_view name) {
    const json* v = Field(name, true);
    if (!v->is_array()) Fail(name, "expected a list of node names");
    return v->size();
}

Node* TemplateBinder::ListNode(std::string_view name, std::size_t index) {
    const json& v = _fields.at(std::string(name)).at(index);
    return ResolveNode(std::string(name) + "[" + std::to_string(index) + "]", v, false);
}

void TemplateBinder::Bind(TemplateRef& field, std::string_view name) {
    const json* v = Field(name, true);
    if (!v->is_string()) Fail(name, "expected \"@TemplateName\" or a node of this template, got " + Describe(*v));
    const std::string ref = v->get<std::string>();
    if (ref.starts_with("@")) {
        const std::string other = ref.substr(1);
        try {
            field = TemplateRef(&_templates, _templates.Load(other), "", other);
        } catch (const TemplateError& e) {
            Fail(name, e.what());
        }
        return;
    }
    Node* node = ResolveNode(name, *v, false);
    auto it = _instance.pointers.find(node);
    if (it == _instance.pointers.end()) Fail(name, "node '" + ref + "' is not part of this template's description");
    field = TemplateRef(&_templates, _instance.document, it->second, _instance.templateName + "/" + ref);
}

void TemplateBinder::Bind(std::shared_ptr<Sprite>& field, std::string_view name) {
    const json* v = Field(name, true);
    if (!v->is_string()) Fail(name, "expected a sprite name, got " + Describe(*v));
    std::string why;
    field = _templates.GetResources().GetSprite(v->get<std::string>(), &why);
    if (!field) Fail(name, why);
}

void TemplateBinder::Bind(std::vector<std::shared_ptr<Sprite>>& field, std::string_view name) {
    const json* v = Field(name, true);
    if (!v->is_array()) Fail(name, "expected a list of sprite names");
    field.clear();
    for (const auto& e : *v) {
        if (!e.is_string()) Fail(name, "expected a sprite name, got " + Describe(e));
        std::string why;
        auto s = _templates.GetResources().GetSprite(e.get<std::string>(), &why);
        if (!s) Fail(name, why);
        field.push_back(std::move(s));
    }
}

void TemplateBinder::Value(bool& f, std::string_view n) {
    if (const json* v = Field(n, false)) {
        if (!v->is_boolean()) Fail(n, "expected true or false, got " + Describe(*v));
        f = v->get<bool>();
    }
}
void TemplateBinder::Value(int& f, std::string_view n) {
    if (const json* v = Field(n, false)) {
        if (!v->is_number_integer()) Fail(n, "expected a whole number, got " + Describe(*v));
        f = v->get<int>();
    }
}
void TemplateBinder::Value(float& f, std::string_view n) {
    if (const json* v = Field(n, false)) {
        if (!v->is_number()) Fail(n, "expected a number, got " + Describe(*v));
        f = v->get<float>();
    }
}
void TemplateBinder::Value(double& f, std::string_view n) {
    if (const json* v = Field(n, false)) {
        if (!v->is_number()) Fail(n, "expected a number, got " + Describe(*v));
        f = v->get<double>();
    }
}
void TemplateBinder::Value(std::string& f, std::string_view n) {
    if (const json* v = Field(n, false)) {
        if (!v->is_string()) Fail(n, "expected a string, got " + Describe(*v));
        f = v->get<std::string>();
    }
}
void TemplateBinder::Value(Vec2& f, std::string_view n) {
    if (const json* v = Field(n, false)) {
        auto p = ReadVec2(*v);
        if (!p) Fail(n, "expected [x, y], got " + Describe(*v));
        f = *p;
    }
}
void TemplateBinder::Value(Vec3& f, std::string_view n) {
    if (const json* v = Field(n, false)) {
        auto p = ReadVec3(*v);
        if (!p) Fail(n, "expected [x, y, z], got " + Describe(*v));
        f = *p;
    }
}
void TemplateBinder::Value(Color& f, std::string_view n) {
    if (const json* v = Field(n, false)) {
        auto c = ReadColor(*v);
        if (!c) Fail(n, "expected a colour, got " + Describe(*v));
        f = *c;
    }
}
void TemplateBinder::Value(std::vector<std::string>& f, std::string_view n) {
    if (const json* v = Field(n, false)) {
        if (!v->is_array()) Fail(n, "expected a list of strings");
        f.clear();
        for (const auto& e : *v) {
            if (!e.is_string()) Fail(n, "expected a string, got " + Describe(e));
            f.push_back(e.get<std::string>());
        }
    }
}
void TemplateBinder::Value(std::vector<float>& f, std::string_view n) {
    if (const json* v = Field(n, false)) {
        if (!v->is_array()) Fail(n, "expected a list of numbers");
        f.clear();
        for (const auto& e : *v) {
            if (!e.is_number()) Fail(n, "expected a number, got " + Describe(e));
            f.push_back(e.get<float>());
        }
    }
}
void TemplateBinder::Value(std::vector<int>& f, std::string_view n) {
    if (const json* v = Field(n, false)) {
        if (!v->is_array()) Fail(n, "expected a list of whole numbers");
        f.clear();
        for (const auto& e : *v) {
            if (!e.is_number_integer()) Fail(n, "expected a whole number, got " + Describe(e));
            f.push_back(e.get<int>());
        }
    }
}

}  // namespace zob::engine
