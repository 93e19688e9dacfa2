// The raid player's stats, currencies, prices, loot re-rolls and the wallet's shrinking and growth.

#include "Raid/Logic/Player/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/World/DungeonInfo.h"
#include "Raid/Logic/World/MetaProxy.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Raid/Logic/World/StatUtils.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Raid {

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Common::Resources::PriceEntry;
using Resources::EStat;

namespace {

// The value GetStat gives for a stat it does not know; it is lower than any real balance, so
// affordability checks against it fail.
constexpr std::int32_t IntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t IntMax = std::numeric_limits<std::int32_t>::max();

// The data asset a healing item counts under.
std::shared_ptr<Resources::RarityItem> HealingItem(const WorldObjectPtr& weapon)
{
    // Tries card data first, then potion, then relic. Anything else ends in null, and the heal is
    // then applied without being counted in the statistics.
    if (auto data = Fighter::CardData(weapon.get()))
        return data;
    if (const auto potion = std::dynamic_pointer_cast<Potion>(weapon))
        return potion->Data();
    if (const auto relic = std::dynamic_pointer_cast<Relic>(weapon))
        return relic->Data();
    return nullptr;
}

// The price of the n-th paid action: the entry at `index`, the last one beyond the list, its amount
// scaled and truncated toward zero. No list gives no price.
PriceEntry ScaledPrice(const Sys::Array<PriceEntry>& prices, std::int32_t index, float mod)
{
    if (prices.empty())
        return {};
    // The index is raised to 0 before the cast, since a negative one would turn into a huge
    // unsigned number and pick the last price. With three prices, index 5 gives entry 2 and index
    // -1 gives entry 0.
    const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, index)), prices.size() - 1);
    PriceEntry price;
    price.Currency = prices[at].Currency;
    // With a factor of 0.5, an amount of 25 becomes 12.5 and then 12. The saturating cast keeps an
    // oversized product within the integer range.
    price.Amount = Sys::SaturatingCast<std::int32_t>(mod * static_cast<float>(prices[at].Amount));
    return price;
}

// Balances of these kinds are not cut by a partial shrink. A shrink to 0 percent ignores this, and
// ExpandWallet has its own, narrower exception.
bool KeepsWhole(ECurrency kind) noexcept
{
    return kind == ECurrency::HorrorPassPoints || CurrencyEntry::IsShardHuntPoint(kind);
}

// What shrinking to `coeff` percent takes from each balance; none for 0 (everything goes).
std::optional<std::vector<std::pair<CurrencyEntry, std::uint32_t>>> GetShrinkedSpends(std::int32_t coeff,
                                                                                   const Common::Wallet& wallet)
{
    // None and an empty list mean different things: none tells the caller to take everything, an
    // empty list that nothing is to be taken.
    if (coeff == 0)
        return std::nullopt;
    std::vector<std::pair<CurrencyEntry, std::uint32_t>> spends;
    for (const auto& [currency, balance] : wallet.Items()) {
        const std::int32_t amount = balance;
        if (amount <= 0)
            continue;
        std::int32_t kept = amount;
        if (!KeepsWhole(currency.Type)) {
            const float share = static_cast<float>(coeff) / 100.0f * static_cast<float>(amount);
            // Halves round to the even number, so 50 percent of 5 keeps 2 and of 7 keeps 4. At
            // least 1 is kept: 10 percent of 3 is 0.3, which rounds to 0 and is raised to 1, so 2
            // are taken.
            kept = std::max(1, Sys::SaturatingCast<std::int32_t>(Sys::RoundHalfEven(share)));
        }
        // At 100 percent or more nothing is left to take, so no entry is made.
        if (amount > kept)
            spends.emplace_back(currency, static_cast<std::uint32_t>(amount - kept));
    }
    return spends;
}

} // namespace

// Gold and silver answer the meta mirror plus the raid wallet, energy the mirror alone. On false
// the value is still written, and Item passes it on without looking at the result.
bool Player::GetStat(EStat type, std::int32_t& value) const
{
    switch (type) {
    case EStat::Health:
        value = Health();
        return true;
    case EStat::HealthMax:
        value = HealthMax();
        return true;
    case EStat::StrengthBase:
        value = StrengthBase();
        return true;
    case EStat::PotionsMax:
        value = PotionsMax();
        return true;
    case EStat::Gold:
        value = Gold();
        return true;
    case EStat::Silver:
        value = Silver();
        return true;
    case EStat::Energy:
        value = EnergyMeta();
        return true;
    default:
        value = IntMin;
        return false;
    }
}

