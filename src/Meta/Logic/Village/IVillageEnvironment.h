#pragma once
// `IVillageEnvironment`: the narrow view of the village that quests, quest scripts, battle passes
// and live-ops modes work through instead of the meta root itself. It holds no state: every
// operation reads or calls the root at the moment it is used, so a view kept across steps never
// answers from a stale copy.
//
// Enumerations are built afresh on every call from the root's current objects. Dungeon data is
// compared by resource identity.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Common {
class BaseContext;
} // namespace Common
namespace Common::Resources {
class BaseRewardData;
enum class ECurrency : std::int32_t;
} // namespace Common::Resources
namespace Platform::Logic::Resources {
class Resource;
} // namespace Platform::Logic::Resources
namespace Meta::Resources {
class ActDungeon;
class Card;
class DataRoot;
class Dungeon;
class Equipment;
class Potion;
class Relic;
class ResearchItemBase;
class SpecialOfferData;
} // namespace Meta::Resources

namespace Meta {

class ApplyRewardEvent;
class DailyDungeon;
class DragonHeart;
class DungeonBase;
class Forge;
class Laboratory;
class MagicTower;
class Merchant;
class Offers;
class ShardHunt;
class TownHall;
class VillageRelationships;

// What the live-ops backends send about the player with their requests.
struct UserInfo {
    std::string Nickname;
    // The dragon power's current level.
    std::int32_t Level = 0;
    // `LiveOpsState.EFlags` bits: Premium 1, PremiumPvpBattlePass 2, EmblemReserved0 4,
    // PremiumAdvanced 8.
    std::int32_t Flags = 0;
    // The customization's short form.
    std::vector<std::uint16_t> Customization;
};

class IVillageEnvironment {
public:
    template <class T>
    using ItemLevels = std::vector<std::pair<std::shared_ptr<T>, std::int32_t>>;
    using ApplyRewardEventFactory = std::function<std::shared_ptr<ApplyRewardEvent>()>;

    virtual ~IVillageEnvironment() = default;

    virtual std::shared_ptr<TownHall> Hall() const = 0;
    virtual std::shared_ptr<MagicTower> Tower() const = 0;
    virtual std::shared_ptr<Meta::Forge> Forge() const = 0;
    virtual std::shared_ptr<Meta::Laboratory> Laboratory() const = 0;
    virtual std::shared_ptr<Meta::Merchant> Merchant() const = 0;
    // May be absent.
    virtual std::shared_ptr<Meta::DailyDungeon> DailyDungeon() const = 0;
    virtual std::shared_ptr<Meta::DragonHeart> DragonHeart() const = 0;
    virtual std::shared_ptr<Meta::ShardHunt> ShardHunt() const = 0;
    virtual std::shared_ptr<Meta::Offers> Offers() const = 0;
    // May be absent.
    virtual std::shared_ptr<Meta::VillageRelationships> VillageRelationships() const = 0;
    // The parent of every quest formula.
    virtual std::shared_ptr<Common::BaseContext> RootContext() const = 0;
    // Act by act (the tutorial act last); a dungeon once per act that holds it.
    virtual std::vector<std::shared_ptr<DungeonBase>> ActiveDungeons() const = 0;
    virtual std::vector<std::shared_ptr<DungeonBase>> ClearedDungeons() const = 0;
    // The dungeons of the daily-dungeon, dragon-heart and PvP-arena states, in that order; a mode
    // without a current state adds none.
    virtual std::vector<std::shared_ptr<DungeonBase>> LiveOpsDungeons() const = 0;
    // The unlocked items of a building with their upgrade index.
    virtual ItemLevels<Resources::Relic> Relics() const = 0;
    virtual ItemLevels<Resources::Card> Cards() const = 0;
    virtual ItemLevels<Resources::Potion> Potions() const = 0;
    virtual ItemLevels<Resources::Equipment> Equipment() const = 0;
    // Relics, then cards, potions and equipment.
    virtual ItemLevels<Resources::ResearchItemBase> AllItems() const = 0;
    virtual bool IsLiveOpsAdmin() const = 0;
    virtual std::string UserId() const = 0;
    virtual Meta::UserInfo UserInfo() const = 0;

    // A cleared dungeon counts as opened.
    bool IsDungeonOpened(const std::shared_ptr<Resources::ActDungeon>& data) const;
    bool IsDungeonCleared(const std::shared_ptr<Resources::ActDungeon>& data) const;
    static bool FindDungeon(const std::shared_ptr<Resources::ActDungeon>& data,
                            const std::vector<std::shared_ptr<DungeonBase>>& dungeons);
    // The first dungeon of that data among the live-ops dungeons, then the active, then the
    // cleared ones, so a live-ops dungeon wins over an act dungeon of the same data.
    std::shared_ptr<DungeonBase> FindDungeon(const std::shared_ptr<Resources::Dungeon>& data) const;

    // The root's reward application of a reward record.
    virtual bool ApplyReward(const std::shared_ptr<Common::Resources::BaseRewardData>& reward,
                             std::string_view location) = 0;
    // Into a new event of the factory, which is sent; nothing for no resource.
    virtual void ApplyReward(const std::shared_ptr<Platform::Logic::Resources::Resource>& rewardResource,
                             const ApplyRewardEventFactory& createApplyRewardEvent, std::string_view location) = 0;
    virtual bool TryUnlockSpecialOffer(const std::shared_ptr<Resources::SpecialOfferData>& data) = 0;
    // A raid or research item.
    virtual bool IsItemUpgradedOnMax(const std::shared_ptr<Platform::Logic::Resources::Resource>& resource) const = 0;
    virtual std::int32_t GetEnergyMax(Common::Resources::ECurrency type) const = 0;
    virtual bool AddEnergyMax(Common::Resources::ECurrency type, std::int32_t addValue) = 0;
    virtual bool SetEnergyMax(Common::Resources::ECurrency type, std::int32_t initialValue) = 0;
    virtual std::shared_ptr<Resources::DataRoot> Data() const = 0;
};

} // namespace Meta
