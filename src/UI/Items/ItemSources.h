#pragma once
// What the item views show an item from: the item sources (IItem, and ICard for cards), the views
// as their owners drive them (IItemDecorator, IEngineObject), the card source over a deck card, and
// the card source made from a bare card data asset (previews, rewards, collections).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Engine/Core/Object.h"
#include "Platform/Localization/Items/ItemSources.h"
#include "Platform/Localization/LString.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Engine {
class Component;
class RectTransform;
class SceneObject;
class Transform;
} // namespace Engine
namespace Platform::Expressions {
class IContext;
}
namespace Platform::Addressables {
class AssetReference;
}
namespace Platform::Logic::Resources {
class Resource;
}
namespace Tidewell {
class WorldWrapper;
}
namespace Raid {
class DeckCard;
class Player;
class PlayerCardEntry;
enum class EBattleCardFlag : std::uint32_t;
} // namespace Raid
namespace Raid::Resources {
class Card;
class RarityItem;
enum class ECardType : std::uint8_t;
} // namespace Raid::Resources

namespace UI {

// The item sources are the localization's: the views hand the same sources to the texts.
using IItem = Platform::Localization::Items::IItem;
using ICard = Platform::Localization::Items::ICard;

class IEngineObject {
public:
    virtual ~IEngineObject() = default;
    virtual Engine::SceneObject* ViewObject() const = 0;
    virtual Engine::Transform* ViewTransform() const = 0;
};

class IItemDecorator {
public:
    virtual ~IItemDecorator() = default;
    virtual Engine::RectTransform* LayoutRect() const = 0;
    virtual void Touch(bool soft) = 0;
    virtual void Untouch() = 0;
    virtual void ToggleZoom(bool active) = 0;
    virtual void ToggleHighlight(bool active, bool activeGlowAnimation, bool enoughEnergy, float highlightPower) = 0;
    virtual void ToggleVariablesHint(bool enable) = 0;
    virtual void ToggleAvailability(bool active, bool showEffects, bool dontModifyCostColor) = 0;
    virtual void ToggleFreeze(bool isFrozen) = 0;
    virtual void Dissolve(float duration, std::function<void()> onFinish) = 0;
    void EnableVariablesHint() { ToggleVariablesHint(true); }
    void DisableVariablesHint() { ToggleVariablesHint(false); }
};

// A card of a deck: its costs, flags and texts come from the deck card; it is always playable
// and allowed, as outside a battle.
class DeckCardSource : public ICard {
public:
    DeckCardSource(std::shared_ptr<Raid::DeckCard> card, bool isUnlocked);
    ~DeckCardSource() override;

    const std::shared_ptr<Raid::DeckCard>& Card() const noexcept { return _card; }

    std::shared_ptr<Raid::Resources::RarityItem> Data() const override;
    std::string Name() const override;
    std::int32_t Upgrade() const override;
    bool IsUnlocked() const override { return _isUnlocked; }
    std::int32_t EnergyCost() const override;
    bool IsEnergyCostModified() const override;
    bool IsPlayable() const override { return true; }
    bool IsExhaust() const override;
    std::shared_ptr<Raid::PlayerCardEntry> Entry() const override;
    bool IsVariableEnergy() const override;
    bool IsUpgraded() const override;
    std::shared_ptr<Platform::Expressions::IContext> Context() const override;
    Raid::EBattleCardFlag Flags() const override;

protected:
    void ReleaseCard() noexcept { _card.reset(); }

private:
    std::shared_ptr<Raid::DeckCard> _card;
    bool _isUnlocked;
};

// A card made from a bare data asset: its deck card belongs to no game world (a private one that
// only holds it). `upgradedView` shows it as upgraded whatever the deck card says.
class SimpleCardSource final : public DeckCardSource {
public:
    SimpleCardSource(const std::shared_ptr<Raid::Resources::Card>& card, bool isUnlocked, std::int32_t upgrade,
                     const std::shared_ptr<Raid::Player>& player = nullptr, bool upgradedView = false,
                     const std::string& energyCost = {});
    ~SimpleCardSource() override;

    bool IsUpgraded() const override;

private:
    SimpleCardSource(std::shared_ptr<Tidewell::WorldWrapper> world, const std::shared_ptr<Raid::Resources::Card>& card,
                     bool isUnlocked, std::int32_t upgrade, const std::shared_ptr<Raid::Player>& player,
                     bool upgradedView, const std::string& energyCost);

    std::shared_ptr<Tidewell::WorldWrapper> _world;
    bool _upgradedView;
};

namespace Detail {
// The visual of an item view's data, loaded with the items its texts name, cancelled when the
// view goes; a failed load is a Sys::InvalidOperationException naming the item.
Sys::Task<std::shared_ptr<Platform::Addressables::AssetReference>> LoadItemVisual(
    const Engine::Component& view, std::shared_ptr<Platform::Logic::Resources::Resource> data);

// Binds `data` to a view's data field and loads its visual into the view's asset field; nothing
// for the data already bound. A later binding that started meanwhile keeps its own visual.
template <class View, class Data>
Sys::Task<> BindItemData(Engine::Ref<View> self, std::shared_ptr<Data> View::*field,
                         std::shared_ptr<Platform::Addressables::AssetReference> View::*asset,
                         std::shared_ptr<Data> data)
{
    View& view = *self;
    if (data == view.*field)
        co_return;
    view.*asset = nullptr;
    view.*field = data;
    if (!data)
        co_return;
    Sys::Task<std::shared_ptr<Platform::Addressables::AssetReference>> load = LoadItemVisual(view, data);
    std::shared_ptr<Platform::Addressables::AssetReference> loaded = co_await load;
    if (self && (*self).*field == data)
        (*self).*asset = std::move(loaded);
}
} // namespace Detail

// The label key of a card type.
struct CardTypeLocalization {
    using LKeyPtr = Platform::Localization::LKeyPtr;
    static inline const LKeyPtr AttackKey = Platform::Localization::LKey::FromPlaceholder("Attack");
    static inline const LKeyPtr SkillKey = Platform::Localization::LKey::FromPlaceholder("Skill");
    static inline const LKeyPtr PowerKey = Platform::Localization::LKey::FromPlaceholder("Power");
    static inline const LKeyPtr StatusKey = Platform::Localization::LKey::FromPlaceholder("Status");
    static inline const LKeyPtr CurseKey = Platform::Localization::LKey::FromPlaceholder("Curse");

    // Any other type gives the currencies' unknown key.
    static LKeyPtr GetKey(Raid::Resources::ECardType type);
};

} // namespace UI
