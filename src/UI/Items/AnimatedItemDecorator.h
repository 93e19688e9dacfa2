#pragma once
// The base of the item tiles that grow when hovered and grow more when selected (building tiles,
// deck tiles, stall tiles): two selection bits, and the host object's scale animated to match.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tweens/Tween.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {
class Label;
class RectTransform;
} // namespace Engine

namespace UI {

enum class EItemSelection : std::int32_t { None = 0, Hovered = 1, Selected = 2 };
enum class ECardMove : std::int32_t { None = 0, Position = 1, Scale = 2, Rotation = 4, All = 7 };

constexpr EItemSelection operator|(EItemSelection a, EItemSelection b) noexcept
{
    return static_cast<EItemSelection>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr EItemSelection operator&(EItemSelection a, EItemSelection b) noexcept
{
    return static_cast<EItemSelection>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr EItemSelection operator^(EItemSelection a, EItemSelection b) noexcept
{
    return static_cast<EItemSelection>(static_cast<std::int32_t>(a) ^ static_cast<std::int32_t>(b));
}
constexpr EItemSelection operator~(EItemSelection a) noexcept
{
    return static_cast<EItemSelection>(~static_cast<std::int32_t>(a));
}
constexpr ECardMove operator|(ECardMove a, ECardMove b) noexcept
{
    return static_cast<ECardMove>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

struct EnumExtension {
    static constexpr bool IsAnySet(EItemSelection mask, EItemSelection flags) noexcept
    {
        return (static_cast<std::int32_t>(mask) & static_cast<std::int32_t>(flags)) != 0;
    }
    static constexpr bool IsAnySet(ECardMove mask, ECardMove flags) noexcept
    {
        return (static_cast<std::int32_t>(mask) & static_cast<std::int32_t>(flags)) != 0;
    }
};

// The markers a tile shows while its building must be upgraded first.
struct BuildingUpgradeRequired {
    std::vector<Engine::Ref<Engine::SceneObject>> markers;
    void EnableBuildingRequired(bool enabled) const;
};

class AnimatedItemDecorator : public Engine::Component {
    SYS_OBJECT(AnimatedItemDecorator)

public:
    AnimatedItemDecorator() { SkipPerFrameCallbacks(); }
    ~AnimatedItemDecorator() override;

    // A zero scale takes the host's own scale as the rest scale.
    void Setup(Engine::SceneObject& host, const Sys::Vector3& scale);
    EItemSelection Mode() const noexcept { return _mode; }
    void SetMode(EItemSelection mode) { ToggleSelection(mode); }
    bool IsSelected() const noexcept { return EnumExtension::IsAnySet(_mode, EItemSelection::Selected); }

    void OnPointerEnter() { ToggleSelection(_mode | EItemSelection::Hovered); }
    void OnPointerExit() { ToggleSelection(_mode & ~EItemSelection::Hovered); }
    void OnClick() { ToggleSelection(_mode ^ EItemSelection::Selected); }
    void ToggleSelection(EItemSelection mode);
    void SetScale(const Sys::Vector3& scale);
    void AnimateScale(const Sys::Vector3& scale, float duration);
    // Subclasses return to their rest state.
    virtual void Cancel() {}

    // Settings of the tile template.
    float _scaleFactor = 1.1f;
    std::pair<float, float> _scaleDuration{0.075f, 0.2f};
    float _scaleFactorSelected = 1.15f;
    BuildingUpgradeRequired NeedUpgradeBuilding;
    Engine::Ref<Engine::Label> NeedUpgradeBuildingLabel;

protected:
    // Subclasses react to a change of the selection bits.
    virtual void ToggleSelectionHandler(EItemSelection /*previous*/, EItemSelection /*current*/) {}
    void OnDestroy() override;

private:
    Sys::Vector3 _scaleOrg = Sys::Vector3::one;
    Engine::Ref<Engine::RectTransform> _rootTransform;
    Engine::TweenPtr _animsScale;
    EItemSelection _mode = EItemSelection::None;
    Engine::Ref<Engine::SceneObject> _host;
};

} // namespace UI
