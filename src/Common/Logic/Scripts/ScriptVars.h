#pragma once
// The script variables a data asset carries: numbers, resources and formula texts that configure
// the asset's script class. Registered as "Vorlenmark.Common.ScriptVar" and
// "Vorlenmark.Common.ScriptVars" (module "Common.Logic").

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Types/Object.h"

namespace Platform::Logic::Resources {
class Resource;
} // namespace Platform::Logic::Resources

namespace Common {

// One variable. `Code` is a number of the base library's type-code numbering and decides which
// value field counts.
class ScriptVar : public Sys::Object {
    SYS_OBJECT(ScriptVar)

public:
    // The four kinds a data asset uses.
    static constexpr std::int32_t CodeResource = 1; // Object
    static constexpr std::int32_t CodeByte = 6;     // Int, 0 to 255
    static constexpr std::int32_t CodeInt = 9;      // Int
    static constexpr std::int32_t CodeFormula = 18; // String, evaluated where it is read

    ScriptVar() = default;
    explicit ScriptVar(Sys::Blank b) : Sys::Object(b) {}

    static std::shared_ptr<ScriptVar> MakeInt(std::string name, std::int32_t value);
    static std::shared_ptr<ScriptVar> MakeByte(std::string name, std::int32_t value);
    static std::shared_ptr<ScriptVar> MakeFormula(std::string name, std::string formula);
    static std::shared_ptr<ScriptVar> MakeResource(std::string name,
                                                   std::shared_ptr<Platform::Logic::Resources::Resource> value);

    std::int32_t Code = 0;
    // Must equal the name of a variable of the script class.
    std::string Name;
    std::string String;
    std::shared_ptr<Platform::Logic::Resources::Resource> Object;
    std::int32_t Int = 0;
};

// The variable list of a data asset. Entries may be absent (null).
class ScriptVars : public Sys::Object {
    SYS_OBJECT(ScriptVars)

public:
    ScriptVars() = default;
    explicit ScriptVars(Sys::Blank b) : Sys::Object(b) {}
    explicit ScriptVars(Sys::Array<std::shared_ptr<ScriptVar>> variables) : Variables(std::move(variables)) {}

    // The first entry, in array order, whose name is exactly `name`; absent entries are skipped.
    std::shared_ptr<ScriptVar> Item(std::string_view name) const;
    // The same entry, borrowed: for a question of presence, with no count taken on it.
    const ScriptVar* Find(std::string_view name) const noexcept;

    Sys::Array<std::shared_ptr<ScriptVar>> Variables;
};

} // namespace Common
