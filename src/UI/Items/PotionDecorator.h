#pragma once
// One potion (raid header slots, stalls, laboratory tiles, collections): its picture, or a dummy
// for an empty slot, name with level mark, description and tooltip, a rarity glow, and the use
// effect that shrinks the view away and puts the picture back where it was.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Tweens/Tween.h"
#include "Platform/Localization/LString.h"
#include "Platform/UI/Addressables/AssetReference.h"
#include "Shared/Base/Sys/Math/Quaternion.h"
#include "Shared/Base/Sys/Math/Vector.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "UI/Items/ItemDecorator.h"
#include "UI/Items/ItemSources.h"

namespace Engine {
class Image;
class Label;
class Sprite;
} // namespace Engine
namespace Platform::Localization::Items {
class PotionVisual;
}
namespace Raid {
class PlayerPotionEntry;
}
namespace Raid::Resources {
class Potion;
}

namespace UI {

class EntitiesDatabase;

class PotionDecorator final : public ForwardingItemDecorator<PotionDecorator> {
    SYS_OBJECT(PotionDecorator)

public:
    static inline const Platform::Localization::LKeyPtr DummyPotionNameKey =
        Platform::Localization::LKey::FromPlaceholder("POTION");
    static inline const Platform::Localization::LKeyPtr DummyPotionDescriptionKey =
        Platform::Localization::LKey::FromPlaceholder("Find potions and concoctions to help in the Run.");
    static constexpr float UseFxLifetime = 1.8f;
    static constexpr float DisappearTime = 0.5f;

    PotionDecorator() { SkipPerFrameCallbacks(); }
    ~PotionDecorator() override;

    // No potion is an empty slot. True when this call's result was applied.
    Sys::Task<bool> Setup(std::shared_ptr<Raid::Resources::Potion> data, std::int32_t upgrade,
                          std::shared_ptr<const EntitiesDatabase> entities, std::shared_ptr<IItem> source);
    Sys::Task<> SetData(std::shared_ptr<Raid::Resources::Potion> data, std::int32_t upgrade);

    std::shared_ptr<Raid::Resources::Potion> Data() const;
    std::int32_t Upgrade() const;
    const std::shared_ptr<Raid::PlayerPotionEntry>& Entry() const noexcept { return _entry; }
    const std::shared_ptr<IItem>& Source() const noexcept { return _source; }
    std::shared_ptr<Platform::Localization::Items::PotionVisual> Visual() const;
    std::string GetNameLocalized(bool addUpgrade) const;
    std::string NameLocalized() const { return GetNameLocalized(false); }
    std::string NameLocalizedWithUpgrade() const { return GetNameLocalized(true); }
    std::string DescriptionLocalized() const;
    void UpdateUpgrade(std::int32_t upgrade);
    void Disappear(std::function<void(PotionDecorator&)> disappearFunc);


    // Parts of the view template.
    Engine::Ref<Engine::Image> Item;
    Engine::Ref<Engine::Label> Description, Name;
    std::shared_ptr<const Engine::SceneObject> _useFx;


protected:
    void OnDestroy() override;

private:
    static Sys::Task<bool> RunSetup(Engine::Ref<PotionDecorator> self, std::shared_ptr<Raid::Resources::Potion> data,
                                    std::int32_t upgrade, std::shared_ptr<const EntitiesDatabase> entities,
                                    std::shared_ptr<IItem> source, int generation);
    // A running use effect ends at once: the picture goes back and its callback runs.
    void FinishDisappear();
    void RestoreItem();

    Engine::TweenPtr _disappear;
    std::shared_ptr<Engine::Sprite> _potionDummy;
    std::shared_ptr<Raid::PlayerPotionEntry> _entry;
    std::shared_ptr<IItem> _source;
    Platform::Addressables::AssetReferencePtr _asset;
    std::atomic<int> _counter{0};
    bool _disappearStarted = false;
    Sys::Vector3 _initialPosition{};
    Sys::Quaternion _initialRotation{};
    Sys::Vector3 _initialScale = Sys::Vector3::one;
};

} // namespace UI
