#pragma once
// `IMetaDataAccessor`: the narrow view of the meta root that the profile's objects keep (research
// buildings, offers, passes, modes, dragon power). It sits below the root so that the folders of
// those objects need not include the root itself; the root implements it.

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Shared/Base/Sys/Time/DateTime.h"

namespace Common {
class IPlayerPrefs;
class Wallet;
} // namespace Common
namespace Platform::Logic::Resources {
class Resource;
}
namespace Common::Resources {
class PurchasableItemData;
} // namespace Common::Resources
namespace Raid::Resources {
enum class EDungeonKind : std::int32_t;
} // namespace Raid::Resources
namespace Meta::Resources {
class DataRoot;
class Hero;
class SpecialOfferData;
} // namespace Meta::Resources

namespace Meta {

// What the special offers that live by the dragon heart's season ask of that mode (the mode sits
// above the offers).
class IDragonHeartOffers {
public:
    virtual ~IDragonHeartOffers() = default;
    // Whether an offer of the mode is active now.
    virtual bool CheckActiveOffer(const std::shared_ptr<Resources::SpecialOfferData>& offerData) const = 0;
    // An offer of the mode was bought.
    virtual void OnOfferPurchased(const std::shared_ptr<Resources::SpecialOfferData>& offerData) = 0;
};

class IMetaDataAccessor {
public:
    virtual ~IMetaDataAccessor() = default;

    // The current UTC time (Sys::DateTime::UtcNow, which tests replace).
    virtual Sys::DateTime ServerTime() const { return Sys::DateTime::UtcNow(); }
    virtual std::shared_ptr<Resources::DataRoot> Data() const = 0;
    virtual std::shared_ptr<Resources::Hero> Hero() const = 0;
    virtual std::shared_ptr<Common::Wallet> Wallet() const = 0;
    virtual std::shared_ptr<Common::IPlayerPrefs> PlayerPrefs() const = 0;
    // After an item unlock or upgrade, a building upgrade and similar progress.
    virtual void OnUpdateProgress() = 0;
    // Whether the research item is unlocked in its building.
    virtual bool IsItemUnlocked(const std::shared_ptr<Platform::Logic::Resources::Resource>& item) const = 0;
    // The tokens rewards may hold: of unlocked items (and of locked ones when asked), of the five
    // buildings, then every other positive wallet entry.
    virtual std::vector<Common::Resources::CurrencyEntry> GetAllowableShardsForReward(bool includeLockedItems,
                                                                                      bool includeRaidShards,
                                                                                      bool includeLiveOpsItems) const = 0;
    // The dragon power's current level; 0 while the profile has none.
    virtual std::int32_t DragonPowerLevel() const = 0;
    // The dragon-heart mode as its season's offers see it; none while the profile has none.
    virtual std::shared_ptr<IDragonHeartOffers> DragonHeartOffers() const { return nullptr; }
    // The premium items of the live-ops passes that the panel after a lost raid of that kind
    // offers first (the passes live in the modes, above the offers). None unless the root has
    // modes.
    virtual std::vector<std::shared_ptr<Common::Resources::PurchasableItemData>> LoseRaidPassOffers(
        Raid::Resources::EDungeonKind /*kind*/) const
    {
        return {};
    }
};

} // namespace Meta
