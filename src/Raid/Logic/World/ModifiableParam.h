#pragma once
// `ModifiableParam`: a parameter whose value is an expression text (a card's energy cost): a base
// expression, a replacement of the base that lasts for a while, and multiplier expressions, each
// with a lifetime. The owner evaluates the built text in its own context.
//
// Lifetimes: 0 (until the next card use or the end of the turn), 1 (until the end of the turn) or
// LifetimeForGood. The built text is a cache, rebuilt on the first read after any change and never
// stored, so a loaded or replicated parameter is whole once its owner calls Initialize.
// Registered "Vorlenmark.Raid.ModifiableParam" and "Vorlenmark.Raid.ModifierEntry".

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Tidewell/World/WorldObject.h"

namespace Raid {

struct ModifierEntry {
    SYS_TYPE(ModifierEntry)

    std::string Formula;
    std::uint32_t Turn = 0;
};

class ModifiableParam final : public Tidewell::WorldObject {
    SYS_OBJECT(ModifiableParam)

public:
    static constexpr std::uint32_t LifetimeCardUse = 0;
    static constexpr std::uint32_t LifetimeTurn = 1;
    static constexpr std::uint32_t LifetimeForGood = 4294967295u;

    explicit ModifiableParam(Sys::Blank b) noexcept : WorldObject(b), _valueBaseDropTurn(0) {}
    // An empty base expression stands for "0".
    ModifiableParam(Tidewell::IWorld& world, std::string valueBase);
    // The same, built at once: a deck card's cost is made with the card, and its first read then
    // finds the text it would build.
    struct BuiltNow {};
    ModifiableParam(Tidewell::IWorld& world, std::string valueBase, BuiltNow);
    // The base expression the number's decimal text, built at once: a card dealt from the deck
    // starts from its deck card's cost, and its first read then finds the text it would build.
    ModifiableParam(Tidewell::IWorld& world, std::int32_t valueBase);

    // The next read rebuilds the value.
    void Initialize() noexcept { _counterCache = std::numeric_limits<std::int32_t>::min(); }
    // The replacement (or the base), then "*(" the multipliers joined by "*" ")" when there are any.
    // In line: a card's cost reads it for every usability test, and it is rarely built again.
    const std::string& Value()
    {
        if (_counterCache != _counter)
            Refresh();
        return _valueFinal;
    }
    // Whether Value() is a plain number (ReadPlainNumber), and which; read once per build.
    bool PlainValue(std::int32_t& value)
    {
        Value();
        if (_plainFinal)
            value = _plainValue;
        return _plainFinal;
    }
    std::string Build() const;
    // The value differs from the base, or a replacement differs from it.
    bool IsModified();
    const std::string& ValueBase() const noexcept { return _valueBase; }
    const std::string& ValueBaseModified() const noexcept { return _valueBaseModified; }
    const std::vector<ModifierEntry>& Multipliers() const noexcept { return _multipliers; }

    // Each answers whether it changed anything; a lifetime other than the three fails with
    // Sys::ArgumentOutOfRangeException.
    bool ModifyBaseValue(const std::string& value, std::uint32_t turns);
    bool AddMultiplier(const std::string& formula, std::uint32_t turns);
    bool RemoveMultiplier(const std::string& formula);
    bool OnCardUsed() { return Expire(LifetimeCardUse); }
    bool OnEndTurn() { return Expire(LifetimeTurn); }
    // Only raises the change counter.
    void MarkDirty() noexcept;

private:
    // The multiplier list as it was created on first use: once it exists, an expiry that removes
    // nothing also leaves the base replacement alone.
    bool DropExpired(std::uint32_t maxTurn);
    // DropExpired, its common case in line: every card asks at each card use and each turn's end,
    // and most never held a multiplier or a replacement that ends. Such a one drops nothing and is
    // only marked changed.
    bool Expire(std::uint32_t maxTurn)
    {
        if (_multipliers.empty() && !_hasMultipliers && _valueBaseDropTurn > maxTurn) {
            IsDirty(true);
            return true;
        }
        return DropExpired(maxTurn);
    }
    void Changed();
    // Rebuild, its common case in line: a deck card's cost is asked to be built again at every
    // read (a loaded one's texts are written unmarked), and mostly it is the text it had, without
    // multipliers and short. Such a one is only compared, without a call.
    void Refresh()
    {
        if (_multipliers.empty()) {
            const std::string& text = _valueBaseModified.empty() ? _valueBase : _valueBaseModified;
            const std::size_t size = text.size();
            if (size == _valueFinal.size() && size <= ShortText) {
                bool same = true;
                for (std::size_t i = 0; i < size; ++i)
                    same = same && text[i] == _valueFinal[i];
                if (same) {
                    _counterCache = _counter;
                    return;
                }
            }
        }
        Rebuild();
    }
    static constexpr std::size_t ShortText = 4;
    // Builds Value() and reads it as a plain number.
    void Rebuild();

    std::string _valueBase;
    std::uint32_t _valueBaseDropTurn = 0;
    // Empty for no replacement.
    std::string _valueBaseModified;
    std::vector<ModifierEntry> _multipliers;
    // Whether _multipliers has been created (an empty list that exists behaves unlike none). Not
    // stored: a loaded parameter has a list exactly when it holds multipliers.
    bool _hasMultipliers = false;
    std::int32_t _counter = 0;
    std::int32_t _counterCache = 0;
    std::string _valueFinal;
    bool _plainFinal = false;
    std::int32_t _plainValue = 0;
};

} // namespace Raid
