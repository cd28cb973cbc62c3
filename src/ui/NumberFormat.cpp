#include "ui/NumberFormat.h"

namespace zob {

std::string NumberFormat::Grouped(std::int64_t value, int groups) {
    if (groups < 1) groups = 1;
    // The magnitude as unsigned, so the most negative value has one too.
    std::uint64_t magnitude = value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    // Zero keeps its one digit: a count or a balance of nothing must not read as a blank.
    if (magnitude == 0) return "0";
    std::string digits = std::to_string(magnitude);

    const std::size_t tail = static_cast<std::size_t>(groups - 1) * 3;
    std::string out;
    out.reserve(digits.size() + static_cast<std::size_t>(groups) + 1);
    bool signPending = value < 0;
    auto emit = [&](std::string_view part) {
        if (part.empty()) return;
        if (signPending) {
            out += '-';
            signPending = false;
        }
        out += part;
    };
    std::string_view d = digits;
    const std::size_t head = d.size() > tail ? d.size() - tail : 0;
    emit(d.substr(0, head));
    for (int g = groups - 2; g >= 0; --g) {
        out += ' ';
        // Digits of this group: positions [g*3, g*3+3) counted from the right.
        const std::size_t lo = static_cast<std::size_t>(g) * 3;
        if (d.size() > lo) {
            const std::size_t hi = std::min(d.size(), lo + 3);
            emit(d.substr(d.size() - hi, hi - lo));
        }
    }
    return out;
}

}  // namespace zob
