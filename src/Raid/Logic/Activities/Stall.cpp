/*
 * Gives each player who enters a dungeon stall a private stock of cards, relics and potions,
 * prices it and sells from it. The activity makes an inventory on a player's first join, and the
 * inventory fills itself at once from the owner's loot lists and the raid's random source. A
 * purchase runs CanBuy, then Pay, then hands the item over; cards and potions leave the stock
 * right there. A relic offer leaves later, when the activity receives the event that the relic was
 * added and passes it on to that player's inventory.
 */
#include "Raid/Logic/Activities/Stall.h"

#include <algorithm>

#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Loot/LootGenerator.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

using Common::Resources::ERarity;
using Platform::MathUtils::RandomExtensions;

namespace {

// The largest 32-bit signed value, used as the price of an item whose rarity has no row in the
// price table.
constexpr std::int32_t Unaffordable = 2147483647;

// Finds the first offer with the same item and the same upgrade, so a card offered at upgrade 1
// does not match an entry at upgrade 0. With `priced` set, offers whose final price is below 1 are
// passed over. Null when nothing matches.
template <class Offer, class Entry>
std::shared_ptr<Offer> FindOffer(const std::vector<std::shared_ptr<Offer>>& items, const Entry& entry, bool priced)
{
    for (const auto& offer : items)
        if (offer && offer->Proto && offer->Proto->Item == entry.Item && offer->Proto->Upgrade == entry.Upgrade &&
            (!priced || offer->FinalPrice >= 1))
            return offer;
    return nullptr;
}

} // namespace

const Sys::Array<Resources::ItemDropRate>& DungeonStallInventory::DungeonStallRelicsDropRate()
{
    // Built once on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const Sys::Array<Resources::ItemDropRate> rates{
        {ERarity::Common, 33}, {ERarity::Uncommon, 30}, {ERarity::Rare, 30}, {ERarity::Epic, 7}};
    return rates;
}

const Sys::Array<Resources::ItemDropRate>& DungeonStallInventory::LootPotionsDropRate()
{
    static const Sys::Array<Resources::ItemDropRate> rates{
        {ERarity::Common, 33.333332f}, {ERarity::Uncommon, 33.333332f}, {ERarity::Rare, 33.333332f}, {ERarity::Epic, 7}};
    return rates;
}

DungeonStallInventory::DungeonStallInventory(Sys::Blank b) noexcept : WorldObject(b), _priceRemoval(0), _reRollAmount(0)
{
}

// Leaves the stock empty: without an owner there are no loot lists to draw from.
DungeonStallInventory::DungeonStallInventory(Tidewell::IWorld& world) : WorldObject(world) {}

DungeonStallInventory::DungeonStallInventory(Tidewell::IWorld& world, const std::shared_ptr<Player>& player,
                                             std::shared_ptr<BattleContext> context)
    : WorldObject(world), _player(player), _context(std::move(context))
{
    // Needs the owner and the context already set, which the initializer list above has done.
    GenerateInventory();
}

DungeonStallInventory::~DungeonStallInventory() = default;

std::shared_ptr<Resources::DungeonStall> DungeonStallInventory::DungeonStallData() const
{
    const auto data = _context ? _context->Data() : nullptr;
    return data ? data->DungeonStall : nullptr;
}

// Leaves out relics the owner already has, so a relic just bought disappears from view while its
// offer is still in the list. Without an owner nothing is filtered by ownership.
std::vector<std::shared_ptr<DungeonStallRelic>> DungeonStallInventory::Relics() const
{
    const auto owner = Owner();
    std::vector<std::shared_ptr<DungeonStallRelic>> shown;
    for (const auto& offer : _relics)
        if (offer && offer->Proto && offer->Proto->Item && !(owner && owner->HaveRelic(*offer->Proto->Item)))
            shown.push_back(offer);
    return shown;
}

// Taken from the level the owner is on at the time of the call; 1 when there is no owner, level or
// level data, which leaves prices as they are.
float DungeonStallInventory::PriceMod() const
{
    const auto owner = Owner();
    const auto level = owner ? owner->Level() : nullptr;
    return level && level->Data() ? level->Data()->DungeonStallPriceMod : 1.0f;
}

