/*
 * Keeps a Label showing a localized value. Setup renders the value and subscribes the element to
 * it and to the language; either can then call ChangeHandler, which renders again. Unsetup undoes
 * both subscriptions and runs on disable, on destroy, in the destructor and before a bound value
 * is swapped. Text on its way to the label goes through PrepareText for case conversion and then
 * Show, which does nothing without a label.
 */
#include "Platform/Localization/UI/LText.h"

#include "Engine/Core/Debug.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/Localization/LStrings.h"
#include "Platform/Localization/LocaleLanguage.h"
#include "Platform/Localization/LParamString.h"
#include "Shared/Base/Sys/Core/Collation.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::Localization::UI {

LTextBase::~LTextBase()
{
    // Never left in a listener set: the sets hold addresses.
    Unsetup();
}

Engine::Label* LTextBase::label() const { return GetComponent<Engine::Label>(); }

void LTextBase::Value(LStringPtr value)
{
    if (value == _value)
        return;
    if (isActiveAndEnabled()) {
        // Unsetup must come before the assignment: it unsubscribes through _value, so afterwards
        // the old value would still hold this element's address.
        Unsetup();
        _value = std::move(value);
        Setup();
    } else {
        _value = std::move(value);
    }
}

void LTextBase::SetString(const std::string& text)
{
    if (_value) {
        // An empty string is dropped without a warning; the bound value stays on show either way.
        if (!text.empty())
            Engine::Debug::LogWarning("Should not set LText text as string -> " + text);
        return;
    }
    Show(PrepareText(text));
}

std::string LTextBase::TextAsString() const
{
    const Engine::Label* l = label();
    return l ? l->text() : std::string();
}

// Case conversion still applies. A bound value stays bound, so its next change replaces this text.
void LTextBase::RawSetText(const std::string& text) { Show(PrepareText(text)); }

TextSelectionStyle LTextBase::GetSelectionStyle() const
{
    const Engine::Label* l = label();
    if (!l || !l->richText())
        return TextSelectionStyle::None;
    const Sys::Color& c = valueColor;
    // Alpha counts too: opaque black (0, 0, 0, 1) sums to 1 and is a colour, while four zeros fall
    // through to boldStyle. A colour wins over bold.
    if (c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a >= 1e-10f)
        return LocalizationStyles::Color(valueColor, false);
    return boldStyle ? TextSelectionStyle::Bold : TextSelectionStyle::None;
}

std::string LTextBase::PrepareText(const std::string& text) const
{
    const std::string& culture = LocaleLanguage::CurrentCultureInfo();
    const Engine::Label* l = label();
    if (culture.empty() || DontPrepareCultureInfo || !l)
        return text;
    // Upper case is tested first, so it wins if both flags are set.
    if (HasAnyFlag(l->fontStyle(), Engine::FontStyles::UpperCase))
        return Sys::ToUpper(text, culture);
    if (HasAnyFlag(l->fontStyle(), Engine::FontStyles::LowerCase))
        return Sys::ToLower(text, culture);
    return text;
}

void LTextBase::ChangeHandler()
{
    if (_value)
        Show(PrepareText(_value->ToString(_cachedTextSelectionStyle)));
}

// With no value the label is blanked and nothing is subscribed, so _bound stays false and Unsetup
// has nothing to undo.
void LTextBase::Setup()
{
    if (!_value) {
        Show(PrepareText(std::string()));
        return;
    }
    Show(PrepareText(_value->ToString(_cachedTextSelectionStyle)));
    _value->Subscribe(this);
    LocaleLanguage::Subscribe(this);
    _bound = true;
}

// _bound makes repeated calls harmless, as when disable, destroy and the destructor follow one
// another.
void LTextBase::Unsetup()
{
    if (!_bound)
        return;
    if (_value)
        _value->Unsubscribe(this);
    LocaleLanguage::Unsubscribe(this);
    _bound = false;
}

void LTextBase::Show(const std::string& text)
{
    if (Engine::Label* l = label())
        l->SetText(text);
}

void LTextBase::OnEnable()
{
    // Must precede Setup, which renders with the cached style. Later changes to colour, boldness
    // or the label's rich-text flag show only after the next enable.
    _cachedTextSelectionStyle = GetSelectionStyle();
    Setup();
    ApplyLineSlant();
}

void LTextBase::OnDisable()
{
    Unsetup();
    if (Engine::Label* l = label())
        l->SetLineSlant(0.0f);
}

// Before each rendering, so that authored values changed at run time show in the next frame.
void LTextBase::LateUpdate() { ApplyLineSlant(); }

void LTextBase::ApplyLineSlant()
{
    // A LineOffset of 5 gives a slant of 0.5; switching the option off sends 0, which clears an
    // earlier slant.
    if (Engine::Label* l = label())
        l->SetLineSlant(EnableLineOffset ? LineOffset * 0.1f : 0.0f);
}

void LTextBase::OnDestroy() { Unsetup(); }

void LText::Awake()
{
    // A value assigned earlier wins over the typed key and the authored text.
    if (Value())
        return;
    const Engine::Label* l = label();
    const std::string authored = l ? l->text() : std::string();
    if (key.empty()) {
        // Wrapping the authored text in a value keeps it on show, since Setup blanks a label that
        // has none.
        if (!authored.empty())
            Value(LString::FromString(authored));
    } else {
        Value(std::make_shared<LKey>(key, authored));
    }
}

} // namespace Platform::Localization::UI

SYS_DEFINE_TYPE(Platform::Localization::UI::LTextBase, "Platform.Localization.LTextBase")
{
    using T = Platform::Localization::UI::LTextBase;
    t.Base<Engine::Component>().Module("Platform.Localization");
    t.Field("EnableLineOffset", &T::EnableLineOffset);
    t.Field("LineOffset", &T::LineOffset);
    t.Field("boldStyle", &T::boldStyle);
    t.Field("DontPrepareCultureInfo", &T::DontPrepareCultureInfo);
}

SYS_DEFINE_TYPE(Platform::Localization::UI::LText, "Platform.Localization.LText")
{
    using T = Platform::Localization::UI::LText;
    t.Base<Platform::Localization::UI::LTextBase>().Module("Platform.Localization");
    t.Field("key", &T::key);
}
