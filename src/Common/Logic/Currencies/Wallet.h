#pragma once
// `Wallet`: the world object that holds a player's balances (the meta root owns one with a change
// callback, the raid player one without). Registered as "Vorlenmark.Common.Wallet"; its one saved
// and replicated field is the balance map "items_".
//
// Adds saturate at the 32-bit bounds: a huge balance stays huge instead of wrapping negative and
// becoming unspendable. PInt itself keeps its wrapping arithmetic; only the wallet's adders clamp.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Platform/Logic/PInt.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Common {

using ResourcePtr = std::shared_ptr<Platform::Logic::Resources::Resource>;

// What a balance holder answers.
class ICurrencyContainer {
public:
    SYS_TYPE(ICurrencyContainer)
    virtual ~ICurrencyContainer() = default;

    // The balance of exactly that entry; 0 when absent.
    virtual std::int32_t Item(const Resources::CurrencyEntry& currency) const = 0;
    // The balance as prices see it (contexted tokens read the token of the item in context).
    virtual std::int32_t Item(const Resources::CurrencyEntry& currency, const ResourcePtr& context) const = 0;
    virtual std::int32_t Gold() const = 0;
    virtual std::int32_t Silver() const = 0;
};

class Wallet : public Tidewell::WorldObject, public ICurrencyContainer {
    SYS_OBJECT(Wallet)

public:
    using Items_t = Sys::Dictionary<Resources::CurrencyEntry, Platform::Logic::PInt>;
    // Source text and the changes, each a key with its signed delta and no remote-config key.
    using WalletChangedCallback =
        std::function<void(const std::string& source, std::span<const Resources::PriceEntry> changes)>;
    // Balance and delta -> the new balance.
    using AddFunc = std::int32_t (*)(const Platform::Logic::PInt& balance, std::int32_t delta);

    // The `amountMax` that means no cap.
    static constexpr std::int32_t AmountMaxDisabled = std::numeric_limits<std::int32_t>::min();

    explicit Wallet(Sys::Blank b) noexcept : WorldObject(b) {}
    explicit Wallet(Tidewell::IWorld& world, WalletChangedCallback callback = nullptr);

    // Replaces the change callback (not saved, not replicated).
    void Initialize(WalletChangedCallback callback) { _onChangeFunc = std::move(callback); }

    // In insertion order, a new entry taking the place most recently vacated.
    const Items_t& Items() const noexcept { return items_; }

    using ICurrencyContainer::Item;
    std::int32_t Item(Resources::ECurrency currency, const ResourcePtr& bind) const;
    std::int32_t Item(const Resources::CurrencyEntry& currency) const override;
    std::int32_t Item(const Resources::CurrencyEntry& currency, const ResourcePtr& context) const override;
    // True when the map holds any entry of that kind, bound or not, whatever its balance.
    bool Item(Resources::ECurrency currencyType) const;

    std::int32_t Gold() const override;
    std::int32_t Silver() const override;
    std::int32_t DungeonTokens() const;

    // Adds to exactly that entry (no kind conversion) and answers the change actually applied.
    // With a cap, the result is brought down to `amountMax` (also when it was above it before).
    std::int32_t Add(Resources::ECurrency currency, std::int32_t amount, std::string_view source = {},
                     std::int32_t amountMax = AmountMaxDisabled);
    std::int32_t Add(const Resources::CurrencyEntry& currency, std::int32_t amount, std::string_view source = {},
                     std::int32_t amountMax = AmountMaxDisabled);
    void Set(const Resources::CurrencyEntry& currency, std::int32_t amount, std::string_view source = {});

    // All or nothing: a spend that cannot be covered changes nothing, marks nothing and reports
    // nothing. A dry run only answers whether the spend would succeed.
    bool Spend(Resources::ECurrency currency, std::uint32_t amount, bool dryRun = false, std::string_view source = {},
               const ResourcePtr& context = nullptr);
    bool Spend(const Resources::CurrencyEntry& currency, std::uint32_t amount, bool dryRun = false,
               std::string_view source = {}, const ResourcePtr& context = nullptr);
    // The amount is taken as unsigned, so a negative price is never covered.
    bool Spend(const Resources::PriceEntry& entry, bool dryRun = false, std::string_view source = {},
               const ResourcePtr& context = nullptr);
    // An empty price list stands for an absent one: true at once, nothing changed or reported.
    bool Spend(std::span<const Resources::PriceEntry> entries, bool dryRun = false, std::string_view source = {},
               const ResourcePtr& context = nullptr);
    bool Spend(const Resources::SpendEntry& entry, bool dryRun = false, std::string_view source = {},
               const ResourcePtr& context = nullptr);
    // The core operation: every other overload becomes this one.
    bool Spend(std::span<const Resources::SpendEntry> items, bool dryRun = false, std::string_view source = {},
               const ResourcePtr& context = nullptr);

    // The spend walk over a given balance map; on failure the map may be partly spent, so callers
    // run it on a copy.
    static bool TrySpend(std::span<const Resources::SpendEntry> items, Items_t& entries, AddFunc addFunc,
                         const ResourcePtr& context);

    // Spends as much as the exact entry holds, up to `amount`; answers what was spent.
    std::uint32_t SpendPossible(const Resources::CurrencyEntry& currency, std::uint32_t amount,
                                std::string_view source = {}, bool dryRun = false, const ResourcePtr& context = nullptr);

    // Empties the wallet and reports each balance negated, in enumeration order.
    void Clear(std::string_view source = {});

    // Index 0: the standard adder; any other index: AddFuncFast. Both saturate.
    static AddFunc AddFuncs(std::int32_t index) noexcept;
    // The adder of dry runs.
    static std::int32_t AddFuncFast(const Platform::Logic::PInt& balance, std::int32_t delta) noexcept;
    static std::int32_t AddFuncStandard(const Platform::Logic::PInt& balance, std::int32_t delta) noexcept;

private:
    void Report(std::string_view source, std::span<const Resources::PriceEntry> changes) const;
    std::int32_t Exact(const Resources::CurrencyEntry& entry) const;

    Items_t items_;
    WalletChangedCallback _onChangeFunc;
};

} // namespace Common
