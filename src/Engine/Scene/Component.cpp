/*
 * Gives a component its view of the object that owns it and passes its state changes on to the
 * App's machinery. The accessors go through the owner pointer and fall back to null, an empty
 * string or false without one. Routines run in the App's scheduler, but the component holds the
 * list that ties them to it, and that list is what a stop request hands over.
 */
#include "Engine/Scene/Component.h"

#include "Engine/Core/Debug.h"
#include "Engine/Routines/RoutineScheduler.h"
#include "Engine/Runtime/AppInternal.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneInternal.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

Component::Component() noexcept = default;

Component::~Component() = default;

Transform* Component::transform() const noexcept { return _owner ? &_owner->transform() : nullptr; }

RectTransform* Component::rectTransform() const noexcept { return _owner ? _owner->rectTransform() : nullptr; }

const std::string& Component::name() const
{
    // Static because a reference is returned, which must stay valid after the call.
    static const std::string none;
    return _owner ? _owner->name() : none;
}

const std::string& Component::tag() const
{
    static const std::string none;
    return _owner ? _owner->tag() : none;
}

bool Component::CompareTag(std::string_view tag) const { return _owner && _owner->CompareTag(tag); }

void Component::SetEnabled(bool value)
{
    if (_enabled == value)
        return;
    // Stored before the checks below, so a change made on an inactive object is remembered even
    // though no callback runs for it now.
    _enabled = value;
    if (!_owner || !_owner->activeInHierarchy() || !_awoken || IsDestroyed())
        return;
    if (value)
        Detail::Lifecycle::EnableComponent(*this);
    else
        Detail::Lifecycle::DisableComponent(*this);
    if (AffectsLayout()) {
        if (RectTransform* rect = rectTransform())
            Detail::Lifecycle::MarkLayoutDirty(*rect);
    }
}

void Component::Update() { _flags |= kNoUpdate; }

void Component::LateUpdate() { _flags |= kNoLateUpdate; }

void Component::TrackRectDimensions(bool track) { Detail::Lifecycle::SetTracksDimensions(*this, track); }

void Component::OnCloneFrom(const Component&, CloneContext&) {}

RoutineHandle Component::StartRoutine(Routine routine, std::string caption)
{
    App* app = _owner ? Detail::Lifecycle::AppOf(*_owner) : nullptr;
    if (!app) {
        Debug::LogError("routine '" + caption + "' not started: the component is not in a scene");
        return {};
    }
    // The name is passed only for a host that is not active and enabled; null marks a host that
    // can run the routine.
    return app->impl().routines->Start(std::move(routine), &_routines, std::move(caption),
                                       _enabledActive ? nullptr : &name());
}

void Component::StopRoutine(const RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines()
{
    App* app = _owner ? Detail::Lifecycle::AppOf(*_owner) : nullptr;
    if (app)
        app->impl().routines->StopHost(_routines);
}

RoutineHandle Component::InvokeDelayed(std::string caption, std::function<void()> action, float delaySeconds,
                                       TimeMode mode)
{
    // Being a hosted routine, the pending action is dropped if the component is disabled or
    // destroyed before the delay ends.
    return StartRoutine(DelayedCall(std::move(action), delaySeconds, mode), std::move(caption));
}

} // namespace Engine

SYS_DEFINE_TYPE(Engine::Component, "Engine.Component")
{
    t.Base<Engine::Object>().Module("Engine").Abstract();
}
