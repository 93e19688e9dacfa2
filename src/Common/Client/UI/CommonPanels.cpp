/*
 * Fills a tooltip body, asks a yes/no question and keeps hidden item views for reuse. The tooltip
 * and the popup work alike: Awake hooks the buttons, and Setup stores the actions that those
 * listeners look up at the moment of the click, so a later Setup changes what a click does without
 * adding a listener. The pool keeps one stack of views per type; a push hides a view and files it,
 * a pop hands out the latest one still alive.
 */
#include "Common/Client/UI/CommonPanels.h"

#include "Engine/Scene/Transform.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/Localization/UI/LText.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Common::Client::UI {

// ---- CommonTooltipContent ----

CommonTooltipContent::ContentUpdate CommonTooltipContent::PrepareTooltip(std::string body, std::string tittle,
                                                                         std::function<void()> onButtonClick,
                                                                         std::string buttonText)
{
    // The closure owns the texts and the action, and Setup receives a copy of the action, so one
    // update can fill a tooltip more than once.
    return [body = std::move(body), tittle = std::move(tittle), onButtonClick = std::move(onButtonClick),
            buttonText = std::move(buttonText)](Engine::SceneObject& tooltipRoot) {
        auto* content = tooltipRoot.GetComponent<CommonTooltipContent>();
        if (!content) {
            Core::Log::Warning("CommonTooltipContent not found!");
            return;
        }
        content->Setup(body, tittle, onButtonClick, buttonText);
    };
}

void CommonTooltipContent::Awake()
{
    if (Engine::Button* button = Engine::Live(Button)) {
        Engine::Ref<CommonTooltipContent> self(this);
        button->onClick.AddListener([self] {
            if (self && self->_onButtonClick)
                self->_onButtonClick();
        });
    }
}

void CommonTooltipContent::Setup(const std::string& body, const std::string& tittle,
                                 std::function<void()> onButtonClick, const std::string& buttonText)
{
    auto show = [](const std::weak_ptr<Engine::Label>& field, const std::string& text) {
        if (Engine::Label* label = Engine::Live(field)) {
            // An empty text switches off the label's whole object, not just its characters, and a
            // later non-empty text switches it on again.
            label->sceneObject()->SetActive(!text.empty());
            label->SetText(text);
        }
    };
    show(Body, body);
    show(Tittle, tittle);
    _onButtonClick = std::move(onButtonClick);
    // The action must be stored before this point, since the row's visibility is read from it. The
    // row is the button's parent; a button without a parent keeps its state.
    if (Engine::Button* button = Engine::Live(Button)) {
        if (Engine::Transform* row = button->transform()->parent())
            row->sceneObject()->SetActive(static_cast<bool>(_onButtonClick));
    }
    if (Engine::Label* label = Engine::Live(ButtonText))
        label->SetText(buttonText);
}

// ---- ConfirmPopup ----

void ConfirmPopup::Awake()
{
    BackablePanel::Awake();
    Engine::Ref<ConfirmPopup> self(this);
    if (Engine::Button* yes = Engine::Live(_yesButton))
        yes->onClick.AddListener([self] {
            if (self)
                self->Answer(true);
        });
    if (Engine::Button* no = Engine::Live(_noButton))
        no->onClick.AddListener([self] {
            if (self)
                self->Answer(false);
        });
}

void ConfirmPopup::Setup(std::function<void()> onYes, std::function<void()> onNo,
                         const Platform::Localization::LStringPtr& description)
{
    _onYes = std::move(onYes);
    _onNo = std::move(onNo);
    if (auto* text = Engine::Live(_description))
        text->Value(description);
}

void ConfirmPopup::Answer(bool yes)
{
    // The chosen action runs to its end before the panel goes back, and an empty one is skipped.
    const std::function<void()>& action = yes ? _onYes : _onNo;
    if (action)
        action();
    BackHandler();
}

// ---- SimpleUIPool ----

SimpleUIPool::SimpleUIPool(Engine::Transform* parent) : _parent(parent) {}

Engine::Component* SimpleUIPool::PopComponent(std::type_index type)
{
    const auto found = _itemsByType.find(type);
    if (found == _itemsByType.end())
        return nullptr;
    auto& stack = found->second;
    // Views may have been destroyed while pooled, so dead entries are dropped on the way. With A
    // below a dead B, B is discarded, A is returned and the stack ends up empty.
    while (!stack.empty()) {
        Engine::Ref<Engine::Component> top = stack.back();
        stack.pop_back();
        if (top)
            return top.get();
    }
    return nullptr;
}

// The type must be the view's exact one: Push files under the object's dynamic type, while Pop
// searches under T, so a view pushed through a base pointer is found only by its own type.
void SimpleUIPool::PushComponent(Engine::Component* item, std::type_index type)
{
    item->sceneObject()->SetActive(false);
    item->transform()->SetParent(_parent.get(), true);
    _itemsByType[type].emplace_back(item);
}

std::size_t SimpleUIPool::Count(std::type_index type) const
{
    const auto found = _itemsByType.find(type);
    // Counts entries, including views destroyed since their push, as only a pop removes those.
    return found == _itemsByType.end() ? 0 : found->second.size();
}

} // namespace Common::Client::UI

SYS_DEFINE_TYPE(Common::Client::UI::CommonTooltipContent, "Common.Client.UI.CommonTooltipContent")
{
    using C = Common::Client::UI::CommonTooltipContent;
    t.Base<Engine::Component>().Module("Common");
    t.Field("Body", &C::Body);
    t.Field("Tittle", &C::Tittle);
    t.Field("Button", &C::Button);
    t.Field("ButtonText", &C::ButtonText);
}

SYS_DEFINE_TYPE(Common::Client::UI::ConfirmPopup, "Common.Client.UI.ConfirmPopup")
{
    using P = Common::Client::UI::ConfirmPopup;
    t.Base<::UI::BackablePanel>().Module("Common");
    t.Field("_yesButton", &P::_yesButton);
    t.Field("_noButton", &P::_noButton);
    t.Field("_description", &P::_description);
}