// Uses the first row for the rarity and makes one random draw from it; a rarity without a row
// makes no draw. The context must be set, as it is used here without a test.
std::int32_t DungeonStallInventory::GetInitialPrice(ERarity rarity, std::int32_t upgrade,
                                                    const Sys::Array<Resources::DungeonStallItemPrice>& prices) const
{
    for (const auto& row : prices) {
        if (row.Rarity != rarity)
            continue;
        const auto stall = DungeonStallData();
        const float addon = stall ? stall->UpgradeAddon : 0.0f;
        // The upper bound is raised by 1 before scaling, so a row of 50 to 60 draws between 50 and
        // 61. A draw of 56 with an add-on of 0.25 at upgrade 2 gives 56 + 56 * 0.25 * 2 = 84, and
        // a price modifier of 1.5 makes that 126.
        float price = RandomExtensions::Range(*_context->Random(), row.Price.x, row.Price.y + 1.0f);
        price = price + price * addon * static_cast<float>(upgrade);
        price = price * PriceMod();
        return Sys::SaturatingCast<std::int32_t>(price);
    }
    return Unaffordable;
}

// The filter handed to the relic generator. Without an owner it turns every relic down.
bool DungeonStallInventory::CheckPlayerRelic(const Resources::Relic& relic, Resources::ERelicFlag flag) const
{
    const auto owner = Owner();
    return owner && !owner->HaveRelic(relic) && HasAnyFlag(relic.Flags, flag);
}

// Draws without putting back: a chosen entry is erased from the caller's pool, so that entry
// cannot be offered twice. A pool smaller than `amount` simply yields fewer cards.
void DungeonStallInventory::AddColoredCards(std::vector<std::shared_ptr<PlayerCardEntry>>& pool, std::int32_t amount)
{
    const auto stall = DungeonStallData();
    for (std::int32_t i = 0; i < amount && !pool.empty(); ++i) {
        // The pool's size is passed as the upper bound, and the loop condition makes sure it is at
        // least 1. The index has to stay below that size for the access and the erase that follow.
        const auto index = RandomExtensions::Range(*_context->Random(), 0, static_cast<std::int32_t>(pool.size()));
        const auto entry = pool[static_cast<std::size_t>(index)];
        const auto price = GetInitialPrice(entry->Item->Rarity, entry->Upgrade,
                                           stall ? stall->PricesCardsColored : Sys::Array<Resources::DungeonStallItemPrice>{});
        _cardsColored.push_back(Sys::MakeShared<DungeonStallCard>(entry, price));
        pool.erase(pool.begin() + index);
    }
}

