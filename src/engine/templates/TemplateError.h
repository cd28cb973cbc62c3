#pragma once

#include <stdexcept>
#include <string>

namespace zob::engine {

// An authored template that cannot be made: unknown file or component type, a malformed value,
// a binding that is missing or points at the wrong thing. The message names the template, the node
// and the field.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zob::engine
