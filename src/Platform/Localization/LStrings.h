#pragma once
// The LString values besides keys: plain strings, grouped whole numbers, capped numbers, strings
// with characters before or after, and values that tell their listeners when they change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Localization/LString.h"

namespace Platform::Localization {

// Shown unchanged in every language.
class Lprimitive final : public LString {
public:
    explicit Lprimitive(std::string v) : value(std::move(v)) {}
    std::string ToString() override { return value; }
    ILKey* KeySource() override { return nullptr; }
    bool IsEmpty() const override { return value.empty(); }
    std::string value;
};

// Digit groups of three separated by a plain space: 1 234 567, -1 500.
class Lint : public LString {
public:
    explicit Lint(std::int32_t v) : value(v) {}
    static const std::shared_ptr<Lint>& Zero();
    static std::string FormatInt(std::int32_t value);
    std::string ToString() override { return FormatInt(value); }
    ILKey* KeySource() override { return nullptr; }
    bool IsEmpty() const override { return false; }
    std::int32_t value;
};

// Shows the cap followed by "+" when the value passes it: 999+.
class LintMax final : public Lint {
public:
    LintMax(std::int32_t v, std::int32_t m) : Lint(v), max(m) {}
    std::string ToString() override { return max < value ? FormatInt(max) + "+" : FormatInt(value); }
    std::int32_t max;
};

class LStringDecorated final : public LString {
public:
    LStringDecorated(std::string prefix, LStringPtr source, std::string suffix)
        : _prefix(std::move(prefix)), _source(std::move(source)), _suffix(std::move(suffix))
    {
    }
    // Chains of added characters stay one level deep.
    static LStringPtr Append(const LStringPtr& str, char32_t c);
    static LStringPtr Prepend(const LStringPtr& str, char32_t c);

    std::string ToString() override;
    void Subscribe(ILStringListener* listener) override;
    void Unsubscribe(ILStringListener* listener) override;
    ILKey* KeySource() override { return _source ? _source->KeySource() : nullptr; }
    bool IsEmpty() const override { return _source ? _source->IsEmpty() : true; }

    const std::string& Prefix() const { return _prefix; }
    const std::string& Suffix() const { return _suffix; }
    const LStringPtr& Source() const { return _source; }

private:
    std::string _prefix;
    LStringPtr _source;
    std::string _suffix;
};

// A value that follows its own sources only while somebody listens to it.
class LMutString : public LString {
public:
    void Subscribe(ILStringListener* listener) override;
    void Unsubscribe(ILStringListener* listener) override;
    bool IsSubscribed() const { return !_listeners.empty(); }
    void DispatchChanges();

protected:
    virtual void SubscribeInternal() {}
    virtual void UnsubscribeInternal() {}

private:
    // A listener added twice is held twice.
    std::vector<ILStringListener*> _listeners;
};

// The pieces between the separators, empty ones included ("a||b" gives three).
std::vector<std::string> SplitKeepingEmpty(const std::string& text, char separator);

} // namespace Platform::Localization