// Three energy currencies fall into one stat, so the way back is not unique; ChangeEnergy takes
// the currency from the dungeon instead.
EStat Player::ConvertStat(ECurrency kind) noexcept
{
    switch (kind) {
    case ECurrency::Silver:
        return EStat::Silver;
    case ECurrency::Energy:
    case ECurrency::EnergyDailyDungeon:
    case ECurrency::EnergyPvpArena:
        return EStat::Energy;
    case ECurrency::Gold:
        return EStat::Gold;
    default:
        return EStat::None;
    }
}

// Changes the stat and sends the stat event only. ChangeStatDirect is the way that also reports a
// health change as a DamageAppliedEvent.
std::int32_t Player::ChangeStat(EStat type, std::int32_t change, const WorldObjectPtr& source,
                                const WorldObjectPtr& weapon, bool checkLimits)
{
    return ChangeStatInternal(type, change, source, weapon, checkLimits);
}

// Answers the change really applied, which can be smaller than asked or 0. Each case stores its
// result in the part that owns the stat, then all of them meet at the event below.
std::int32_t Player::ChangeStatInternal(EStat type, std::int32_t change, const WorldObjectPtr& source,
                                        const WorldObjectPtr& weapon, bool checkLimits)
{
    if (change == 0)
        return 0;
    std::int32_t applied = 0;
    bool reportOnly = false;
    switch (type) {
    case EStat::Health:
        // Blocks gains only; damage still passes. It breaks instead of returning, so listeners get
        // an event with a change of 0.
        if (change > 0 && HasAnyFlag(Flags(), EPlayerFlags::DisableHealing))
            break;
        applied = _state->ChangeHealth(change);
        // Credits the health gained, not the item's strength: a heal of 20 at 45 of 50 counts 5.
        if (applied >= 1 && weapon)
            if (const auto item = HealingItem(weapon))
                _stats->AddHeal(item, applied);
        break;
    case EStat::HealthMax:
        applied = _state->ChangeHealthMax(change);
        if (applied != 0) {
            // A higher maximum also heals by the same amount, through the direct path so that it
            // sends its own events before the one for the maximum. With healing disabled the
            // maximum still grows and health stays. A lower maximum needs no call, as
            // ChangeHealthMax has already cut the health.
            if (applied > 0)
                ChangeStatDirect(EStat::Health, applied, source, weapon, checkLimits);
            // Comes last, so the check sees health after it has followed the new maximum.
            CheckDeath();
        }
        break;
    case EStat::StrengthBase:
        applied = _state->ChangeStrengthBase(change);
        break;
    case EStat::Gold:
        applied = ChangeMetaStat(GoldEntry(), Gold(), change, ResourcesLocation());
        break;
    case EStat::Silver:
        applied = ChangeMetaStat(SilverEntry(), Silver(), change, ResourcesLocation());
        break;
    case EStat::PotionsMax: {
        // The setter takes a finished value, so the limit is worked out on a local copy and
        // written back.
        std::int32_t slots = PotionsMax();
        applied = StatUtils::ChangeStat(slots, change, 0, IntMax);
        _state->PotionsMax(slots);
        break;
    }
    case EStat::Energy:
        applied = ChangeEnergy(change, reportOnly);
        break;
    default:
        Core::Log::Error(Sys::Format("Unknown stat (type='{0}')", Sys::EnumToString(type)));
        // An unknown stat is answered as fully applied although nothing was stored. This is why
        // Pay must turn away a currency without a stat before it gets here.
        applied = change;
        reportOnly = true;
        break;
    }
    // A change that is only reported touches no part that would mark itself, so the player is
    // marked instead.
    if (reportOnly && applied != 0)
        IsDirty(true);
    // Sent even when the applied change is 0, for example after a refused spend; only a requested
    // change of 0 sends nothing. The event is built only if there is a world to send it to.
    if (Tidewell::IWorld* world = Tidewell::WorldToSend<PlayerStatChangedEvent>(World())) {
        auto evt = Sys::MakeShared<PlayerStatChangedEvent>(SharedFromThis());
        evt->Type = type;
        evt->Change = applied;
        world->SendEvent(std::move(evt));
    }
    return applied;
}

