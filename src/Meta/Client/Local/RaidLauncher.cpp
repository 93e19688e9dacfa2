/*
 * Turns a dungeon, the raid parameters and the meta root's current state into a raid world with
 * its player. The arguments are checked first, then the levels go into a content generator, the
 * generator and a filled DungeonInfo go into the raid root, and the player joins last. The meta
 * root is only read: a deck changes local copies of its lists, and the entry cost is subtracted
 * from a local number.
 */
#include "Meta/Client/Local/RaidLauncher.h"

#include <functional>
#include <utility>
#include <vector>

#include "Meta/Logic/LiveOps/PvpArena.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Raid/Logic/Level/FinalContentGenerator.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/World/DungeonInfo.h"
#include "Raid/Logic/World/MetaProxy.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Meta::Client {

namespace {

// The deck's items of one kind, in deck order; each is known to the raid at the deck's upgrade.
template <class T, class Known>
std::vector<std::shared_ptr<T>> Impose(const Meta::ILiveOpsMode::RaidDeck& deck, Known& known,
                                       const std::function<bool(const T&)>& filter = {})
{
    // The call has two results: the returned list says what the player starts with, and known is
    // changed in place, so known has to reach CreatePlayerData after this call. A deck part that
    // tests false yields an empty list and leaves known as it was.
    std::vector<std::shared_ptr<T>> items;
    if (const auto part = Meta::PvpArena::FilterDeckItems<T>(deck, filter))
        for (const auto& [item, upgrade] : *part) {
            known.Set(item, static_cast<std::int32_t>(upgrade));
            items.push_back(item);
        }
    return items;
}

// Equipment and ordinary relics share the type Relic, so this flag splits them: Create runs Impose
// over the deck's relics twice, once with the test negated, and a relic passes exactly one of the
// two filters.
bool IsEquipment(const Raid::Resources::Relic& relic)
{
    return (relic.Flags & Raid::Resources::ERelicFlag::Equipment) != Raid::Resources::ERelicFlag::None;
}

} // namespace

