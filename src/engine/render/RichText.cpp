/*
 * Splits marked-up text into runs of one style and turns colour text into a Color. ParseRichText
 * copies bytes into the current run and offers each '<' to ParseTag, which either consumes a whole
 * tag or returns 0, leaving that '<' to be kept as text. Open tags sit on a stack together with
 * the style that held before them, so a closing tag restores that style instead of working out
 * what to undo.
 */
#include "engine/render/RichText.h"

#include "engine/base/FloatChars.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace zob::engine {

namespace {
struct NamedColor {
    std::string_view name;
    // Packed as 0xRRGGBB; ParseColor adds full alpha.
    std::uint32_t rgb;
};
// Names must be lower case, because ParseColor lowers its input before comparing. Keep the count
// equal to the entries: a spare slot would have an empty name and match an empty value.
constexpr std::array<NamedColor, 22> kNamed{{
    {"aqua", 0x00ffff},     {"black", 0x000000},   {"blue", 0x0000ff},   {"brown", 0xa52a2a},  {"cyan", 0x00ffff},
    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},  {"grey", 0x808080},   {"lightblue", 0xadd8e6},
    {"lime", 0x00ff00},     {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"navy", 0x000080},   {"olive", 0x808000},
    {"orange", 0xffa500},   {"purple", 0x800080},  {"red", 0xff0000},    {"silver", 0xc0c0c0}, {"teal", 0x008080},
    {"white", 0xffffff},    {"yellow", 0xffff00},
}};

// Removes one pair of matching quotes, so '48' gives 48. Mismatched quotes or a lone one stay in
// the value, which then fails to parse.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class TagKind { Color, Size, Bold, Italic };

struct OpenTag {
    TagKind kind;
    TextStyle before;
};

// No tag we know is longer ("<color='lightblue'>" is 19); looking no further keeps a text full of
// '<' linear.
constexpr std::size_t kLongestTag = 32;

// Parses "<...>" starting at text[0]; returns the tag length (0 when it is not a tag we know).
std::size_t ParseTag(std::string_view text, TextStyle& style, std::vector<OpenTag>& open) {
    // The closing '>' must itself fall within the window, so an unclosed '<' costs at most 32
    // characters of searching.
    const auto close = text.substr(0, kLongestTag).find('>');
    if (close == std::string_view::npos) return 0;
    std::string_view body = text.substr(1, close - 1);
    // In "<<b>" the first '<' is refused here and becomes text, and the second then opens a proper
    // bold tag.
    if (body.empty() || body.find('<') != std::string_view::npos) return 0;

    if (body.front() == '/') {
        const auto name = body.substr(1);
        TagKind kind;
        if (name == "color") kind = TagKind::Color;
        else if (name == "size") kind = TagKind::Size;
        else if (name == "b") kind = TagKind::Bold;
        else if (name == "i") kind = TagKind::Italic;
        else return 0;
        // Only the innermost open tag can be closed: in "<b><i>x</b>" the "</b>" is shown as
        // written and both styles go on.
        if (open.empty() || open.back().kind != kind) return 0;
        style = open.back().before;
        open.pop_back();
        return close + 1;
    }

    const TextStyle before = style;
    if (body == "b") {
        open.push_back({TagKind::Bold, before});
        style.bold = true;
        return close + 1;
    }
    if (body == "i") {
        open.push_back({TagKind::Italic, before});
        style.italic = true;
        return close + 1;
    }
    const auto eq = body.find('=');
    if (eq == std::string_view::npos) return 0;
    const auto name = body.substr(0, eq);
    const auto value = Unquote(body.substr(eq + 1));
    if (name == "color") {
        auto c = ParseColor(value);
        if (!c) return 0;
        // Pushed only once the value has parsed, so a refused tag leaves the stack and the style
        // untouched.
        open.push_back({TagKind::Color, before});
        style.color = *c;
        return close + 1;
    }
    if (name == "size") {
        float size = 0;
        auto [ptr, ec] = FloatFromChars(value.data(), value.data() + value.size(), size);
        // The number must fill the whole value, so "48px" is refused. Writing the test as !(size >
        // 0) refuses NaN as well as zero and negatives.
        if (ec != std::errc() || ptr != value.data() + value.size() || !(size > 0) || size > 1000) return 0;
        open.push_back({TagKind::Size, before});
        style.size = size;
        return close + 1;
    }
    return 0;
}
}  // namespace

std::optional<Color> ParseColor(std::string_view value) {
    if (value.starts_with('#')) {
        const auto hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Alpha starts at 255 for the six-digit form: "#FF8000" gives 255, 128, 0, 255.
        std::uint8_t bytes[4] = {0, 0, 0, 255};
        // The length check above makes the digits even in number, so hex[i + 1] exists.
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        return Color::FromRgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    std::string lower(value);
    // Taking unsigned char matters: std::tolower is undefined for the negative values that bytes
    // above 127 may have as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const auto& n : kNamed)
        if (n.name == lower)
            return Color::FromRgba8(std::uint8_t(n.rgb >> 16), std::uint8_t(n.rgb >> 8), std::uint8_t(n.rgb), 255);
    return std::nullopt;
}

// Works on bytes: '<' and '>' never occur inside a multi-byte UTF-8 character, so such characters
// pass through whole.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base) {
    std::vector<TextRun> runs;
    std::vector<OpenTag> open;
    TextStyle style = base;
    std::string current;
    TextStyle currentStyle = base;
    auto flush = [&] {
        if (current.empty()) return;
        if (!runs.empty() && runs.back().style == currentStyle) runs.back().text += current;
        else runs.push_back({std::move(current), currentStyle});
        // The string may just have been moved from; clearing it gives it a known state again.
        current.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            TextStyle next = style;
            if (auto len = ParseTag(text.substr(i), next, open)) {
                style = next;
                i += len;
                continue;
            }
        }
        // Compared only when a character is about to be added, so tags around nothing split no
        // run: "a<b></b>c" stays one run, "ac".
        if (!(style == currentStyle)) {
            flush();
            currentStyle = style;
        }
        current.push_back(text[i]);
        ++i;
    }
    flush();
    return runs;
}

}  // namespace zob::engine
