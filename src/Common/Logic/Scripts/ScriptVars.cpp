/*
 * Builds single script variables and looks them up by name in a data asset's list. The four
 * factories share one helper that sets the code and the name, then each fills the one value field
 * that its code makes count. Both lookups run the same linear scan, so they agree on which entry
 * wins when a name occurs twice. The type tables at the end register the fields of both classes.
 */
#include "Common/Logic/Scripts/ScriptVars.h"

#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Common {

namespace {

// Leaves String, Object and Int at their defaults (empty, null, 0), so a caller has to fill the
// field that belongs to `code`.
std::shared_ptr<ScriptVar> Make(std::int32_t code, std::string name)
{
    auto var = Sys::MakeShared<ScriptVar>();
    var->Code = code;
    var->Name = std::move(name);
    return var;
}

// The first entry named `name`, in array order, absent ones skipped; null when there is none.
const std::shared_ptr<ScriptVar>* EntryNamed(const Sys::Array<std::shared_ptr<ScriptVar>>& variables,
                                             std::string_view name) noexcept
{
    for (const auto& var : variables)
        if (var && var->Name == name)
            return &var;
    return nullptr;
}

} // namespace

std::shared_ptr<ScriptVar> ScriptVar::MakeInt(std::string name, std::int32_t value)
{
    auto var = Make(CodeInt, std::move(name));
    var->Int = value;
    return var;
}

std::shared_ptr<ScriptVar> ScriptVar::MakeByte(std::string name, std::int32_t value)
{
    // The 0 to 255 range is not checked here; a value such as 300 is stored as it is, and
    // ScriptType::ApplyVars is documented to fail on it with Sys::OverflowException.
    auto var = Make(CodeByte, std::move(name));
    var->Int = value;
    return var;
}

std::shared_ptr<ScriptVar> ScriptVar::MakeFormula(std::string name, std::string formula)
{
    auto var = Make(CodeFormula, std::move(name));
    var->String = std::move(formula);
    return var;
}

std::shared_ptr<ScriptVar> ScriptVar::MakeResource(std::string name,
                                                   std::shared_ptr<Platform::Logic::Resources::Resource> value)
{
    auto var = Make(CodeResource, std::move(name));
    var->Object = std::move(value);
    return var;
}

std::shared_ptr<ScriptVar> ScriptVars::Item(std::string_view name) const
{
    const auto* entry = EntryNamed(Variables, name);
    // Copying the pointer shares ownership, so the result outlives a change to the list, unlike
    // the one from Find.
    return entry ? *entry : nullptr;
}

const ScriptVar* ScriptVars::Find(std::string_view name) const noexcept
{
    const auto* entry = EntryNamed(Variables, name);
    return entry ? entry->get() : nullptr;
}

} // namespace Common

SYS_DEFINE_TYPE(Common::ScriptVar, "Vorlenmark.Common.ScriptVar")
{
    using Common::ScriptVar;
    t.Module("Common.Logic").Serializable();
    t.Field("Code", &ScriptVar::Code);
    t.Field("Name", &ScriptVar::Name);
    t.Field("String", &ScriptVar::String);
    t.Field("Object", &ScriptVar::Object);
    t.Field("Int", &ScriptVar::Int);
}

SYS_DEFINE_TYPE(Common::ScriptVars, "Vorlenmark.Common.ScriptVars")
{
    using Common::ScriptVars;
    t.Module("Common.Logic").Serializable();
    t.Field("Variables", &ScriptVars::Variables);
}
