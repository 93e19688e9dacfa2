/*
 * Holds the localization keys for stats, flags, currencies and rarities, and the converter that
 * uses them for variables in card text. The key structs are only groups of inline static members,
 * one set for the whole program, which each StaticKeys method lists by name. VariableConverter
 * keeps four callbacks from its construction and asks them for what the keys cannot answer:
 * expression results, variable values, and item names and descriptions. The stat and flag lookups
 * are static and work without a converter.
 */
#pragma once
// Card-text variables KIND/ARG ({Stat/HP}, {Buff/Weak}, {Value/damage}) as styled rich text, and
// as the explanatory lines of the hint tooltip.

#include <functional>
#include <optional>
#include <string>

#include "Platform/Localization/LParamString.h"
#include "Platform/Localization/LString.h"
#include "Platform/Localization/StaticKeys.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"

namespace Sys {
// Only referred to by reference here, so callers of this header do not need its definition.
class TypeInfo;
}
namespace Common::Resources {
// Declared with the underlying type fixed, which lets the enumerations be passed by value without
// their members being known. The type must stay the same as in the full definitions, or the two
// declarations conflict.
enum class ECurrency : std::int32_t;
enum class ERarity : std::int32_t;
} // namespace Common::Resources
namespace Platform::Logic::Resources {
// Enough for a pointer parameter; the dynamic casts in GetItemNameKey need the full item types and
// are therefore in the source file.
class Resource;
}

