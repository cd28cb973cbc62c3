/*
 * Loads template files and builds node trees from them. Load returns a document, first folding a
 * variant's changes into a copy of its base; InstantiateFrom then makes a root node, lets Build
 * add the tree recursively, and binds the view components afterwards, when the nodes they name
 * exist. Build and AddComponent read their fields through TemplateBinder, which records each name
 * asked for so that leftovers can be reported as typos. An InstanceInfo per template copy carries
 * the document, the root and the node-to-JSON pointers that binding needs. Errors found on the way
 * are thrown, and InstantiateFrom destroys the partly built root before passing them on.
 */
#include "engine/templates/Templates.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/resources/Resources.h"
#include "engine/templates/BuiltInComponents.h"
#include "engine/templates/TemplateValues.h"

namespace zob::engine {

using nlohmann::json;
using namespace template_values;

namespace {
constexpr int kMaxDepth = 64;  // nested templates that include each other stop here

// An empty path gives the bare name, without a leading slash.
std::string Join(std::string_view path, std::string_view name) {
    return path.empty() ? std::string(name) : std::string(path) + "/" + std::string(name);
}

// A name authored for a node: a string, or nothing.
std::string NameOf(const json& desc, const char* key, std::string fallback) {
    // Build asks for a child's name before checking the child's shape, so a malformed entry must
    // get the fallback here; the recursive Build call then reports it properly.
    if (!desc.is_object()) return fallback;
    auto it = desc.find(key);
    return it != desc.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The empty check is needed because all_of is true for an empty range. A token of digits is taken
// as an index, so a child named "12" cannot be reached by name.
bool IsIndex(std::string_view token) {
    return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Unescaped(std::string token) {  // JSON Pointer's ~1 and ~0
    // Moving one past each replacement keeps a decoded '~' from being decoded again: "~01" becomes
    // "~1" and stays so, instead of turning into "/".
    for (std::size_t at = 0; (at = token.find('~', at)) != std::string::npos; ++at)
        if (at + 1 < token.size() && (token[at + 1] == '0' || token[at + 1] == '1'))
            token.replace(at, 2, token[at + 1] == '1' ? "/" : "~");
    return token;
}

// A change's path as JSON Patch reads it: where it meets a list, a child's name or a component's type
// becomes that element's index in the document as it stands before the change.
std::string IndexedPath(const json& doc, const std::string& path, const std::string& where) {
    // An empty path means the whole document in JSON Pointer, so there is nothing to translate.
    if (path.empty()) return path;
    if (path[0] != '/') throw TemplateError(where + ": path \"" + path + "\" must start with '/'");
    std::string out;
    const json* at = &doc;
    // Walks the path and the document side by side. With Title as the second child,
    // "/children/Title/active" comes out as "/children/1/active".
    for (std::size_t start = 1;;) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        std::string token = path.substr(start, end - start);
        // "-" is JSON Patch's place after the last element, so it passes through untouched.
        if (at && at->is_array() && token != "-" && !IsIndex(token)) {
            const std::string wanted = Unescaped(token);
            std::optional<std::size_t> found;
            for (std::size_t i = 0; i < at->size(); ++i) {
                const json& e = (*at)[i];
                if (NameOf(e, "name", "") != wanted && NameOf(e, "type", "") != wanted) continue;
                // Two matches are an error rather than a silent pick of the first, since the
                // change could land on the wrong element.
                if (found)
                    throw TemplateError(where + ": two elements of " + (out.empty() ? "/" : out) + " are called '" +
                                        wanted + "'");
                found = i;
            }
            if (!found)
                throw TemplateError(where + ": nothing in " + (out.empty() ? "/" : out) + " is called '" + wanted +
                                    "'");
            token = std::to_string(*found);
        }
        if (at && at->is_array() && IsIndex(token)) {
            // A number too large to parse becomes the largest value strtoull can give, which falls
            // outside the list like any other index past its end.
            const auto i = static_cast<std::size_t>(std::strtoull(token.c_str(), nullptr, 10));
            at = i < at->size() ? &(*at)[i] : nullptr;
        } else if (at && at->is_object()) {
            auto it = at->find(Unescaped(token));
            at = it != at->end() ? &*it : nullptr;
        } else {
            // Once the walk leaves the document, for instance at a key about to be added, the
            // remaining tokens are copied as written. Whether such a path is valid is left to the
            // patch itself.
            at = nullptr;
        }
        // The token goes out still escaped, because the patch will decode it again.
        out += "/" + token;
        if (end == path.size()) return out;
        start = end + 1;
    }
}
}  // namespace

// A view component waiting to be bound. InstantiateFrom works through these after Build has
// returned, so references may point at nodes that come later in the document.
struct Templates::PendingBind {
    Ref<Component> component;
    ITemplateBound* bound;
    Ref<Node> node;
    std::string type;
    // Points into the JSON document that instance holds, so it stays valid for as long as this
    // entry does.
    const json* fields;
    std::string path;
    std::shared_ptr<detail::InstanceInfo> instance;  // the template (maybe nested) the component was authored in
};

// The built-in types go in first, so a later Register under the same name replaces one of them.
Templates::Templates(Engine& engine, Resources& resources) : _engine(engine), _resources(resources) {
    RegisterBuiltInComponents(*this);
}
Templates::~Templates() = default;

// Creates the service on first use and stores it in the engine, so later calls get the same
// object.
Templates& Templates::Of(Engine& engine) {
    if (auto* t = engine.GetService<Templates>()) return *t;
    engine.SetService<Templates>(std::make_shared<Templates>(engine, Resources::Of(engine)));
    return *engine.GetService<Templates>();
}

// Registering a name again overwrites the earlier entry. With an empty values reader, AddComponent
// looks for ITemplateBound instead.
void Templates::Register(std::string typeName, Factory factory, ValueReader values) {
    _types[std::move(typeName)] = {std::move(factory), std::move(values)};
}

bool Templates::IsRegistered(std::string_view typeName) const { return _types.count(typeName) > 0; }

std::vector<std::string> Templates::List() const {
    std::vector<std::string> names;
    std::error_code ec;
    // Passing the error code makes a missing folder give an empty list instead of an exception.
    // Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(_resources.Root() / "templates", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    // Directory order is unspecified, so sorting keeps the result stable.
    std::sort(names.begin(), names.end());
    return names;
}

// The depth counts the chain of bases alone. Build limits nested copies with a count of its own
// and starts each of them here at 0.
std::shared_ptr<const json> Templates::Load(std::string_view name) { return Load(name, 0); }

std::shared_ptr<const json> Templates::Load(std::string_view name, int depth) {
    // Finished variants are kept here. A file without a base is not, and is asked of _resources on
    // each call.
    if (auto it = _variants.find(name); it != _variants.end()) return it->second;
    const std::string where = "template '" + std::string(name) + "'";
    std::string why;
    auto doc = _resources.GetJson("templates/" + std::string(name) + ".json", &why);
    if (!doc) throw TemplateError(where + ": " + why);
    if (!doc->is_object()) throw TemplateError(where + ": the file must hold one node object");
    auto base = doc->find("base");
    if (base == doc->end()) return doc;

    if (!base->is_string()) throw TemplateError(where + ": 'base': expected a template name");
    // A variant states its differences through changes alone. A field such as children written
    // beside base would otherwise be dropped without a word.
    for (const auto& [key, value] : doc->items())
        if (key != "name" && key != "base" && key != "changes")
            throw TemplateError(where + ": '" + key +
                                "': unknown field of a variant (it takes name, base and changes)");
    // Stops bases that include each other: a variant is cached only once it is complete, so a
    // cycle would recurse without end. Depths 0 to 64 pass and a variant at 65 fails.
    if (depth > kMaxDepth) throw TemplateError(where + ": bases nest too deep (do they include each other?)");
    json made;
    try {
        // Copies the base document, because the changes below edit it in place and the shared one
        // must stay as it is.
        made = *Load(base->get<std::string>(), depth + 1);
    } catch (const TemplateError& e) {
        throw TemplateError(where + ": its base: " + e.what());
    }
    auto changes = doc->find("changes");
    if (changes != doc->end() && !changes->is_array()) throw TemplateError(where + ": 'changes': expected a list");
    // Changes apply one at a time, and each path is translated against the result so far. If the
    // first removes Title from [Title, Icon], "/children/Icon" in the second means index 0.
    for (std::size_t i = 0; changes != doc->end() && i < changes->size(); ++i) {
        const json& change = (*changes)[i];
        const std::string at = where + ", change " + std::to_string(i + 1);
        // The contains test must come before the lookup, since reading a missing key of a const
        // json object is undefined. A missing op is caught by patch_inplace below.
        if (!change.is_object() || !change.contains("path") || !change["path"].is_string())
            throw TemplateError(at + ": a change needs an \"op\" and a \"path\"");
        json op = change;
        op["path"] = IndexedPath(made, change["path"].get<std::string>(), at);
        // The source path of a move or copy may use names as well. A from that is not a string is
        // left for the patch to refuse.
        if (auto from = change.find("from"); from != change.end() && from->is_string())
            op["from"] = IndexedPath(made, from->get<std::string>(), at);
        try {
            made.patch_inplace(json::array({std::move(op)}));
        } catch (const json::exception& e) {
            // Quotes the path as authored, not the indexed one, so it can be found in the file.
            throw TemplateError(at + " (" + change["path"].get<std::string>() + "): " + e.what());
        }
    }
    // A change with an empty path can replace the whole document, even with something that is not
    // an object.
    if (!made.is_object()) throw TemplateError(where + ": the changes must leave one node object");
    // The base's name is not inherited. Without a name of its own, a variant's instance falls back
    // to the template name.
    if (auto own = doc->find("name"); own != doc->end()) made["name"] = *own;
    else made.erase("name");
    auto shared = std::make_shared<const json>(std::move(made));
    // Reached only on success, so a variant that failed is tried afresh on the next Load.
    _variants.emplace(std::string(name), shared);
    return shared;
}

void Templates::Fail(std::string_view templateName, const Node& node, const std::string& why) const {
    throw TemplateError("template '" + std::string(templateName) + "', node '" + node.Name() + "': " + why);
}

Node& Templates::Instantiate(std::string_view name, Node& parent) {
    return InstantiateFrom(Load(name), "", name, parent);
}

// Makes a copy of the node at pointer, or of the whole document when pointer is empty. The copied
// node becomes the root for name lookup, so bindings inside a copied subtree resolve within that
// copy and not in the template around it.
Node& Templates::InstantiateFrom(const std::shared_ptr<const json>& document, const std::string& pointer,
                                 std::string_view templateName, Node& parent) {
    const json& desc = pointer.empty() ? *document : document->at(json::json_pointer(pointer));
    auto info = std::make_shared<detail::InstanceInfo>();
    info->templateName = std::string(templateName);
    // Keeps the JSON alive while desc, the pending binds and the binders refer into it.
    info->document = document;
    Node& root = parent.AddChild(NameOf(desc, "name", std::string(templateName)));
    // Held inactive until every field is bound, so nothing wakes half-made.
    root.SetActive(false);
    info->root = &root;
    std::vector<PendingBind> binds;
    try {
        // The whole tree is built before the first bind. Binds are queued in build order: a nested
        // template's components, then the node's own, then those of its children.
        Build(desc, pointer, root, info, binds, "", 0);
        for (auto& b : binds) {
            // Binding one component may destroy another that is still waiting, so the reference is
            // tested before bound is used.
            if (!b.component) continue;
            TemplateBinder binder(*this, *b.instance, *b.node, b.type, *b.fields);
            b.bound->BindTemplate(binder);
            binder.FailOnUnused("authored but not a field of " + b.type);
        }
    } catch (const TemplateError&) {
        // This error already says where it happened, so it is passed on unchanged; the catch below
        // adds the template name to other exceptions.
        _engine.DestroyImmediate(root);
        throw;
    } catch (const std::exception& e) {
        _engine.DestroyImmediate(root);
        throw TemplateError("template '" + std::string(templateName) + "': " + e.what());
    }
    bool active = true;
    // A value that is not a boolean has already been refused by Build, so the type test here only
    // chooses between the authored value and true.
    if (auto it = desc.find("active"); it != desc.end() && it->is_boolean()) active = it->get<bool>();
    root.SetActive(active);
    return root;
}

// Sets just the authored fields, so a rect on a nested copy adjusts the one its template gave it
// rather than replacing it.
void Templates::ApplyRect(const json& rect, Node& node, const detail::InstanceInfo& info) {
    TemplateBinder r(*this, info, node, "rect", rect);
    if (!rect.is_object()) r.Fail("rect", "expected an object");
    RectTransform& t = node.Transform();
    bool stretch = false;
    // Comes first so that anchors, pivot and size authored beside it are applied on top.
    if (r.Value(stretch, "stretch") && stretch) t.StretchToParent();
    Vec2 v;
    if (r.Value(v, "anchorMin")) t.SetAnchorMin(v);
    if (r.Value(v, "anchorMax")) t.SetAnchorMax(v);
    if (r.Value(v, "pivot")) t.SetPivot(v);
    if (r.Value(v, "sizeDelta")) t.SetSizeDelta(v);
    if (const json* p = r.Raw("anchoredPosition")) {
        Vec3 position;
        // Value would spread a single number over every axis, turning 5 into (5, 5, 5), which is
        // refused for a position.
        if (p->is_number()) r.Fail("anchoredPosition", "expected [x, y] or [x, y, z], got " + Describe(*p));
        r.Value(position, "anchoredPosition");
        t.SetAnchoredPosition3D(position);
    }
    Vec3 scale;
    // A missing z becomes 1 rather than 0, so [2, 2] gives (2, 2, 1) and does not flatten the
    // node.
    if (r.Value(scale, "scale", 1)) t.SetLocalScale(scale);
    float rotation = 0;
    if (r.Value(rotation, "rotation")) t.SetLocalRotation(rotation);
    r.FailOnUnused("unknown field");
}

// Fills one node from its description and recurses for children and nested templates. pointer
// locates desc inside info's document and is recorded for TemplateRef, while path serves messages
// alone and is empty at the root.
void Templates::Build(const json& desc, const std::string& pointer, Node& node,
                      const std::shared_ptr<detail::InstanceInfo>& info, std::vector<PendingBind>& binds,
                      std::string_view path, int depth) {
    const std::string where =
        "template '" + info->templateName + "', node '" + (path.empty() ? node.Name() : std::string(path)) + "'";
    if (!desc.is_object()) throw TemplateError(where + ": a node must be an object");
    // Child levels and nested templates both add to the depth, so an ordinary tree with nodes
    // below depth 64 is refused as well.
    if (depth > kMaxDepth) throw TemplateError(where + ": templates nest too deep (do they include each other?)");
    // The root of a nested copy is recorded twice: here under the entry that uses it, and in the
    // inner info under an empty pointer. Nodes further inside are known to the inner info alone.
    info->pointers[&node] = pointer;

    TemplateBinder r(*this, *info, node, "", desc);
    std::string name;
    if (r.Value(name, "name")) node.SetName(name);
    const std::string nodePath = path.empty() ? std::string() : std::string(path);

    // A nested copy of another template: its tree first, then this entry's overrides.
    std::string nested;
    if (r.Value(nested, "template")) {
        auto doc = Load(nested);
        // A nested template gets its own info, so its components look up names from its own root
        // and its TemplateRefs point into its own document.
        auto inner = std::make_shared<detail::InstanceInfo>();
        inner->templateName = nested;
        inner->document = doc;
        inner->root = &node;
        Build(*doc, "", node, inner, binds, nodePath, depth + 1);
        // The nested document may have renamed the node. An entry named OkButton whose template
        // calls its root Button must end up as OkButton, or bindings in the outer template would
        // not find it.
        if (!name.empty()) node.SetName(name);
    }

    bool active = true;
    if (r.Value(active, "active")) node.SetActive(active);
    if (const json* rect = r.Raw("rect")) ApplyRect(*rect, node, *info);
    if (const json* comps = r.Raw("components")) {
        if (!comps->is_array()) r.Fail("components", "expected a list");
        for (const auto& c : *comps) AddComponent(c, node, info, binds, where);
    }
    if (const json* children = r.Raw("children")) {
        if (!children->is_array()) r.Fail("children", "expected a list");
        for (std::size_t i = 0; i < children->size(); ++i) {
            const json& c = (*children)[i];
            // Falls back from the child's name to its template's name and then to "Node".
            const std::string childName = NameOf(c, "name", NameOf(c, "template", "Node"));
            Node& child = node.AddChild(childName);
            // Passes info and not the nested one: children written under a nested entry belong to
            // the document that holds the entry. The third child of the root gets the pointer
            // "/children/2".
            Build(c, pointer + "/children/" + std::to_string(i), child, info, binds,
                  Join(path.empty() ? node.Name() : path, childName), depth + 1);
        }
    }
    r.FailOnUnused("unknown field");
}

// Makes one component and reads its fields in one of three ways: at once through its registered
// reader, later through ITemplateBound, or not at all, in which case authored fields are an error.
void Templates::AddComponent(const json& desc, Node& node, const std::shared_ptr<detail::InstanceInfo>& info,
                             std::vector<PendingBind>& binds, std::string_view where) {
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
        throw TemplateError(std::string(where) + ": a component needs a \"type\" name");
    const std::string type = desc["type"].get<std::string>();
    auto it = _types.find(type);
    if (it == _types.end())
        throw TemplateError(std::string(where) + ", component " + type + ": unknown component type (not registered)");

    Component& made = it->second.make(node);
    TemplateBinder values(*this, *info, node, type, desc);
    bool enabled = true;
    values.Value(enabled, "enabled");
    if (it->second.values) {
        it->second.values(made, values);
        values.FailOnUnused("unknown field");
    } else if (auto* bound = dynamic_cast<ITemplateBound*>(&made)) {
        // Storing the address of desc is fine because it lies in the document that info holds.
        binds.push_back({Ref<Component>(&made), bound, Ref<Node>(node), type, &desc, std::string(where), info});
    } else {
        values.FailOnUnused(type + " takes no authored fields");
    }
    // Applied after the reader has run. A disabled view component is still queued and bound like
    // the others.
    if (!enabled) made.SetEnabled(false);
}

// --- TemplateRef ---

TemplateRef::TemplateRef(Templates* templates, std::shared_ptr<const json> document, std::string pointer,
                         std::string description)
    : _templates(templates), _document(std::move(document)), _pointer(std::move(pointer)),
      _description(std::move(description)) {}

// Copies from the JSON and not from a live node, so changes made to nodes at run time do not carry
// over. The description stands in as the template name in messages.
Node& TemplateRef::Instantiate(Node& parent) const {
    if (!_templates) throw TemplateError("an empty template reference cannot be copied");
    return _templates->InstantiateFrom(_document, _pointer, _description, parent);
}

// --- TemplateBinder ---

TemplateBinder::TemplateBinder(Templates& templates, const detail::InstanceInfo& instance, Node& self,
                               std::string owner, const json& fields)
    : _templates(templates), _instance(instance), _self(self), _owner(std::move(owner)), _fields(fields) {}

TemplateBinder::~TemplateBinder() = default;

// Reads like: template 'Shop', node 'Icon', Image field 'color': followed by the reason.
void TemplateBinder::Fail(std::string_view field, const std::string& why) const {
    throw TemplateError("template '" + _instance.templateName + "', node '" + _self.Name() + "', " +
                        (_owner.empty() ? std::string() : _owner + " ") + "field '" + std::string(field) + "': " + why);
}

// Does not count the field as read, so a field that is merely tested with Has is still reported as
// unused.
bool TemplateBinder::Has(std::string_view name) const {
    return _fields.is_object() && _fields.contains(std::string(name));
}

const json* TemplateBinder::Raw(std::string_view name) { return Field(name, false); }

// A result of 0 covers both a missing list and an empty one; Has tells them apart.
std::size_t TemplateBinder::Entries(std::string_view name,
                                    const std::function<void(TemplateBinder&, std::size_t)>& read) {
    const json* v = Field(name, false);
    if (!v) return 0;
    if (!v->is_array()) Fail(name, "expected a list of entries, got " + Describe(*v));
    for (std::size_t i = 0; i < v->size(); ++i) {
        const std::string entryName = std::string(name) + "[" + std::to_string(i) + "]";
        if (!(*v)[i].is_object()) Fail(entryName, "expected an object, got " + Describe((*v)[i]));
        // The owner grows with each level, so an error inside the third entry of a list reads
        // "Image list[2] field ...".
        TemplateBinder entry(_templates, _instance, _self, (_owner.empty() ? "" : _owner + " ") + entryName, (*v)[i]);
        read(entry, i);
        entry.FailOnUnused("unknown field");
    }
    return v->size();
}

void TemplateBinder::FailOnUnused(const std::string& why) const {
    if (auto unused = Unused(); !unused.empty()) Fail(unused.front(), why);
}

std::vector<std::string> TemplateBinder::Unused() const {
    std::vector<std::string> out;
    if (!_fields.is_object()) return out;
    // type and enabled are skipped because AddComponent deals with them itself, outside the binder
    // that a view component later gets.
    for (auto it = _fields.begin(); it != _fields.end(); ++it)
        if (it.key() != "type" && it.key() != "enabled" &&
            std::find(_used.begin(), _used.end(), it.key()) == _used.end())
            out.push_back(it.key());
    return out;
}

const json* TemplateBinder::Field(std::string_view name, bool required) {
    // Recorded before the lookup, whether or not the field exists; names that were not authored do
    // no harm in Unused.
    _used.emplace_back(name);
    if (!_fields.is_object()) Fail(name, "the entry is not an object");
    auto it = _fields.find(std::string(name));
    if (it == _fields.end()) {
        if (required) Fail(name, "missing binding");
        return nullptr;
    }
    // An authored null comes back as a pointer to a null value, not as nullptr. It therefore does
    // not mean "keep the current value", and the typed readers treat it as a wrong type.
    return &*it;
}

namespace {
// Checks the direct children before going deeper, so with children A and B, where A also holds a
// B, the outer B wins. The starting node itself is not tested, and duplicate names are not
// reported.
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
    // Compares the root's present name, so a nested copy's root answers to the name its entry gave
    // it. The root also wins over a descendant of the same name.
    if (ref == _instance.root->Name()) found = _instance.root;
    else if (ref.find('/') != std::string::npos) found = _instance.root->Find(ref);
    else found = FindByName(*_instance.root, ref);
    if (!found) Fail(field, "no node '" + ref + "' in the template");
    return found;
}

// The list itself must be authored, though it may be empty.
std::size_t TemplateBinder::ListSize(std::string_view name) {
    const json* v = Field(name, true);
    if (!v->is_array()) Fail(name, "expected a list of node names");
    return v->size();
}

Node* TemplateBinder::ListNode(std::string_view name, std::size_t index) {
    // Relies on ListSize having checked the shape first. Entries may not be null, and a bad one is
    // named in the message by its index.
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
            // Loads the other document now, so a missing file fails at binding instead of at the
            // first copy. Nothing is built yet, so a template may refer to itself.
            field = TemplateRef(&_templates, _templates.Load(other), "", other);
        } catch (const TemplateError& e) {
            Fail(name, e.what());
        }
        return;
    }
    Node* node = ResolveNode(name, *v, false);
    // Nodes inside a nested copy, and nodes that components created, have no pointer in this info
    // and so cannot be referred to here.
    auto it = _instance.pointers.find(node);
    if (it == _instance.pointers.end()) Fail(name, "node '" + ref + "' is not part of this template's description");
    field = TemplateRef(&_templates, _instance.document, it->second, _instance.templateName + "/" + ref);
}

