#pragma once
// `Offers`: everything the shop offers the player personally, one world object per profile, owned
// by the meta root: the bundle offers, today's daily offers, the special offers, the unique offers (stepped offers,
// fortunes calendars, packs), the premium pass, the counters of the daily and the
// player's refreshes, and the record of first purchases.
//
// The daily offers are drawn with the offers generator (the parsers host's, the root's generator
// reseeded at every initialization); the draws come in a fixed order (the discount rarity, the new
// item of the day, then each slot in slot order), so a profile's refresh is reproducible.
// Data that breaks the refresh's expectations (no weight to draw by, a slot with nothing to offer,
// an item drawn twice) leaves that slot empty for the day with a Warning line.
//
// Stored: the fields below in their registered order. The parsers host and the data accessor are
// run-time bindings, given back by Initialize after every load. Registered "Vorlenmark.Meta.Offers".

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/Offers/UniqueOffers.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Time/DateTime.h"

namespace Raid::Resources {
enum class EDungeonKind : std::int32_t;
}
namespace Meta::Resources {
class BaseUniqueOfferData;
class ByDaysOfferData;
class FortunesCalendarOfferData;
class PacksOfferData;
class SpecialOfferData;
class SteppedOfferData;
} // namespace Meta::Resources

namespace Meta {

class IMetaDataAccessor;
class MetaEvent;
class BundleOffer;
class BundleOffers;
class Offer;
class ParsersHost;
class PremiumPass;
class SpecialOffer;

class Offers final : public Tidewell::WorldObject {
    SYS_OBJECT(Offers)

public:
    using DailyOffersMap = Sys::Dictionary<std::shared_ptr<Common::Resources::PurchasableItemData>, std::shared_ptr<Offer>>;
    using SpecialOffersMap = Sys::Dictionary<std::shared_ptr<Resources::SpecialOfferData>, std::shared_ptr<SpecialOffer>>;
    template <class D, class O>
    using UniqueMap = Sys::Dictionary<std::shared_ptr<D>, std::shared_ptr<O>>;
    // The source of the gold a paid refresh spends.
    static constexpr std::string_view RefreshLocation = "refresh_daily_offers";
    static constexpr std::int64_t DaySeconds = 86400;

    explicit Offers(Sys::Blank b) noexcept;
    // A new profile's container; it draws its first daily offers at once when the data allows.
    Offers(Tidewell::IWorld& world, std::shared_ptr<ParsersHost> host, std::weak_ptr<IMetaDataAccessor> accessor);
    ~Offers() override;

    // Binds the run-time references; a container that never refreshed runs its daily refresh.
    void Initialize(std::shared_ptr<ParsersHost> host, std::weak_ptr<IMetaDataAccessor> accessor);
    // The after-load check: special-offer entries whose offer is missing are removed, then every
    // offer's state is checked.
    void CheckItems(bool tutorialIsComplete);

    // ---- Daily offers ----

    // The daily refresh: resets the day's counters, draws the daily offers, restarts the one-buck
    // special offers (a new one runs for a day, whatever its data says), sends
    // DailyOffersRefreshedEvent. Nothing without purchasing data or daily slots, or on a world
    // that cannot be written.
    void RefreshOffers();
    // Draws today's daily offers in place of the old ones; answers how many were made.
    std::int32_t RefreshDailyOffers();
    // A refresh the player asked for (the command handler checks and pays first): raises the day's
    // free or paid count, draws again, sends OffersRefreshedEvent. The day's clock stays.
    void PlayerRefreshOffers(bool free);
    // The gold the next paid refresh costs.
    std::int32_t RefreshCost() const;
    bool AvailableFreeRefresh() const;
    // Whole seconds, rounded up, until the next daily refresh is due; negative once it is late.
    std::int64_t TimeLeft() const;
    const DailyOffersMap& DailyOffers() const noexcept { return _dailyOffers; }

    // The state check of every offer kind, run by every tick and after item unlocks.
    void CheckOffersState();
    void ForceRefreshCounter();

    // ---- Lookups ----

    // The daily offer of that item, else its special offer; none otherwise.
    std::shared_ptr<Offer> GetOffer(const std::shared_ptr<Common::Resources::PurchasableItemData>& item) const;
    // The first daily offer not yet bought whose predefined rewards hold a currency bound to the
    // resource (the lack-of-shards panel's offer for a missing shard).
    std::shared_ptr<Offer> GetBoundDailyOffer(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource) const;
    // Always true.
    bool PurchaseOffer(Offer& offer);
    // What the panel after a lost raid offers, in order: the live-ops passes' premium items (the
    // horror pass's after a daily-dungeon raid, the shard hunt's while its season can be joined),
    // the special offers that are active, not bought and not customization items, the bundles that may be bought, the premium pass while it
    // is active and not bought, then the active fortunes calendars and packs offers.
    std::vector<std::shared_ptr<Common::Resources::PurchasableItemData>> GetAvailableLoseRaidOffers(
        Raid::Resources::EDungeonKind kind) const;

