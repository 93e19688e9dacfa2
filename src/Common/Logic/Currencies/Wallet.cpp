/*
 * Keeps currency balances in one map and changes them by adding, setting, spending or clearing,
 * then passes the signed changes to an optional callback. The real spends run TrySpend on a copy
 * of the map and move the copy into items_ only on success, which is what makes them all or
 * nothing. Each committed change follows the same order: store, mark dirty, report, so a callback
 * that reads the wallet sees the new balances. Reads, adds and sets use the key given, while
 * spends and the context-aware read first resolve it to the entry that prices draw on.
 */
#include "Common/Logic/Currencies/Wallet.h"

#include <algorithm>

#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Common {

using Platform::Logic::PInt;
using Resources::CurrencyEntry;
using Resources::CurrencyUtils;
using Resources::ECurrency;
using Resources::PriceEntry;
using Resources::SpendEntry;

namespace {

constexpr std::int32_t Kind(ECurrency type) noexcept { return static_cast<std::int32_t>(type); }
constexpr std::int32_t kFirstItemKind = 100; // tokens and slots carry their item

// Brings a 64-bit result back into 32 bits by clamping: 2147483647 + 1 gives 2147483647. Callers
// must widen before they calculate, since an overflow in 32 bits would happen before the clamp.
std::int32_t Saturate(std::int64_t value) noexcept
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The distance between two 32-bit balances may not fit in 32 bits: from -2000000000 to 2000000000
// is 4000000000, reported as 2147483647.
std::int32_t Delta(std::int32_t from, std::int32_t to) noexcept
{
    return Saturate(static_cast<std::int64_t>(to) - from);
}

// The key a spend takes its balance from: plain currencies never carry a bind; contexted tokens
// stand for the plain token of the item in context; a bound key that holds nothing falls back to
// the unbound one.
CurrencyEntry SpendKey(const CurrencyEntry& item, const Wallet::Items_t& entries, const ResourcePtr& context)
{
    if (Kind(item.Type) < kFirstItemKind)
        return CurrencyEntry(item.Type);
    CurrencyEntry key = CurrencyUtils::IsContextedToken(item.Type)
                            ? CurrencyEntry(CurrencyUtils::Convert(item.Type), context)
                            : item;
    // Tests for presence in the map passed in, which is the working copy of the running spend.
    // With 3 bound and 5 unbound card tokens, two contexted costs of 3 and 2 use up and remove the
    // bound entry first, then take 2 from the unbound one. One cost is never split over both
    // entries.
    if (!entries.ContainsKey(key))
        key.Bind = nullptr;
    return key;
}

} // namespace

Wallet::Wallet(Tidewell::IWorld& world, WalletChangedCallback callback)
    : WorldObject(world), _onChangeFunc(std::move(callback))
{
}

std::int32_t Wallet::Exact(const CurrencyEntry& entry) const
{
    // Find gives a pointer, null for a missing key, so reading a balance does not create an entry.
    const PInt* found = items_.Find(entry);
    return found ? found->Value() : 0;
}

std::int32_t Wallet::Item(ECurrency currency, const ResourcePtr& bind) const
{
    return Exact(CurrencyEntry(currency, bind));
}

std::int32_t Wallet::Item(const CurrencyEntry& currency) const { return Exact(currency); }

std::int32_t Wallet::Item(const CurrencyEntry& currency, const ResourcePtr& context) const
{
    CurrencyEntry key = currency;
    if (Kind(key.Type) < kFirstItemKind)
        key.Bind = nullptr;
    else if (CurrencyUtils::IsContextedToken(key.Type))
        key = CurrencyEntry(CurrencyUtils::Convert(key.Type), context);
    // The bound balance wins if it is positive; otherwise the unbound balance of the same kind is
    // answered. The two are not summed: 2 bound and 7 unbound read as 2, while 0 bound and 7
    // unbound read as 7.
    const std::int32_t balance = Exact(key);
    if (balance > 0)
        return balance;
    return Exact(CurrencyEntry(key.Type));
}

bool Wallet::Item(ECurrency currencyType) const
{
    // The bind is part of the key, so a question about the kind alone has to walk the entries.
    for (const auto& [key, value] : items_)
        if (key.Type == currencyType)
            return true;
    return false;
}

std::int32_t Wallet::Gold() const { return Exact(CurrencyEntry::Gold); }
std::int32_t Wallet::Silver() const { return Exact(CurrencyEntry::Silver); }
std::int32_t Wallet::DungeonTokens() const { return Exact(CurrencyEntry::DungeonToken); }

