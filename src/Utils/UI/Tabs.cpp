/*
 * Handles clicks on tabs and keeps the look of the buttons in step with the group's selection. A
 * click goes from the button to its group, which turns the old button off and the new one on, and
 * then the button raises its own event. The selection is stored in the group alone; buttons only
 * display it.
 */
#include "Utils/UI/Tabs.h"

#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Utils::UI {

void TabButton::EmulateOnClick()
{
    // The group is updated first, so listeners of the event already see the new selection.
    if (TabGroup* group = Engine::Live(tabGroup))
        group->OnTabSelected(*this);
    onClickEvent.Invoke();
}

void TabButton::OnPointerClick(Engine::PointerEventData&)
{
    EmulateOnClick();
}

// Changes the look only. Calling it directly leaves the group's selection as it was.
void TabButton::Select(bool selected)
{
    if (Engine::Label* label = Engine::Live(text))
        label->SetColor(selected ? enabledTextColor : disabledTextColor);
    if (Engine::Label* label = Engine::Live(count))
        label->SetColor(selected ? enabledCountColor : disabledCountColor);
    if (Engine::Image* image = Engine::Live(background))
        image->SetSprite(selected ? backgroundSelectColor : backgroundUnselectColor);
}

void TabGroup::Start()
{
    // All buttons are turned off before the selected one is lit, so the look set in the template
    // does not matter.
    for (const auto& button : tabButtons) {
        if (button && !button->IsDestroyed())
            button->Select(false);
    }
    if (TabButton* selected = SelectedTab())
        selected->Select(true);
}

void TabGroup::OnTabSelected(TabButton& button)
{
    TabButton* previous = SelectedTab();
    if (previous == &button)
        return;
    if (previous)
        previous->Select(false);
    // A weak reference does not keep the button alive; once it is gone, SelectedTab gives null.
    selectedTab = Engine::WeakOf(&button);
    button.Select(true);
}

} // namespace Utils::UI

SYS_DEFINE_TYPE(Utils::UI::TabButton, "Utils.UI.TabButton")
{
    using B = Utils::UI::TabButton;
    t.Base<Engine::Component>().Module("Utils");
    t.Field("tabGroup", &B::tabGroup);
    t.Field("text", &B::text);
    t.Field("enabledTextColor", &B::enabledTextColor);
    t.Field("disabledTextColor", &B::disabledTextColor);
    t.Field("count", &B::count);
    t.Field("enabledCountColor", &B::enabledCountColor);
    t.Field("disabledCountColor", &B::disabledCountColor);
    t.Field("background", &B::background);
    t.Field("backgroundSelectColor", &B::backgroundSelectColor);
    t.Field("backgroundUnselectColor", &B::backgroundUnselectColor);
}

SYS_DEFINE_TYPE(Utils::UI::TabGroup, "Utils.UI.TabGroup")
{
    using G = Utils::UI::TabGroup;
    t.Base<Engine::Component>().Module("Utils");
    t.Field("tabButtons", &G::tabButtons);
    t.Field("selectedTab", &G::selectedTab);
}
