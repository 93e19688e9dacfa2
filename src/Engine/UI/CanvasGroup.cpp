/*
 * Combines the groups on an object and above it into one alpha or one flag, and registers the
 * component's properties. The three static queries share a single walk up the parents and differ
 * only in how they fold what it visits: a product for alpha, an AND for each flag. Nothing is
 * cached, so a changed group shows in the next query.
 */
#include "Engine/UI/CanvasGroup.h"

#include "Engine/Tweens/Tweens.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

std::shared_ptr<Tween> Tweens::Fade(CanvasGroup& group, float endAlpha, float duration)
{
    // The accessors capture a raw pointer, which does not keep the group alive.
    CanvasGroup* g = &group;
    return ToTarget<float>(
        group, [g] { return g->alpha(); }, [g](const float& a) { g->SetAlpha(a); }, endAlpha, duration);
}

CanvasGroup::CanvasGroup() noexcept = default;
CanvasGroup::~CanvasGroup() = default;

void CanvasGroup::OnCloneFrom(const Component& source, CloneContext&)
{
    const auto& other = static_cast<const CanvasGroup&>(source);
    _alpha = other._alpha;
    _interactable = other._interactable;
    _blocksRaycasts = other._blocksRaycasts;
    _ignoreParentGroups = other._ignoreParentGroups;
}

namespace {

// Calls `visit` for every group that applies to `object`, nearest first.
template <class F>
void ForEachGroup(const SceneObject& object, F&& visit)
{
    for (const SceneObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (const auto& component : o->components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            // A template's groups count without the active check. Where an object is skipped here,
            // the walk still goes on to its parents.
            if (!group || !group->enabled() || !(o->isTemplate() || o->activeInHierarchy()))
                continue;
            visit(*group);
            // Only recorded, not acted on, so that other groups on the same object still apply
            // before the walk ends.
            stop = stop || group->ignoreParentGroups();
        }
        if (stop)
            return;
    }
}

} // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object)
{
    float alpha = 1.0f;
    // Alphas of 0.5 on the object and 0.5 on its parent give 0.25; without any group the result
    // stays 1.
    ForEachGroup(object, [&alpha](const CanvasGroup& g) { alpha *= g.alpha(); });
    return alpha;
}

bool CanvasGroup::IsInteractable(const SceneObject& object)
{
    bool result = true;
    ForEachGroup(object, [&result](const CanvasGroup& g) { result = result && g.interactable(); });
    return result;
}

bool CanvasGroup::BlocksRaycasts(const SceneObject& object)
{
    bool result = true;
    ForEachGroup(object, [&result](const CanvasGroup& g) { result = result && g.blocksRaycasts(); });
    return result;
}

} // namespace Engine

SYS_DEFINE_TYPE(Engine::CanvasGroup, "Engine.CanvasGroup")
{
    using G = Engine::CanvasGroup;
    t.Base<Engine::Component>().Module("Engine");
    t.Property("alpha", &G::alpha).Setter(&G::SetAlpha);
    t.Property("interactable", &G::interactable).Setter(&G::SetInteractable);
    t.Property("blocksRaycasts", &G::blocksRaycasts).Setter(&G::SetBlocksRaycasts);
    t.Property("ignoreParentGroups", &G::ignoreParentGroups).Setter(&G::SetIgnoreParentGroups);
}