std::int32_t Wallet::Add(ECurrency currency, std::int32_t amount, std::string_view source, std::int32_t amountMax)
{
    return Add(CurrencyEntry(currency), amount, source, amountMax);
}

// The applied change is measured after the cap: 90 plus 20 with a cap of 100 stores 100 and
// answers 10, and 120 plus 5 with the same cap answers -20. There is no lower limit, so a negative
// amount can take a balance below 0. A change of 0 is still stored, marked and reported.
std::int32_t Wallet::Add(const CurrencyEntry& currency, std::int32_t amount, std::string_view source,
                         std::int32_t amountMax)
{
    const std::int32_t old = Exact(currency);
    std::int32_t value = AddFuncStandard(PInt(old), amount);
    if (amountMax != AmountMaxDisabled && amountMax < value)
        value = amountMax;
    items_.Set(currency, PInt(value));
    IsDirty(true);
    const std::int32_t delta = Delta(old, value);
    const PriceEntry change{currency, delta, {}};
    Report(source, {&change, 1});
    return delta;
}

// Stores the amount as given, negative or 0 included; an entry set to 0 stays in the map.
void Wallet::Set(const CurrencyEntry& currency, std::int32_t amount, std::string_view source)
{
    const std::int32_t old = Exact(currency);
    items_.Set(currency, PInt(amount));
    IsDirty(true);
    const PriceEntry change{currency, Delta(old, amount), {}};
    Report(source, {&change, 1});
}

bool Wallet::Spend(ECurrency currency, std::uint32_t amount, bool dryRun, std::string_view source,
                   const ResourcePtr& context)
{
    return Spend(CurrencyEntry(currency), amount, dryRun, source, context);
}

bool Wallet::Spend(const CurrencyEntry& currency, std::uint32_t amount, bool dryRun, std::string_view source,
                   const ResourcePtr& context)
{
    const SpendEntry item{currency, amount};
    return Spend(std::span<const SpendEntry>(&item, 1), dryRun, source, context);
}

bool Wallet::Spend(const PriceEntry& entry, bool dryRun, std::string_view source, const ResourcePtr& context)
{
    // A price of -5 becomes 4294967291, more than any 32-bit balance can hold.
    const SpendEntry item{entry.Currency, static_cast<std::uint32_t>(entry.Amount)};
    return Spend(std::span<const SpendEntry>(&item, 1), dryRun, source, context);
}

bool Wallet::Spend(std::span<const PriceEntry> entries, bool dryRun, std::string_view source,
                   const ResourcePtr& context)
{
    // The core overload also succeeds on an empty list, but it would mark the wallet dirty and
    // call the callback with no changes.
    if (entries.empty())
        return true;
    std::vector<SpendEntry> items;
    items.reserve(entries.size());
    for (const PriceEntry& entry : entries)
        items.push_back({entry.Currency, static_cast<std::uint32_t>(entry.Amount)});
    return Spend(std::span<const SpendEntry>(items), dryRun, source, context);
}

bool Wallet::Spend(const SpendEntry& entry, bool dryRun, std::string_view source, const ResourcePtr& context)
{
    return Spend(std::span<const SpendEntry>(&entry, 1), dryRun, source, context);
}

bool Wallet::Spend(std::span<const SpendEntry> items, bool dryRun, std::string_view source,
                   const ResourcePtr& context)
{
    // Both paths work on this copy; a dry run or a failed spend simply lets it go.
    Items_t entries = items_;
    if (dryRun)
        return TrySpend(items, entries, &AddFuncFast, context);
    if (!TrySpend(items, entries, &AddFuncStandard, context))
        return false;
    items_ = std::move(entries);
    IsDirty(true);
    // Skips building the list when nobody listens.
    if (_onChangeFunc) {
        std::vector<PriceEntry> changes;
        changes.reserve(items.size());
        // Reports the key as the caller gave it, not the entry that was charged: a contexted token
        // appears under its contexted kind.
        for (const SpendEntry& item : items)
            changes.push_back({item.Currency, Saturate(-static_cast<std::int64_t>(item.Amount)), {}});
        Report(source, changes);
    }
    return true;
}

