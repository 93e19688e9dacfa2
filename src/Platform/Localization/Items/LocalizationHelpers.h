#pragma once
// The text of the raid's items: names with upgrade marks, descriptions evaluated from each item's
// script variables at an upgrade level ({...} variable forms, condition and plural markup), hint
// lines, highlighted number changes and styled Roman numerals. Main thread; rich text out.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>
#include <string>

#include "Platform/Localization/LString.h"

namespace Platform::Expressions {
class IContext;
}
namespace Platform::Logic::Resources {
class IResourceManager;
class Resource;
} // namespace Platform::Logic::Resources
namespace Common {
class ScriptVars;
}
namespace Common::Resources {
enum class ECurrency : std::int32_t;
}
namespace Sys {
class TypeInfo;
}
namespace Raid::Resources {
class RarityItem;
class Potion;
class Card;
class Relic;
class Building;
class Buff;
} // namespace Raid::Resources
namespace Raid {
class BattleBuff;
class Event;
} // namespace Raid

namespace Platform::Localization::Items {

class CardVisual;
class ICard;
class PotionVisual;
class RelicVisual;
class BuildingVisual;
class BuffVisual;
class FighterVisual;

// Every overload that takes a visual record gives NotLoaded for an absent one.
class LocalizationHelpers {
public:
    static inline const std::string NotLoaded = "<color=red>NOT_LOADED</color>";
    static inline const std::string Unknown = "<color=red>UNKNOWN</color>";
    static inline const LKeyPtr DrinkKey = LKey::FromPlaceholder("Drink");
    static inline const LKeyPtr ThrowKey = LKey::FromPlaceholder("Throw");

    // Null clears it; lookups then find nothing.
    static void Initialize(std::shared_ptr<const Platform::Logic::Resources::IResourceManager> manager);
    static std::shared_ptr<Platform::Logic::Resources::Resource> FindResource(const std::string& name,
                                                                              const Sys::TypeInfo& type);

    // Never throws: a failure becomes "<color=red>Exception\n<message></color>" (and a log line).
    static std::string GetText(ILKey& key, Platform::Expressions::IContext& context, const Common::ScriptVars* variables);
    static std::string GetTextHint(ILKey& key, Platform::Expressions::IContext& context,
                                   const Common::ScriptVars* variables);
    // GetText in an empty context when none is given.
    static std::string GetDescription(ILKey& key, Platform::Expressions::IContext* context,
                                      const Common::ScriptVars* variables);
    // The key in the event's own context, with the variables of the event's data.
    static std::string GetEventText(const Raid::Event& evt, ILKey& key);

    // Names with the upgrade mark of items that can be upgraded.
    static std::string GetName(const std::shared_ptr<PotionVisual>& visual,
                               const std::shared_ptr<Raid::Resources::Potion>& potion, std::int32_t upgrade);
    static std::string GetName(const std::shared_ptr<CardVisual>& visual, const std::shared_ptr<Raid::Resources::Card>& card,
                               std::int32_t upgrade);
    static std::string GetName(const std::shared_ptr<RelicVisual>& visual,
                               const std::shared_ptr<Raid::Resources::Relic>& relic, std::int32_t upgrade);
    static std::string GetName(const std::shared_ptr<BuildingVisual>& visual,
                               const std::shared_ptr<Raid::Resources::Building>& building, std::int32_t upgrade,
                               bool upgraded);
    static std::string GetName(const std::shared_ptr<Raid::Resources::Building>& building, std::int32_t upgrade,
                               bool upgraded);
    // The plain visual names of a building.
    static std::string GetName(const std::shared_ptr<BuildingVisual>& visual,
                               const std::shared_ptr<Raid::Resources::Building>& building);
    static std::string GetName(const std::shared_ptr<Raid::Resources::Building>& building);
    // A creature's or hero's name with the mark, whatever its highest level.
    static std::string GetName(const std::shared_ptr<FighterVisual>& visual, std::int32_t upgrade);

