#pragma once
// A village character speaking to the player during a raid: the character's large picture and a
// speech bubble with its name; each tap shows the next line, and after the last the panel closes.
// Which dialog is told follows the range of dialogs the player's standing allows and the last one
// the raid world recorded; once all were told, the character says its default line.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Localization/Items/ItemVisuals.h"
#include "Platform/Localization/LString.h"
#include "Engine/Tweens/Tween.h"
#include "Shared/Base/Sys/Math/Vector.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "UI/Panels/CloseablePanels.h"
#include "Utils/UI/CharacterTooltip.h"

namespace Engine {
class Button;
class CanvasGroup;
class Image;
class SceneObject;
} // namespace Engine
namespace Common::Resources {
class VillageCharacter;
}
namespace Raid {
class Player;
}
namespace Utils::UI {
class OutlinedTooltip;
}

namespace Common::Client::UI {

// The look lives with the other visual records, so that content catalogues declare it.
using VillageCharacterUiData = Platform::Localization::Items::VillageCharacterUiData;

// The raid context as the dialog panel sees it: the panel's template, and the raid client's
// command that records a dialog as told (true when it ran for the player).
class IDialogRaidContext {
public:
    virtual std::shared_ptr<const Engine::SceneObject> DialogPanelTemplate() const = 0;
    virtual Sys::Task<bool> ShowDialog(std::shared_ptr<Common::Resources::VillageCharacter> character,
                                       std::int32_t index) = 0;

protected:
    ~IDialogRaidContext() = default;
};

class DialogPanel final : public ::UI::CloseablePanel {
    SYS_OBJECT(DialogPanel)

public:
    static constexpr std::int32_t Layer = 401;
    static constexpr std::int32_t Slot = 100;

    DialogPanel() = default;

    // Fire-and-forget: opens the panel on the stack of `controller` for the character.
    static void ShowDialog(std::shared_ptr<Common::Resources::VillageCharacter> character,
                           std::shared_ptr<Raid::Player> player, Platform::UI::IPanelController* controller);
    // Fire-and-forget: chooses and starts the dialog.
    void Setup(std::shared_ptr<Common::Resources::VillageCharacter> character, std::shared_ptr<Raid::Player> player);
    void ShowText(const Platform::Localization::LKeyPtr& text);
    // The bubble's tap.
    void OnNext();

    std::int32_t DialogIndex() const noexcept { return _dialogIndex; }
    std::int32_t TextIndex() const noexcept { return _textIndex; }

    // Settings of the view template.
    std::weak_ptr<Engine::Image> CharacterImage;
    std::weak_ptr<Utils::UI::OutlinedTooltip> Tooltip;
    Sys::Vector2 DialogOffset{};
    std::weak_ptr<Engine::CanvasGroup> _canvasGroup;

protected:
    void OnDestroy() override;

private:
    static Sys::Task<> Open(std::shared_ptr<Common::Resources::VillageCharacter> character,
                            std::shared_ptr<Raid::Player> player, Platform::UI::PanelStack* stack,
                            std::shared_ptr<const Engine::SceneObject> prefab);
    static Sys::Task<> Choose(Engine::Ref<DialogPanel> self, std::shared_ptr<Common::Resources::VillageCharacter> character,
                              std::shared_ptr<Raid::Player> player);

    std::int32_t _dialogIndex = -1;
    std::int32_t _textIndex = 0;
    std::shared_ptr<const VillageCharacterUiData> _visual;
    Engine::TweenPtr _fade;
};

} // namespace Common::Client::UI
