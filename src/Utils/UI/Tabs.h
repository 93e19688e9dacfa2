#pragma once
// Tab groups: each button switches its text, count and background between the selected and the
// unselected look; exactly one tab of a group is selected.

#include <memory>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Math/Color.h"

namespace Engine {
class Image;
class Label;
class Sprite;
} // namespace Engine

namespace Utils::UI {

class TabGroup;

class TabButton final : public Engine::Component, public Engine::IPointerClickHandler {
    SYS_OBJECT(TabButton)

public:
    TabButton() { SkipPerFrameCallbacks(); }

    // Selects the tab in its group, then raises `onClickEvent` (also when it was selected).
    void EmulateOnClick();
    void OnPointerClick(Engine::PointerEventData& data) override;
    void Select(bool selected);

    // Settings of the view template.
    std::weak_ptr<TabGroup> tabGroup;
    std::weak_ptr<Engine::Label> text;
    Sys::Color32 enabledTextColor{255, 255, 255, 255};
    Sys::Color32 disabledTextColor{255, 255, 255, 255};
    std::weak_ptr<Engine::Label> count;
    Sys::Color32 enabledCountColor{255, 255, 255, 255};
    Sys::Color32 disabledCountColor{255, 255, 255, 255};
    std::weak_ptr<Engine::Image> background;
    std::shared_ptr<Engine::Sprite> backgroundSelectColor;
    std::shared_ptr<Engine::Sprite> backgroundUnselectColor;
    Engine::Event<> onClickEvent;
};

class TabGroup final : public Engine::Component {
    SYS_OBJECT(TabGroup)

public:
    TabGroup() { SkipPerFrameCallbacks(); }

    void OnTabSelected(TabButton& button);
    TabButton* SelectedTab() const { return Engine::Live(selectedTab); }

    std::vector<std::shared_ptr<TabButton>> tabButtons;
    std::weak_ptr<TabButton> selectedTab;

protected:
    void Start() override;
};

} // namespace Utils::UI
