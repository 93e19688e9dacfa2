/*
 * Loads the visual of an item and then, from the texts of that visual, the visuals of the items
 * they name, and so on down. A load goes from LoadRaidItem through LoadTyped to
 * LoadRaidItemAssets, which hands the texts to ProcessRaidAsset; AssetLoads then leads back
 * through LoadVisited into LoadTyped for each named item. One visited set travels along this whole
 * path and ends the recursion. The reference objects live in one registry for the whole process,
 * bound to the current catalogue. The icon, effect and flight helpers at the end use none of this
 * loading state.
 */
#include "Raid/UI/PlayerItemsUiHelper.h"

#include <map>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Engine/Assets/AssetCatalog.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tweens/Ease.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Effects/Effects.h"
#include "Platform/Localization/Items/ItemVisuals.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/Logic/Resources/AssetReference.h"
#include "Platform/UI/Addressables/AddressableUtils.h"
#include "Platform/UI/Base/CatalogScope.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Sys/Tasks/WhenAll.h"

namespace Raid::UI {

namespace Items = Platform::Localization::Items;
using Platform::Localization::LKeyPtr;

namespace {

// One reference object per address and catalogue: a reference counts the loads it took, so the
// views that load one visual share it and give each of their loads back to it.
struct ReferenceRegistry {
    // Compared by address only, to notice that another catalogue has become current; the registry
    // neither owns nor reads it.
    const Engine::AssetCatalog* catalog = nullptr;
    std::map<std::string, Platform::Addressables::AssetReferencePtr> references;
};
ReferenceRegistry& Registry()
{
    // Built at the first call and kept until the process ends; Forget empties it by assigning a
    // fresh one.
    static ReferenceRegistry registry;
    return registry;
}

// Returns a function instead of the keys themselves, because the texts are read from the visual
// and are wanted only after its load has finished. The captured pointer keeps the item alive until
// then. An item whose visual cannot be had gives no keys, which ends the walk at that item.
template <class Item>
PlayerItemsUiHelper::KeysFunc TextsOf(const std::shared_ptr<Item>& item)
{
    return [item]() -> std::vector<LKeyPtr> {
        const auto visual = Items::RaidVisualExtensions::GetVisual(item.get());
        return visual ? Items::TextsLocalized(*visual) : std::vector<LKeyPtr>{};
    };
}

template <class Item>
Sys::Task<PlayerItemsUiHelper::AssetReferencePtr> LoadTyped(const std::shared_ptr<Item>& item,
                                                            Sys::CancellationToken cancellation,
                                                            PlayerItemsUiHelper::Visited visited)
{
    // Stays empty for a creature, so LoadRaidItemAssets loads the creature's own visual and
    // follows no texts.
    PlayerItemsUiHelper::KeysFunc keys;
    if constexpr (!std::is_same_v<Item, Raid::Resources::Creature>)
        keys = TextsOf(item);
    return PlayerItemsUiHelper::LoadRaidItemAssets(item, PlayerItemsUiHelper::GetItemAsset(item),
                                                   std::move(cancellation), std::move(keys), std::move(visited));
}

// The starting item is entered at once, so a text that leads back to it does not load it again.
// Example: card A names buff B, and B names A. The set starts as {A}, B is added and loaded, then
// B's texts offer A, which is already present, and the walk ends.
PlayerItemsUiHelper::Visited NewVisit(const Platform::Logic::Resources::Resource* item)
{
    auto visited = std::make_shared<std::set<const Platform::Logic::Resources::Resource*>>();
    if (item)
        visited->insert(item);
    return visited;
}

} // namespace

void PlayerItemsUiHelper::Forget()
{
    Registry() = ReferenceRegistry{};
}

PlayerItemsUiHelper::AssetReferencePtr PlayerItemsUiHelper::ReferenceOf(
    const std::shared_ptr<Platform::Logic::Resources::AssetReference>& data)
{
    // Both cases mean that there is nothing to load; returning here also keeps an empty key out of
    // the registry.
    if (!data || data->AssetKey().empty())
        return nullptr;
    ReferenceRegistry& registry = Registry();
    const Engine::AssetCatalog* catalog = Platform::UI::CatalogScope::TryCurrent();
    // References taken from one catalogue must not be handed out under another, so a change of
    // catalogue drops them all before the lookup. The new value may also be null, when no
    // catalogue is current.
    if (registry.catalog != catalog) {
        registry.references.clear();
        registry.catalog = catalog;
    }
    // The lookup inserts an empty pointer for a new address and the next step fills it, so later
    // calls with the same key get the same object.
    auto& reference = registry.references[data->AssetKey()];
    if (!reference)
        reference = Platform::Addressables::AssetReference::Make(Engine::AssetKey(data->AssetKey()));
    return reference;
}

// Each kind declares its own Asset member, so the item is tried as one kind after another. Next
// also uses this as its test for whether an entry has anything to load; a kind added here needs
// its branch in LoadVisited as well, or it passes that test and ends in the error log.
PlayerItemsUiHelper::AssetReferencePtr PlayerItemsUiHelper::GetItemAsset(const ResourcePtr& item)
{
    using namespace Raid::Resources;
    if (!item)
        return nullptr;
    if (const auto* e = dynamic_cast<const Raid::Resources::Event*>(item.get()))
        return ReferenceOf(e->Asset);
    if (const auto* p = dynamic_cast<const Potion*>(item.get()))
        return ReferenceOf(p->Asset);
    if (const auto* c = dynamic_cast<const Card*>(item.get()))
        return ReferenceOf(c->Asset);
    if (const auto* r = dynamic_cast<const Relic*>(item.get()))
        return ReferenceOf(r->Asset);
    if (const auto* b = dynamic_cast<const Building*>(item.get()))
        return ReferenceOf(b->Asset);
    if (const auto* f = dynamic_cast<const Buff*>(item.get()))
        return ReferenceOf(f->Asset);
    if (const auto* m = dynamic_cast<const Creature*>(item.get()))
        return ReferenceOf(m->Asset);
    return nullptr;
}

Sys::Task<PlayerItemsUiHelper::AssetReferencePtr> PlayerItemsUiHelper::LoadRaidItem(
    std::shared_ptr<Raid::Resources::Event> item, Sys::CancellationToken cancellation)
{
    return LoadTyped(item, std::move(cancellation), NewVisit(item.get()));
}
Sys::Task<PlayerItemsUiHelper::AssetReferencePtr> PlayerItemsUiHelper::LoadRaidItem(
    std::shared_ptr<Raid::Resources::Building> item, Sys::CancellationToken cancellation)
{
    return LoadTyped(item, std::move(cancellation), NewVisit(item.get()));
}
Sys::Task<PlayerItemsUiHelper::AssetReferencePtr> PlayerItemsUiHelper::LoadRaidItem(
    std::shared_ptr<Raid::Resources::Potion> item, Sys::CancellationToken cancellation)
{
    return LoadTyped(item, std::move(cancellation), NewVisit(item.get()));
}
Sys::Task<PlayerItemsUiHelper::AssetReferencePtr> PlayerItemsUiHelper::LoadRaidItem(
    std::shared_ptr<Raid::Resources::Buff> item, Sys::CancellationToken cancellation)
{
    return LoadTyped(item, std::move(cancellation), NewVisit(item.get()));
}
Sys::Task<PlayerItemsUiHelper::AssetReferencePtr> PlayerItemsUiHelper::LoadRaidItem(
    std::shared_ptr<Raid::Resources::Relic> item, Sys::CancellationToken cancellation)
{
    return LoadTyped(item, std::move(cancellation), NewVisit(item.get()));
}
Sys::Task<PlayerItemsUiHelper::AssetReferencePtr> PlayerItemsUiHelper::LoadRaidItem(
    std::shared_ptr<Raid::Resources::Card> item, Sys::CancellationToken cancellation)
{
    return LoadTyped(item, std::move(cancellation), NewVisit(item.get()));
}
Sys::Task<PlayerItemsUiHelper::AssetReferencePtr> PlayerItemsUiHelper::LoadRaidItem(
    std::shared_ptr<Raid::Resources::Creature> item, Sys::CancellationToken cancellation)
{
    return LoadTyped(item, std::move(cancellation), NewVisit(item.get()));
}

Sys::Task<PlayerItemsUiHelper::AssetReferencePtr> PlayerItemsUiHelper::LoadRaidItem(const ResourcePtr& item,
                                                                                    Sys::CancellationToken cancellation)
{
    // A null item gets an empty visited set and goes on to LoadVisited, where it matches no kind
    // and is logged.
    return LoadVisited(item, std::move(cancellation), NewVisit(item.get()));
}

// Finds the kind at run time and goes on with the caller's visited set, where the public overloads
// begin a new one. The entry is expected to be in the set already: NewVisit or Next puts it there
// before the call.
Sys::Task<PlayerItemsUiHelper::AssetReferencePtr> PlayerItemsUiHelper::LoadVisited(const ResourcePtr& item,
                                                                                   Sys::CancellationToken cancellation,
                                                                                   Visited visited)
{
    using namespace Raid::Resources;
    if (auto e = std::dynamic_pointer_cast<Raid::Resources::Event>(item))
        return LoadTyped(e, std::move(cancellation), std::move(visited));
    if (auto p = std::dynamic_pointer_cast<Potion>(item))
        return LoadTyped(p, std::move(cancellation), std::move(visited));
    if (auto c = std::dynamic_pointer_cast<Card>(item))
        return LoadTyped(c, std::move(cancellation), std::move(visited));
    if (auto r = std::dynamic_pointer_cast<Relic>(item))
        return LoadTyped(r, std::move(cancellation), std::move(visited));
    if (auto b = std::dynamic_pointer_cast<Building>(item))
        return LoadTyped(b, std::move(cancellation), std::move(visited));
    if (auto f = std::dynamic_pointer_cast<Buff>(item))
        return LoadTyped(f, std::move(cancellation), std::move(visited));
    if (auto m = std::dynamic_pointer_cast<Creature>(item))
        return LoadTyped(m, std::move(cancellation), std::move(visited));
    // Reached for a null item too, which is logged with an empty name. The caller gets a finished
    // task holding null, not an exception.
    Core::Log::Error("name='" + (item ? item->Name() : std::string()) + "'");
    return Sys::Task<AssetReferencePtr>::FromResult(nullptr);
}

// The result is null when there is no reference or its load reports failure, and the texts are
// then not followed. Otherwise the reference is returned only after the visuals of the named items
// have been waited for. The parameters are taken by value because the coroutine still uses them
// after it has been suspended.
Sys::Task<PlayerItemsUiHelper::AssetReferencePtr> PlayerItemsUiHelper::LoadRaidItemAssets(
    ResourcePtr item, AssetReferencePtr asset, Sys::CancellationToken cancellation, KeysFunc enumFunc,
    Visited visited)
{
    if (!asset)
        co_return nullptr;
    Sys::Task<bool> load = Platform::Addressables::AddressableUtils::LoadAsset(asset, cancellation);
    const bool loaded = co_await load;
    if (!loaded)
        co_return nullptr;
    // The key function runs only here, after the item's own load, since it reads the loaded
    // visual.
    if (enumFunc) {
        if (!visited)
            visited = NewVisit(item.get());
        Sys::Task<> texts = ProcessRaidAsset(item, std::move(enumFunc), cancellation, std::move(visited));
        co_await texts;
    }
    co_return asset;
}

// Waits for the visuals of the items named by the keys and drops the references they yield: a
// named item whose load ends in null does not stop the others or the item that named it.
Sys::Task<> PlayerItemsUiHelper::ProcessRaidAsset(ResourcePtr item, KeysFunc enumFunc,
                                                  Sys::CancellationToken cancellation, Visited visited)
{
    const std::vector<LKeyPtr> keys = enumFunc ? enumFunc() : std::vector<LKeyPtr>{};
    if (keys.empty())
        co_return;
    const auto named = Items::LocalizationHelpers::ResolveResources(item, keys);
    if (!named)
        co_return;
    if (!visited)
        visited = NewVisit(item.get());
    // Started in the set's order, awaited together.
    AssetLoads sequence(std::vector<ResourcePtr>(named->begin(), named->end()), cancellation, visited);
    // All loads are started before the first wait, so they can run side by side. They share the
    // visited set: if B and C both name D, the one that reaches D first loads it and the other
    // passes over it without waiting. The top-level load waits for both, and so for D as well.
    std::vector<Sys::Task<AssetReferencePtr>> loads;
    while (std::optional<Sys::Task<AssetReferencePtr>> load = sequence.Next())
        loads.push_back(std::move(*load));
    if (loads.empty())
        co_return;
    Sys::Task<std::vector<AssetReferencePtr>> all = Sys::WhenAll(std::move(loads));
    co_await all;
}

PlayerItemsUiHelper::AssetLoads::AssetLoads(std::vector<ResourcePtr> entries, Sys::CancellationToken cancellation,
                                            Visited visited)
    : _entries(std::move(entries)), _cancellation(std::move(cancellation)), _visited(std::move(visited))
{
}

std::optional<Sys::Task<PlayerItemsUiHelper::AssetReferencePtr>> PlayerItemsUiHelper::AssetLoads::Next()
{
    while (_next < _entries.size()) {
        // The position moves on before the entry is checked, so a skipped entry is not met again.
        const ResourcePtr& entry = _entries[_next++];
        // Comes before the insertion below, so an entry without a visual is not entered in the
        // set. A null entry is dropped here too.
        if (!GetItemAsset(entry))
            continue;
        // Without a shared set each entry becomes a top-level load with a visited set of its own,
        // so two entries that name the same item both load it.
        if (!_visited)
            return LoadRaidItem(entry, _cancellation);
        // The insertion is test and mark in one step, and it happens before the load starts, so
        // loads begun later already see this item as taken.
        if (_visited->insert(entry.get()).second)
            return LoadVisited(entry, _cancellation, _visited);
    }
    return std::nullopt;
}

// The entries are copied, so the caller's set need not outlive the sequence. A set of shared
// pointers is ordered by address, so the order of the loads carries no meaning.
PlayerItemsUiHelper::AssetLoads PlayerItemsUiHelper::EnumAssets(const std::set<ResourcePtr>& resources,
                                                                Sys::CancellationToken cancellation)
{
    return AssetLoads(std::vector<ResourcePtr>(resources.begin(), resources.end()), std::move(cancellation), nullptr);
}

std::string PlayerItemsUiHelper::GetMainSprite(const Items::Visual* visual)
{
    // A cast of null gives null, so a missing visual fails every test and yields the empty string.
    if (dynamic_cast<const Items::EventVisual*>(visual) || dynamic_cast<const Items::BuffVisual*>(visual) ||
        dynamic_cast<const Items::PotionVisual*>(visual) || dynamic_cast<const Items::CardVisual*>(visual) ||
        dynamic_cast<const Items::RelicVisual*>(visual) || dynamic_cast<const Items::BuildingVisual*>(visual))
        return visual->Sprite;
    return {};
}

std::string PlayerItemsUiHelper::GetItemIcon(const ResourcePtr& item)
{
    using namespace Raid::Resources;
    using Items::RaidVisualExtensions;
    const Items::Visual* visual = nullptr;
    // Owns the visual until the sprite key has been copied out; the raw pointer beside it is valid
    // only as long as this one.
    std::shared_ptr<Items::Visual> held;
    if (const auto* e = dynamic_cast<const Raid::Resources::Event*>(item.get()))
        held = RaidVisualExtensions::GetVisual(e);
    else if (const auto* f = dynamic_cast<const Buff*>(item.get()))
        held = RaidVisualExtensions::GetVisual(f);
    else if (const auto* p = dynamic_cast<const Potion*>(item.get()))
        held = RaidVisualExtensions::GetVisual(p);
    else if (const auto* c = dynamic_cast<const Card*>(item.get()))
        held = RaidVisualExtensions::GetVisual(c);
    else if (const auto* r = dynamic_cast<const Relic*>(item.get()))
        held = RaidVisualExtensions::GetVisual(r);
    else if (const auto* b = dynamic_cast<const Building*>(item.get()))
        held = RaidVisualExtensions::GetVisual(b);
    visual = held.get();
    return visual ? GetMainSprite(visual) : std::string();
}

Engine::ParticleEffect* PlayerItemsUiHelper::GetRarityVFX(const RarityParticles& particles,
                                                          Common::Resources::ERarity rarity)
{
    using Common::Resources::ERarity;
    switch (rarity) {
    case ERarity::Uncommon:
        return particles.UncommonVFX;
    case ERarity::Rare:
        return particles.RareVFX;
    case ERarity::Epic:
        return particles.EpicVFX;
    // Takes common items and any value without a case of its own. The effect returned may be null,
    // since a view need not fill in every field.
    default:
        return particles.CommonVFX;
    }
}

void PlayerItemsUiHelper::PlayTrailVFX(Engine::ParticleEffect& particles, Engine::Transform& parent)
{
    // The effect moves under the parent first, as the local position and scale set below count
    // from the new parent. As first sibling it is drawn behind the parent's other children in a UI
    // canvas.
    Engine::Transform& node = *particles.transform();
    node.SetParent(&parent, true);
    particles.sceneObject()->SetActive(true);
    node.SetLocalPosition({0.0f, 0.0f, 0.0f});
    node.SetLocalScale(Sys::Vector3::one);
    node.SetAsFirstSibling();
    particles.Play(particles.duration() > 0.0f ? particles.duration() : 1.0f);
}

void PlayerItemsUiHelper::PlayLandingVFX(Engine::ParticleEffect& particles, const Sys::Vector3& position)
{
    particles.sceneObject()->SetActive(true);
    particles.transform()->SetPosition(position);
    // Stopped first, so that a landing during a running effect starts it over. An effect without a
    // positive duration is played for 1.
    particles.Stop();
    particles.Play(particles.duration() > 0.0f ? particles.duration() : 1.0f);
}

// The turn and the shrinking take 0.6 and the flight 1.3, so the object covers the last 0.7 at its
// final size. The collapse adds 0.25, which makes 1.55 until the task completes.
Sys::Task<> PlayerItemsUiHelper::MoveTo(Engine::SceneObject& obj, const Sys::Vector3& newPos,
                                        std::function<void()> onComplete)
{
    Sys::TaskCompletionSource<> done;
    Engine::Transform& node = obj.transform();
    node.SetLocalScale(node.localScale() * 1.2f);
    Engine::Tweens::LocalRotate(node, Sys::Vector3{0.0f, 0.0f, 360.0f}, 0.6f, Engine::RotateMode::LocalAxisAdd)
        ->SetEase(Engine::Ease::InOutCubic);
    Engine::Tweens::Scale(node, 0.66f, 0.6f)->SetEase(Engine::Ease::InOutCubic);
    Engine::Transform* moved = &node;
    // A node destroyed in flight kills its tweens: the task then ends as cancelled.
    auto landed = std::make_shared<bool>(false);
    Engine::Tweens::Move(node, newPos, 1.3f, false)
        ->SetEase(Engine::Ease::InOutCubic)
        .OnComplete([moved, done, landed, onComplete = std::move(onComplete)]() mutable {
            *landed = true;
            // The move is tied to the node, so the node is alive when it completes.
            Engine::Tweens::Scale(*moved, 0.0f, 0.25f)
                ->SetEase(Engine::Ease::InBack)
                .OnComplete([done, onComplete = std::move(onComplete)] {
                    if (onComplete)
                        onComplete();
                    done.TrySetResult();
                })
                .OnKill([done] { done.TrySetCanceled(); });
        })
        .OnKill([done, landed] {
            // The flight's tween may also be killed after it has landed. The flag keeps that from
            // cancelling a task whose collapse is still running; from then on the collapse's own
            // kill handler is responsible.
            if (!*landed)
                done.TrySetCanceled();
        });
    return done.Task();
}

} // namespace Raid::UI