std::int32_t Player::ChangeEnergy(std::int32_t change, bool& reportOnly)
{
    const auto dungeon = DungeonInfo();
    const std::int32_t mirror = EnergyMeta();
    // The unsigned cast lets one comparison catch increases too: a change of +5 becomes
    // 4294967291, which is above any mirror. A change of -5 becomes 5 and is compared as it is.
    const auto amount = static_cast<std::uint32_t>(Sys::WrappingNeg(change));
    // The meta world owns energy: an increase, or a spend beyond the mirror, is only reported.
    if ((dungeon && dungeon->IsAutoRaid) || std::int64_t{amount} > mirror) {
        reportOnly = true;
        return change;
    }
    const CurrencyEntry currency = CurrencyEntry::GetByType(dungeon ? dungeon->EnergyType : ECurrency::Energy);
    std::shared_ptr<IMetaProxy> proxy;
    // The spend has to be accepted before the mirror moves; without a proxy or on a refusal,
    // nothing changes and 0 is answered.
    if (!GetMetaProxy(proxy) || !proxy->SpendResource(currency, amount, ResourcesLocation()))
        return 0;
    // Energy may already stand above the maximum, and a spend must not cut it down to there. With
    // a maximum of 10 and a mirror of 15, spending 3 leaves 12; a limit of 10 would have taken 5.
    const std::int32_t upper = std::max(Data().EnergyMax, mirror);
    const auto next = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{mirror} + change, 0, upper));
    _status->EnergyMeta(next);
    _stats->AddSpend(currency.Type, amount);
    return next - mirror;
}

// Gains go to the raid wallet. A spend is all or nothing and uses the wallet first, then the meta
// balance: with 50 in the wallet and 30 in the mirror, a spend of 60 takes 50 and 10 and answers
// -60.
std::int32_t Player::ChangeMetaStat(const CurrencyEntry& currency, std::int32_t totalAmount, std::int32_t change,
                                    const std::string& location)
{
    if (change > 0)
        return _wallet->Add(currency, change, location, Common::Wallet::AmountMaxDisabled);
    const auto amount = static_cast<std::uint32_t>(Sys::WrappingNeg(change));
    // Compared in 64 bits because the negated smallest integer, 2147483648, fits the unsigned
    // amount but not a signed 32-bit one.
    if (std::int64_t{totalAmount} < std::int64_t{amount})
        return 0;
    // Asks how much the wallet can cover; the taking is left to the second call below.
    const std::uint32_t fromWallet = _wallet->SpendPossible(currency, amount, location, true);
    if (fromWallet < amount) {
        std::shared_ptr<IMetaProxy> proxy;
        if (!GetMetaProxy(proxy) || !proxy->SpendResource(currency, amount - fromWallet, location))
            return 0;
    }
    // Runs only after the meta part went through, so a refused proxy spend leaves the wallet as it
    // was.
    _wallet->SpendPossible(currency, fromWallet, location, false);
    return change;
}

std::int32_t Player::ChangeStatDirect(EStat type, std::int32_t change, const WorldObjectPtr& source,
                                      const WorldObjectPtr& weapon, bool checkLimits)
{
    // Must be read before the change, since the fatal test below needs health from both sides of
    // it.
    const std::int32_t before = Health();
    const std::int32_t applied = ChangeStatInternal(type, change, source, weapon, checkLimits);
    if (type == EStat::Health && applied != 0) {
        if (Tidewell::IWorld* world = World()) {
            DamageInfo damage;
            damage.Victim = SharedFromThis();
            // True only for the hit that crosses from alive to dead: 8 to -4 is fatal, a further
            // hit from -4 to -9 is not.
            damage.IsFatal = before >= 1 && Health() < 1;
            // Signs are turned so that damage is positive; a heal goes through the same event with
            // negative numbers. A heal of 20 that applied 5 gives an initial of -20 and an actual
            // of -5.
            damage.Initial = Sys::WrappingNeg(change);
            damage.Actual = Sys::WrappingNeg(applied);
            damage.Health = Health();
            world->SendEvent(Sys::MakeShared<DamageAppliedEvent>(SharedFromThis(), source, weapon, damage));
        }
    }
    return applied;
}

