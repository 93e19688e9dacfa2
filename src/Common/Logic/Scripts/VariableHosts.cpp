#include "Common/Logic/Scripts/VariableHosts.h"

#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Common {

namespace {

// Callers mostly pass a box of their own that holds nothing yet: it is only emptied when it holds
// something, without a null box made, moved in and let go for each name not held.
bool Missing(Sys::Box& value)
{
    if (!value.IsNull())
        value = Sys::Box();
    return false;
}

bool Read(const VariableMap& vars, std::string_view name, Sys::Box& value)
{
    // Most hosts hold nothing: nothing to hash. The rest look the view up as it is, since a name
    // past the short-string size would allocate a key.
    if (vars.Count() == 0)
        return Missing(value);
    if (const Sys::Box* found = vars.Find(name)) {
        value = *found;
        return true;
    }
    return Missing(value);
}

} // namespace

bool SimpleVariableHost::Get(std::string_view name, Sys::Box& value) const { return Read(_vars, name, value); }

void SimpleVariableHost::Set(std::string_view name, Sys::Box value) { _vars.Set(std::string(name), std::move(value)); }

void SimpleVariableHost::Remove(std::string_view name) { _vars.Remove(std::string(name)); }

void WorldVariableHost::Set(std::string_view name, Sys::Box value)
{
    // A name already held (most sets: a player's activity names are set at every activity) takes
    // the value in place, as the dictionary's setter would, without a key made of the view.
    if (Sys::Box* held = _vars.Find(name)) {
        *held = std::move(value);
        _vars.Touch();
    } else {
        _vars.Set(std::string(name), std::move(value));
    }
    IsDirty(true);
}

void WorldVariableHost::Remove(std::string_view name)
{
    if (_vars.Remove(std::string(name)))
        IsDirty(true);
}

bool WorldVariableHost::GetEmbeddedVariable(std::string_view name, Sys::Box& value) const
{
    if (name == "Id") {
        value = Sys::Box::From(static_cast<std::int32_t>(Id()));
        return true;
    }
    return Read(_vars, name, value);
}

Platform::Expressions::FunctionRoutine WorldVariableHost::GetEmbeddedFunction(std::string_view) { return {}; }

std::int32_t LocalPlayerPrefs::GetInt(std::string_view key, std::int32_t valueDefault) const
{
    const Sys::Box* found = _vars.Find(key);
    if (!found)
        return valueDefault;
    const auto* value = found->TryGet<std::int32_t>();
    return value ? *value : valueDefault;
}

void LocalPlayerPrefs::Set(std::string_view key, Sys::Box value)
{
    _vars.Set(std::string(key), std::move(value));
    IsDirty(true);
}

} // namespace Common

SYS_DEFINE_TYPE(Common::IReadOnlyVariableHost, "Vorlenmark.Common.IReadOnlyVariableHost")
{
    t.Module("Common.Logic");
}

SYS_DEFINE_TYPE(Common::IVariableHost, "Vorlenmark.Common.IVariableHost")
{
    t.Module("Common.Logic").Implements<Common::IReadOnlyVariableHost>();
}

SYS_DEFINE_TYPE(Common::SimpleVariableHost, "Vorlenmark.Common.SimpleVariableHost")
{
    using Common::SimpleVariableHost;
    t.Module("Common.Logic").Implements<Common::IVariableHost>().Implements<Common::IReadOnlyVariableHost>();
    t.Field("_vars", &SimpleVariableHost::_vars).NonPublic();
}

SYS_DEFINE_TYPE(Common::WorldVariableHost, "Vorlenmark.Common.WorldVariableHost")
{
    using Common::WorldVariableHost;
    t.Base<Tidewell::WorldObject>().Module("Common.Logic");
    t.Implements<Common::IVariableHost>().Implements<Common::IReadOnlyVariableHost>();
    t.Field("_vars", &WorldVariableHost::_vars).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Common::IPlayerPrefsReadOnly, "Vorlenmark.Common.IPlayerPrefsReadOnly")
{
    t.Module("Common.Logic");
}

SYS_DEFINE_TYPE(Common::IPlayerPrefs, "Vorlenmark.Common.IPlayerPrefs")
{
    t.Module("Common.Logic").Implements<Common::IPlayerPrefsReadOnly>();
}

SYS_DEFINE_TYPE(Common::IPlayerPrefsWriteOnly, "Vorlenmark.Common.IPlayerPrefsWriteOnly")
{
    t.Module("Common.Logic");
}

SYS_DEFINE_TYPE(Common::LocalPlayerPrefs, "Vorlenmark.Common.LocalPlayerPrefs")
{
    using Common::LocalPlayerPrefs;
    t.Base<Tidewell::WorldObject>().Module("Common.Logic");
    t.Implements<Common::IPlayerPrefs>().Implements<Common::IPlayerPrefsReadOnly>();
    t.Field("_vars", &LocalPlayerPrefs::_vars).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Common::SetPlayerPrefsVarCommand, "Vorlenmark.Common.SetPlayerPrefsVarCommand")
{
    using Common::SetPlayerPrefsVarCommand;
    t.Base<Tidewell::WorldCommand>().Module("Common.Logic");
    t.Field("Name", &SetPlayerPrefsVarCommand::Name);
    t.Field("Value", &SetPlayerPrefsVarCommand::Value);
}
