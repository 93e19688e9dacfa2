#pragma once
// One entry of a language list: a flag with a check mark. The owner's callback hears a tap only
// from the flag's first frame on, so that a list being filled cannot be answered half-built.

#include <cstdint>
#include <functional>
#include <memory>

#include "Engine/Scene/Component.h"

namespace Engine {
class Button;
class Image;
class SceneObject;
class Sprite;
} // namespace Engine

namespace Common::Client::UI {

enum class ELanguage : std::int32_t {
    None = 0,
    English = 1,
    German = 2,
    French = 3,
    Spanish = 4,
    Sweden = 5,
    Korean = 6,
    Chinese = 7,
    ChineseTaiwan = 8,
    Japanese = 9,
    Thai = 10,
    Portugal = 11,
    Russian = 12,
    Indian = 13,
    Turkish = 14,
    Indonesian = 15,
    Arabic = 16,
};

class LanguageFlag final : public Engine::Component {
    SYS_OBJECT(LanguageFlag)

public:
    using SelectFunc = std::function<void(LanguageFlag&)>;

    LanguageFlag() { SkipPerFrameCallbacks(); }

    // Keeps the language and the callback and shows the flag.
    void Setup(ELanguage language, std::shared_ptr<Engine::Sprite> flag, SelectFunc selectFunc);
    bool IsChecked() const;
    void SetIsChecked(bool value);
    ELanguage Language() const noexcept { return language_; }

    // Settings of the view template.
    std::weak_ptr<Engine::Button> Action;
    std::weak_ptr<Engine::Image> Flag;
    std::weak_ptr<Engine::SceneObject> Check;

protected:
    void Start() override;

private:
    ELanguage language_ = ELanguage::None;
    SelectFunc selectFunc_;
};

} // namespace Common::Client::UI