namespace Platform::Localization::Items {

// The names and explanations of the Stat variables. Each name has a partner ending in Description,
// and the two are chosen by separate lookups, so a new stat needs both keys, both table entries
// and both StaticKeys entries.
struct Stats {
    // The shared answer for any stat or flag name that is not recognized. It must never be null,
    // since the result of those lookups is dereferenced at once.
    static inline const LKeyPtr Unknown = LKey::FromPlaceholder("UNK");
    static inline const LKeyPtr Shield = LKey::FromPlaceholder("Shield");
    static inline const LKeyPtr ShieldDescription = LKey::FromPlaceholder("Shield description");
    static inline const LKeyPtr Health = LKey::FromPlaceholder("Health");
    static inline const LKeyPtr HealthDescription = LKey::FromPlaceholder("Health description");
    static inline const LKeyPtr Energy = LKey::FromPlaceholder("Energy");
    static inline const LKeyPtr EnergyDescription = LKey::FromPlaceholder("Energy description");
    // Reached as "HP" in card text; the member name is not accepted there, so "Stat/Hitpoints"
    // gives Unknown.
    static inline const LKeyPtr Hitpoints = LKey::FromPlaceholder("HP");
    static inline const LKeyPtr HitpointsDescription = LKey::FromPlaceholder("Hitpoints description");
    // Reached as "HPMax", although the placeholder reads "Max HP".
    static inline const LKeyPtr HitpointsMax = LKey::FromPlaceholder("Max HP");
    static inline const LKeyPtr HitpointsMaxDescription = LKey::FromPlaceholder("HitpointsMax description");
    static StaticKeyClass StaticKeys();
};

// The names and explanations of the Flag variables. The argument in the text equals the member
// name, so "Flag/BurningSigil" finds BurningSigil; the placeholder with its space does not match.
// There is no Unknown here, as the flag lookups share the one in Stats.
struct Flags {
    static inline const LKeyPtr Unplayable = LKey::FromPlaceholder("Unplayable");
    static inline const LKeyPtr UnplayableDescription = LKey::FromPlaceholder("Unplayable description");
    static inline const LKeyPtr Ethereal = LKey::FromPlaceholder("Ethereal");
    static inline const LKeyPtr EtherealDescription = LKey::FromPlaceholder("Ethereal description");
    static inline const LKeyPtr Exhaust = LKey::FromPlaceholder("Exhaust");
    static inline const LKeyPtr ExhaustDescription = LKey::FromPlaceholder("Exhaust description");
    static inline const LKeyPtr Exhausted = LKey::FromPlaceholder("Exhausted");
    static inline const LKeyPtr ExhaustedDescription = LKey::FromPlaceholder("Exhausted description");
    static inline const LKeyPtr Exhaustible = LKey::FromPlaceholder("Exhaustible");
    static inline const LKeyPtr ExhaustibleDescription = LKey::FromPlaceholder("Exhaustible description");
    static inline const LKeyPtr Innate = LKey::FromPlaceholder("Innate");
    static inline const LKeyPtr InnateDescription = LKey::FromPlaceholder("Innate description");
    static inline const LKeyPtr Fatal = LKey::FromPlaceholder("Fatal");
    static inline const LKeyPtr FatalDescription = LKey::FromPlaceholder("Fatal description");
    static inline const LKeyPtr BurningSigil = LKey::FromPlaceholder("Burning Sigil");
    static inline const LKeyPtr BurningSigilDescription = LKey::FromPlaceholder("Burning Sigil description");
    // Must list each key above; the list is written by hand and nothing checks it against the
    // members.
    static StaticKeyClass StaticKeys();
};

// The currency keys the item texts use.
struct CurrencyLocalization {
    // Also the answer for "Stat/Silver", so a change here shows in card text as well as where
    // currencies are named.
    static inline const LKeyPtr SilverKey = LKey::FromPlaceholder("Silver");
    static inline const LKeyPtr SilverDescriptionKey = LKey::FromPlaceholder("Silver description");
    static inline const LKeyPtr GoldKey = LKey::FromPlaceholder("Gold");
    static inline const LKeyPtr GoldDescriptionKey = LKey::FromPlaceholder("Gold description");
    // A separate key from Stats::Energy despite the equal placeholder; the two can be translated
    // differently.
    static inline const LKeyPtr EnergyKey = LKey::FromPlaceholder("Energy");
    static inline const LKeyPtr EnergyDescriptionKey = LKey::FromPlaceholder("Energy description");
    static inline const LKeyPtr EnergyLiveOpsKey = LKey::FromPlaceholder("Event energy");
    static inline const LKeyPtr EnergyLiveOpsDescriptionKey = LKey::FromPlaceholder("Event energy description");
    static inline const LKeyPtr HorrorPassPointsKey = LKey::FromPlaceholder("Pass points");
    static inline const LKeyPtr HorrorPassPointsDescriptionKey = LKey::FromPlaceholder("Pass points description");
    static inline const LKeyPtr PvpArenaKeysKey = LKey::FromPlaceholder("Arena keys");
    static inline const LKeyPtr PvpArenaKeysDescriptionKey = LKey::FromPlaceholder("Arena keys description");
    static inline const LKeyPtr EnergyPvpArenaKey = LKey::FromPlaceholder("Arena energy");
    static inline const LKeyPtr EnergyPvpArenaDescriptionKey = LKey::FromPlaceholder("Arena energy description");
    // The code says tokens where the placeholder text says shards. The same holds for the reward
    // keys below.
    static inline const LKeyPtr TokensKey = LKey::FromPlaceholder("Shards");
    static inline const LKeyPtr TokensDescriptionKey = LKey::FromPlaceholder("Shards description");
    // What views show for a kind they have no key of.
    static inline const LKeyPtr UnknownKey = LKey::FromPlaceholder("Unknown");
    // The reward views' words.
    static inline const LKeyWithPtr<std::string, std::int32_t> TokenKey =
        LKeyWith<std::string, std::int32_t>::FromPlaceholder("[0] Shard");
    // The "[0]" is a slot for the argument. As that argument is a string, a translation with
    // plural forms would always take its first form, because only an std::int32_t selects among
    // forms.
    static inline const LKeyWithPtr<std::string> RewardTokensKey =
        LKeyWith<std::string>::FromPlaceholder("[0] shards");
    static inline const LKeyPtr RewardTokensDescriptionKey = LKey::FromPlaceholder("Reward shards description");
    // Its slot stands in the middle of the sentence, so a translation can move it to wherever the
    // language needs it.
    static inline const LKeyWithPtr<std::string> DistributedShardsDescriptionKey =
        LKeyWith<std::string>::FromPlaceholder("Shards of [0] items");
    static inline const LKeyPtr MysteryCardKey = LKey::FromPlaceholder("Mystery card");
    static inline const LKeyPtr MysteryCardDescriptionKey = LKey::FromPlaceholder("Mystery card description");
    static inline const LKeyPtr MysteryRelicKey = LKey::FromPlaceholder("Mystery artifact");
    static inline const LKeyPtr MysteryRelicDescriptionKey = LKey::FromPlaceholder("Mystery artifact description");
    static inline const LKeyPtr MysteryPotionKey = LKey::FromPlaceholder("Mystery potion");
    static inline const LKeyPtr MysteryPotionDescriptionKey = LKey::FromPlaceholder("Mystery potion description");
    static inline const LKeyPtr MysteryRewardKey = LKey::FromPlaceholder("Mystery reward");
    static inline const LKeyPtr MysteryRewardDescriptionKey = LKey::FromPlaceholder("Mystery reward description");
    static inline const LKeyPtr BuildingKey = LKey::FromPlaceholder("Building");
    // The placeholder says "Artifact" for what the code calls a relic, as do the mystery relic
    // keys above.
    static inline const LKeyPtr RelicKey = LKey::FromPlaceholder("Artifact");
    static inline const LKeyPtr PotionKey = LKey::FromPlaceholder("Potion");
    static inline const LKeyPtr CardKey = LKey::FromPlaceholder("Card");
    static inline const LKeyPtr EquipmentKey = LKey::FromPlaceholder("Equipment");
    // The kind word of a token currency (card, potion, relic, building, equipment); none otherwise.
    static LKeyPtr GetItemNameKey(Common::Resources::ECurrency currency);
    // The kind word of a raid building, card, potion or relic; none for another item.
    static LKeyPtr GetItemNameKey(const Platform::Logic::Resources::Resource* item);
    static StaticKeyClass StaticKeys();
};

// The names of the rarities.
struct RarityLocalization {
    // Doubles as the answer for rarity values that GetKey does not know.
    static inline const LKeyPtr CommonKey = LKey::FromPlaceholder("Common");
    static inline const LKeyPtr UncommonKey = LKey::FromPlaceholder("Uncommon");
    static inline const LKeyPtr RareKey = LKey::FromPlaceholder("Rare");
    static inline const LKeyPtr EpicKey = LKey::FromPlaceholder("Epic");
    // Any other rarity has the first key.
    static const LKeyPtr& GetKey(Common::Resources::ERarity rarity);
    static StaticKeyClass StaticKeys();
};

// Converts one variable at a time and keeps no state between calls; the results depend on the
// callbacks and the current texts of the keys. The methods are const, but whether they can run at
// the same time depends on the callbacks given.
class VariableConverter {
public:
    using ExpressionFunc = std::function<Platform::Expressions::DynamicValue(const std::string&)>;
    using ValueFunc = std::function<std::optional<std::string>(const std::string&)>;
    using ResourceFunc = std::function<std::optional<std::string>(const std::string&, const Sys::TypeInfo&)>;

