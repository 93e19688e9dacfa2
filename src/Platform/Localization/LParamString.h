#pragma once
// Keys with typed parameters and the template language of their texts: parameters in square
// brackets ("[value]", "[0]"), count forms after a bar ("[0|coin|coins]") and stars around a
// selected stretch ("*[0]*/[1]"). Indexing a key with its arguments gives an LParamString, which
// keeps the arguments and builds the text whenever it is shown.
//
// LKeyWith<T...> is the parameterised key (up to four parameters); the plain key is LKey.

#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform/Localization/LString.h"
#include "Platform/Localization/LStrings.h"

namespace Sys {
struct Color;
}

namespace Platform::Localization {

enum class MarkupTag : std::uint8_t { None = 0, SelectionStart = 1, SelectionEnd = 2 };

struct PieceArr;

struct Piece {
    std::string literal;
    MarkupTag markupTag = MarkupTag::None;
    bool hasArg = false;
    std::string arg;
    std::vector<PieceArr> subpieces;
};

struct PieceArr {
    std::vector<Piece> items;
};

class LParamStringBuilder {
public:
    bool TemplateOutOfDate() const;
    // Records the language version; null leaves no pieces.
    void ParseTemplate(const std::string* templateText);
    std::string Build(const ILocaleParamProvider& data, const TextSelectionStyle& style) const;
    static std::string Build(const std::string& templateText, const ILocaleParamProvider& data,
                             const TextSelectionStyle& style);

    static std::vector<Piece> FindPieces(const std::string& templateText);
    bool HasPieces() const { return _parsed; }

private:
    bool _parsed = false;
    std::vector<Piece> _pieces;
    std::int32_t _lastLangVersion = 0;
};

class LKeyWithParameters : public ILKey {
public:
    explicit LKeyWithParameters(std::string placeholderText = {})
        : _generate(true), _placeholder(std::move(placeholderText))
    {
    }

    const std::string& key() const override { return _key; }
    // Also discards the parsed template.
    void key(std::string value) override;
    const std::string& debugValue() const override { return _placeholder; }
    void debugValue(std::string value) override { _placeholder = std::move(value); }
    bool generate() const override { return _generate; }
    bool IsEmpty() const { return !_generate && _key.empty(); }
    bool HasNonEmptyKey() const { return _generate || !_key.empty(); }
    void RegenerateKey();

    std::string GetLocalizedString(const ILocaleParamProvider* data, const TextSelectionStyle& style) override;
    // No caller needs markup evaluation of a parameterised key: the raw template text.
    std::string GetLocalizedString(Platform::Expressions::IContext& evalContext) override;

private:
    bool _generate;
    std::string _key;
    std::string _placeholder;
    LParamStringBuilder _builder;
};

// A key's text with its arguments, built when shown.
class LParamString final : public LMutString, public ILocaleParamProvider, public ILStringListener {
public:
    LParamString(std::shared_ptr<ILKey> source, std::vector<LocaleParam> data)
        : _source(std::move(source)), _data(std::move(data))
    {
    }
    ~LParamString() override;

    std::string ToString() override;
    std::string ToString(const TextSelectionStyle& style) override;
    ILKey* KeySource() override { return _source.get(); }
    bool IsEmpty() const override { return false; }
    void ChangeHandler() override { DispatchChanges(); }
    // One parameter: found under any name. More: "0" to "3" only, others fail (std::out_of_range).
    LocaleParam GetValue(const std::string& name) const override;
    // A key without a template shows nothing: its own text would ask the key again.
    std::string OwnText() const override { return {}; }

protected:
    void SubscribeInternal() override;
    void UnsubscribeInternal() override;

private:
    std::shared_ptr<ILKey> _source;
    std::vector<LocaleParam> _data;
    bool _following = false;
};

namespace Detail {
template <class T>
LocaleParam ToParam(T&& value)
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, std::int32_t> || std::is_same_v<U, std::int64_t> ||
                  std::is_same_v<U, std::uint32_t> || std::is_same_v<U, float>)
        return LocaleParam(value);
    else if constexpr (std::is_convertible_v<U, std::string>)
        return LocaleParam(std::string(std::forward<T>(value)));
    else if constexpr (std::is_convertible_v<U, LStringPtr>)
        return LocaleParam(LStringPtr(std::forward<T>(value)));
    else
        static_assert(sizeof(U) == 0, "no template parameter of this type");
}
} // namespace Detail

template <class... Ts>
    requires(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 4)
class LKeyWith final : public LKeyWithParameters, public std::enable_shared_from_this<LKeyWith<Ts...>> {
public:
    using LKeyWithParameters::LKeyWithParameters;

    static std::shared_ptr<LKeyWith> FromPlaceholder(std::string placeholderText)
    {
        return std::make_shared<LKeyWith>(std::move(placeholderText));
    }

    // The indexer: a new LParamString over this key with the arguments stored.
    std::shared_ptr<LParamString> operator()(Ts... args)
    {
        std::vector<LocaleParam> data{Detail::ToParam(args)...};
        return std::make_shared<LParamString>(this->shared_from_this(), std::move(data));
    }
};

template <class... Ts>
using LKeyWithPtr = std::shared_ptr<LKeyWith<Ts...>>;

class LocalizationStyles {
public:
    // "<color=#RRGGBB>" ... "</color>" (alpha ignored), with "<b>" ... "</b>" around it when bold.
    static TextSelectionStyle Color(const Sys::Color& col, bool bold);
};

} // namespace Platform::Localization
