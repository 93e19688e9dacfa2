/*
 * Opens, fills and closes the single window a trigger owns, and answers which object the pointer
 * is over. Popup and StartHover both go through Open, which closes the previous window and builds
 * a new one from the stored texts and the style; they differ in the time limit they set
 * afterwards. Update counts that limit down, and running out, hiding by call and disabling the
 * component all end in Close. Texts live in the trigger, not in the window, so they carry over
 * from one window to the next.
 */
#include "Platform/UI/RemoteTooltip/TooltipTrigger.h"

#include "Engine/Input/InputSystem.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::UI::Tooltips {

TooltipTrigger::~TooltipTrigger() = default;

// Keeps the text for later windows and, when one is open, also rewrites the label on the child
// object named like the field. A field without such a child is only stored.
void TooltipTrigger::SetText(const std::string& field, const std::string& text)
{
    _texts[field] = text;
    if (!_window)
        return;
    if (Engine::Transform* child = _window->transform().Find(field)) {
        if (auto* label = child->GetComponent<Engine::Label>())
            label->SetText(text);
    }
}

std::string TooltipTrigger::Text(const std::string& field) const
{
    const auto found = _texts.find(field);
    return found == _texts.end() ? std::string() : found->second;
}

Engine::SceneObject* TooltipTrigger::ButtonObject() const noexcept
{
    return _button.get();
}

void TooltipTrigger::Popup(float seconds)
{
    // Open resets the limit through Close, so the time is set after it. A negative time would
    // leave the window open until it is hidden.
    Open({});
    _remaining = seconds;
}

void TooltipTrigger::StartHover(std::function<void()> action)
{
    Open(std::move(action));
    _remaining = -1.0f;
}

void TooltipTrigger::ForceHideTooltip()
{
    Close();
}

void TooltipTrigger::Open(std::function<void()> action)
{
    Close();
    if (!isActiveAndEnabled())
        return;
    // Over everything on the view's canvas, where the view is; a window inside the view would
    // hand its button's presses to the view's own press handlers.
    Engine::Transform& view = sceneObject()->transform();
    Engine::SceneObject* window = Engine::SceneObject::CreateUI("Tooltip", &view.root());
    window->transform().SetPosition(view.position());
    _window = window;
    for (const std::string* field : {&TitleText, &BodyText}) {
        auto* label = Engine::SceneObject::CreateUI(*field, &window->transform())->AddComponent<Engine::Label>();
        label->SetText(Text(*field));
    }
    if (tooltipStyle && tooltipStyle->hasButton) {
        Engine::SceneObject* buttonObject = Engine::SceneObject::CreateUI("Button", &window->transform());
        auto* button = buttonObject->AddComponent<Engine::Button>();
        // The action is attached only when the style has a button; otherwise it is dropped with
        // this call.
        if (action)
            button->onClick.AddListener(std::move(action));
        _button = buttonObject;
    }
    if (tooltipStyle && tooltipStyle->content)
        Engine::Instantiate(*tooltipStyle->content, &window->transform());
    // Runs last, so the callback finds the labels, the button and the content already in place.
    if (contentUpdate) {
        // The callback may replace itself.
        const auto update = contentUpdate;
        update(*window);
    }
}

// Does no harm without a window. IsShowing turns false at once, although the object itself is
// destroyed later.
void TooltipTrigger::Close()
{
    _remaining = -1.0f;
    _button = nullptr;
    // Queued: a trigger may close while its own object is being torn down.
    if (Engine::SceneObject* window = _window.get())
        Engine::Destroy(window);
    _window = nullptr;
}

void TooltipTrigger::Update()
{
    if (!_window || _remaining < 0.0f)
        return;
    _remaining -= Engine::Time::unscaledDeltaTime();
    if (_remaining <= 0.0f)
        Close();
}

void TooltipTrigger::OnDisable()
{
    Close();
}

bool TooltipManager::HasPointerFocusOnTrigger()
{
    const Engine::InputSystem* input = Engine::InputSystem::Current();
    const Engine::PointerEventData* pointer = input ? input->pointer(0) : nullptr;
    if (!pointer)
        return false;
    // Walks up from the object that was hit, so a hit on a child of the view counts too. A
    // disabled trigger is passed over and the search goes on above it.
    for (Engine::SceneObject* o = pointer->pointerCurrentRaycast.get(); o; o = o->parent()) {
        if (const auto* trigger = o->GetComponent<TooltipTrigger>(); trigger && trigger->isActiveAndEnabled())
            return true;
    }
    return false;
}

Engine::SceneObject* TooltipManager::SelectedObject()
{
    const Engine::InputSystem* input = Engine::InputSystem::Current();
    const Engine::PointerEventData* pointer = input ? input->pointer(0) : nullptr;
    if (!pointer)
        return nullptr;
    return Engine::FindEventHandler<Engine::IPointerClickHandler>(pointer->pointerCurrentRaycast.get());
}

} // namespace Platform::UI::Tooltips

SYS_DEFINE_TYPE(Platform::UI::Tooltips::TooltipTrigger, "Platform.UI.Tooltips.TooltipTrigger")
{
    using T = Platform::UI::Tooltips::TooltipTrigger;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("isRemotelyActivated", &T::isRemotelyActivated);
    t.Field("staysOpen", &T::staysOpen);
    t.Field("isBlocking", &T::isBlocking);
    t.Field("maxTextWidth", &T::maxTextWidth);
}
