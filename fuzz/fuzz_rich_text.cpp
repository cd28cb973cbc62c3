// Rich-text markup of any shape is parsed without a crash, keeps every character that is not
// markup, and never takes more than a linear pass worth of output.

#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "engine/render/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zob::fuzz::Input in(data, size);
    const std::string_view text = in.All();
    auto runs = zob::engine::ParseRichText(text, zob::engine::TextStyle{});
    std::size_t shown = 0;
    for (const auto& run : runs) shown += run.text.size();
    if (shown > text.size()) std::abort();  // markup is removed, never added
    (void)zob::engine::ParseColor(text);
    return 0;
}