    // Takes the callbacks by value and moves them in. Whatever they capture by reference must
    // outlive the converter and its copies.
    VariableConverter(ExpressionFunc expression, ValueFunc value, ResourceFunc resourceName,
                      ResourceFunc resourceDescription);

    // The text itself unless it is KIND/ARG; none for an unknown KIND.
    std::optional<std::string> EvalVariable(const std::string& text) const;
    // "{KIND/ARG} - description\n" for Stat, Buff and Flag; otherwise empty.
    std::string EvalVariableRaw(const std::string& text) const;
    // Not used by EvalVariable; it gives callers the expression callback through the same object.
    Platform::Expressions::DynamicValue EvalExpression(const std::string& expression) const;
    std::string GetItemName(const std::string& name, const Sys::TypeInfo& type) const;
    // Falls back to the name just as GetItemName does, so an item without a description is
    // explained by its own name.
    std::string GetItemDescription(const std::string& name, const Sys::TypeInfo& type) const;

    // Ignores white space around the name and never returns null.
    static LKeyPtr GetStatName(const std::string& type);
    static LKeyPtr GetStatDescription(const std::string& type);
    static LKeyPtr GetFlagName(const std::string& type);
    // Not trimmed: "Flag/ Exhaust" names the flag but has no description.
    static LKeyPtr GetFlagDescription(const std::string& type);

private:
    ExpressionFunc _evalExpressionValueFunc;
    // An empty optional means the variable is unknown and its name is shown; an empty string
    // counts as an answer and is shown as nothing.
    ValueFunc _evalVariableValueFunc;
    // Gives display names; the next one has the same signature and gives descriptions.
    ResourceFunc _evalResourceValue;
    ResourceFunc _evalResourceDescriptionValue;
};

// <style="S">text</style>
std::string StyleRun(const std::string& style, const std::string& text);

} // namespace Platform::Localization::Items
