#pragma once
// Small shared pieces of the meta screens: the plain tooltip body (title, text and an optional
// action button), the yes/no confirmation panel, and a pool of hidden item views by type.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Engine/Scene/SceneObject.h"
#include "Platform/Localization/LString.h"
#include "Platform/UI/Panels/PanelStack.h"
#include "UI/Panels/BasePanelContext.h"
#include "UI/Panels/CloseablePanels.h"

namespace Engine {
class Button;
class Label;
} // namespace Engine

namespace Platform::Localization::UI {
class LText;
}

namespace Common::Client::UI {

class CommonTooltipContent final : public Engine::Component {
    SYS_OBJECT(CommonTooltipContent)

public:
    // What a tooltip trigger runs when its tooltip opens, given the tooltip's root object.
    using ContentUpdate = std::function<void(Engine::SceneObject& tooltipRoot)>;

    CommonTooltipContent() { SkipPerFrameCallbacks(); }

    // The content update that a tooltip trigger takes in place of its own: it fills the
    // CommonTooltipContent on the tooltip's root, or warns "CommonTooltipContent not found!".
    static ContentUpdate PrepareTooltip(std::string body, std::string tittle, std::function<void()> onButtonClick,
                                        std::string buttonText);
    // Empty texts hide their label; the button row shows only with an action.
    void Setup(const std::string& body, const std::string& tittle, std::function<void()> onButtonClick,
               const std::string& buttonText);

    std::weak_ptr<Engine::Label> Body;
    std::weak_ptr<Engine::Label> Tittle;
    std::weak_ptr<Engine::Button> Button;
    std::weak_ptr<Engine::Label> ButtonText;

protected:
    void Awake() override;

private:
    std::function<void()> _onButtonClick;
};

class ConfirmPopup final : public ::UI::BackablePanel {
    SYS_OBJECT(ConfirmPopup)

public:
    ConfirmPopup() = default;

    // Either action may be empty; after either button the panel goes back, which closes it.
    void Setup(std::function<void()> onYes, std::function<void()> onNo,
               const Platform::Localization::LStringPtr& description);

    std::weak_ptr<Engine::Button> _yesButton;
    std::weak_ptr<Engine::Button> _noButton;
    std::weak_ptr<Platform::Localization::UI::LText> _description;

protected:
    void Awake() override;

private:
    void Answer(bool yes);

    std::function<void()> _onYes;
    std::function<void()> _onNo;
};

// Hidden item views kept by type under one parent, for lists that are rebuilt often. The pool
// never destroys views; it lives as long as its owner. New views come from the panel stack's
// decorator factory, which needs no particular stack, so the pool needs no panel context.
class SimpleUIPool {
public:
    explicit SimpleUIPool(Engine::Transform* parent);

    // A pooled view of type T moved under `parent` (still hidden), or a new one made from the
    // template by the panel stack.
    template <class T>
    T* Pop(Engine::Transform* parent, const Engine::SceneObject& view);
    // Hides the view and files it under its own type.
    template <class T>
    void Push(T* item);

    std::size_t Count(std::type_index type) const;

private:
    Engine::Component* PopComponent(std::type_index type);
    void PushComponent(Engine::Component* item, std::type_index type);

    Engine::Ref<Engine::Transform> _parent;
    std::map<std::type_index, std::vector<Engine::Ref<Engine::Component>>> _itemsByType;
};

template <class T>
T* SimpleUIPool::Pop(Engine::Transform* parent, const Engine::SceneObject& view)
{
    if (auto* pooled = dynamic_cast<T*>(PopComponent(typeid(T)))) {
        pooled->transform()->SetParent(parent, true);
        return pooled;
    }
    return Platform::UI::PanelStack::CreateDecorator<T>(&view, parent);
}

template <class T>
void SimpleUIPool::Push(T* item)
{
    if (item)
        PushComponent(item, typeid(*item));
}

} // namespace Common::Client::UI