// Appends to the lists and does not clear them, so they must be empty on entry. All steps draw
// from the same random source, so changing their order, or adding a draw, changes what a given
// random sequence produces.
void DungeonStallInventory::GenerateInventory()
{
    const auto owner = Owner();
    if (!owner || !_context)
        return;
    const auto stall = DungeonStallData();
    // A named empty list, so that the references below have something to bind to when there is no
    // stall data. Prices then come out as Unaffordable.
    const Sys::Array<Resources::DungeonStallItemPrice> none;
    const auto& colorless = stall ? stall->PricesCardsColorless : none;
    const auto& relicPrices = stall ? stall->PricesRelics : none;
    const auto& potionPrices = stall ? stall->PricesPotions : none;

    // Groups the owner's loot cards by type, since each type has its own number of places in the
    // stall.
    Sys::Dictionary<Resources::ECardType, std::vector<std::shared_ptr<PlayerCardEntry>>> pools;
    for (const auto& info : owner->Data().LootCards) {
        if (!info || !info->Item)
            continue;
        auto* pool = pools.Find(info->Item->Type);
        if (pool == nullptr) {
            pools.Add(info->Item->Type, {});
            // Looked up again after the insertion, because the pointer from the first search is
            // null.
            pool = pools.Find(info->Item->Type);
        }
        pool->push_back(Sys::MakeShared<PlayerCardEntry>(info->Item, info->UpgradeStarting));
    }
    // An array and not a map, so the types are drawn in this fixed order. A type for which the
    // owner has no loot cards is skipped and its places stay empty.
    const std::pair<Resources::ECardType, std::int32_t> kinds[] = {{Resources::ECardType::Attack, CardAmountAttack},
                                                                   {Resources::ECardType::Power, CardAmountPower},
                                                                   {Resources::ECardType::Skill, CardAmountSkill}};
    for (const auto& [type, amount] : kinds)
        if (auto* pool = pools.Find(type))
            AddColoredCards(*pool, amount);
    // One coloured card is put on sale at half price: an initial price of 80 becomes a final price
    // of 40. InitialPrice is left alone, so the full price can still be read. The test avoids a
    // draw from an empty list.
    if (!_cardsColored.empty()) {
        const auto index =
            RandomExtensions::Range(*_context->Random(), 0, static_cast<std::int32_t>(_cardsColored.size()));
        auto& sale = *_cardsColored[static_cast<std::size_t>(index)];
        sale.FinalPrice = Sys::SaturatingCast<std::int32_t>(static_cast<double>(sale.InitialPrice) * 0.5);
    }

    // The cards of all rarities go into one list, so rarity does not steer which ones are picked
    // here; it only selects the price row.
    std::vector<std::shared_ptr<PlayerCardInfo>> pool;
    for (const auto& [rarity, list] : owner->PData()->ColorlessCardsByRarity())
        for (const auto& info : list)
            if (info && info->Item)
                pool.push_back(info);
    for (std::int32_t i = 0; i < CardAmountColorless && !pool.empty(); ++i) {
        const auto index = RandomExtensions::Range(*_context->Random(), 0, static_cast<std::int32_t>(pool.size()));
        const auto info = pool[static_cast<std::size_t>(index)];
        // Priced at the allowed upgrade, offered at the starting one.
        const auto price = GetInitialPrice(info->Item->Rarity, info->UpgradeAllowed, colorless);
        _cardsColorless.push_back(
            Sys::MakeShared<DungeonStallCard>(Sys::MakeShared<PlayerCardEntry>(info->Item, info->UpgradeStarting), price));
        pool.erase(pool.begin() + index);
    }

    const LootGenerator generator(_context->Random(), std::nullopt);
    // The generator gets the relics by rarity with their rates, and the filter keeps out relics
    // the owner has and those without the stall flag.
    const auto relics = generator.GenerateRelics(
        owner->PData()->LootRelicsByRarity(), DungeonStallRelicsDropRate(), RelicAmountDungeonStall,
        [this](const Resources::Relic& relic) { return CheckPlayerRelic(relic, Resources::ERelicFlag::DungeonStall); });
    for (const auto& relic : relics) {
        const auto price = GetInitialPrice(relic->Item->Rarity, relic->Upgrade, relicPrices);
        _relics.push_back(
            Sys::MakeShared<DungeonStallRelic>(Sys::MakeShared<PlayerRelicEntry>(relic->Item, relic->Upgrade), price));
    }
    // No filter is passed for potions, so what the owner already carries does not matter until the
    // purchase.
    const auto potions =
        generator.GeneratePotions(owner->PData()->LootPotionsByRarity(), LootPotionsDropRate(), PotionAmountLoot);
    for (const auto& potion : potions) {
        const auto price = GetInitialPrice(potion->Item->Rarity, potion->Upgrade, potionPrices);
        _potions.push_back(Sys::MakeShared<DungeonStallPotion>(
            Sys::MakeShared<PlayerPotionEntry>(potion->Item, potion->Upgrade), price));
    }
    // The owner's removal price scaled by the level: 50 at a modifier of 1.5 becomes 75. A re-roll
    // comes through here too, so it sets the price anew even after a removal was bought.
    _priceRemoval =
        Sys::SaturatingCast<std::int32_t>(PriceMod() * static_cast<float>(owner->CardRemovePrice()));
    IsDirty(true);
}

bool DungeonStallInventory::ReRollInventory()
{
    // With the limit reached the call returns before anything is cleared, so the current stock
    // stays on offer.
    if (_reRollAmount >= ReRollAmountMax)
        return false;
    // All four lists have to be emptied here because GenerateInventory adds to what it finds. The
    // counter is separate from the stock and goes on counting over successive re-rolls.
    _cardsColored.clear();
    _cardsColorless.clear();
    _relics.clear();
    _potions.clear();
    GenerateInventory();
    ++_reRollAmount;
    IsDirty(true);
    return true;
}