void TemplateBinder::Bind(std::shared_ptr<Sprite>& field, std::string_view name) {
    const json* v = Field(name, true);
    if (!v->is_string()) Fail(name, "expected a sprite name, got " + Describe(*v));
    std::string why;
    // The sprite is looked up straight away, and a failed lookup is reported with the reason the
    // resources give.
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

namespace {
// Numbers that fit their field; anything else (1e19 for an int, 1e300 for a float) is refused
// rather than converted with undefined results.
std::optional<int> AsInt(const json& v) {
    // Unsigned is tested first because is_number_integer is true for it too, and a huge unsigned
    // value would wrap when read as signed. 3000000000 is refused as above the int maximum, and
    // 2.0 is refused because JSON holds it as a floating-point number.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) return static_cast<int>(i);
    }
    return std::nullopt;
}
std::optional<float> AsFloat(const json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // Range is checked as a double, before the cast: 1e39 is finite but has no float value.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}
}  // namespace

// The overloads for single values share this shape: false when not authored, an exception on a
// wrong type, and the field written after the check. Nothing is converted, so 0 and 1 are not
// booleans.
bool TemplateBinder::Value(bool& f, std::string_view n) {
    const json* v = Field(n, false);
    if (!v) return false;
    if (!v->is_boolean()) Fail(n, "expected true or false, got " + Describe(*v));
    f = v->get<bool>();
    return true;
}
bool TemplateBinder::Value(int& f, std::string_view n) {
    const json* v = Field(n, false);
    if (!v) return false;
    const auto i = AsInt(*v);
    if (!i) Fail(n, "expected a whole number, got " + Describe(*v));
    f = *i;
    return true;
}
bool TemplateBinder::Value(float& f, std::string_view n) {
    const json* v = Field(n, false);
    if (!v) return false;
    const auto x = AsFloat(*v);
    if (!x) Fail(n, "expected a number, got " + Describe(*v));
    f = *x;
    return true;
}
bool TemplateBinder::Value(double& f, std::string_view n) {
    const json* v = Field(n, false);
    if (!v) return false;
    if (!v->is_number()) Fail(n, "expected a number, got " + Describe(*v));
    f = v->get<double>();
    return true;
}
bool TemplateBinder::Value(std::string& f, std::string_view n) {
    const json* v = Field(n, false);
    if (!v) return false;
    if (!v->is_string()) Fail(n, "expected a string, got " + Describe(*v));
    f = v->get<std::string>();
    return true;
}
bool TemplateBinder::Value(Vec2& f, std::string_view n) {
    const json* v = Field(n, false);
    if (!v) return false;
    auto p = ReadVec2(*v);
    if (!p) Fail(n, "expected [x, y], got " + Describe(*v));
    f = *p;
    return true;
}
bool TemplateBinder::Value(Vec3& f, std::string_view n, float defaultZ) {
    const json* v = Field(n, false);
    if (!v) return false;
    // With defaultZ 1, [2, 3] gives (2, 3, 1).
    auto p = ReadVec3(*v, defaultZ);
    if (!p) Fail(n, "expected a number, [x, y] or [x, y, z], got " + Describe(*v));
    f = *p;
    return true;
}
bool TemplateBinder::Value(Color& f, std::string_view n) {
    const json* v = Field(n, false);
    if (!v) return false;
    auto c = ReadColor(*v);
    if (!c) Fail(n, "expected a colour (\"#RRGGBB\", \"#RRGGBBAA\", a name or [r,g,b,a]), got " + Describe(*v));
    f = *c;
    return true;
}
bool TemplateBinder::Value(Ease& f, std::string_view n) {
    const json* v = Field(n, false);
    if (!v) return false;
    std::optional<Ease> e;
    // The string test must come first, since get_ref throws on another type. Both a wrong type and
    // an unknown name end in the same message.
    if (v->is_string()) e = EaseFromName(v->get_ref<const std::string&>());
    if (!e) Fail(n, "unknown easing " + Describe(*v));
    f = *e;
    return true;
}
bool TemplateBinder::Value(std::shared_ptr<Sprite>& f, std::string_view n) {
    // Bind insists that the field exists, so absence is handled before calling it. The name is
    // still recorded by hand, as Field would do.
    if (!Has(n)) {
        _used.emplace_back(n);
        return false;
    }
    Bind(f, n);
    return true;
}
bool TemplateBinder::Value(std::vector<std::string>& f, std::string_view n) {
    const json* v = Field(n, false);
    if (!v) return false;
    if (!v->is_array()) Fail(n, "expected a list of strings");
    // An authored list replaces the current contents and does not add to them.
    f.clear();
    for (const auto& e : *v) {
        if (!e.is_string()) Fail(n, "expected a string, got " + Describe(e));
        f.push_back(e.get<std::string>());
    }
    return true;
}
bool TemplateBinder::Value(std::vector<float>& f, std::string_view n) {
    const json* v = Field(n, false);
    if (!v) return false;
    if (!v->is_array()) Fail(n, "expected a list of numbers");
    f.clear();
    for (const auto& e : *v) {
        const auto x = AsFloat(e);
        if (!x) Fail(n, "expected a number, got " + Describe(e));
        f.push_back(*x);
    }
    return true;
}
bool TemplateBinder::Value(std::vector<int>& f, std::string_view n) {
    const json* v = Field(n, false);
    if (!v) return false;
    if (!v->is_array()) Fail(n, "expected a list of whole numbers");
    f.clear();
    for (const auto& e : *v) {
        const auto i = AsInt(e);
        if (!i) Fail(n, "expected a whole number, got " + Describe(e));
        f.push_back(*i);
    }
    return true;
}

std::optional<std::size_t> TemplateBinder::Choose(std::string_view n, const std::string_view* names,
                                                  std::size_t count) {
    const json* v = Field(n, false);
    if (!v) return std::nullopt;
    // Compares exactly, so "simple" does not match "Simple". A value that is not a string drops
    // through to the same failure as an unknown name.
    if (v->is_string())
        for (std::size_t i = 0; i < count; ++i)
            if (v->get_ref<const std::string&>() == names[i]) return i;
    std::string options;
    // Builds the list of accepted names for the message, for example "Wrap, Overflow".
    for (std::size_t i = 0; i < count; ++i) options += std::string(i ? ", " : "") + std::string(names[i]);
    Fail(n, "expected one of " + options + ", got " + Describe(*v));
}

}  // namespace zob::engine
