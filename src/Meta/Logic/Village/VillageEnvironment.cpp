/*
 * Implements the village view by forwarding each question to the meta root, which it reaches
 * through a weak pointer locked anew in every call. Lists of dungeons and items are assembled here
 * from the root's acts and buildings by the small templates at the top. The quest context is the
 * one thing served without the root, since the view holds it strongly itself.
 */
#include "Meta/Logic/Village/VillageEnvironment.h"

#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Offers/PremiumPass.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/Customization.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Root/TownHall.h"
#include "Meta/Logic/Root/Village.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Meta {

namespace {

// The building's unlocked items with their upgrade index, as `T` (a research item kind or its base).
template <class T, class B>
void AppendUnlocked(IVillageEnvironment::ItemLevels<T>& items, const std::shared_ptr<B>& building)
{
    // An absent building adds nothing, so AllItems still returns the items of the others.
    if (!building)
        return;
    // Each item pointer converts to a pointer to T on insertion, which lets one helper fill both a
    // list of relics and a list of their common base.
    for (const auto& [item, upgrade] : building->UnlockedItems())
        items.emplace_back(item, upgrade);
}

// T cannot be deduced from the building, so callers name it; B follows from the argument.
template <class T, class B>
IVillageEnvironment::ItemLevels<T> Unlocked(const std::shared_ptr<B>& building)
{
    IVillageEnvironment::ItemLevels<T> items;
    AppendUnlocked(items, building);
    return items;
}

// The result keeps act order and, within an act, the order that pick returns. Acts are
// dereferenced unchecked, so the list must hold no empty pointer; AllActs sees to that.
template <class Pick>
std::vector<std::shared_ptr<DungeonBase>> ActDungeons(const std::vector<std::shared_ptr<Act>>& acts, Pick pick)
{
    std::vector<std::shared_ptr<DungeonBase>> dungeons;
    // The lambdas passed in return by value, so the move empties a temporary list and leaves the
    // act's own dungeons alone.
    for (const auto& act : acts)
        for (auto& dungeon : pick(*act))
            dungeons.push_back(std::move(dungeon));
    return dungeons;
}

} // namespace

std::shared_ptr<IVillageEnvironment> MakeVillageEnvironment(const std::shared_ptr<Root>& root,
                                                            std::shared_ptr<Common::BaseContext> context)
{
    return std::make_shared<VillageEnvironment>(root, std::move(context));
}

std::shared_ptr<Root> VillageEnvironment::Lock() const
{
    // The strong reference returned keeps the root alive while the caller uses it, even if its
    // last other owner lets go meanwhile.
    auto root = _root.lock();
    if (!root)
        throw Sys::InvalidOperationException("The village environment outlived its root");
    return root;
}

// The root is not checked here: an empty pointer is accepted and surfaces as Lock's exception on
// the first call that needs the root.
VillageEnvironment::VillageEnvironment(const std::shared_ptr<Root>& root, std::shared_ptr<Common::BaseContext> context)
    : _root(root), _context(std::move(context))
{
}

std::shared_ptr<Meta::DailyDungeon> VillageEnvironment::DailyDungeon() const
{
    const auto root = Lock();
    return root ? root->DailyDungeon() : nullptr;
}

std::shared_ptr<Meta::DragonHeart> VillageEnvironment::DragonHeart() const
{
    const auto root = Lock();
    return root ? root->DragonHeart() : nullptr;
}

std::shared_ptr<Meta::ShardHunt> VillageEnvironment::ShardHunt() const
{
    const auto root = Lock();
    return root ? root->ShardHunt() : nullptr;
}

// The temporary from Lock lives to the end of the full expression, so the root cannot go away
// during the call. The other one-line forwards rely on the same rule.
std::shared_ptr<Meta::Offers> VillageEnvironment::Offers() const { return Lock()->Offers(); }

std::vector<std::shared_ptr<DungeonBase>> VillageEnvironment::LiveOpsDungeons() const
{
    return Lock()->LiveOpsDungeons();
}

bool VillageEnvironment::TryUnlockSpecialOffer(const std::shared_ptr<Resources::SpecialOfferData>& data)
{
    // With no offers object the answer is false, the same as for an offer that was not unlocked.
    const auto offers = Offers();
    return offers && offers->TryUnlockSpecialOffer(data);
}

std::shared_ptr<TownHall> VillageEnvironment::Hall() const
{
    return Lock()->TownHall();
}

std::shared_ptr<MagicTower> VillageEnvironment::Tower() const
{
    return Lock()->MagicTower();
}

