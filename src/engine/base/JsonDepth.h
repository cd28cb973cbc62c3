#pragma once

#include <cstddef>
#include <string_view>

namespace zob::engine {

// How deeply the arrays and objects of a JSON text nest, found in one pass over the text (strings
// skipped), so a reader can refuse a hostile document before anything walks it recursively.
// Malformed text is left to the parser.
inline std::size_t JsonNestingDepth(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = ++depth > deepest ? depth : deepest;
        else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return deepest;
}

}  // namespace zob::engine
