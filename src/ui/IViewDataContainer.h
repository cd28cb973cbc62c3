#pragma once

#include <memory>

namespace zob {

// What list item views are filled from (a lobby entry, an offer, a store pack). It carries nothing
// itself: each item view knows the record it expects and casts to it.
class IViewDataContainer {
public:
    virtual ~IViewDataContainer() = default;
};

using ViewData = std::shared_ptr<const IViewDataContainer>;

}  // namespace zob