// Coloured cards are searched before colorless ones. `offer` receives the match even when the
// owner cannot afford it, but is left untouched when the entry or the owner is missing, so the
// returned value must be tested before the offer is used.
bool DungeonStallInventory::CanBuy(const std::shared_ptr<PlayerCardEntry>& entry,
                                   std::shared_ptr<DungeonStallCard>* offer) const
{
    const auto owner = Owner();
    if (!entry || !owner)
        return false;
    auto found = FindOffer(_cardsColored, *entry, false);
    if (!found)
        found = FindOffer(_cardsColorless, *entry, false);
    if (offer)
        *offer = found;
    // Silver equal to the price is enough.
    return found && owner->Silver() >= found->FinalPrice;
}

// Unlike cards, relics are matched only at a final price of at least 1. The result can be false
// with `offer` filled in, when the relic is already owned or too expensive.
bool DungeonStallInventory::CanBuy(const std::shared_ptr<PlayerRelicEntry>& entry,
                                   std::shared_ptr<DungeonStallRelic>* offer) const
{
    const auto owner = Owner();
    if (!entry || !owner)
        return false;
    auto found = FindOffer(_relics, *entry, true);
    if (offer)
        *offer = found;
    // An owned relic is no offer, also before its event has reached the stall.
    return found && !owner->HaveRelic(*found->Proto->Item) && owner->Silver() >= found->FinalPrice;
}

bool DungeonStallInventory::CanBuy(const std::shared_ptr<PlayerPotionEntry>& entry,
                                   std::shared_ptr<DungeonStallPotion>* offer) const
{
    const auto owner = Owner();
    if (!entry || !owner)
        return false;
    auto found = FindOffer(_potions, *entry, true);
    if (offer)
        *offer = found;
    // A potion its buyer would refuse (slots full) is not for sale: it would be paid for nothing.
    const bool accepted = entry->Item && (entry->Item->IsInstant() || owner->CanAddPotion());
    return found && accepted && owner->Silver() >= found->FinalPrice;
}

// Takes the silver and books it as spent. A negative price is refused, and a price of 0 skips the
// stat change but still succeeds. For a price of 40 the change has to report exactly -40; any
// other result counts as not paid, and the statistics are left alone.
bool DungeonStallInventory::Pay(Player& owner, std::int32_t price)
{
    if (price < 0)
        return false;
    if (price > 0 && owner.ChangeStat(Resources::EStat::Silver, -price, nullptr, nullptr, true) != -price)
        return false;
    const auto& stats = owner.Stats();
    // The cast to unsigned keeps its value because negative prices were turned away above.
    stats->SilverSpent(stats->SilverSpent() + static_cast<std::uint32_t>(price));
    return true;
}

bool DungeonStallInventory::Buy(const std::shared_ptr<PlayerCardEntry>& entry)
{
    std::shared_ptr<DungeonStallCard> offer;
    const auto owner = Owner();
    // The order matters: CanBuy fills in `offer` and is true only with an owner present, so Pay
    // and the two pointers are reached only when both are set.
    if (!CanBuy(entry, &offer) || !Pay(*owner, offer->FinalPrice))
        return false;
    owner->Give(offer->Proto->Item, offer->Proto->Upgrade, Resources::ECardPriority::NotSet, true);
    // Erased by pointer from both lists, as CanBuy does not tell which one the offer came from.
    // The local pointer keeps the offer alive meanwhile.
    std::erase(_cardsColored, offer);
    std::erase(_cardsColorless, offer);
    IsDirty(true);
    return true;
}

bool DungeonStallInventory::Buy(const std::shared_ptr<PlayerRelicEntry>& entry)
{
    std::shared_ptr<DungeonStallRelic> offer;
    const auto owner = Owner();
    if (!CanBuy(entry, &offer) || !Pay(*owner, offer->FinalPrice))
        return false;
    // The offer leaves the list when the relic's event reaches the stall; the view hides it now.
    owner->CreateRelic(offer->Proto->Item, offer->Proto->Upgrade, false, true, true);
    IsDirty(true);
    return true;
}

bool DungeonStallInventory::Buy(const std::shared_ptr<PlayerPotionEntry>& entry)
{
    std::shared_ptr<DungeonStallPotion> offer;
    const auto owner = Owner();
    if (!CanBuy(entry, &offer) || !Pay(*owner, offer->FinalPrice))
        return false;
    owner->Give(offer->Proto->Item, offer->Proto->Upgrade, true);
    // Removes this one offer object; another potion offer with the same item and upgrade stays for
    // sale.
    std::erase(_potions, offer);
    IsDirty(true);
    return true;
}

