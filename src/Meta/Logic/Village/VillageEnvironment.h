#pragma once
// `VillageEnvironment`: the village view over one meta root, the only implementation of
// IVillageEnvironment. The root makes one at every initialization and hands it to the objects that
// need it; it keeps the root weakly, as the root's objects do (a call after the root is gone is an
// Sys::InvalidOperationException).
//
// The root holds no dragon-heart or PvP arena mode: DragonHeart answers none and LiveOpsDungeons
// holds the daily dungeon's only. UserInfo is the root's.

#include "Meta/Logic/Village/IVillageEnvironment.h"

namespace Meta {

class Act;
class Root;

class VillageEnvironment final : public IVillageEnvironment {
public:
    VillageEnvironment(const std::shared_ptr<Root>& root, std::shared_ptr<Common::BaseContext> context);

    std::shared_ptr<TownHall> Hall() const override;
    std::shared_ptr<MagicTower> Tower() const override;
    std::shared_ptr<Meta::Forge> Forge() const override;
    std::shared_ptr<Meta::Laboratory> Laboratory() const override;
    std::shared_ptr<Meta::Merchant> Merchant() const override;
    std::shared_ptr<Meta::DailyDungeon> DailyDungeon() const override;
    std::shared_ptr<Meta::DragonHeart> DragonHeart() const override { return nullptr; }
    std::shared_ptr<Meta::ShardHunt> ShardHunt() const override;
    std::shared_ptr<Meta::Offers> Offers() const override;
    std::shared_ptr<Meta::VillageRelationships> VillageRelationships() const override;
    std::shared_ptr<Common::BaseContext> RootContext() const override { return _context; }
    std::vector<std::shared_ptr<DungeonBase>> ActiveDungeons() const override;
    std::vector<std::shared_ptr<DungeonBase>> ClearedDungeons() const override;
    std::vector<std::shared_ptr<DungeonBase>> LiveOpsDungeons() const override;
    ItemLevels<Resources::Relic> Relics() const override;
    ItemLevels<Resources::Card> Cards() const override;
    ItemLevels<Resources::Potion> Potions() const override;
    ItemLevels<Resources::Equipment> Equipment() const override;
    ItemLevels<Resources::ResearchItemBase> AllItems() const override;
    bool IsLiveOpsAdmin() const override;
    std::string UserId() const override;
    Meta::UserInfo UserInfo() const override;

    bool ApplyReward(const std::shared_ptr<Common::Resources::BaseRewardData>& reward, std::string_view location) override;
    void ApplyReward(const std::shared_ptr<Platform::Logic::Resources::Resource>& rewardResource,
                     const ApplyRewardEventFactory& createApplyRewardEvent, std::string_view location) override;
    bool TryUnlockSpecialOffer(const std::shared_ptr<Resources::SpecialOfferData>& data) override;
    bool IsItemUpgradedOnMax(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource) const override;
    std::int32_t GetEnergyMax(Common::Resources::ECurrency type) const override;
    bool AddEnergyMax(Common::Resources::ECurrency type, std::int32_t addValue) override;
    bool SetEnergyMax(Common::Resources::ECurrency type, std::int32_t initialValue) override;
    std::shared_ptr<Resources::DataRoot> Data() const override;

    // The root's acts in order, then its tutorial act when there is one.
    std::vector<std::shared_ptr<Act>> AllActs() const;

private:
    std::shared_ptr<Root> Lock() const;

    std::weak_ptr<Root> _root;
    std::shared_ptr<Common::BaseContext> _context;
};

} // namespace Meta
