#pragma once
// Configuration holders that data assets embed as fields: a configured integer or float handed
// out as a protected number, and a configured text (the amount text of a currency reward, say).
// Their stored form is the one field `_value`: 32 bits for the numbers (a float's bit pattern),
// the text for PStringData, also where a PStringData is part of a saved world object.

#include <bit>
#include <cstdint>
#include <string>
#include <utility>

#include "Platform/Logic/PFloat.h"
#include "Platform/Logic/PInt.h"
#include "Shared/Base/Sys/Types/Object.h"

namespace Platform::Logic::Resources {

// Registered as "Platform.Logic.Resources.ProtectedVariableData`1[T]" for T = PInt, PFloat
// (abstract, serializable).
template <class T>
class ProtectedVariableData : public Sys::Object {
    SYS_OBJECT(ProtectedVariableData)

public:
    // A new protected number of the configured value on every read.
    virtual T Value() const = 0;

protected:
    ProtectedVariableData() = default;
    explicit ProtectedVariableData(Sys::Blank b) : Object(b) {}
    explicit ProtectedVariableData(std::int32_t bits) : _value(bits) {}

    std::int32_t _value = 0;
};
template <>
const Sys::TypeInfo& ProtectedVariableData<PInt>::SysStaticType();
template <>
const Sys::TypeInfo& ProtectedVariableData<PFloat>::SysStaticType();

// Registered as "Platform.Logic.Resources.PIntData".
class PIntData final : public ProtectedVariableData<PInt> {
    SYS_OBJECT(PIntData)

public:
    PIntData() = default;
    explicit PIntData(Sys::Blank b) : ProtectedVariableData(b) {}
    explicit PIntData(std::int32_t value) : ProtectedVariableData(value) {}

    PInt Value() const override { return PInt(_value); }
};

// Registered as "Platform.Logic.Resources.PFloatData".
class PFloatData final : public ProtectedVariableData<PFloat> {
    SYS_OBJECT(PFloatData)

public:
    PFloatData() = default;
    explicit PFloatData(Sys::Blank b) : ProtectedVariableData(b) {}
    explicit PFloatData(float value) : ProtectedVariableData(std::bit_cast<std::int32_t>(value)) {}

    PFloat Value() const override { return PFloat(std::bit_cast<float>(_value)); }
};

// Registered as the serializable class "Platform.Logic.Resources.PStringData".
class PStringData final : public Sys::Object {
    SYS_OBJECT(PStringData)

public:
    // An empty holder.
    PStringData() = default;
    explicit PStringData(Sys::Blank b) : Object(b) {}
    explicit PStringData(std::string value) : _value(std::move(value)) {}

    const std::string& Value() const noexcept { return _value; }

private:
    std::string _value;
};

} // namespace Platform::Logic::Resources
