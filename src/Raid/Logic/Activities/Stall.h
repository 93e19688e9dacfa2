#pragma once
// A merchant room. Every player who enters gets a private stock generated once from the player's
// own loot pools (coloured cards, one of them at half price, colourless cards, relics, potions)
// and the paid removal of one deck card; the stock can be re-rolled once. Purchases are paid in
// silver, always before anything is given or removed.
// Registered names: "Vorlenmark.Raid.DungeonStallItem`2" and "Vorlenmark.Raid.<Class>".

#include <cstdint>
#include <memory>
#include <vector>

#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/World/Activity.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Raid {

class DeckCard;
class PlayerCardEntry;
class PlayerPotionEntry;
class PlayerRelicEntry;
class RelicAddedEvent;

// One offer: the item as the player would hold it, the drawn price and the price to pay.
template <class T, class RT>
class DungeonStallItem : public Sys::Object {
    SYS_OBJECT(DungeonStallItem)

public:
    DungeonStallItem() = default;
    explicit DungeonStallItem(Sys::Blank b) : Object(b), InitialPrice(0), FinalPrice(0) {}
    DungeonStallItem(std::shared_ptr<T> proto, std::int32_t price)
        : Proto(std::move(proto)), InitialPrice(price), FinalPrice(price)
    {
    }

    bool Sale() const noexcept { return FinalPrice < InitialPrice; }

    std::shared_ptr<T> Proto;
    std::int32_t InitialPrice = 0;
    std::int32_t FinalPrice = 0;
};
template <>
const Sys::TypeInfo& DungeonStallItem<PlayerCardEntry, Resources::Card>::SysStaticType();
template <>
const Sys::TypeInfo& DungeonStallItem<PlayerRelicEntry, Resources::Relic>::SysStaticType();
template <>
const Sys::TypeInfo& DungeonStallItem<PlayerPotionEntry, Resources::Potion>::SysStaticType();

class DungeonStallCard final : public DungeonStallItem<PlayerCardEntry, Resources::Card> {
    SYS_OBJECT(DungeonStallCard)

public:
    using DungeonStallItem::DungeonStallItem;
};
class DungeonStallRelic final : public DungeonStallItem<PlayerRelicEntry, Resources::Relic> {
    SYS_OBJECT(DungeonStallRelic)

public:
    using DungeonStallItem::DungeonStallItem;
};
class DungeonStallPotion final : public DungeonStallItem<PlayerPotionEntry, Resources::Potion> {
    SYS_OBJECT(DungeonStallPotion)

public:
    using DungeonStallItem::DungeonStallItem;
};

// One player's stock at a stall.
class DungeonStallInventory : public Tidewell::WorldObject {
    SYS_OBJECT(DungeonStallInventory)

public:
    static constexpr std::int32_t CardAmountAttack = 2;
    static constexpr std::int32_t CardAmountColorless = 2;
    static constexpr std::int32_t CardAmountSkill = 2;
    static constexpr std::int32_t CardAmountPower = 1;
    static constexpr std::int32_t RelicAmountDungeonStall = 3;
    static constexpr std::int32_t PotionAmountLoot = 3;
    static constexpr std::int32_t ReRollAmountMax = 1;
    static const Sys::Array<Resources::ItemDropRate>& DungeonStallRelicsDropRate();
    static const Sys::Array<Resources::ItemDropRate>& LootPotionsDropRate();

    explicit DungeonStallInventory(Sys::Blank b) noexcept;
    // Generates the stock at once, on the raid's generator.
    DungeonStallInventory(Tidewell::IWorld& world, const std::shared_ptr<Player>& player,
                          std::shared_ptr<BattleContext> context);
    ~DungeonStallInventory() override;

    std::shared_ptr<Player> Owner() const { return _player.lock(); }
    const std::vector<std::shared_ptr<DungeonStallCard>>& CardsColored() const noexcept { return _cardsColored; }
    const std::vector<std::shared_ptr<DungeonStallCard>>& CardsColorless() const noexcept { return _cardsColorless; }
    const std::vector<std::shared_ptr<DungeonStallPotion>>& Potions() const noexcept { return _potions; }
    // The relic offers whose relic the owner does not hold.
    std::vector<std::shared_ptr<DungeonStallRelic>> Relics() const;
    std::int32_t PriceRemoval() const noexcept { return _priceRemoval; }
    bool ReRollAvailable() const noexcept { return _reRollAmount < ReRollAmountMax; }
    std::int32_t ReRollAmount() const noexcept { return _reRollAmount; }
    std::shared_ptr<Resources::DungeonStall> DungeonStallData() const;

