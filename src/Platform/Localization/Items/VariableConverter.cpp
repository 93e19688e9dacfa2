/*
 * Turns a KIND/ARG variable into a styled run or a tooltip line, and provides the key tables
 * behind it. EvalVariable and EvalVariableRaw split the text at the slash and choose by KIND.
 * Stats and flags go to the static lookups, which end in Pick and answer Stats::Unknown when
 * nothing matches, while items and values go to the callbacks and fall back to the name that was
 * asked for. The StaticKeys methods list the same key objects that the lookups return, under the
 * names of their members.
 */
#include "Platform/Localization/Items/VariableConverter.h"

#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Platform/Localization/LStrings.h"

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Core/Utf.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::Localization::Items {

namespace {

// Empty parts are kept, so "Value/" still counts as a pair with an empty argument, and "a/b/c"
// gives three parts and is not taken for a variable.
std::vector<std::string> SplitSlash(const std::string& text) { return SplitKeepingEmpty(text, '/'); }

// White space as the runtime counts it, at both ends.
std::string Trim(const std::string& s) { return std::string(Sys::Trim(s)); }

// Points at the static key pointer instead of holding a copy, so building a table copies no shared
// pointers; only the match is copied, on return.
struct Named {
    const char* name;
    const LKeyPtr* key;
};

// Compares exactly, case included, and returns the first match. The answer is a real key even when
// nothing matches, which is why callers call ToString on it without a null check.
LKeyPtr Pick(const std::string& type, std::initializer_list<Named> table)
{
    for (const Named& n : table)
        if (type == n.name)
            return *n.key;
    return Stats::Unknown;
}

} // namespace

// Joins both parts as they are, so markup inside the text stays active. The callers here use
// "blue" for names and "value" for amounts.
std::string StyleRun(const std::string& style, const std::string& text)
{
    return "<style=\"" + style + "\">" + text + "</style>";
}

// The entries are raw pointers to keys owned by the static members, so they stay valid as long as
// those members do. A key added to the struct is listed only if it gets an entry here as well,
// under its member's name.
StaticKeyClass Stats::StaticKeys()
{
    StaticKeyClass t{"Platform.Localization.Items", "", "Stats", std::nullopt, false, {}};
    t.Fields = {{"Unknown", Unknown.get()}, {"Shield", Shield.get()}, {"ShieldDescription", ShieldDescription.get()},
                {"Health", Health.get()}, {"HealthDescription", HealthDescription.get()}, {"Energy", Energy.get()},
                {"EnergyDescription", EnergyDescription.get()}, {"Hitpoints", Hitpoints.get()},
                {"HitpointsDescription", HitpointsDescription.get()}, {"HitpointsMax", HitpointsMax.get()},
                {"HitpointsMaxDescription", HitpointsMaxDescription.get()}};
    return t;
}

StaticKeyClass Flags::StaticKeys()
{
    // The class is described by these strings, not by the C++ type, so renaming the struct does
    // not change what is reported here.
    StaticKeyClass t{"Platform.Localization.Items", "", "Flags", std::nullopt, false, {}};
    t.Fields = {{"Unplayable", Unplayable.get()}, {"UnplayableDescription", UnplayableDescription.get()},
                {"Ethereal", Ethereal.get()}, {"EtherealDescription", EtherealDescription.get()},
                {"Exhaust", Exhaust.get()}, {"ExhaustDescription", ExhaustDescription.get()},
                {"Exhausted", Exhausted.get()}, {"ExhaustedDescription", ExhaustedDescription.get()},
                {"Exhaustible", Exhaustible.get()}, {"ExhaustibleDescription", ExhaustibleDescription.get()},
                {"Innate", Innate.get()}, {"InnateDescription", InnateDescription.get()},
                {"Fatal", Fatal.get()}, {"FatalDescription", FatalDescription.get()},
                {"BurningSigil", BurningSigil.get()}, {"BurningSigilDescription", BurningSigilDescription.get()}};
    return t;
}

// Tests the dynamic type, so a class derived from one of these four gets its base's word. A null
// item fails each cast and gives null, like an item of another type; callers must be ready for
// that.
LKeyPtr CurrencyLocalization::GetItemNameKey(const Platform::Logic::Resources::Resource* item)
{
    if (dynamic_cast<const Raid::Resources::Building*>(item))
        return BuildingKey;
    if (dynamic_cast<const Raid::Resources::Card*>(item))
        return CardKey;
    if (dynamic_cast<const Raid::Resources::Potion*>(item))
        return PotionKey;
    if (dynamic_cast<const Raid::Resources::Relic*>(item))
        return RelicKey;
    return nullptr;
}

// Only the token currencies have a kind word. The default returns null, not UnknownKey, so the
// caller chooses what to show instead.
LKeyPtr CurrencyLocalization::GetItemNameKey(Common::Resources::ECurrency currency)
{
    switch (currency) {
    case Common::Resources::ECurrency::TokenCard:
        return CardKey;
    case Common::Resources::ECurrency::TokenPotion:
        return PotionKey;
    case Common::Resources::ECurrency::TokenRelic:
        return RelicKey;
    case Common::Resources::ECurrency::TokenBuilding:
        return BuildingKey;
    case Common::Resources::ECurrency::TokenEquipment:
        return EquipmentKey;
    default:
        return nullptr;
    }
}

StaticKeyClass CurrencyLocalization::StaticKeys()
{
    // The namespace given here is "Common.Currencies", unlike the C++ namespace around it.
    // Bringing the two in line would change the name under which these keys are listed.
    StaticKeyClass t{"Common.Currencies", "", "CurrencyLocalization", std::nullopt, false, {}};
    t.Fields = {{"SilverKey", SilverKey.get()},
                {"SilverDescriptionKey", SilverDescriptionKey.get()},
                {"GoldKey", GoldKey.get()},
                {"GoldDescriptionKey", GoldDescriptionKey.get()},
                {"EnergyKey", EnergyKey.get()},
                {"EnergyDescriptionKey", EnergyDescriptionKey.get()},
                {"EnergyLiveOpsKey", EnergyLiveOpsKey.get()},
                {"EnergyLiveOpsDescriptionKey", EnergyLiveOpsDescriptionKey.get()},
                {"HorrorPassPointsKey", HorrorPassPointsKey.get()},
                {"HorrorPassPointsDescriptionKey", HorrorPassPointsDescriptionKey.get()},
                {"PvpArenaKeysKey", PvpArenaKeysKey.get()},
                {"PvpArenaKeysDescriptionKey", PvpArenaKeysDescriptionKey.get()},
                {"EnergyPvpArenaKey", EnergyPvpArenaKey.get()},
                {"EnergyPvpArenaDescriptionKey", EnergyPvpArenaDescriptionKey.get()},
                {"TokensKey", TokensKey.get()},
                {"TokensDescriptionKey", TokensDescriptionKey.get()},
                {"UnknownKey", UnknownKey.get()},
                {"TokenKey", TokenKey.get()},
                {"RewardTokensKey", RewardTokensKey.get()},
                {"RewardTokensDescriptionKey", RewardTokensDescriptionKey.get()},
                {"DistributedShardsDescriptionKey", DistributedShardsDescriptionKey.get()},
                {"MysteryCardKey", MysteryCardKey.get()},
                {"MysteryCardDescriptionKey", MysteryCardDescriptionKey.get()},
                {"MysteryRelicKey", MysteryRelicKey.get()},
                {"MysteryRelicDescriptionKey", MysteryRelicDescriptionKey.get()},
                {"MysteryPotionKey", MysteryPotionKey.get()},
                {"MysteryPotionDescriptionKey", MysteryPotionDescriptionKey.get()},
                {"MysteryRewardKey", MysteryRewardKey.get()},
                {"MysteryRewardDescriptionKey", MysteryRewardDescriptionKey.get()},
                {"BuildingKey", BuildingKey.get()},
                {"RelicKey", RelicKey.get()},
                {"PotionKey", PotionKey.get()},
                {"CardKey", CardKey.get()},
                {"EquipmentKey", EquipmentKey.get()}};
    return t;
}

// Returns a reference to a static member, so it is never null and stays valid after the call.
// Common has no case of its own and is served by the default, together with values outside the
// enumeration.
const LKeyPtr& RarityLocalization::GetKey(Common::Resources::ERarity rarity)
{
    using Common::Resources::ERarity;
    switch (rarity) {
    case ERarity::Uncommon:
        return UncommonKey;
    case ERarity::Rare:
        return RareKey;
    case ERarity::Epic:
        return EpicKey;
    default:
        return CommonKey;
    }
}

StaticKeyClass RarityLocalization::StaticKeys()
{
    // Listed under "Common", again not the C++ namespace.
    StaticKeyClass t{"Common", "", "RarityLocalization", std::nullopt, false, {}};
    t.Fields = {{"CommonKey", CommonKey.get()},
                {"UncommonKey", UncommonKey.get()},
                {"RareKey", RareKey.get()},
                {"EpicKey", EpicKey.get()}};
    return t;
}

// The last two callbacks have the same type, so swapping them compiles and silently exchanges
// names with descriptions. None is checked here: an empty std::function throws
// std::bad_function_call at its first use.
VariableConverter::VariableConverter(ExpressionFunc expression, ValueFunc value, ResourceFunc resourceName,
                                     ResourceFunc resourceDescription)
    : _evalExpressionValueFunc(std::move(expression)), _evalVariableValueFunc(std::move(value)),
      _evalResourceValue(std::move(resourceName)), _evalResourceDescriptionValue(std::move(resourceDescription))
{
}

Platform::Expressions::DynamicValue VariableConverter::EvalExpression(const std::string& expression) const
{
    // Has no fallback, unlike the other callbacks: what the function returns or throws goes
    // straight to the caller.
    return _evalExpressionValueFunc(expression);
}

// The type tells the callback which kind of resource is meant, since the name alone does not say.
// If it finds nothing, the name itself is shown, so "Buff/Weak" still reads "Weak".
std::string VariableConverter::GetItemName(const std::string& name, const Sys::TypeInfo& type) const
{
    return _evalResourceValue(name, type).value_or(name);
}

std::string VariableConverter::GetItemDescription(const std::string& name, const Sys::TypeInfo& type) const
{
    return _evalResourceDescriptionValue(name, type).value_or(name);
}

// The KIND must match exactly: "card/x" or " Card/x" gives no value. The ARG is passed on as
// written, and only the stat and flag lookups trim it, so "Stat/ HP" works like "Stat/HP".
std::optional<std::string> VariableConverter::EvalVariable(const std::string& text) const
{
    const auto parts = SplitSlash(text);
    // Text that is not a pair comes back without a style run, so "damage" stays "damage".
    if (parts.size() != 2)
        return text;
    const std::string& kind = parts[0];
    const std::string& arg = parts[1];
    if (kind == "Card")
        return StyleRun("blue", GetItemName(arg, Sys::TypeOf<Raid::Resources::Card>()));
    if (kind == "Relic")
        return StyleRun("blue", GetItemName(arg, Sys::TypeOf<Raid::Resources::Relic>()));
    if (kind == "Potion")
        return StyleRun("blue", GetItemName(arg, Sys::TypeOf<Raid::Resources::Potion>()));
    if (kind == "Buff")
        return StyleRun("blue", GetItemName(arg, Sys::TypeOf<Raid::Resources::Buff>()));
    // Needs no lookup: the argument is already the text to show.
    if (kind == "Mark")
        return StyleRun("blue", arg);
    if (kind == "Flag")
        return StyleRun("blue", GetFlagName(arg)->ToString());
    if (kind == "Stat")
        return StyleRun("blue", GetStatName(arg)->ToString());
    // Shows its argument literally, where Value asks the callback first: "ValueHint/3" is styled
    // "3" without any evaluation.
    if (kind == "ValueHint")
        return StyleRun("value", arg);
    // An unresolved variable shows its own name: "Value/damage" gives "damage" when the callback
    // has no answer.
    if (kind == "Value")
        return StyleRun("value", _evalVariableValueFunc(arg).value_or(arg));
    if (kind == "NValue") {
        std::string value = _evalVariableValueFunc(arg).value_or(arg);
        // Works on the text, not on a number, and drops one leading minus: "-5" becomes "5" and
        // "5" stays. The fallback name goes through the same step, and the check for empty text
        // must come before value[0] is read.
        if (!value.empty() && value[0] == '-')
            value.erase(0, 1);
        return StyleRun("value", value);
    }
    return std::nullopt;
}

// Covers only the kinds that have an explanation. The others give an empty string, so a caller can
// append the results for all variables of a text and get lines just for those that need one.
std::string VariableConverter::EvalVariableRaw(const std::string& text) const
{
    const auto parts = SplitSlash(text);
    if (parts.size() != 2)
        return {};
    // Repeats the variable in braces instead of resolving it, so "Stat/HP" starts the line with
    // "{Stat/HP} - ".
    const std::string head = "{" + text + "} - ";
    if (parts[0] == "Stat")
        return head + GetStatDescription(parts[1])->ToString() + "\n";
    if (parts[0] == "Buff")
        return head + GetItemDescription(parts[1], Sys::TypeOf<Raid::Resources::Buff>()) + "\n";
    if (parts[0] == "Flag")
        return head + GetFlagDescription(parts[1])->ToString() + "\n";
    return {};
}

// Silver and Gold are tested first because their names live with the currency keys, not in Stats.
// Energy is found in the table and so uses Stats::Energy, not the currency's EnergyKey.
LKeyPtr VariableConverter::GetStatName(const std::string& type)
{
    const std::string t = Trim(type);
    if (t == "Silver")
        return CurrencyLocalization::SilverKey;
    if (t == "Gold")
        return CurrencyLocalization::GoldKey;
    return Pick(t, {{"Shield", &Stats::Shield}, {"Health", &Stats::Health}, {"Energy", &Stats::Energy},
                    {"HP", &Stats::Hitpoints}, {"HPMax", &Stats::HitpointsMax}});
}

// The table is keyed by the short argument, not by the member name: "HP" leads to
// HitpointsDescription and "HPMax" to HitpointsMaxDescription.
LKeyPtr VariableConverter::GetStatDescription(const std::string& type)
{
    return Pick(Trim(type), {{"Shield", &Stats::ShieldDescription}, {"Health", &Stats::HealthDescription},
                             {"Energy", &Stats::EnergyDescription}, {"HP", &Stats::HitpointsDescription},
                             {"HPMax", &Stats::HitpointsMaxDescription}});
}

// Has the same eight names as GetFlagDescription. A flag added to only one of the tables would
// show Stats::Unknown in the other.
LKeyPtr VariableConverter::GetFlagName(const std::string& type)
{
    return Pick(Trim(type), {{"Unplayable", &Flags::Unplayable}, {"Ethereal", &Flags::Ethereal},
                             {"Exhaust", &Flags::Exhaust}, {"Exhausted", &Flags::Exhausted},
                             {"Exhaustible", &Flags::Exhaustible}, {"Innate", &Flags::Innate},
                             {"Fatal", &Flags::Fatal}, {"BurningSigil", &Flags::BurningSigil}});
}

LKeyPtr VariableConverter::GetFlagDescription(const std::string& type)
{
    return Pick(type, {{"Unplayable", &Flags::UnplayableDescription}, {"Ethereal", &Flags::EtherealDescription},
                       {"Exhaust", &Flags::ExhaustDescription}, {"Exhausted", &Flags::ExhaustedDescription},
                       {"Exhaustible", &Flags::ExhaustibleDescription}, {"Innate", &Flags::InnateDescription},
                       {"Fatal", &Flags::FatalDescription}, {"BurningSigil", &Flags::BurningSigilDescription}});
}

} // namespace Platform::Localization::Items