    static std::string GetDescription(const std::shared_ptr<PotionVisual>& visual,
                                      const std::shared_ptr<Raid::Resources::Potion>& potion, std::int32_t upgrade);
    static std::string GetDescription(const std::shared_ptr<CardVisual>& visual,
                                      const std::shared_ptr<Raid::Resources::Card>& card, std::int32_t upgrade);
    // A card view's source: in the source's context, with the variables of the source's data.
    static std::string GetDescription(const std::shared_ptr<CardVisual>& visual, const ICard& source);
    static std::string GetDescriptionHint(const std::shared_ptr<CardVisual>& visual, const ICard& source);
    // In the given context, or in a relic context at the upgrade when none is given.
    static std::string GetDescription(const std::shared_ptr<RelicVisual>& visual,
                                      const std::shared_ptr<Raid::Resources::Relic>& relic, std::int32_t upgrade,
                                      Platform::Expressions::IContext* context = nullptr);
    // The text as written (trimmed, not evaluated); the upgrade is not used.
    static std::string GetDescription(const std::shared_ptr<BuildingVisual>& visual,
                                      const std::shared_ptr<Raid::Resources::Building>& building, std::int32_t upgrade);
    // A buff on a fighter: in the buff's battle context.
    static std::string GetDescription(const std::shared_ptr<BuffVisual>& visual, const Raid::BattleBuff& buff);
    static std::string GetDescription(const std::shared_ptr<BuffVisual>& visual,
                                      const std::shared_ptr<Raid::Resources::Buff>& buff);
    static std::string GetDescriptionBrief(const std::shared_ptr<BuffVisual>& visual,
                                           const std::shared_ptr<Raid::Resources::Buff>& buff);

    static std::string GetItemName(const std::shared_ptr<Platform::Logic::Resources::Resource>& asset);
    static std::string GetItemName(const std::shared_ptr<Raid::Resources::RarityItem>& item, std::int32_t upgrade);
    static std::string GetItemDescription(const std::shared_ptr<Platform::Logic::Resources::Resource>& asset,
                                          std::int32_t upgrade);

    static std::string GetUpgrade(std::int32_t upgrade, bool upgraded);
    static std::string GetNameWithUpgrade(const std::string& name, std::int32_t upgrade, bool upgraded);
    static std::string GetNameWithUpgrade(const Raid::Resources::RarityItem& item, const std::string& name,
                                          std::int32_t upgrade, bool upgraded);
    static std::string GetNameWithUpgrade(const std::shared_ptr<Raid::Resources::RarityItem>& item,
                                          std::int32_t upgrade, bool upgraded);
    static std::string HighlightDiff(const std::string& first, const std::string& second, const std::string& style);
    static std::string SetRomanNumbersStyle(const std::string& text, const std::string& style);
    static LKeyPtr GetUseWord(const Raid::Resources::Potion& potion);
    // Any other currency gets a key made from the empty text.
    static LKeyPtr GetCurrencyName(Common::Resources::ECurrency currency);
    static LKeyPtr GetCurrencyDescription(Common::Resources::ECurrency currency);
    // The other data assets the keys' texts name ({Card/X}, {Buff/X}, ..., and {Value/v} for a
    // variable of the asset that holds one), so their visuals can be loaded first; none when
    // nothing is found.
    using ResourceSet = std::set<std::shared_ptr<Platform::Logic::Resources::Resource>>;
    static std::optional<ResourceSet> ResolveResources(const std::shared_ptr<Platform::Logic::Resources::Resource>& asset,
                                                       const std::vector<LKeyPtr>& keys);

    // Standard subtractive numerals from M down to I; empty for values below 1.
    static std::string RomanNumbers(std::int32_t value);
    // The no-break space between a name and its level mark.
    static inline const std::string NoBreakSpace = "\u00A0";

    // Registers this library's static keys with the key registry (before its naming runs).
    static void RegisterStaticKeys();
};

} // namespace Platform::Localization::Items
