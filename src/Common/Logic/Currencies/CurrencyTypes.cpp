/*
 * Sorts currency kinds into groups by their numbers, gives currency keys equality, a hash and a
 * text, expands reward amount texts into integers, and registers the types with their field and
 * member names. The group tests compare enumerator values, so renumbering a kind in the header can
 * move it into or out of a group. Equality and hash both go by the kind and the address of the
 * bound resource, which lets a key index a hashed map such as the wallet's. None of the functions
 * keeps state between calls.
 */
#include "Common/Logic/Currencies/CurrencyTypes.h"

#include <algorithm>

#include "Platform/Logic/Resources/ProtectedVariableData.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/NumberParse.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Common::Resources {

namespace {

constexpr std::int32_t Kind(ECurrency type) noexcept { return static_cast<std::int32_t>(type); }

} // namespace

bool CurrencyEntry::IsToken() const noexcept
{
    // Spans the plain and the contexted tokens in one test, which works because the two blocks of
    // five are adjacent: 104 is followed directly by 105.
    return Kind(Type) >= Kind(ECurrency::TokenCard) && Kind(Type) <= Kind(ECurrency::TokenEquipmentContext);
}

bool CurrencyEntry::IsSlot() const noexcept
{
    return Kind(Type) >= Kind(ECurrency::CardSlot) && Kind(Type) <= Kind(ECurrency::EquipmentSlot);
}

// An entry without a bind passes at once, whatever its kind. With a bind, only the four kinds
// listed and the slots pass, so a bound Silver answers false just as a bound TokenCard does.
bool CurrencyEntry::NoNeedConversion() const noexcept
{
    if (!Bind)
        return true;
    switch (Type) {
    case ECurrency::Reputation:
    case ECurrency::BattlePassPremium:
    case ECurrency::FortunesCalendarTicket:
    case ECurrency::Customization: return true;
    default: return IsSlot();
    }
}

// Answers a copy of the preset. A kind without a case yields an entry of kind None, which a caller
// can detect with IsNull.
CurrencyEntry CurrencyEntry::GetByType(ECurrency type) noexcept
{
    switch (type) {
    case ECurrency::Silver: return Silver;
    case ECurrency::Energy: return Energy;
    case ECurrency::Gold: return Gold;
    case ECurrency::EnergyDailyDungeon: return EnergyLiveOps;
    case ECurrency::EnergyPvpArena: return EnergyPvpArena;
    default: return {};
    }
}

bool CurrencyEntry::Equals(const Sys::Box& other) const
{
    const auto* entry = other.TryGet<CurrencyEntry>();
    return entry && *entry == *this;
}

// Must stay in step with operator==: the shared pointer compares by address, so the address is
// what gets hashed. Two resource objects with the same content therefore make two different keys.
std::size_t CurrencyEntry::GetHashCode() const noexcept
{
    // Going through the 32-bit unsigned type keeps a negative kind from being sign-extended into
    // the upper half of a 64-bit hash.
    const auto kind = static_cast<std::size_t>(static_cast<std::uint32_t>(Kind(Type)));
    const std::size_t bind = std::hash<const void*>{}(Bind.get());
    return kind ^ (bind + 0x9e3779b97f4a7c15ULL + (kind << 6) + (kind >> 2));
}

std::string CurrencyEntry::ToString() const
{
    std::string kind = Sys::EnumToString(Type);
    if (!Bind)
        return kind;
    return Sys::Format("{0}/{1}", kind, Bind->ToString());
}

std::vector<std::int32_t> CurrencyReward::ParseAmounts() const
{
    if (!PAmount)
        return {1};
    return ParseAmounts(PAmount->Value());
}

