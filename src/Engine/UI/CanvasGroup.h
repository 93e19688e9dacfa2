#pragma once
// A canvas group: alpha, interactability and raycast blocking for a whole subtree. Groups nest:
// what applies to an object is the product of the alphas and the AND of the flags of every
// enabled group on it and above it (on active objects), up to and including a group that ignores
// its parents' groups.

#include <memory>

#include "Engine/Scene/Component.h"

namespace Engine {

class CanvasGroup : public Component {
    SYS_OBJECT(CanvasGroup)

public:
    CanvasGroup() noexcept;
    ~CanvasGroup() override;

    float alpha() const noexcept { return _alpha; }
    void SetAlpha(float alpha) noexcept { _alpha = alpha; }
    bool interactable() const noexcept { return _interactable; }
    void SetInteractable(bool value) noexcept { _interactable = value; }
    bool blocksRaycasts() const noexcept { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value) noexcept { _blocksRaycasts = value; }
    bool ignoreParentGroups() const noexcept { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) noexcept { _ignoreParentGroups = value; }

    // What applies to `object` from the groups on it and above it.
    static float EffectiveAlpha(const SceneObject& object);
    static bool IsInteractable(const SceneObject& object);
    static bool BlocksRaycasts(const SceneObject& object);

protected:
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

namespace Tweens {
// The group's alpha, tied to the group like the engine's own factories (Engine/Tweens/Tweens.h).
std::shared_ptr<Tween> Fade(CanvasGroup& group, float endAlpha, float duration);
} // namespace Tweens

} // namespace Engine
