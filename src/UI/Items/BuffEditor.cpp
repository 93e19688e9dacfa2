/*
 * Rebuilds a single enlarged buff icon under the preview object. Refresh first empties the preview
 * and then starts the asynchronous Build, which instantiates the template, waits for the icon's
 * own set-up and finally shows the count. Since objects can disappear during that wait, Build
 * works through references that it tests again afterwards.
 */
#include "UI/Items/BuffEditor.h"

#include <utility>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Shared/Base/Runtime/App/AppUtils.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace UI {

void BuffEditor::Start()
{
    Cleanup();
}

void BuffEditor::Cleanup()
{
    Engine::Transform& own = *transform();
    // The loop reads the child count anew each time, so it needs immediate destruction; with a
    // deferred one the count would not drop and the loop would not end.
    while (own.childCount() > 0)
        Engine::DestroyImmediate(own.GetChild(own.childCount() - 1).sceneObject());
}

void BuffEditor::Refresh()
{
    Cleanup();
    Core::TaskExtensions::FireAndForget(CreateNew());
}

Sys::Task<> BuffEditor::CreateNew()
{
    // Build is static and takes the reference by value, so the coroutine keeps its own copy to
    // test after the wait.
    return Build(Engine::Ref<BuffEditor>(this));
}

Sys::Task<> BuffEditor::Build(Engine::Ref<BuffEditor> self)
{
    if (!self->Buff)
        throw Sys::InvalidOperationException("BuffEditor: no buff icon template (Buff) is set");
    Engine::SceneObject* icon = Engine::Instantiate(*self->Buff, self->transform());
    icon->transform().SetLocalScale(Sys::Vector3(5.0f, 5.0f, 5.0f));
    auto* decorator = icon->GetComponent<BuffDecorator>();
    if (!decorator)
        throw Sys::InvalidOperationException("BuffEditor: the buff icon template '" + self->Buff->name() +
                                             "' has no BuffDecorator");
    const Engine::Ref<BuffDecorator> view(decorator);
    Sys::Task<> setup = decorator->Setup(self->panelsDatabase, self->Data, nullptr);
    co_await setup;
    // Another Refresh during the wait destroys this icon through Cleanup; the older build then
    // ends here and leaves dataPrev_ as it was.
    if (!self || !view)
        co_return;
    view->Refresh(self->Count, false);
    self->dataPrev_ = self->Data;
}

} // namespace UI

SYS_DEFINE_TYPE(UI::BuffDecorator, "UI.BuffDecorator")
{
    // Setup and Refresh are pure virtual, so the type cannot be instantiated itself.
    t.Base<Engine::Component>().Module("UI").Abstract();
}
SYS_DEFINE_TYPE(UI::BuffEditor, "UI.BuffEditor")
{
    t.Base<Engine::Component>().Module("UI");
    t.Field("Count", &UI::BuffEditor::Count);
}
