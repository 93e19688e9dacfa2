#pragma once
// The small relic view (icon, optional counter, name and description) of the raid header, stalls,
// village tiles and collections; in a raid it follows the relic's counter, shakes when the relic
// triggers and plays a disappear effect when it goes. Also the relic and plain item sources, the
// shake and disappear tweens, and the view updater base the raid client attaches views with.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Tweens/Tween.h"
#include "Platform/UI/Addressables/AssetReference.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "UI/Items/ItemDecorator.h"
#include "UI/Items/ItemSources.h"

namespace Engine {
class Image;
class Label;
class Transform;
} // namespace Engine
namespace Platform::Localization::Items {
class RelicVisual;
class ShakeEffectVisual;
} // namespace Platform::Localization::Items
namespace Platform::UI {
class RemoteTooltip;
}
namespace Tidewell {
class WorldEvent;
}
namespace Raid {
class PlayerRelicEntry;
class Relic;
} // namespace Raid
namespace Raid::Resources {
class Relic;
}

namespace UI {

class EntitiesDatabase;

// A view updater attached to a world object by the raid client.
class ISceneUpdater {
public:
    virtual ~ISceneUpdater() = default;
    // False detaches the updater.
    virtual bool Update() = 0;
    virtual void OnEvent(const Tidewell::WorldEvent& evt) = 0;
    virtual void Destroy() = 0;
    virtual void Interpolate() {}
};

class IRelic {
public:
    virtual ~IRelic() = default;
    virtual std::shared_ptr<Raid::PlayerRelicEntry> Entry() const = 0;
    // The live raid relic's context, or none.
    virtual std::shared_ptr<Platform::Expressions::IContext> Context() const = 0;
};

class RelicSource final : public IRelic, public IItem {
public:
    RelicSource(const std::shared_ptr<Raid::Resources::Relic>& data, std::int32_t upgrade);
    explicit RelicSource(const Raid::Relic& relic);

    std::shared_ptr<Raid::PlayerRelicEntry> Entry() const override { return _entry; }
    std::shared_ptr<Platform::Expressions::IContext> Context() const override { return _context; }
    std::shared_ptr<Raid::Resources::RarityItem> Data() const override;
    std::string Name() const override;
    std::int32_t Upgrade() const override;
    bool IsUnlocked() const override { return true; }

private:
    std::shared_ptr<Platform::Expressions::IContext> _context;
    std::shared_ptr<Raid::PlayerRelicEntry> _entry;
};

class SimpleItem final : public IItem {
public:
    SimpleItem(std::shared_ptr<Raid::Resources::RarityItem> item, std::string name, std::int32_t upgrade,
               bool isUnlocked)
        : _item(std::move(item)), _name(std::move(name)), _upgrade(upgrade), _isUnlocked(isUnlocked)
    {
    }
    std::shared_ptr<Raid::Resources::RarityItem> Data() const override { return _item; }
    std::string Name() const override { return _name; }
    std::int32_t Upgrade() const override { return _upgrade; }
    bool IsUnlocked() const override { return _isUnlocked; }

private:
    std::shared_ptr<Raid::Resources::RarityItem> _item;
    std::string _name;
    std::int32_t _upgrade;
    bool _isUnlocked;
};

struct ItemEffects {
    static Engine::TweenPtr CreateShake(Engine::Transform& target,
                                        const Platform::Localization::Items::ShakeEffectVisual& shakeEffect);
    static Engine::SequencePtr CreateDisappearEffect(Engine::Transform& target,
                                                     const Platform::Localization::Items::ShakeEffectVisual& shakeEffect);
};

class RelicDecorator final : public ForwardingItemDecorator<RelicDecorator> {
    SYS_OBJECT(RelicDecorator)

public:
    RelicDecorator() { SkipPerFrameCallbacks(); }
    ~RelicDecorator() override;

    Sys::Task<bool> Setup(std::shared_ptr<const EntitiesDatabase> entities, std::shared_ptr<Raid::Relic> relic);
    // True when this call's result was applied; a failed visual load faults it.
    Sys::Task<bool> Setup(std::shared_ptr<Raid::Resources::Relic> data, std::int32_t upgrade, std::int32_t value,
                          std::shared_ptr<const EntitiesDatabase> entities, std::shared_ptr<IItem> source);
    Sys::Task<> SetData(std::shared_ptr<Raid::Resources::Relic> data);
    void SetValue(std::int32_t value, bool unused = false);
    void Activate();
    void Disappear(std::function<void()> disappearFunc);
    void UpdateUpgrade(std::int32_t upgrade, bool showEffects = false);

    const std::shared_ptr<Raid::Resources::Relic>& Data() const noexcept { return _data; }
    std::int32_t Upgrade() const noexcept { return _upgrade; }
    const std::shared_ptr<IItem>& Source() const noexcept { return _source; }
    Engine::Transform* Center() const;
    std::shared_ptr<Platform::Localization::Items::RelicVisual> Visual() const;


    // Parts of the view template.
    Engine::Ref<Engine::Image> Item;
    Engine::Ref<Engine::Label> Description, Value, Name;
    std::shared_ptr<const Platform::Localization::Items::ShakeEffectVisual> shakeEffect;
    Engine::Ref<Platform::UI::RemoteTooltip> RemoteTooltip;

    std::shared_ptr<Raid::Relic> Relic;

protected:
    void OnDestroy() override;

private:
    static Sys::Task<bool> RunSetup(Engine::Ref<RelicDecorator> self, std::shared_ptr<Raid::Resources::Relic> data,
                                    std::int32_t upgrade, std::int32_t value,
                                    std::shared_ptr<const EntitiesDatabase> entities, std::shared_ptr<IItem> source,
                                    int generation);
    void KillEffects();

    Engine::TweenPtr _anim;
    Engine::SequencePtr _disappear;
    std::int32_t _upgrade = 0;
    std::shared_ptr<IItem> _source;
    std::shared_ptr<Raid::Resources::Relic> _data;
    Platform::Addressables::AssetReferencePtr _asset;
    std::atomic<int> _counter{0};
};

// Keeps a relic view in step with a live raid relic.
class RelicUpdater final : public ISceneUpdater {
public:
    using DisappearFunc = std::function<void(RelicDecorator&)>;

    RelicUpdater(RelicDecorator& decorator, std::shared_ptr<Raid::Relic> relic, DisappearFunc disappearFunc = {});

    bool Update() override;
    void OnEvent(const Tidewell::WorldEvent& evt) override;
    void Destroy() override;

private:
    Engine::Ref<RelicDecorator> _decorator;
    std::shared_ptr<Raid::Relic> _relic;
    std::int32_t _value;
    DisappearFunc _disappearFunc;
};

} // namespace UI
