#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zob::engine {

class Node;
class Templates;

// An authored template to copy at run time: another template file ("@Name") or a node of the
// template the field belongs to (copied as authored, inactive if it was authored inactive).
class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(Templates* templates, std::shared_ptr<const nlohmann::json> document, std::string pointer,
                std::string description);

    explicit operator bool() const { return _templates != nullptr; }
    const std::string& Description() const { return _description; }

    // A new copy under `parent`. Throws TemplateError if the copy cannot be made.
    [[nodiscard]] Node& Instantiate(Node& parent) const;
    template <class T>
    T& Instantiate(Node& parent) const;

private:
    Templates* _templates = nullptr;
    std::shared_ptr<const nlohmann::json> _document;
    std::string _pointer;  // JSON pointer of the node inside the document
    std::string _description;
};

}  // namespace zob::engine
