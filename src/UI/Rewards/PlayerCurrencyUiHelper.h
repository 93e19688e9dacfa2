#pragma once
// What the reward views read of currencies and research items.

#include <memory>

namespace Platform::Logic::Resources {
class Resource;
}

namespace UI {

class PlayerCurrencyUiHelper {
public:
    PlayerCurrencyUiHelper() = delete;
    // The raid item behind a meta card, potion, relic, equipment or building research item; none
    // for anything else.
    static std::shared_ptr<Platform::Logic::Resources::Resource>
    GetRaidItemFromMetaItem(const std::shared_ptr<Platform::Logic::Resources::Resource>& item);
};

} // namespace UI
