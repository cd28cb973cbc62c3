#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace zob::engine {

struct TextStyle {
    Color color{1, 1, 1, 1};
    float size = 32;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextStyle&) const = default;
};

struct TextRun {
    std::string text;  // UTF-8, markup removed
    TextStyle style;
    bool operator==(const TextRun&) const = default;
};

// The markup subset texts use: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>, <size=N>,
// <b>, <i>, closed by </color>, </size>, </b>, </i>; values may be quoted ('48' or "red").
// Tags nest. A tag that is unknown, malformed or closes something not open is shown as written;
// tags left open run to the end of the text.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base);

// "#RRGGBB", "#RRGGBBAA" or a named colour (red, green, blue, white, black, yellow, orange, ...).
std::optional<Color> ParseColor(std::string_view value);

}  // namespace zob::engine
