#pragma once
// Short modal messages: the popup service and its view, a caption, an icon from a small table and
// one or more buttons. Pressing any button reports that button's id and destroys the popup.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Engine {
class Button;
class Image;
class Label;
class Sprite;
} // namespace Engine

namespace UI {

enum class EPopupColor : std::int32_t { Default = 0, Grey = 1, Blue = 2, Green = 3, Red = 4, Nephritis = 5 };
enum class EPopupIcon : std::int32_t { Default = 0, Network = 1, FaceSoso = 2, FaceHappy = 3, None = 6, UpdateIcon = 7 };

struct ButtonColorInfo {
    EPopupColor Color = EPopupColor::Default;
    std::shared_ptr<Engine::Sprite> Background;
};
struct ButtonIconInfo {
    EPopupIcon Type = EPopupIcon::Default;
    std::shared_ptr<Engine::Sprite> Icon;
};

struct PopupButton {
    std::uint32_t Id = 0;
    std::string Text;
    EPopupColor Color = EPopupColor::Default;
};

using PopupCallback = std::function<void(std::uint32_t)>;

class IPopup {
public:
    virtual ~IPopup() = default;
    virtual void ShowPopup(const std::string& message, PopupCallback callback, EPopupIcon iconType,
                           const std::vector<PopupButton>& buttons, bool sendAnalytics) = 0;
    // Completes with the pressed button's id.
    virtual Sys::Task<std::uint32_t> ShowPopup(const std::string& message, EPopupIcon iconType,
                                               const std::vector<PopupButton>& buttons, bool sendAnalytics);
};

class PopupPanel final : public Engine::Component {
    SYS_OBJECT(PopupPanel)

public:
    PopupPanel() { SkipPerFrameCallbacks(); }

    // `buttons` holds at least one description (ArgumentException otherwise); `callback` may be
    // empty.
    void Setup(const std::string& message, PopupCallback callback, EPopupIcon iconType,
               const std::vector<PopupButton>& buttons);
    std::shared_ptr<Engine::Sprite> FindButtonBackground(EPopupColor color) const;
    std::shared_ptr<Engine::Sprite> FindIcon(EPopupIcon type) const;
    const std::vector<std::pair<std::uint32_t, Engine::Ref<Engine::Button>>>& Buttons() const noexcept
    {
        return _buttons;
    }

    // Settings of the view template.
    std::weak_ptr<Engine::Label> Caption;
    std::weak_ptr<Engine::Image> Icon;
    std::weak_ptr<Engine::Button> Button;
    std::vector<ButtonColorInfo> Backgrounds;
    std::vector<ButtonIconInfo> Icons;

protected:
    void OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context) override;

private:
    std::vector<std::pair<std::uint32_t, Engine::Ref<Engine::Button>>> _buttons;
};

} // namespace UI
