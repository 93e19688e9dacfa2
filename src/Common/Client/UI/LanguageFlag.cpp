/*
 * Shows one language as a flag with a check mark and reports a click through the function given to
 * Setup. That function is looked up at the click, so Setup may run before or after Start. A click
 * does not change the mark itself; that is left to SetIsChecked.
 */
#include "Common/Client/UI/LanguageFlag.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Common::Client::UI {

void LanguageFlag::Setup(ELanguage language, std::shared_ptr<Engine::Sprite> flag, SelectFunc selectFunc)
{
    language_ = language;
    selectFunc_ = std::move(selectFunc);
    if (Engine::Image* image = Engine::Live(Flag))
        image->SetSprite(std::move(flag));
}

// The check object's active flag is the only state, so without that object this is false and
// SetIsChecked does nothing.
bool LanguageFlag::IsChecked() const
{
    const Engine::SceneObject* check = Engine::Live(Check);
    return check && check->activeSelf();
}

void LanguageFlag::SetIsChecked(bool value)
{
    if (Engine::SceneObject* check = Engine::Live(Check))
        check->SetActive(value);
}

void LanguageFlag::Start()
{
    Engine::Button* button = Engine::Live(Action);
    if (!button)
        return;
    Engine::Ref<LanguageFlag> self(this);
    button->onClick.AddListener([self] {
        if (self && self->selectFunc_)
            self->selectFunc_(*self);
    });
}

} // namespace Common::Client::UI

SYS_DEFINE_TYPE(Common::Client::UI::LanguageFlag, "Common.Client.UI.LanguageFlag")
{
    using F = Common::Client::UI::LanguageFlag;
    t.Base<Engine::Component>().Module("Common");
    t.Field("Action", &F::Action);
    t.Field("Flag", &F::Flag);
    t.Field("Check", &F::Check);
}
