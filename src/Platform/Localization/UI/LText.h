#pragma once
// The text element every screen shows localized text with: a component beside a rich-text Label
// that shows an LString, renders it again when the language changes or the value reports a
// change, applies the language's upper- or lower-case conversion, and draws selected stretches
// ("*...*" in templates) in a highlight colour or bold.
//
// The line slant moves whole lines sideways: the label carries it (Label::SetLineSlant) and every
// layout of the label applies it, so the element needs no access to glyph vertices. There is no
// soft-shadow component in this engine, so no shadow is told to redraw.

#include <string>

#include "Engine/Scene/Component.h"
#include "Platform/Localization/LString.h"
#include "Shared/Base/Sys/Math/Color.h"

namespace Engine {
class Label;
}

namespace Platform::Localization::UI {

class LTextBase : public Engine::Component, public ILStringListener {
    SYS_OBJECT(LTextBase)

public:
    LTextBase() = default;
    ~LTextBase() override;

    // Authored on the element.
    bool EnableLineOffset = false;
    float LineOffset = 0.0f;
    // Fully transparent black means no colour.
    Sys::Color valueColor{0.0f, 0.0f, 0.0f, 0.0f};
    bool boldStyle = false;
    bool DontPrepareCultureInfo = false;

    const LStringPtr& Value() const { return _value; }
    // The same object again changes nothing; binding happens now when enabled, else when enabled.
    void Value(LStringPtr value);
    // A plain string: refused with a warning while a value is bound.
    void SetString(const std::string& text);
    // What the label shows now.
    std::string TextAsString() const;
    // Shows the string as it is, bound value or not.
    void RawSetText(const std::string& text);

    TextSelectionStyle GetSelectionStyle() const;
    std::string PrepareText(const std::string& text) const;
    void ChangeHandler() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    Engine::Label* label() const;

private:
    void Setup();
    void Unsetup();
    void Show(const std::string& text);
    void ApplyLineSlant();

    LStringPtr _value;
    bool _bound = false;
    TextSelectionStyle _cachedTextSelectionStyle;
};

// The element with a key typed on it: the label's authored text is the placeholder.
class LText final : public LTextBase {
    SYS_OBJECT(LText)

public:
    std::string key;

protected:
    void Awake() override;
};

} // namespace Platform::Localization::UI