// A price below 1 means that no removal is on sale, which is the state RemoveCard leaves behind.
bool DungeonStallInventory::CanBuyRemoval() const
{
    const auto owner = Owner();
    return owner && _priceRemoval >= 1 && owner->Silver() >= _priceRemoval;
}

// Sells one removal. The owner's lookup by id must return this very card object, so a card from
// another deck or one already gone is refused.
bool DungeonStallInventory::RemoveCard(const std::shared_ptr<DeckCard>& card)
{
    const auto owner = Owner();
    // The card is looked up before the payment, so nothing is paid for a card that cannot go.
    if (!card || !CanBuyRemoval() || owner->FindCard(card->Id()) != card || !Pay(*owner, _priceRemoval))
        return false;
    owner->RemoveCard(card->Id());
    const auto stall = DungeonStallData();
    // The raised price is kept on the owner, so it carries over to stock generated later. With a
    // price of 75 and an add-on of 25 the owner's price becomes 100, and a stall at a modifier of
    // 1.5 then asks 150.
    owner->CardRemovePrice(Sys::WrappingAdd(owner->CardRemovePrice(), stall ? stall->CardRemovePriceAddon : 0));
    // Closes the removal at this stall: CanBuyRemoval refuses a price of 0.
    _priceRemoval = 0;
    IsDirty(true);
    return true;
}

// Takes a relic off sale once the owner has it. Item and upgrade must both match an offer priced
// at 1 or more; otherwise nothing changes and nothing is marked.
void DungeonStallInventory::RemoveRelic(const PlayerRelicEntry& entry)
{
    const auto offer = FindOffer(_relics, entry, true);
    if (!offer)
        return;
    std::erase(_relics, offer);
    IsDirty(true);
}

// ---- DungeonStallActivity ----

DungeonStallActivity::DungeonStallActivity(Sys::Blank b) noexcept : Activity(b) {}

DungeonStallActivity::DungeonStallActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                                           std::shared_ptr<BattleContext> bcontext)
    : Activity(world, location)
{
    Initialize(std::move(bcontext));
}

DungeonStallActivity::~DungeonStallActivity() = default;

// Stores the context and subscribes to added relics under this activity's id, the same key
// OnDestroy uses to unsubscribe. Without a world that takes subscriptions, or without a shared
// pointer to this object, only the context is set.
void DungeonStallActivity::Initialize(std::shared_ptr<BattleContext> bcontext)
{
    _bcontext = std::move(bcontext);
    Tidewell::IWorld* world = World();
    const auto self = SharedFromThisAs<DungeonStallActivity>();
    if (world && world->CanSubscribe() && world->Post() && self)
        world->Post()->SubscribeWeak<RelicAddedEvent>(static_cast<std::int32_t>(Id()),
                                                      self, &DungeonStallActivity::OnRelicAdded);
}

// True as long as no entry holds an inventory, so also before the first player has joined.
bool DungeonStallActivity::IsFinished() const
{
    for (const auto& [player, inventory] : _inventories)
        if (inventory)
            return false;
    return true;
}

// The stock is generated on the first join only, so a player who comes back finds the same offers
// and prices. A null player gets true as well, but no inventory.
bool DungeonStallActivity::Join(const std::shared_ptr<Player>& player)
{
    if (!player || _inventories.ContainsKey(player))
        return true;
    _inventories.Add(player, Tidewell::MakeObject<DungeonStallInventory>(*World(), player, _bcontext));
    IsDirty(true);
    return true;
}

// Compares addresses, since the map is keyed by shared pointer and the caller has only a
// reference. Null for a player who has not joined.
std::shared_ptr<DungeonStallInventory> DungeonStallActivity::GetInventory(const Player& player) const
{
    for (const auto& [owner, inventory] : _inventories)
        if (owner.get() == &player)
            return inventory;
    return nullptr;
}

// Reacts to a relic gained in any way, not just bought here. The target may be something other
// than a player, hence the cast, and only the inventory of the player who got the relic is
// changed.
void DungeonStallActivity::OnRelicAdded(const std::shared_ptr<RelicAddedEvent>& evt)
{
    const auto* player = evt ? dynamic_cast<const Player*>(evt->Target.get()) : nullptr;
    if (player == nullptr || !evt->Relic || !evt->Relic->Entry())
        return;
    if (const auto inventory = GetInventory(*player))
        inventory->RemoveRelic(*evt->Relic->Entry());
}