std::shared_ptr<Tidewell::World<Raid::Root>> RaidLauncher::Create(
    const Meta::Root& meta, std::shared_ptr<Platform::Logic::Resources::IResourceManagerOf<Raid::Resources::DataRoot>> data,
    std::shared_ptr<Raid::IMetaProxyFactory> proxies, const std::shared_ptr<Meta::Resources::Dungeon>& dungeon,
    const Meta::CreateRaidParams& params, const Meta::ILiveOpsMode::RaidDeck& deck, std::string raidId)
{
    if (!dungeon)
        throw Sys::ArgumentNullException("dungeon");
    if (!params.Hero || !params.Hero->Proto)
        throw Sys::ArgumentException("The raid parameters name no hero", "params.Hero");
    const auto raidData = data ? data->Root() : nullptr;
    if (!raidData)
        throw Sys::ArgumentNullException("data");
    auto levels = meta.GetDungeonLevels(dungeon, params.DungeonKind);
    if (levels.empty())
        throw Sys::ArgumentException("The dungeon '" + dungeon->Name() + "' has no level to play", "dungeon");

    auto info = Sys::MakeShared<Raid::DungeonInfo>();
    info->Name = dungeon->Name();
    info->Kind = params.DungeonKind;
    info->Silver = dungeon->Silver;
    info->EnergyType = dungeon->EnergyType;
    // The two enumerations share their values.
    info->EncounterCounterType = static_cast<Raid::Resources::EEncounterCounterType>(dungeon->EncounterCounterType);
    info->ConversionEvent = dungeon->ConversionEvent;
    info->Resurrect = params.Resurrect;
    info->Drop = params.Drop;
    info->IsAutoRaid = params.IsAutoRaid;
    // levels is moved away here, so the check for an empty list has to come earlier. MaxDepth is
    // read from the finished generator, before info goes to Construct.
    auto generator = Raid::ContentGeneratorFactory::Create(params.DungeonKind, std::move(levels));
    info->MaxDepth = generator->DepthMax();

    auto world = std::make_shared<Tidewell::World<Raid::Root>>(0.5f, Tidewell::EWorldFlags::FullMask);
    const auto root = world->Root();
    root->Construct(params.Seed, params.FingerPrint, std::move(raidId), data, std::move(proxies), info, generator);

    // What the village lets the raid know and drop, as the meta world holds it now.
    auto cardsKnown = meta.GetKnownCards();
    const auto cardsLoot = meta.GetCardsLoot();
    auto potionsKnown = meta.GetKnownPotions();
    const auto potionsLoot = meta.GetPotionsLoot();
    auto relicsKnown = meta.GetKnownRelics();
    const auto relicsLoot = meta.GetRelicsLoot();
    auto equipments = meta.GetKnownEquipments();
    auto startingCards = params.StartingCards;
    auto extraRelics = params.ExtraRelics;
    auto extraPotions = params.ExtraPotions;
    std::vector<std::shared_ptr<Raid::Resources::Relic>> extraEquipments;
    // The deck's cards replace the parameters' starting cards, but its relics and potions are
    // appended to the parameters' extras. With 10 starting cards and 2 extra relics, a deck of 8
    // cards and 3 relics gives 8 starting cards and 5 extra relics.
    if (!deck.empty()) {
        startingCards = Impose<Raid::Resources::Card>(deck, cardsKnown);
        const auto relics = Impose<Raid::Resources::Relic>(deck, relicsKnown, [](const auto& r) { return !IsEquipment(r); });
        extraRelics.insert(extraRelics.end(), relics.begin(), relics.end());
        const auto potions = Impose<Raid::Resources::Potion>(deck, potionsKnown);
        extraPotions.insert(extraPotions.end(), potions.begin(), potions.end());
        extraEquipments = Impose<Raid::Resources::Relic>(deck, equipments, IsEquipment);
    }
    const auto tokens = meta.GetAllowableShardsForReward(false, true, false);
    const auto characters = meta.GetVillageCharacters();
    // Empty starting cards and equipment are passed as null, also when a deck holds none of them,
    // while the extra relics and potions are passed even when empty. The pointers refer to locals
    // of this function.
    auto creation = raidData->CreatePlayerData(
        meta.UserId(), params.Hero->Proto, meta.Nickname(), nullptr, &cardsKnown, &cardsLoot, &potionsKnown, &potionsLoot,
        &relicsKnown, &relicsLoot, &equipments, meta.GetEnergyMax(dungeon->EnergyType), 1, &tokens, &characters,
        startingCards.empty() ? nullptr : &startingCards, &extraRelics, &extraPotions,
        extraEquipments.empty() ? nullptr : &extraEquipments,
        meta.MaxDropPriority(), params.Flags());
    creation.ShardHuntCurrency = params.ShardHuntCurrency;
    creation.ResurrectPriceMod = dungeon->ResurrectPriceMod;
    creation.EnchantmentRerollPriceMod = dungeon->EnchantmentRerollPriceMod;
    creation.HexRerollPriceMod = dungeon->HexRerollPriceMod;
    // The world is made before the meta world takes the entry cost: the mirror starts from what the
    // pool holds once it has.
    auto energy = meta.GetEnergy(dungeon->EnergyType);
    // With 30 in the pool and a cost of 6 the mirror starts at 24; an auto raid, or a dungeon
    // whose energy type is None, keeps the 30.
    if (!params.IsAutoRaid && dungeon->EnergyType != Common::Resources::ECurrency::None)
        energy -= meta.GetEnterCost(dungeon, params.DungeonKind);
    root->CreatePlayer(0, Raid::EPlayerFlags::None, creation, 0, meta.Gold(), energy, params.EncounterCounter);
    world->Sync(nullptr);
    return world;
}

} // namespace Meta::Client
