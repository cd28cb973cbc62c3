#pragma once

// The simdjson side of the record readers, for sources that already hold a parsed element (the frame
// decoder). Internal to zob_net: include only from source files.

#include <simdjson.h>

#include <cstddef>
#include <memory>

#include "net/json/JsonRecord.h"

namespace zob::json {

// Reads `element` into `target`, which holds its zero value, by the rules in JsonText.h.
bool ReadElement(const TypeInfo& type, void* target, simdjson::dom::element element);

// The parser for a text of `length` bytes: this thread's own (a parse invalidates the elements of the
// previous one), or for a huge text a new one kept alive by `oneOff`.
simdjson::dom::parser& ParserFor(std::size_t length, std::unique_ptr<simdjson::dom::parser>& oneOff);

}  // namespace zob::json
