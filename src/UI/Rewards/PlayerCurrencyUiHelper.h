#pragma once
// The icon, name and description of a currency as the reward views show it: a token shows the
// item it belongs to (the raid item behind a research item), any other currency its display
// record and its own keys.

#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "UI/Items/CardDecorator.h"

namespace Engine {
class Sprite;
}
namespace Platform::Logic::Resources {
class Resource;
}

namespace UI {

class PlayerCurrencyUiHelper {
public:
    using ResourcePtr = std::shared_ptr<Platform::Logic::Resources::Resource>;

    PlayerCurrencyUiHelper() = delete;

    // The raid item behind a meta research item (card, potion, relic, equipment, building);
    // none for anything else.
    static ResourcePtr GetRaidItemFromMetaItem(const ResourcePtr& item);
    // The raid item itself when it is a rarity item, else the one behind it; none otherwise.
    static ResourcePtr GetRaidItem(const ResourcePtr& item);
    // A token bound to an item: the item's icon; a context token: `item`'s icon; otherwise the
    // currency's display record's icon; none when there is none.
    static std::shared_ptr<Engine::Sprite> GetCurrencyIconNoAsync(const Common::Resources::CurrencyEntry& ce,
                                                                  const ResourcePtr& item,
                                                                  const std::vector<EntitiesDatabase::CurrencyUiData>& currencies);
    // Tokens: the bound (or, for context tokens, the context) item's name; otherwise the
    // currency's name in the current language.
    static std::string GetCurrencyName(const Common::Resources::CurrencyEntry& ce, const ResourcePtr& context);
    // The bound item's description at level 0, else the currency's description.
    static std::string GetCurrencyDescription(const Common::Resources::CurrencyEntry& ce, const ResourcePtr& context);

private:
    static ResourcePtr TokenItem(const Common::Resources::CurrencyEntry& ce, const ResourcePtr& context);
};

} // namespace UI
