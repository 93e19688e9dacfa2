/*
 * Fills a popup view from a message, an icon type and a list of button descriptions, and ties each
 * button to the caller's callback. Setup reuses the view's template button for the first
 * description and clones it for the others, then gives each its listener, text and background. A
 * press reports the id first and destroys the view's scene object afterwards. The task form of
 * ShowPopup is a thin layer over the callback form, which the popup service implements.
 */
#include "UI/Popup/PopupPanel.h"

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace UI {

Sys::Task<std::uint32_t> IPopup::ShowPopup(const std::string& message, EPopupIcon iconType,
                                           const std::vector<PopupButton>& buttons, bool sendAnalytics)
{
    Sys::TaskCompletionSource<std::uint32_t> chosen;
    // The callback keeps its own copy of the completion source, because this function returns long
    // before a button is pressed.
    ShowPopup(message, [chosen](std::uint32_t id) { chosen.TrySetResult(id); }, iconType, buttons, sendAnalytics);
    return chosen.Task();
}

void PopupPanel::Setup(const std::string& message, PopupCallback callback, EPopupIcon iconType,
                       const std::vector<PopupButton>& buttons)
{
    // Both checks come before anything in the view is changed, so a failed Setup leaves the popup
    // as it was.
    if (buttons.empty())
        throw Sys::ArgumentException("A popup needs at least one button.", "buttons");
    const auto templateButton = Button.lock();
    if (!templateButton)
        throw Sys::InvalidOperationException("The popup view '" + name() + "' has no template button.");
    if (const auto caption = Caption.lock())
        caption->SetText(message);

    _buttons.clear();
    // The template itself becomes the first button, so a popup with three descriptions makes only
    // two clones.
    _buttons.emplace_back(buttons.front().Id, Engine::Ref<Engine::Button>(templateButton.get()));
    Engine::Transform* parent = templateButton->transform()->parent();
    // All clones are made before the loop below touches the template, so none is copied from a
    // button that already has the first description's listener, text or background.
    for (std::size_t i = 1; i < buttons.size(); ++i) {
        Engine::Button* copy = Engine::Instantiate(*templateButton, parent);
        _buttons.emplace_back(buttons[i].Id, Engine::Ref<Engine::Button>(copy));
    }

    const Engine::Ref<Engine::SceneObject> view(sceneObject());
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        Engine::Button* button = _buttons[i].second.get();
        const std::uint32_t id = _buttons[i].first;
        // The id is captured by value, as the listener outlives this loop. The view is captured as
        // a handle because the callback may itself destroy the popup, in which case the second
        // step is skipped.
        button->onClick.AddListener([callback, id, view] {
            if (callback)
                callback(id);
            if (view)
                Engine::Destroy(view.get());
        });
        // Buttons pair with descriptions by position: _buttons[i] was built from buttons[i].
        if (Engine::Label* label = button->GetComponentInChildren<Engine::Label>(true))
            label->SetText(buttons[i].Text);
        // A colour without an entry in Backgrounds leaves the button with the sprite it already
        // has.
        if (auto background = FindButtonBackground(buttons[i].Color)) {
            if (Engine::Image* image = button->GetComponent<Engine::Image>())
                image->SetSprite(std::move(background));
        }
    }

    if (const auto icon = Icon.lock()) {
        auto picture = FindIcon(iconType);
        // A type without a picture in the table hides the icon object instead of leaving the
        // template's picture on show.
        icon->sceneObject()->SetActive(picture != nullptr);
        if (picture)
            icon->SetSprite(std::move(picture));
    }
}

std::shared_ptr<Engine::Sprite> PopupPanel::FindButtonBackground(EPopupColor color) const
{
    // The first matching entry wins, so a later duplicate of the same colour is never used.
    for (const auto& entry : Backgrounds) {
        if (entry.Color == color)
            return entry.Background;
    }
    return nullptr;
}

std::shared_ptr<Engine::Sprite> PopupPanel::FindIcon(EPopupIcon type) const
{
    for (const auto& entry : Icons) {
        if (entry.Type == type)
            return entry.Icon;
    }
    return nullptr;
}

void PopupPanel::OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context)
{
    Component::OnCloneFrom(source, context);
    const auto& original = static_cast<const PopupPanel&>(source);
    // These two tables are not among the fields registered for the type below, so they are copied
    // by hand here. The sprites are shared between the original and the clone, not duplicated.
    Backgrounds = original.Backgrounds;
    Icons = original.Icons;
}

} // namespace UI

SYS_DEFINE_TYPE(UI::PopupPanel, "Vorlenmark.UI.PopupPanel")
{
    using P = UI::PopupPanel;
    t.Base<Engine::Component>().Module("Vorlenmark");
    t.Field("Caption", &P::Caption);
    t.Field("Icon", &P::Icon);
    t.Field("Button", &P::Button);
}