// The leading Forge is looked up in the namespace and means the class. Inside the class scope the
// bare name is this method, which is why the header writes Meta::Forge.
std::shared_ptr<Forge> VillageEnvironment::Forge() const
{
    return Lock()->Forge();
}

std::shared_ptr<Laboratory> VillageEnvironment::Laboratory() const
{
    return Lock()->Laboratory();
}

std::shared_ptr<Merchant> VillageEnvironment::Merchant() const
{
    return Lock()->Merchant();
}

std::shared_ptr<VillageRelationships> VillageEnvironment::VillageRelationships() const
{
    return Lock()->VillageRelationships();
}

std::vector<std::shared_ptr<Act>> VillageEnvironment::AllActs() const
{
    // A named pointer, because the root must stay alive through the whole loop and the tutorial
    // check.
    const auto root = Lock();
    std::vector<std::shared_ptr<Act>> acts;
    for (const auto& act : root->AllActs())
        if (act)
            acts.push_back(act);
    // Two acts and a tutorial act give act 1, act 2, tutorial. Empty slots among the acts are
    // dropped rather than kept as gaps.
    if (root->ActTutorial())
        acts.push_back(root->ActTutorial());
    return acts;
}

std::vector<std::shared_ptr<DungeonBase>> VillageEnvironment::ActiveDungeons() const
{
    return ActDungeons(AllActs(), [](const Act& act) { return act.ActiveDungeons(); });
}

std::vector<std::shared_ptr<DungeonBase>> VillageEnvironment::ClearedDungeons() const
{
    return ActDungeons(AllActs(), [](const Act& act) { return act.ClearedDungeons(); });
}

IVillageEnvironment::ItemLevels<Resources::Relic> VillageEnvironment::Relics() const
{
    // Each item kind has one source building: relics the merchant, cards the tower, potions the
    // laboratory, equipment the forge.
    return Unlocked<Resources::Relic>(Merchant());
}

IVillageEnvironment::ItemLevels<Resources::Card> VillageEnvironment::Cards() const
{
    return Unlocked<Resources::Card>(Tower());
}

IVillageEnvironment::ItemLevels<Resources::Potion> VillageEnvironment::Potions() const
{
    return Unlocked<Resources::Potion>(Laboratory());
}

IVillageEnvironment::ItemLevels<Resources::Equipment> VillageEnvironment::Equipment() const
{
    return Unlocked<Resources::Equipment>(Forge());
}

IVillageEnvironment::ItemLevels<Resources::ResearchItemBase> VillageEnvironment::AllItems() const
{
    // The order of these calls is the order the interface promises: relics, cards, potions,
    // equipment.
    ItemLevels<Resources::ResearchItemBase> items;
    AppendUnlocked(items, Merchant());
    AppendUnlocked(items, Tower());
    AppendUnlocked(items, Laboratory());
    AppendUnlocked(items, Forge());
    return items;
}

bool VillageEnvironment::IsLiveOpsAdmin() const
{
    return Lock()->IsLiveOpsAdmin();
}

std::string VillageEnvironment::UserId() const
{
    return Lock()->UserId();
}

UserInfo VillageEnvironment::UserInfo() const { return Lock()->UserInfo(); }

bool VillageEnvironment::ApplyReward(const std::shared_ptr<Common::Resources::BaseRewardData>& reward,
                                     std::string_view location)
{
    return Lock()->ApplyReward(reward, location);
}

void VillageEnvironment::ApplyReward(const std::shared_ptr<Platform::Logic::Resources::Resource>& rewardResource,
                                     const ApplyRewardEventFactory& createApplyRewardEvent, std::string_view location)
{
    Lock()->ApplyReward(rewardResource, createApplyRewardEvent, location);
}

bool VillageEnvironment::IsItemUpgradedOnMax(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource) const
{
    return Lock()->IsItemUpgradedOnMax(resource);
}

std::int32_t VillageEnvironment::GetEnergyMax(Common::Resources::ECurrency type) const
{
    return Lock()->GetEnergyMax(type);
}

bool VillageEnvironment::AddEnergyMax(Common::Resources::ECurrency type, std::int32_t addValue)
{
    return Lock()->AddEnergyMax(type, addValue);
}

bool VillageEnvironment::SetEnergyMax(Common::Resources::ECurrency type, std::int32_t initialValue)
{
    return Lock()->SetEnergyMax(type, initialValue);
}

std::shared_ptr<Resources::DataRoot> VillageEnvironment::Data() const
{
    return Lock()->Data();
}

} // namespace Meta