// Splits at commas and tries each piece first as one integer, then as a range. For example
// "5,1-3,2" collects 5, 1, 2, 3, 2 and comes out as [1, 2, 3, 5].
std::vector<std::int32_t> CurrencyReward::ParseAmounts(std::string_view text)
{
    std::vector<std::int32_t> result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // After a trailing comma, start equals the text's length, which substr accepts; the last
        // piece is then empty.
        const std::string_view piece = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        std::int32_t single = 0;
        // The whole piece is tried before any dash is looked for, so a dash only counts as a range
        // separator when the piece is not an integer by itself.
        if (Sys::TryParse(piece, single)) {
            result.push_back(single);
        } else {
            const std::size_t dash = piece.find('-');
            if (dash != std::string_view::npos) {
                const std::string_view first = piece.substr(0, dash);
                std::string_view second = piece.substr(dash + 1);
                // Cuts the upper bound at a further dash, so "2-4-9" is read as 2 to 4. Without a
                // further dash, find gives npos and the text stays whole.
                second = second.substr(0, second.find('-'));
                std::int32_t a = 0;
                std::int32_t b = 0;
                if (Sys::TryParse(first, a) && Sys::TryParse(second, b) && b >= a) {
                    // Counted in 64 bits because the widest pair of 32-bit bounds spans 4294967296
                    // values. The limit is inclusive and applies to each piece by itself:
                    // "1-1048576" still expands, "1-1048577" does not.
                    const std::int64_t count = static_cast<std::int64_t>(b) - a + 1;
                    if (count > RangeExpansionLimit) {
                        Core::Log::Warning(Sys::Format("Amount range too wide, skipped (range='{0}')", std::string(piece)));
                    } else {
                        // The counter is 64 bits wide so that the loop can end when b is the
                        // largest 32-bit integer; a 32-bit counter would overflow on the last
                        // step.
                        for (std::int64_t v = a; v <= b; ++v)
                            result.push_back(static_cast<std::int32_t>(v));
                    }
                }
            }
        }
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

bool CurrencyUtils::IsContextedToken(ECurrency type) noexcept
{
    return Kind(type) >= Kind(ECurrency::TokenCardContext) && Kind(type) <= Kind(ECurrency::TokenEquipmentContext);
}

ECurrency CurrencyUtils::Convert(ECurrency entryType)
{
    // The check guards the subtraction below, which would turn other kinds into unrelated numbers.
    if (!IsContextedToken(entryType))
        throw Sys::ArgumentOutOfRangeException(
            "entryType", Sys::Format("Specified argument was out of the range of valid values. Actual value was {0}.",
                                    Sys::EnumToString(entryType)));
    // Relies on both token blocks listing the items in the same order: TokenRelicContext 107
    // becomes TokenRelic 102. A token kind added to one block needs its partner at the same offset
    // in the other.
    return static_cast<ECurrency>(Kind(entryType) - 5);
}

// A single upper bound, so plain currencies, None and the plain tokens pass, while contexted
// tokens and the slots from 200 up do not.
bool CurrencyUtils::CanBind(ECurrency type) noexcept { return Kind(type) < Kind(ECurrency::TokenCardContext); }

bool CurrencyUtils::CanUnlock(ECurrency type) noexcept
{
    return Kind(type) >= Kind(ECurrency::TokenCard) && Kind(type) <= Kind(ECurrency::TokenEquipment);
}

// Written by hand beside the enumeration, so a new kind needs its own Member entry here as well.
SYS_DEFINE_TYPE_OF(ECurrency, "Vorlenmark.Common.Resources.ECurrency")
{
    using E = ECurrency;
    t.Module("Common.Logic");
    t.Member("None", E::None).Member("Silver", E::Silver).Member("Energy", E::Energy).Member("Gold", E::Gold);
    t.Member("Real", E::Real).Member("Ad", E::Ad).Member("EnergyDailyDungeon", E::EnergyDailyDungeon);
    t.Member("UpgradeLevel", E::UpgradeLevel).Member("Reputation", E::Reputation);
    t.Member("HorrorPassPoints", E::HorrorPassPoints).Member("BattlePassPremium", E::BattlePassPremium);
    t.Member("PvpArenaKeys", E::PvpArenaKeys).Member("ShardHuntSoul", E::ShardHuntSoul);
    t.Member("FortunesCalendarTicket", E::FortunesCalendarTicket).Member("EnergyPvpArena", E::EnergyPvpArena);
    t.Member("Customization", E::Customization).Member("DungeonToken", E::DungeonToken);
    t.Member("TokenCard", E::TokenCard).Member("TokenPotion", E::TokenPotion).Member("TokenRelic", E::TokenRelic);
    t.Member("TokenBuilding", E::TokenBuilding).Member("TokenEquipment", E::TokenEquipment);
    t.Member("TokenCardContext", E::TokenCardContext).Member("TokenPotionContext", E::TokenPotionContext);
    t.Member("TokenRelicContext", E::TokenRelicContext).Member("TokenBuildingContext", E::TokenBuildingContext);
    t.Member("TokenEquipmentContext", E::TokenEquipmentContext);
    t.Member("CardSlot", E::CardSlot).Member("RelicSlot", E::RelicSlot).Member("PotionSlot", E::PotionSlot);
    t.Member("EnchantmentsSlot", E::EnchantmentsSlot).Member("EquipmentSlot", E::EquipmentSlot);
}

SYS_DEFINE_TYPE_OF(ERarity, "Vorlenmark.Common.Resources.ERarity")
{
    t.Module("Common.Logic");
    t.Member("None", ERarity::None).Member("Common", ERarity::Common).Member("Uncommon", ERarity::Uncommon);
    t.Member("Rare", ERarity::Rare).Member("Epic", ERarity::Epic);
}

} // namespace Common::Resources

// This and the registrations below stand outside the namespace and therefore spell out the full
// type names.
SYS_DEFINE_TYPE(Common::Resources::CurrencyEntry, "Vorlenmark.Common.Resources.CurrencyEntry")
{
    using Common::Resources::CurrencyEntry;
    t.Module("Common.Logic").Serializable();
    t.Field("Type", &CurrencyEntry::Type);
    t.Field("Bind", &CurrencyEntry::Bind);
}

SYS_DEFINE_TYPE(Common::Resources::PriceEntry, "Vorlenmark.Common.Resources.PriceEntry")
{
    using Common::Resources::PriceEntry;
    t.Module("Common.Logic").Serializable();
    t.Field("Currency", &PriceEntry::Currency);
    t.Field("Amount", &PriceEntry::Amount);
    t.Field("RemoteConfigKey", &PriceEntry::RemoteConfigKey);
}

SYS_DEFINE_TYPE(Common::Resources::SpendEntry, "Vorlenmark.Common.Resources.SpendEntry")
{
    using Common::Resources::SpendEntry;
    t.Module("Common.Logic").Serializable();
    t.Field("Currency", &SpendEntry::Currency);
    t.Field("Amount", &SpendEntry::Amount);
}

// Only the amount text is registered; the integers are parsed from it anew on each ParseAmounts
// call.
SYS_DEFINE_TYPE(Common::Resources::CurrencyReward, "Vorlenmark.Common.Resources.CurrencyReward")
{
    using Common::Resources::CurrencyReward;
    t.Module("Common.Logic").Serializable();
    t.Field("Item", &CurrencyReward::Item);
    t.Field("PAmount", &CurrencyReward::PAmount);
}
