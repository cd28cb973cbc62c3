#pragma once

#include "engine/core/Component.h"

namespace zob {

// Marks the deck object of the table; it has no behaviour of its own.
class DeckView : public engine::Component {};

}  // namespace zob