// The world and its event post may be absent, so both are tested before unsubscribing.
void DungeonStallActivity::OnDestroy()
{
    Activity::OnDestroy();
    if (Tidewell::IWorld* world = World(); world && world->Post())
        world->Post()->UnsubscribeAll(static_cast<std::int32_t>(Id()));
}

// The shared description of the three offer types, so they store the same three fields. The `2 in
// the registered name is the .NET notation for a generic type with two type parameters.
template <class T, class RT>
void DescribeStallItem(Sys::TypeBuilder<DungeonStallItem<T, RT>>& t)
{
    t.template Generic<T, RT>("Vorlenmark.Raid.DungeonStallItem`2").Module("Raid.Logic").Serializable();
    t.Field("Proto", &DungeonStallItem<T, RT>::Proto);
    t.Field("InitialPrice", &DungeonStallItem<T, RT>::InitialPrice);
    t.Field("FinalPrice", &DungeonStallItem<T, RT>::FinalPrice);
}

// Writes the two explicit member specializations for one pair of entry and resource type. A new
// kind of offer needs its own line below, and the specializations must be declared before anything
// uses them.
#define VM_STALL_ITEM(T, RT)                                                                         \
    template <>                                                                                      \
    void DungeonStallItem<T, RT>::SysDescribe(Sys::TypeBuilder<DungeonStallItem>& t)                 \
    {                                                                                                \
        DescribeStallItem<T, RT>(t);                                                                 \
    }                                                                                                \
    template <>                                                                                      \
    const Sys::TypeInfo& DungeonStallItem<T, RT>::SysStaticType()                                    \
    {                                                                                                \
        return Sys::TemplateRegistration<DungeonStallItem>();                                        \
    }
VM_STALL_ITEM(PlayerCardEntry, Resources::Card)
VM_STALL_ITEM(PlayerRelicEntry, Resources::Relic)
VM_STALL_ITEM(PlayerPotionEntry, Resources::Potion)
#undef VM_STALL_ITEM

} // namespace Raid

using namespace Raid;

// Adds no fields of its own; the item, the initial price and the final price come from the
// described base.
SYS_DEFINE_TYPE(Raid::DungeonStallCard, "Vorlenmark.Raid.DungeonStallCard")
{
    t.Module("Raid.Logic").Base<DungeonStallItem<PlayerCardEntry, Resources::Card>>().Serializable();
}
SYS_DEFINE_TYPE(Raid::DungeonStallRelic, "Vorlenmark.Raid.DungeonStallRelic")
{
    t.Module("Raid.Logic").Base<DungeonStallItem<PlayerRelicEntry, Resources::Relic>>().Serializable();
}
SYS_DEFINE_TYPE(Raid::DungeonStallPotion, "Vorlenmark.Raid.DungeonStallPotion")
{
    t.Module("Raid.Logic").Base<DungeonStallItem<PlayerPotionEntry, Resources::Potion>>().Serializable();
}
// The prices and the re-roll count are stored along with the offers, so a load neither draws the
// stock again nor gives used re-rolls back. The context is not among these fields.
SYS_DEFINE_TYPE(Raid::DungeonStallInventory, "Vorlenmark.Raid.DungeonStallInventory")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    t.Field("_player", &DungeonStallInventory::_player).NonPublic().SerializeField();
    t.Field("_cardsColored", &DungeonStallInventory::_cardsColored).NonPublic().SerializeField();
    t.Field("_cardsColorless", &DungeonStallInventory::_cardsColorless).NonPublic().SerializeField();
    t.Field("_relics", &DungeonStallInventory::_relics).NonPublic().SerializeField();
    t.Field("_potions", &DungeonStallInventory::_potions).NonPublic().SerializeField();
    t.Field("_priceRemoval", &DungeonStallInventory::_priceRemoval).NonPublic().SerializeField();
    t.Field("_reRollAmount", &DungeonStallInventory::_reRollAmount).NonPublic().SerializeField();
}
// The inventories are the stored state; the context and the subscription come from Initialize.
SYS_DEFINE_TYPE(Raid::DungeonStallActivity, "Vorlenmark.Raid.DungeonStallActivity")
{
    t.Module("Raid.Logic").Base<Activity>().Implements<IJoinableActivity>();
    t.Field("_inventories", &DungeonStallActivity::_inventories).NonPublic().SerializeField();
}