std::int32_t Player::Item(const CurrencyEntry& currency) const
{
    std::int32_t value = 0;
    // The result is ignored on purpose of the value itself: a currency without a stat reads as the
    // smallest integer, not as 0.
    GetStat(ConvertStat(currency.Type), value);
    return value;
}

std::int32_t Player::Item(const CurrencyEntry& currency, const Common::ResourcePtr& context) const
{
    // Types below 100 are read as stats and the context plays no part; the others are looked up in
    // the wallet alone, without any meta mirror.
    if (static_cast<std::int32_t>(currency.Type) < 100)
        return Item(currency);
    // These types are converted first and joined with the context into a new key, because the
    // wallet is asked for the converted currency.
    if (Common::Resources::CurrencyUtils::IsContextedToken(currency.Type))
        return _wallet->Item(CurrencyEntry(Common::Resources::CurrencyUtils::Convert(currency.Type), context), context);
    return _wallet->Item(currency, context);
}

// A missing status or wallet counts as 0. The same sum is passed to ChangeMetaStat as the total
// that a spend may not exceed.
std::int32_t Player::Gold() const { return Sys::WrappingAdd(GoldMeta(), _wallet ? _wallet->Gold() : 0); }
std::int32_t Player::Silver() const { return Sys::WrappingAdd(SilverMeta(), _wallet ? _wallet->Silver() : 0); }
std::int32_t Player::GoldMeta() const noexcept { return _status ? _status->GoldMeta() : 0; }
std::int32_t Player::SilverMeta() const noexcept { return _status ? _status->SilverMeta() : 0; }
std::int32_t Player::EnergyMeta() const noexcept { return _status ? _status->EnergyMeta() : 0; }
std::uint32_t Player::SilverSpent() const { return _stats ? _stats->SilverSpent() : 0; }

void Player::Give(const CurrencyEntry& currency, std::int32_t amount, const std::string& location)
{
    // Silver takes the stat path and so sends a PlayerStatChangedEvent; other currencies, gold
    // included, are added to the wallet directly. The overload for a price uses the wallet for
    // silver as well.
    if (currency.IsSilver())
        ChangeStatInternal(EStat::Silver, amount, nullptr, nullptr, true);
    else
        _wallet->Add(currency, amount, location, Common::Wallet::AmountMaxDisabled);
}

void Player::Give(const PriceEntry& price, const std::string& location)
{
    _wallet->Add(price.Currency, price.Amount, location, Common::Wallet::AmountMaxDisabled);
}

bool Player::GetMetaProxy(std::shared_ptr<IMetaProxy>& proxy) const
{
    // Clears the caller's pointer first, so a failed lookup cannot leave an older proxy in it.
    // True means that the proxy is set.
    proxy.reset();
    return _metaProxies && _metaProxies->TryGetValue(PlayerId(), proxy) && proxy;
}

bool Player::Pay(const PriceEntry& price, const WorldObjectPtr& weapon)
{
    if (price.Amount == 0)
        return true;
    const EStat stat = ConvertStat(price.Currency.Type);
    // A price the player cannot pay in the raid (a currency without a stat, a negative amount) is
    // never taken as paid, and energy is checked first since a spend beyond the mirror only reports.
    if (price.Amount < 0 || stat == EStat::None)
        return false;
    if (stat == EStat::Energy && EnergyMeta() < price.Amount)
        return false;
    // Anything but the full amount counts as unpaid. The negation cannot overflow, as the amount
    // is above 0 here.
    return ChangeStatInternal(stat, -price.Amount, nullptr, weapon, true) == -price.Amount;
}

PriceEntry Player::ResurrectPrice() const
{
    const auto options = ResurrectOptions();
    if (!options || options->ResurrectPrice.empty())
        return {};
    const auto env = Env();
    // In the tutorial the first price applies unscaled, however many resurrections came before.
    if (env && env->IsTutorial())
        return options->ResurrectPrice[0];
    // Free resurrections do not move the price along: 3 in total with 1 free gives index 2, the
    // third entry.
    return ScaledPrice(options->ResurrectPrice, Sys::WrappingSub(Resurrects(), ResurrectsFree()), Data().ResurrectPriceMod);
}

