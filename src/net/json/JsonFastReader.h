#pragma once

// The simdjson side of the record readers, for sources that already hold a parsed element (the frame
// decoder). Internal to zob_net: include only from source files.

#include <simdjson.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "net/json/JsonRecord.h"

namespace zob::json {

// Nesting deeper than this is refused by every reader: no document of ours comes near it, and deeper
// ones would only cost stack (the tree's writer and the record readers recurse).
inline constexpr std::size_t kMaxDepth = 128;

// Reads `element` into `target`, which holds its zero value, by the rules in JsonText.h.
bool ReadElement(const TypeInfo& type, void* target, simdjson::dom::element element);

// The parser for a text of `length` bytes: this thread's own (a parse invalidates the elements of the
// previous one), or for a huge text a new one kept alive by `oneOff`.
// Its parsers refuse documents nested deeper than kMaxDepth.
simdjson::dom::parser& ParserFor(std::size_t length, std::unique_ptr<simdjson::dom::parser>& oneOff);

// Parses `text` into `root`. An integer literal too big for 64 bits (which simdjson refuses) is read as
// the float it spells, as the tree reader reads it: such a number under a member nobody reads is no
// reason to refuse the text, and one under an int member still fails that member.
simdjson::error_code ParseText(simdjson::dom::parser& parser, std::string_view text, simdjson::dom::element& root);

// Whether the tree reader may parse `text`: no NUL byte, nesting within kMaxDepth.
bool AdmissibleText(std::string_view text);

}  // namespace zob::json
