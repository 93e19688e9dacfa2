#pragma once
// For the root's own members only (it names the root's private building fields).

#include <memory>

#include "Meta/Logic/Resources/ResearchItems.h"
#include "Meta/Logic/Root/Buildings.h"

// Calls `f(building, item)` with the research building of the item's kind; false when the asset
// is no research item.
#define META_DISPATCH_ITEM(resource, f)                                                                        \
    [&]() -> bool {                                                                                            \
        if (auto card = std::dynamic_pointer_cast<Resources::Card>(resource))                                  \
            return _tower ? (f(*_tower, card), true) : false;                                                  \
        if (auto potion = std::dynamic_pointer_cast<Resources::Potion>(resource))                              \
            return _laboratory ? (f(*_laboratory, potion), true) : false;                                      \
        if (auto relic = std::dynamic_pointer_cast<Resources::Relic>(resource))                                \
            return _merchant ? (f(*_merchant, relic), true) : false;                                           \
        if (auto equipment = std::dynamic_pointer_cast<Resources::Equipment>(resource))                        \
            return _forge ? (f(*_forge, equipment), true) : false;                                             \
        return false;                                                                                          \
    }()