// Shares its price list with the enchantment re-rolls, but each has its own counter and factor, so
// using one does not make the other dearer.
PriceEntry Player::HexReRollPrice() const
{
    const auto root = DataRoot();
    return root ? ScaledPrice(root->ReRollPrices, HexReRolls(), Data().HexRerollPriceMod) : PriceEntry{};
}

PriceEntry Player::EnchantmentRerollPrice() const
{
    const auto root = DataRoot();
    return root ? ScaledPrice(root->ReRollPrices, EnchantmentsReRolls(), Data().EnchantmentRerollPriceMod) : PriceEntry{};
}

PriceEntry Player::EnergyRestorePrice() const
{
    PriceEntry price;
    price.Currency = CurrencyEntry::Gold;
    price.Amount = _status->EnergyRestorePrice();
    return price;
}

bool Player::CanResurrect() const
{
    // Reads the balance and takes nothing; the payment has to be made separately.
    const PriceEntry price = ResurrectPrice();
    return Item(price.Currency) >= price.Amount;
}

bool Player::RestoreEnergy(bool isForced)
{
    if (!isForced) {
        if (!Pay(EnergyRestorePrice(), nullptr))
            return false;
        // Normally an increase, which ChangeEnergy only reports: the event carries the missing
        // amount and the mirror stays until it is set from elsewhere. A forced call skips both
        // payment and report and just marks the player.
        ChangeStatInternal(EStat::Energy, Sys::WrappingSub(Data().EnergyMax, EnergyMeta()), nullptr, nullptr, true);
    }
    IsDirty(true);
    return true;
}

std::int32_t Player::PercentLootRefuseGoDeeper() const
{
    return Resources::LootWhenEscapeRate::GetRate(Data().PercentLootRefuseGoDeeper, PercentPassed());
}

void Player::ShrinkWallet(std::int32_t coeff, const std::string& location)
{
    // The spends are complete before the first one is made, so the wallet is not changed while its
    // items are being walked.
    const auto spends = GetShrinkedSpends(coeff, *_wallet);
    if (!spends)
        _wallet->Clear(location);
    else
        for (const auto& [currency, amount] : *spends)
            _wallet->Spend(currency, amount, false, location);
    IsDirty(true);
}

// Shows what ShrinkWallet would take for the same percentage without touching the wallet. Both use
// the same helper, so a change to the rounding reaches both.
Sys::Dictionary<CurrencyEntry, std::uint32_t> Player::GetShrinkedWalletSpends(std::int32_t coeff) const
{
    Sys::Dictionary<CurrencyEntry, std::uint32_t> result;
    if (const auto spends = GetShrinkedSpends(coeff, *_wallet)) {
        for (const auto& [currency, amount] : *spends)
            result.Set(currency, amount);
    } else {
        // At 0 percent everything goes, so the whole balances are listed, including the kinds that
        // a partial shrink keeps.
        for (const auto& [currency, balance] : _wallet->Items())
            result.Set(currency, static_cast<std::uint32_t>(static_cast<std::int32_t>(balance)));
    }
    return result;
}

bool Player::ExpandWallet(float expandCoeff, const std::string& location)
{
    // Works once per player: the flag is serialized with the status, so a reload does not allow a
    // second growth. A factor of exactly 1 is accepted and uses up that one time.
    if (expandCoeff < 1.0f || IsWalletExpanded())
        return false;
    // A copy, because Set changes the wallet inside the loop.
    const Common::Wallet::Items_t entries = _wallet->Items();
    for (const auto& [currency, balance] : entries) {
        if (CurrencyEntry::IsShardHuntPoint(currency.Type))
            continue;
        // Fractions round up in the player's favour: 3 times 1.5 is 4.5 and becomes 5. Set then
        // replaces the balance with the grown total.
        const float grown = std::ceil(static_cast<float>(static_cast<std::int32_t>(balance)) * expandCoeff);
        _wallet->Set(currency, Sys::SaturatingCast<std::int32_t>(grown), location);
    }
    _status->IsWalletExpanded(true);
    return true;
}

} // namespace Raid
