#pragma once
// How item views get the visual record of a raid item before they show it: the visual is loaded
// through the addressable catalogue together with the visuals of every item its texts name, so
// that a description naming another card or buff shows that item's name at once. Also the icon of
// an item, the rarity effect, and the fly-to-counter animation of rewards. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Localization/LString.h"
#include "Platform/UI/Addressables/AssetReference.h"
#include "Shared/Base/Sys/Math/Vector.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Engine {
class ParticleEffect;
class SceneObject;
class Transform;
} // namespace Engine
namespace Platform::Logic::Resources {
class AssetReference;
class Resource;
} // namespace Platform::Logic::Resources
namespace Platform::Localization::Items {
class Visual;
}
namespace Common::Resources {
enum class ERarity : std::int32_t;
}
namespace Raid::Resources {
class Event;
class Building;
class Potion;
class Buff;
class Relic;
class Card;
class Creature;
} // namespace Raid::Resources

namespace Raid::UI {

// A view's particle effects by item rarity.
struct RarityParticles {
    Engine::ParticleEffect* CommonVFX = nullptr;
    Engine::ParticleEffect* UncommonVFX = nullptr;
    Engine::ParticleEffect* RareVFX = nullptr;
    Engine::ParticleEffect* EpicVFX = nullptr;
};

class PlayerItemsUiHelper {
public:
    using AssetReferencePtr = Platform::Addressables::AssetReferencePtr;
    using ResourcePtr = std::shared_ptr<Platform::Logic::Resources::Resource>;
    using KeysFunc = std::function<std::vector<Platform::Localization::LKeyPtr>()>;
    // The items already visited by one top-level load: texts that name each other in a circle
    // load each item once.
    using Visited = std::shared_ptr<std::set<const Platform::Logic::Resources::Resource*>>;

    // The loads of a set's items, each started only when the walk reaches it; an entry without a
    // visual is passed over. One pass: the sequence cannot start over.
    class AssetLoads {
    public:
        // The next load, started now; none at the end.
        std::optional<Sys::Task<AssetReferencePtr>> Next();

    private:
        friend class PlayerItemsUiHelper;
        AssetLoads(std::vector<ResourcePtr> entries, Sys::CancellationToken cancellation, Visited visited);

        std::vector<ResourcePtr> _entries;
        std::size_t _next = 0;
        Sys::CancellationToken _cancellation;
        // Within one top-level load, the items it has reached already are passed over too.
        Visited _visited;
    };

    PlayerItemsUiHelper() = delete;

    static Sys::Task<AssetReferencePtr> LoadRaidItem(std::shared_ptr<Raid::Resources::Event> item,
                                                     Sys::CancellationToken cancellation = {});
    static Sys::Task<AssetReferencePtr> LoadRaidItem(std::shared_ptr<Raid::Resources::Building> item,
                                                     Sys::CancellationToken cancellation = {});
    static Sys::Task<AssetReferencePtr> LoadRaidItem(std::shared_ptr<Raid::Resources::Potion> item,
                                                     Sys::CancellationToken cancellation = {});
    static Sys::Task<AssetReferencePtr> LoadRaidItem(std::shared_ptr<Raid::Resources::Buff> item,
                                                     Sys::CancellationToken cancellation = {});
    static Sys::Task<AssetReferencePtr> LoadRaidItem(std::shared_ptr<Raid::Resources::Relic> item,
                                                     Sys::CancellationToken cancellation = {});
    static Sys::Task<AssetReferencePtr> LoadRaidItem(std::shared_ptr<Raid::Resources::Card> item,
                                                     Sys::CancellationToken cancellation = {});
    static Sys::Task<AssetReferencePtr> LoadRaidItem(std::shared_ptr<Raid::Resources::Creature> item,
                                                     Sys::CancellationToken cancellation = {});
    // Any data asset, by its kind; another kind logs "name='<name>'" at Error and gives none.
    static Sys::Task<AssetReferencePtr> LoadRaidItem(const ResourcePtr& item, Sys::CancellationToken cancellation = {});

    // The item's visual as an addressable reference (one reference object per address while the
    // catalogue lasts); none for no item or another kind.
    static AssetReferencePtr GetItemAsset(const ResourcePtr& item);
    static Sys::Task<AssetReferencePtr> LoadRaidItemAssets(ResourcePtr item, AssetReferencePtr asset,
                                                           Sys::CancellationToken cancellation, KeysFunc enumFunc,
                                                           Visited visited = {});
    static Sys::Task<> ProcessRaidAsset(ResourcePtr item, KeysFunc enumFunc, Sys::CancellationToken cancellation,
                                        Visited visited = {});

    static AssetLoads EnumAssets(const std::set<ResourcePtr>& resources, Sys::CancellationToken cancellation = {});

    // The sprite key of a visual record; empty for another object.
    static std::string GetMainSprite(const Platform::Localization::Items::Visual* visual);
    // The main sprite of the item's loaded visual; empty for a creature or another kind.
    static std::string GetItemIcon(const ResourcePtr& item);
    static Engine::ParticleEffect* GetRarityVFX(const RarityParticles& particles, Common::Resources::ERarity rarity);
    static void PlayTrailVFX(Engine::ParticleEffect& particles, Engine::Transform& parent);
    static void PlayLandingVFX(Engine::ParticleEffect& particles, const Sys::Vector3& position);
    // Grows by a fifth, flies to the world position while turning once and shrinking, then
    // collapses; completes after `onComplete`.
    static Sys::Task<> MoveTo(Engine::SceneObject& obj, const Sys::Vector3& newPos, std::function<void()> onComplete);

    // Forgets the reference objects (a new catalogue, or the end of a test).
    static void Forget();

    // The addressable reference of a data asset's visual reference; none for none or an empty key.
    static AssetReferencePtr ReferenceOf(const std::shared_ptr<Platform::Logic::Resources::AssetReference>& data);

private:
    static Sys::Task<AssetReferencePtr> LoadVisited(const ResourcePtr& item, Sys::CancellationToken cancellation,
                                                    Visited visited);
};

} // namespace Raid::UI
