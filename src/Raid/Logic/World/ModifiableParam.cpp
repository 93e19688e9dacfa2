#include "Raid/Logic/World/ModifiableParam.h"

#include <algorithm>

#include "Raid/Logic/World/PlainNumber.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

namespace {

void CheckTurns(std::uint32_t turns)
{
    if (turns != ModifiableParam::LifetimeCardUse && turns != ModifiableParam::LifetimeTurn &&
        turns != ModifiableParam::LifetimeForGood)
        throw Sys::ArgumentOutOfRangeException(
            "turns", "Parameter turns must be set to 0, 1 or uint.MaxValue. Another behaviour is not supported");
}

// A card's cost is mostly a single digit: its text is that one character, without the general
// conversion's length count.
std::string TextOf(std::int32_t value)
{
    if (value >= 0 && value <= 9)
        return std::string(1, static_cast<char>('0' + value));
    return std::to_string(value);
}

} // namespace

ModifiableParam::ModifiableParam(Tidewell::IWorld& world, std::string valueBase)
    : WorldObject(world), _valueBase(valueBase.empty() ? "0" : std::move(valueBase))
{
}

ModifiableParam::ModifiableParam(Tidewell::IWorld& world, std::string valueBase, BuiltNow)
    : WorldObject(world), _valueBase(valueBase.empty() ? "0" : std::move(valueBase)), _valueFinal(_valueBase)
{
    _plainFinal = ReadPlainNumber(_valueFinal, _plainValue);
}

ModifiableParam::ModifiableParam(Tidewell::IWorld& world, std::int32_t valueBase)
    : WorldObject(world), _valueBase(TextOf(valueBase)), _valueFinal(_valueBase)
{
    // The text of a number is read back as that number exactly when ReadPlainNumber takes it: no
    // sign and at most nine digits. Every card of a battle's deck makes one.
    _plainFinal = valueBase >= 0 && valueBase <= 999'999'999;
    if (_plainFinal)
        _plainValue = valueBase;
}

void ModifiableParam::MarkDirty() noexcept { _counter = Sys::WrappingAdd(_counter, 1); }

void ModifiableParam::Changed()
{
    MarkDirty();
    IsDirty(true);
}

std::string ModifiableParam::Build() const
{
    std::string text = _valueBaseModified.empty() ? _valueBase : _valueBaseModified;
    if (!_multipliers.empty()) {
        text += "*(";
        for (std::size_t i = 0; i < _multipliers.size(); ++i) {
            if (i > 0)
                text += '*';
            text += _multipliers[i].Formula;
        }
        text += ')';
    }
    return text;
}

void ModifiableParam::Rebuild()
{
    // A deck card builds its cost afresh at every read, mostly to the text it had: without
    // multipliers the text is the replacement or the base, and only a new one is read again.
    if (_multipliers.empty()) {
        const std::string& text = _valueBaseModified.empty() ? _valueBase : _valueBaseModified;
        if (text != _valueFinal) {
            _valueFinal = text;
            _plainFinal = ReadPlainNumber(_valueFinal, _plainValue);
        }
    } else {
        _valueFinal = Build();
        _plainFinal = ReadPlainNumber(_valueFinal, _plainValue);
    }
    _counterCache = _counter;
}

bool ModifiableParam::IsModified()
{
    return Value() != _valueBase || (!_valueBaseModified.empty() && _valueBaseModified != _valueBase);
}

bool ModifiableParam::ModifyBaseValue(const std::string& value, std::uint32_t turns)
{
    CheckTurns(turns);
    if (_valueBaseDropTurn != turns) {
        // The lifetime is stored state too, even when the replacement stays.
        _valueBaseDropTurn = turns;
        IsDirty(true);
    }
    if (_valueBaseModified == value)
        return false;
    _valueBaseModified = value;
    Changed();
    return true;
}

bool ModifiableParam::AddMultiplier(const std::string& formula, std::uint32_t turns)
{
    CheckTurns(turns);
    _hasMultipliers = true;
    _multipliers.push_back({formula, turns});
    Changed();
    return true;
}

bool ModifiableParam::RemoveMultiplier(const std::string& formula)
{
    const auto before = _multipliers.size();
    std::erase_if(_multipliers, [&formula](const ModifierEntry& entry) { return entry.Formula == formula; });
    if (_hasMultipliers && _multipliers.size() == before)
        return false;
    Changed();
    return true;
}

bool ModifiableParam::DropExpired(std::uint32_t maxTurn)
{
    // Every card asks at each card use and each turn's end, and most hold no multiplier.
    bool dropped = false;
    if (!_multipliers.empty()) {
        const auto before = _multipliers.size();
        std::erase_if(_multipliers, [maxTurn](const ModifierEntry& entry) { return entry.Turn <= maxTurn; });
        dropped = _multipliers.size() != before;
    }
    if (_hasMultipliers && !dropped)
        return false;
    if (_valueBaseDropTurn <= maxTurn)
        ModifyBaseValue(std::string(), LifetimeForGood);
    // Marked changed even when nothing expired (a parameter that never had multipliers), but
    // the built text is built again only for a multiplier gone: every card asks at each turn's
    // end, and a replacement dropped above has counted its own change.
    if (dropped)
        MarkDirty();
    IsDirty(true);
    return true;
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::ModifierEntry, "Vorlenmark.Raid.ModifierEntry")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Formula", &Raid::ModifierEntry::Formula);
    t.Field("Turn", &Raid::ModifierEntry::Turn);
}

SYS_DEFINE_TYPE(Raid::ModifiableParam, "Vorlenmark.Raid.ModifiableParam")
{
    using Raid::ModifiableParam;
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    t.Field("_valueBase", &ModifiableParam::_valueBase).NonPublic().SerializeField();
    t.Field("_valueBaseDropTurn", &ModifiableParam::_valueBaseDropTurn).NonPublic().SerializeField();
    t.Field("_valueBaseModified", &ModifiableParam::_valueBaseModified).NonPublic().SerializeField();
    t.Field("_multipliers", &ModifiableParam::_multipliers).NonPublic().SerializeField();
}
