#pragma once
// The speech bubble of a tutorial or dialog character: the bubble with the character's name and,
// when the player may tap on, a line that says so.

#include <memory>

#include "Platform/Localization/LString.h"
#include "Utils/UI/OutlinedTooltip.h"

namespace Utils::UI {

// The speech bubble's character part as the dialog panel drives it: its name and the
// tap-to-continue line. The character tooltip implements it.
class ICharacterBubble {
public:
    virtual void Show(Engine::Button* buttonClose, const Platform::Localization::LStringPtr& characterName,
                      bool enableContinueTap, const Platform::Localization::LKeyPtr& tapToContinueKey) = 0;

protected:
    ~ICharacterBubble() = default;
};

class CharacterTooltip final : public OutlinedTooltip, public ICharacterBubble {
    SYS_OBJECT(CharacterTooltip)

public:
    static inline const Platform::Localization::LKeyPtr TapToContinueDefault = Platform::Localization::LKey::FromPair(
        "<color=#596473><size=75>Tap to continue</size></color>",
        "<color=#596473><size=75>Tap to continue</size></color>");

    using OutlinedTooltip::Show;
    // The name, and the continue line only with `enableContinueTap` (the default line without a key).
    void Show(const Platform::Localization::LStringPtr& characterName, bool enableContinueTap,
              const Platform::Localization::LKeyPtr& tapToContinueKey);
    // Shows the bubble first.
    void Show(Engine::Button* buttonClose, const Platform::Localization::LStringPtr& characterName,
              bool enableContinueTap, const Platform::Localization::LKeyPtr& tapToContinueKey) override;

    // Settings of the view template.
    std::weak_ptr<Platform::Localization::UI::LText> CharacterName;
    std::weak_ptr<Platform::Localization::UI::LText> TapToContinue;
};

} // namespace Utils::UI