    // ---- Special offers ----

    const SpecialOffersMap& AllSpecialOffersMap() const noexcept { return _specialOffers; }
    // The active ones, in map order.
    std::vector<std::shared_ptr<SpecialOffer>> SpecialOffers() const;
    std::vector<std::shared_ptr<SpecialOffer>> AllSpecialOffers() const;
    // The home panel's: shown on the main panel, active, not bought, and timed or started at most
    // ShowOnHomePanelTime seconds ago (server time read once).
    std::vector<std::shared_ptr<Offer>> SpecialOffersShowable() const;
    // What the village shows: the showable special offers, then the premium pass when it is
    // active, may be shown in the village and as an offer.
    std::vector<std::shared_ptr<Offer>> OffersInVillage() const;
    // The earliest end of a special offer with time left; the largest int64 when none has.
    std::int64_t TickTmSpecialOffers() const;
    // At most once per profile; refused for none, a one-buck offer or one already held.
    bool TryUnlockSpecialOffer(const std::shared_ptr<Resources::SpecialOfferData>& data);
    std::shared_ptr<SpecialOffer> CreateOffer(const std::shared_ptr<Resources::SpecialOfferData>& data, std::int32_t lifeTime,
                                              std::int32_t extraLifeTime,
                                              std::vector<Common::Resources::CurrencyReward> predefinedRewards);
    void RemoveSpecialOffers(const std::vector<std::shared_ptr<Resources::SpecialOfferData>>& keys);
    // Ends the last chance of an active timed offer whose time is over; false changes nothing.
    bool OnSkipSpecialOffer(const std::shared_ptr<Resources::SpecialOfferData>& data);
    // The first special offer not bought whose chest (its own, else one among its extra rewards)
    // may give a shard bound to the resource at that rarity.
    std::shared_ptr<SpecialOffer> GetBoundSpecialOffer(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource,
                                                       Common::Resources::ERarity rarity) const;

    // ---- Unique offers ----

    // The active ones / all, in map order.
    std::vector<std::shared_ptr<SteppedOffer>> SteppedOffers() const;
    std::vector<std::shared_ptr<SteppedOffer>> AllSteppedOffers() const;
    std::vector<std::shared_ptr<FortunesCalendarOffer>> FortuneCalendarOffers() const;
    std::vector<std::shared_ptr<FortunesCalendarOffer>> AllFortuneCalendarOffers() const;
    std::vector<std::shared_ptr<PacksOffer>> PacksOffers() const;
    std::vector<std::shared_ptr<PacksOffer>> AllPacksOffers() const;
    // The calendar of that data, else its packs offer; stepped offers are not searched.
    std::shared_ptr<BaseUniqueOffer> GetUniqueOffer(const std::shared_ptr<Common::Resources::PurchasableItemData>& item) const;
    // Once per data asset; false for none, a held one, or data of another kind.
    bool TryUnlockUniqueOffer(const std::shared_ptr<Resources::BaseUniqueOfferData>& data);
    // A packs offer's forced completion; other kinds change nothing.
    bool TryCompleteUniqueOffer(const std::shared_ptr<Resources::BaseUniqueOfferData>& data);
    // Tickets for an active calendar; false for anything else.
    bool AddFortunesCalendarTickets(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource,
                                    std::int32_t amount, bool throughPurchase);
    bool GiveFortunesCalendarReward(const std::shared_ptr<Resources::FortunesCalendarOfferData>& data,
                                    const FortunesCalendarOffer::Applier& applyReward);
    // The first active stepped offer holding the item decides.
    bool PurchasePartSteppedOffer(const std::shared_ptr<Common::Resources::PurchasableItemData>& item);
    // The first packs offer holding the pack decides, active or not.
    bool PurchaseOfferPack(const std::shared_ptr<Common::Resources::PurchasableItemData>& item);
    bool ClaimPackOfferRewarderPack(const std::shared_ptr<Resources::ByDaysOfferData>& pack, std::int32_t day,
                                    const ByDaysOffer::Applier& applyReward);

    // ---- Bundle offers ----