// Items are charged in order against the same map, so two costs of 6 against a balance of 10 fail
// at the second, with 4 left in the map.
bool Wallet::TrySpend(std::span<const SpendEntry> items, Items_t& entries, AddFunc addFunc,
                      const ResourcePtr& context)
{
    for (const SpendEntry& item : items) {
        const CurrencyEntry key = SpendKey(item.Currency, entries, context);
        const PInt* found = entries.Find(key);
        const PInt balance = found ? *found : PInt(0);
        // Signed against unsigned: a negative balance covers nothing, not even 0.
        if (balance.Value() < 0 || static_cast<std::uint32_t>(balance.Value()) < item.Amount)
            return false;
        // The cast cannot overflow: the check above has shown that the amount is no larger than a
        // non-negative 32-bit balance.
        const std::int32_t value = addFunc(balance, -static_cast<std::int32_t>(item.Amount));
        // A balance spent down to 0 loses its entry, which lets the next lookup of a bound key
        // fall back to the unbound one.
        if (value > 0)
            entries.Set(key, PInt(value));
        else
            entries.Remove(key);
    }
    return true;
}

// With 30 held and 50 asked for, 30 is spent and answered. If nothing is held, a real call can
// still succeed with 0, and then marks the wallet and reports a change of 0.
std::uint32_t Wallet::SpendPossible(const CurrencyEntry& currency, std::uint32_t amount, std::string_view source,
                                    bool dryRun, const ResourcePtr& context)
{
    // Compared as unsigned numbers: a negative balance counts as very large and leaves `amount`.
    const std::uint32_t possible = std::min(amount, static_cast<std::uint32_t>(Exact(currency)));
    const SpendEntry item{currency, possible};
    if (dryRun) {
        Items_t copy = items_;
        return TrySpend({&item, 1}, copy, &AddFuncFast, context) ? possible : 0;
    }
    Items_t entries = items_;
    // This is where a negative balance ends: it let the full amount through above, but TrySpend
    // refuses it and the answer is 0.
    if (!TrySpend({&item, 1}, entries, &AddFuncStandard, context))
        return 0;
    items_ = std::move(entries);
    IsDirty(true);
    const PriceEntry change{currency, Saturate(-static_cast<std::int64_t>(possible)), {}};
    Report(source, {&change, 1});
    return possible;
}

void Wallet::Clear(std::string_view source)
{
    // The changes must be gathered before the map is emptied. The negation is done in 64 bits
    // because the smallest 32-bit balance has no positive counterpart; it is reported as
    // 2147483647.
    std::vector<PriceEntry> changes;
    changes.reserve(static_cast<std::size_t>(items_.Count()));
    for (const auto& [key, value] : items_)
        changes.push_back({key, Saturate(-static_cast<std::int64_t>(value.Value())), {}});
    items_.Clear();
    IsDirty(true);
    Report(source, changes);
}

Wallet::AddFunc Wallet::AddFuncs(std::int32_t index) noexcept
{
    return index == 0 ? &AddFuncStandard : &AddFuncFast;
}

// Gives the same number as AddFuncStandard for the same input, so a dry run and the real spend
// reach the same verdict.
std::int32_t Wallet::AddFuncFast(const PInt& balance, std::int32_t delta) noexcept
{
    return Saturate(static_cast<std::int64_t>(balance.Value()) + delta);
}

std::int32_t Wallet::AddFuncStandard(const PInt& balance, std::int32_t delta) noexcept
{
    // The sum goes through a protected number, so the new balance is never held in plain form.
    const PInt sum(Saturate(static_cast<std::int64_t>(balance.Value()) + delta));
    return sum.Value();
}

// The span points into the calling method's storage, so a callback that needs the changes later
// has to copy them.
void Wallet::Report(std::string_view source, std::span<const PriceEntry> changes) const
{
    if (_onChangeFunc)
        _onChangeFunc(std::string(source), changes);
}

} // namespace Common

SYS_DEFINE_TYPE(Common::ICurrencyContainer, "Vorlenmark.Common.ICurrencyContainer")
{
    t.Module("Common.Logic");
}

// The callback is not registered here, so a wallet built through the Blank constructor reports
// nothing until Initialize supplies one.
SYS_DEFINE_TYPE(Common::Wallet, "Vorlenmark.Common.Wallet")
{
    using Common::Wallet;
    t.Base<Tidewell::WorldObject>().Implements<Common::ICurrencyContainer>().Module("Common.Logic");
    t.Field("items_", &Wallet::items_).NonPublic().SerializeField();
}
