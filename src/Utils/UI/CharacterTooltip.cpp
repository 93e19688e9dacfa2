/*
 * Fills the name and the continue line of a speech bubble, on top of the inherited show animation.
 * The four-argument overload opens the bubble and passes the rest to the three-argument one, which
 * can also refresh the texts alone.
 */
#include "Utils/UI/CharacterTooltip.h"

#include "Engine/Scene/SceneObject.h"
#include "Platform/Localization/UI/LText.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Utils::UI {

void CharacterTooltip::Show(const Platform::Localization::LStringPtr& characterName, bool enableContinueTap,
                            const Platform::Localization::LKeyPtr& tapToContinueKey)
{
    if (auto* name = Engine::Live(CharacterName))
        name->Value(characterName);
    if (auto* line = Engine::Live(TapToContinue)) {
        // Without a tap the line is switched off and keeps its old text.
        line->sceneObject()->SetActive(enableContinueTap);
        if (enableContinueTap)
            line->Value(tapToContinueKey ? tapToContinueKey : TapToContinueDefault);
    }
}

void CharacterTooltip::Show(Engine::Button* buttonClose, const Platform::Localization::LStringPtr& characterName,
                            bool enableContinueTap, const Platform::Localization::LKeyPtr& tapToContinueKey)
{
    OutlinedTooltip::Show(buttonClose);
    // The texts are set even when the base call returned early, as it does for a fully visible
    // bubble.
    Show(characterName, enableContinueTap, tapToContinueKey);
}

} // namespace Utils::UI

SYS_DEFINE_TYPE(Utils::UI::CharacterTooltip, "Utils.UI.CharacterTooltip")
{
    using T = Utils::UI::CharacterTooltip;
    t.Base<Utils::UI::OutlinedTooltip>().Module("Utils");
    t.Field("CharacterName", &T::CharacterName);
    t.Field("TapToContinue", &T::TapToContinue);
}
