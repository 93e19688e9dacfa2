#pragma once
// Localizable text values. Every text shown to the player is an LString: it turns into a string
// only when shown, so the same value shows again in the new language after a switch. Values are
// shared (std::shared_ptr) because screens, parameterised strings and text components hold the
// same value.
//
// Listeners are held by address: a listener unsubscribes before it is destroyed.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Platform::Expressions {
class IContext;
}

namespace Platform::Localization {

class LString;
class ILKey;
using LStringPtr = std::shared_ptr<LString>;

class ILStringListener {
public:
    virtual void ChangeHandler() = 0;

protected:
    ~ILStringListener() = default;
};

// The marks written around a selected stretch ("*...*" in a template); empty strings write nothing.
struct TextSelectionStyle {
    std::string selectionStart;
    std::string selectionEnd;

    static const TextSelectionStyle Bold;
    static const TextSelectionStyle None;
};

// The value of a template parameter: the argument kinds the game passes. A text value resolves
// in the current language when shown.
using LocaleParam = std::variant<std::monostate, std::int32_t, std::int64_t, std::uint32_t, float, std::string, LStringPtr>;

// A parameter's default text: numbers plainly (no digit grouping), floats in the runtime's general
// form, a text value in the current language, nothing for none.
std::string ParamText(const LocaleParam& value);

class ILocaleParamProvider {
public:
    // The value of the named parameter; a name the provider does not know fails (std::out_of_range).
    virtual LocaleParam GetValue(const std::string& key) const = 0;
    // The provider's own text, shown for a key without a template.
    virtual std::string OwnText() const = 0;

protected:
    ~ILocaleParamProvider() = default;
};

class ILKey {
public:
    virtual ~ILKey() = default;
    virtual const std::string& key() const = 0;
    virtual void key(std::string value) = 0;
    virtual const std::string& debugValue() const = 0;
    virtual void debugValue(std::string value) = 0;
    virtual bool generate() const = 0;
    virtual std::string GetLocalizedString(const ILocaleParamProvider* data, const TextSelectionStyle& style) = 0;
    virtual std::string GetLocalizedString(Platform::Expressions::IContext& evalContext) = 0;
};

class LString {
public:
    virtual ~LString() = default;
    virtual std::string ToString() = 0;
    virtual void Subscribe(ILStringListener*) {}
    virtual void Unsubscribe(ILStringListener*) {}
    virtual std::string ToString(const TextSelectionStyle&) { return ToString(); }
    // The key the value comes from, or null.
    virtual ILKey* KeySource() = 0;
    virtual bool IsEmpty() const = 0;

    // The conversions screens use (a plain string, a number, a character before or after).
    static LStringPtr FromString(std::string s);
    static LStringPtr FromInt(std::int32_t n);
    // Stored as a 32-bit signed value: values above 2147483647 become negative.
    static LStringPtr FromUInt(std::uint32_t n);
    static LStringPtr Append(const LStringPtr& str, char32_t c);
    static LStringPtr Prepend(char32_t c, const LStringPtr& str);
};

// A plain key: lookup key plus placeholder (the English text, shown when nothing else is known).
class LKey final : public LString, public ILKey {
public:
    LKey() = default;
    explicit LKey(bool generateFlag) : _generate(generateFlag) {}
    LKey(std::string keyText, std::string placeholderText)
        : _key(std::move(keyText)), _placeholder(std::move(placeholderText))
    {
    }

    // How static keys are declared: from the English text, named later by the static-key scan.
    static std::shared_ptr<LKey> FromPlaceholder(std::string placeholderText);
    // A (key, placeholder) pair; also marked for naming.
    static std::shared_ptr<LKey> FromPair(std::string keyText, std::string placeholderText);

    std::string ToString() override;
    ILKey* KeySource() override { return this; }
    bool IsEmpty() const override { return !_generate && _key.empty(); }
    bool HasNonEmptyKey() const { return _generate || !_key.empty(); }
    static std::shared_ptr<LKey> OrDefault(const std::shared_ptr<LKey>& self, const std::shared_ptr<LKey>& def)
    {
        return !self || self->IsEmpty() ? def : self;
    }
    // For authoring tools: keeps (or fetches from English) the placeholder, clears the key.
    void RegenerateKey();

    const std::string& key() const override { return _key; }
    void key(std::string value) override { _key = std::move(value); }
    const std::string& debugValue() const override { return _placeholder; }
    void debugValue(std::string value) override { _placeholder = std::move(value); }
    const std::string& placeholder() const { return _placeholder; }
    bool generate() const override { return _generate; }
    std::string GetLocalizedString(const ILocaleParamProvider*, const TextSelectionStyle&) override { return ToString(); }
    std::string GetLocalizedString(Platform::Expressions::IContext& evalContext) override;

private:
    bool _generate = false;
    std::string _key;
    std::string _placeholder;
};

using LKeyPtr = std::shared_ptr<LKey>;

} // namespace Platform::Localization
