#pragma once

// The simdjson side of the record readers, for sources that already hold a parsed element (the frame
// decoder). Internal to zob_net: include only from source files.

#include <simdjson.h>

#include "net/json/JsonRecord.h"

namespace zob::json {

// Reads `element` into `target` by the rules in JsonText.h.
bool ReadElement(const TypeInfo& type, void* target, simdjson::dom::element element);

// This thread's parser; a parse invalidates the elements of the previous one.
simdjson::dom::parser& ThreadParser();

}  // namespace zob::json