    // Binds the raid's services again (after a load).
    virtual void Initialize(std::shared_ptr<BattleContext> context) { _context = std::move(context); }
    void GenerateInventory();
    // Once per stock; false after that.
    virtual bool ReRollInventory();
    // Whether the offer is there, affordable, and (for a potion) one the owner would take.
    bool CanBuy(const std::shared_ptr<PlayerCardEntry>& entry, std::shared_ptr<DungeonStallCard>* offer = nullptr) const;
    bool CanBuy(const std::shared_ptr<PlayerRelicEntry>& entry,
                std::shared_ptr<DungeonStallRelic>* offer = nullptr) const;
    bool CanBuy(const std::shared_ptr<PlayerPotionEntry>& entry,
                std::shared_ptr<DungeonStallPotion>* offer = nullptr) const;
    // Pays first, then gives; false without change when the offer is missing, not affordable or
    // the payment did not go through in full.
    virtual bool Buy(const std::shared_ptr<PlayerCardEntry>& entry);
    virtual bool Buy(const std::shared_ptr<PlayerRelicEntry>& entry);
    virtual bool Buy(const std::shared_ptr<PlayerPotionEntry>& entry);
    bool CanBuyRemoval() const;
    // The paid removal of a deck card of the owner, once per stock.
    virtual bool RemoveCard(const std::shared_ptr<DeckCard>& card);
    void RemoveRelic(const PlayerRelicEntry& entry);

    // A drawn price of the rarity's row, scaled by upgrade and the level; 2147483647 without one.
    std::int32_t GetInitialPrice(Common::Resources::ERarity rarity, std::int32_t upgrade,
                                 const Sys::Array<Resources::DungeonStallItemPrice>& prices) const;
    // A relic the owner does not hold, carrying one of the flag's bits.
    bool CheckPlayerRelic(const Resources::Relic& relic, Resources::ERelicFlag flag) const;

protected:
    // A stock without owner or offers, for stocks filled by other means.
    explicit DungeonStallInventory(Tidewell::IWorld& world);

private:
    // The owner's level modifier of stall prices; 1 off a level.
    float PriceMod() const;
    // Pays the silver price in full or not at all; a negative price is never paid.
    bool Pay(Player& owner, std::int32_t price);
    void AddColoredCards(std::vector<std::shared_ptr<PlayerCardEntry>>& pool, std::int32_t amount);

    std::weak_ptr<Player> _player;
    std::vector<std::shared_ptr<DungeonStallCard>> _cardsColored;
    std::vector<std::shared_ptr<DungeonStallCard>> _cardsColorless;
    std::vector<std::shared_ptr<DungeonStallRelic>> _relics;
    std::vector<std::shared_ptr<DungeonStallPotion>> _potions;
    // 0 once the removal was bought.
    std::int32_t _priceRemoval = 0;
    std::int32_t _reRollAmount = 0;
    std::shared_ptr<BattleContext> _context;
};

class DungeonStallActivity : public Activity, public IJoinableActivity {
    SYS_OBJECT(DungeonStallActivity)

public:
    IJoinableActivity* AsJoinable() noexcept override { return this; }
    explicit DungeonStallActivity(Sys::Blank b) noexcept;
    DungeonStallActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                         std::shared_ptr<BattleContext> bcontext = nullptr);
    ~DungeonStallActivity() override;

    Resources::ELocation LocationType() const override { return Resources::ELocation::DungeonStall; }
    // Nobody has joined; once a player has, the stall stays for the rest of the level.
    bool IsFinished() const override;
    // A returning player keeps the stock; a new one gets a stock made now. Always true.
    bool Join(const std::shared_ptr<Player>& player) override;
    bool Leave(const std::shared_ptr<Player>&, bool) override { return true; }
    // The player's stock; none for a player that never joined.
    virtual std::shared_ptr<DungeonStallInventory> GetInventory(const Player& player) const;
    // Binds the raid's services again (after a load) and listens for relics the players gain.
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext);

protected:
    void OnDestroy() override;

private:
    void OnRelicAdded(const std::shared_ptr<RelicAddedEvent>& evt);

    Sys::Dictionary<std::shared_ptr<Player>, std::shared_ptr<DungeonStallInventory>> _inventories;
    std::shared_ptr<BattleContext> _bcontext;
};

} // namespace Raid