    const std::shared_ptr<Meta::BundleOffers>& BundleOffers() const noexcept { return _bundleOffers; }
    // Makes the container, with its first draw, when the profile has none.
    void CreateBundleOffers();
    std::shared_ptr<BundleOffer> GetBundleOffer(const std::shared_ptr<Common::Resources::PurchasableItemData>& item) const;
    bool PurchaseBundleOffer(const std::shared_ptr<Common::Resources::PurchasableItemData>& item);
    // The unit generator price of the shop data; 0 without one.
    float GetResourceGeneratorPrice(const Common::Resources::CurrencyEntry& currency, Common::Resources::ERarity rarity) const;

    // ---- Premium pass ----

    const std::shared_ptr<Meta::PremiumPass>& PremiumPass() const noexcept { return _premiumPass; }
    bool IsPremiumPassPurchased() const;
    // Makes the pass (inactive) when the data defines one and the profile has none; activates it
    // once the main tutorial is complete.
    void CheckPremiumPass(bool tutorialIsComplete);
    // A timed upgrade first pays the gold bonus of the days left. Always true; the root checks
    // beforehand that the product may be bought.
    bool PurchasePremiumOffer(const std::shared_ptr<Common::Resources::PremiumPassItemData>& item);

    // ---- First purchases ----

    // For a purchase of `amount` of a plain currency through `item`: the first purchase of an item
    // with a bonus adds FirstPurchaseBonus x amount (truncated) to `added`; later ones only count.
    void CheckFirstPurchaseBonus(const std::shared_ptr<Common::Resources::PurchasableItemData>& item, std::int32_t amount,
                                 std::int32_t& added);
    // The item has a first-purchase bonus and was never bought.
    bool PurchasableItemHasFirstPurchaseBonus(const std::shared_ptr<Common::Resources::PurchasableItemData>& item) const;
    const Sys::Dictionary<std::shared_ptr<Common::Resources::PurchasableItemData>, std::int32_t>& PurchasedItems() const noexcept
    {
        return _purchasedItems;
    }

    // The debug timer shift: the last daily refresh becomes one day before unix second t. Answers
    // t - 86400, the root's new daily-offers timer.
    std::int64_t DebugSetOffersRefreshTime(std::int64_t t);

    Sys::DateTime LastRefreshTime() const noexcept { return _lastRefreshTime; }
    std::int32_t TodayRefreshCount() const noexcept { return _todayRefreshCount; }
    std::int32_t TodayFreeRefreshCount() const noexcept { return _todayFreeRefreshCount; }
    std::uint32_t RefreshCounter() const noexcept { return _refreshCounter; }

private:
    using ItemPtr = std::shared_ptr<Common::Resources::PurchasableItemData>;
    using Rewards = std::vector<Common::Resources::CurrencyReward>;

    std::shared_ptr<Common::Resources::PurchasingRoot> Purchasing() const;
    // The purchasing data when a refresh may run: slots present, the world writable.
    std::shared_ptr<Common::Resources::PurchasingRoot> RefreshData() const;
    Sys::DateTime Now() const;
    // The item and rewards a slot offers today; none for an empty slot.
    std::optional<std::pair<ItemPtr, Rewards>> GenerateDailyOffer(const Common::Resources::DailyOfferSlot& slot);
    std::optional<std::pair<ItemPtr, Rewards>> GenerateNewItemForDailyOffer(const ItemPtr& item);
    // Only a random-shard item is predefined: one shard the profile may be given.
    bool TryPredefineRewards(const ItemPtr& item, Rewards& rewards);
    void SendEvent(std::shared_ptr<MetaEvent> evt);
    void SendSpecialOfferRefreshed(const std::shared_ptr<Common::Resources::PurchasableItemData>& data);
    void RestartOneBuckOffers(std::int32_t& count);

    std::shared_ptr<Meta::BundleOffers> _bundleOffers;
    DailyOffersMap _dailyOffers;
    SpecialOffersMap _specialOffers;
    UniqueMap<Resources::SteppedOfferData, SteppedOffer> _steppedOffers;
    UniqueMap<Resources::FortunesCalendarOfferData, FortunesCalendarOffer> _fortuneCalendarOffers;
    UniqueMap<Resources::PacksOfferData, PacksOffer> _packsOffers;
    Sys::Dictionary<ItemPtr, std::int32_t> _purchasedItems;
    Sys::DateTime _lastRefreshTime;
    std::int32_t _todayRefreshCount = 0;
    std::int32_t _todayFreeRefreshCount = 0;
    std::uint32_t _refreshCounter = 0;
    std::shared_ptr<Meta::PremiumPass> _premiumPass;

    std::shared_ptr<ParsersHost> _host;
    std::weak_ptr<IMetaDataAccessor> _metaDataAccessor;
};

} // namespace Meta
