#include "Common/Logic/Scripts/ScriptTypes.h"

#include <cstring>
#include <string>

#include "Platform/Logic/Resources/Resource.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Expressions/TypeCode.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Common {

namespace {

bool IsSerializedField(const Sys::FieldInfo& field) { return field.IsSerializeField(); }

bool KindOf(const Sys::TypeInfo& type, ScriptType::EVarKind& kind)
{
    switch (type.Code()) {
    case Sys::TypeCode::Object: kind = ScriptType::EVarKind::Object; return true;
    case Sys::TypeCode::Byte: kind = ScriptType::EVarKind::Byte; return true;
    case Sys::TypeCode::Int32: kind = ScriptType::EVarKind::Int32; return true;
    case Sys::TypeCode::String: kind = ScriptType::EVarKind::String; return true;
    default: return false;
    }
}

[[noreturn]] void ThrowUnsuited(const std::string& valueType, const Sys::FieldInfo& field)
{
    throw Sys::ArgumentException(Sys::Format("Object of type '{0}' cannot be converted to type '{1}'.", valueType,
                                           field.FieldType().FullName()));
}

// The width of a field that holds an integer or an enumeration in place, whose value is its low
// bytes as an enumeration's are written; 0 for any other field.
std::uint8_t IntWidthOf(const Sys::FieldInfo& field, ScriptType::EVarKind kind)
{
    const Sys::TypeInfo& type = field.FieldType();
    if (field.Storage() != Sys::FieldStorage::Value ||
        (kind != ScriptType::EVarKind::Byte && kind != ScriptType::EVarKind::Int32))
        return 0;
    if (&type == &Sys::TypeOf<std::int32_t>() || &type == &Sys::TypeOf<std::uint8_t>())
        return static_cast<std::uint8_t>(type.Size());
    const std::size_t size = type.Size();
    return type.IsEnum() && (size == 1 || size == 2 || size == 4 || size == 8) ? static_cast<std::uint8_t>(size) : 0;
}

// Stores an integer into an integer or enumeration field of its own width, or into an untyped one.
template <class T>
void SetInteger(const ScriptType::Field& entry, void* declaring, T value)
{
    const Sys::FieldInfo& field = *entry.Info;
    const auto bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    if (entry.IntWidth != 0) {
        // A script's variables are set at every making of a card; most integers are enumerations.
        std::memcpy(field.Address(declaring), &bits, entry.IntWidth);
        return;
    }
    const Sys::TypeInfo& type = field.FieldType();
    if (type.IsEnum())
        type.WriteEnum(field.Address(declaring), bits);
    else
        field.SetValue(declaring, Sys::Box::From(value));
}

// Whether `size` bytes at `a` and `b` are equal. A variable's name is mostly a word or two, shorter
// than 16 bytes: compared as two words that may overlap, inside both names, without a library call.
template <class W>
W WordAt(const char* at) noexcept
{
    W value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, std::size_t size) noexcept
{
    using W8 = std::uint64_t;
    using W4 = std::uint32_t;
    if (size >= 8 && size <= 16)
        return WordAt<W8>(a) == WordAt<W8>(b) && WordAt<W8>(a + size - 8) == WordAt<W8>(b + size - 8);
    if (size >= 4 && size < 8)
        return WordAt<W4>(a) == WordAt<W4>(b) && WordAt<W4>(a + size - 4) == WordAt<W4>(b + size - 4);
    return std::memcmp(a, b, size) == 0;
}

} // namespace

// Both ways of making an instance refuse a class that is not of the asked-for kind alike.
void ScriptType::RequireDerivesFrom(const Sys::TypeInfo& typeDst) const
{
    if (derivesFrom_.load(std::memory_order_relaxed) == &typeDst)
        return;
    if (!type_->IsSubclassOf(typeDst))
        throw Sys::InvalidCastException(
            Sys::Format("Instantiate failed (src='{0}' dst='{1}')", type_->Name(), typeDst.Name()));
    derivesFrom_.store(&typeDst, std::memory_order_relaxed);
}

ScriptType::ScriptType(const Sys::TypeInfo& type, std::string_view checkFuncName) : type_(&type)
{
    // Every script class of the raid is described at its first lookup: room for all its fields is
    // made at once.
    const std::vector<const Sys::FieldInfo*> marked = GetFieldsWithAttribute(type, &IsSerializedField);
    fields_.EnsureCapacity(static_cast<std::int32_t>(marked.size()));
    order_.reserve(marked.size());
    scan_.reserve(marked.size());
    for (const Sys::FieldInfo* field : marked) {
        EVarKind kind;
        if (!KindOf(field->FieldType(), kind)) {
            Core::Log::Warning(Sys::Format("Not supported type (name='{0}' type='{1}')", field->Name(),
                                          field->FieldType().Name()));
            continue;
        }
        // A repeated name throws here and the half-made descriptor is never seen.
        const bool untyped = field->Storage() == Sys::FieldStorage::Boxed;
        const bool plainText = kind == EVarKind::String && field->Storage() == Sys::FieldStorage::Value &&
                               &field->FieldType() == &Sys::TypeOf<std::string>();
        const Field& entry = scan_.emplace_back(Field{field->Name(), kind, field, &field->DeclaringType() == &type,
                                                      untyped, plainText, IntWidthOf(*field, kind)});
        fields_.Add(entry.Name, entry);
        order_.push_back(entry.Name);
    }
    if (!checkFuncName.empty()) {
        for (const Sys::MethodInfo& method : type.Methods()) {
            if (!method.IsStatic() && !method.IsPublic() && method.Name() == checkFuncName) {
                checkFunc_ = &method;
                break;
            }
        }
    }
}

const std::string& ScriptType::Name() const noexcept { return type_->Name(); }

std::vector<std::pair<std::string, const Sys::TypeInfo*>> ScriptType::Fields() const
{
    std::vector<std::pair<std::string, const Sys::TypeInfo*>> result;
    result.reserve(order_.size());
    for (const std::string& name : order_)
        result.emplace_back(name, &fields_[name].Info->FieldType());
    return result;
}

const ScriptType::Field* ScriptType::FindField(std::string_view name) const
{
    return fields_.Find(std::string(name));
}

// In line in ApplyVarsAt, its one caller: a call's own cost was most of a look-up's.
[[gnu::always_inline]] inline const ScriptType::Field* ScriptType::FieldOfVar(const std::string& name,
                                                                             std::size_t& next) const
{
    // A script is made for every card of every battle, each variable of its asset looked up.
    constexpr std::size_t scanned = 8;
    if (scan_.size() > scanned)
        return fields_.Find(name);
    const std::size_t size = name.size();
    const char* const text = name.data();
    const std::size_t count = scan_.size();
    // The names are distinct: a field whose name matches is the one.
    if (next < count && scan_[next].Name.size() == size && SameBytes(scan_[next].Name.data(), text, size))
        return &scan_[next++];
    for (std::size_t i = 0; i < count; ++i)
        if (scan_[i].Name.size() == size && SameBytes(scan_[i].Name.data(), text, size)) {
            next = i + 1;
            return &scan_[i];
        }
    return nullptr;
}

bool ScriptType::TryGetValue(std::string_view name, const Sys::TypeInfo*& type) const
{
    const Field* field = FindField(name);
    type = field ? &field->Info->FieldType() : nullptr;
    return field != nullptr;
}

bool ScriptType::Contains(std::string_view name) const { return FindField(name) != nullptr; }

Sys::Box ScriptType::Instantiate(const Sys::TypeInfo& typeDst, const ScriptVars* variables,
                                const ScriptVars* variablesOverride) const
{
    RequireDerivesFrom(typeDst);
    Sys::Box instance = type_->Create();
    ApplyVars(instance, variables);
    if (variablesOverride)
        ApplyVars(instance, variablesOverride);
    return instance;
}

std::shared_ptr<Sys::Object> ScriptType::InstantiateObject(const Sys::TypeInfo& typeDst, const ScriptVars* variables,
                                                           const ScriptVars* variablesOverride) const
{
    if (!type_->IsClass())
        return Instantiate(typeDst, variables, variablesOverride).GetShared<Sys::Object>();
    RequireDerivesFrom(typeDst);
    // A class's parameterless constructor makes exactly that class, so its instance is found from
    // the root object by the class's own cast, where a box would look its exact form up.
    std::shared_ptr<Sys::Object> instance = type_->CreateObject();
    void* object = type_->FromObject(instance.get());
    if (variables)
        ApplyVarsAt(object, *variables);
    if (variablesOverride)
        ApplyVarsAt(object, *variablesOverride);
    return instance;
}

void ScriptType::ApplyVars(const Sys::Box& instance, const ScriptVars* variables) const
{
    if (!variables)
        return;
    SYS_ASSERT(instance.Type() == type_, "ApplyVars takes an instance of exactly the described class");
    ApplyVarsAt(const_cast<void*>(instance.Data()), *variables);
}

void ScriptType::ApplyVarsAt(void* object, const ScriptVars& variables) const
{
    std::size_t next = 0;
    for (const auto& var : variables.Variables) {
        if (!var) {
            // A hole in the asset's list would otherwise stop the script from being made at all.
            Core::Log::Error(Sys::Format("Skipped empty var (src='{0}')", Name()));
            continue;
        }
        // The name is a text already: looked up as it is, without the copy FindField makes.
        const Field* field = FieldOfVar(var->Name, next);
        if (!field) {
            Core::Log::Error(Sys::Format("Skipped var (src='{0}' name='{1}')", Name(), var->Name));
            continue;
        }
        const Sys::FieldInfo& info = *field->Info;
        void* declaring = field->Own ? object : type_->CastTo(object, info.DeclaringType());
        const bool untyped = field->Untyped;
        switch (var->Code) {
        case ScriptVar::CodeResource: {
            const Sys::Box value = Sys::Box::From(var->Object);
            try {
                info.SetValue(declaring, value);
            } catch (const Sys::InvalidCastException&) {
                ThrowUnsuited(value.Type()->FullName(), info);
            }
            break;
        }
        case ScriptVar::CodeByte: {
            if (var->Int < 0 || var->Int > 255)
                throw Sys::OverflowException("Value was either too large or too small for an unsigned byte.");
            const auto value = static_cast<std::uint8_t>(var->Int);
            if (field->Kind == EVarKind::Byte || untyped)
                SetInteger(*field, declaring, value);
            else if (field->Kind == EVarKind::Int32)
                SetInteger(*field, declaring, static_cast<std::int32_t>(value)); // widening, as reflection allows
            else
                ThrowUnsuited("System.Byte", info);
            break;
        }
        case ScriptVar::CodeInt:
            if (field->Kind == EVarKind::Int32 || untyped)
                SetInteger(*field, declaring, var->Int);
            else
                ThrowUnsuited("System.Int32", info);
            break;
        case ScriptVar::CodeFormula:
            if (field->PlainText)
                // A plain text field takes the formula as it is, without a box around a copy.
                *static_cast<std::string*>(info.Address(declaring)) = var->String;
            else if (field->Kind == EVarKind::String || untyped)
                info.SetValue(declaring, Sys::Box::From(var->String));
            else
                ThrowUnsuited("System.String", info);
            break;
        default:
            Core::Log::Error(Sys::Format("Unsupported type (code='{0}')",
                                        Platform::Expressions::TypeCodeName(
                                            static_cast<Platform::Expressions::TypeCode>(var->Code))));
            break;
        }
    }
}

std::vector<const Sys::FieldInfo*> ScriptType::GetFieldsWithAttribute(const Sys::TypeInfo& type,
                                                                     bool (*marker)(const Sys::FieldInfo&))
{
    std::vector<const Sys::FieldInfo*> result;
    for (const Sys::TypeInfo* level = &type; level; level = level->BaseType())
        for (const Sys::FieldInfo& field : level->Fields())
            if (!field.IsStatic() && marker(field))
                result.push_back(&field);
    return result;
}

void ScriptTypeRegistry::RegisterScriptType(const Sys::TypeInfo& type, std::string_view checkFuncName,
                                            std::span<const Sys::TypeInfo* const> dataTypes)
{
    auto family = std::make_unique<Family>();
    family->Base = &type;
    family->CheckFuncName = std::string(checkFuncName);
    family->DataTypes.assign(dataTypes.begin(), dataTypes.end());
    // Checked before anything is entered, so a refused family leaves the registry as it was.
    Sys::Dictionary<const Sys::TypeInfo*, ScriptTypeMap*> access = _access;
    for (const Sys::TypeInfo* dataType : dataTypes)
        access.Add(dataType, &family->Items);
    _access = std::move(access);
    _items.push_back(std::move(family));
}

void ScriptTypeRegistry::RegisterScript(const Sys::TypeInfo& type)
{
    for (const auto& family : _items)
        if (type.IsSubclassOf(*family->Base))
            RegisterScript(type, family->Items, family->CheckFuncName);
}

void ScriptTypeRegistry::RegisterScript(const Sys::TypeInfo& type, ScriptTypeMap& items,
                                        std::string_view checkFuncName)
{
    if (const auto* first = items.Find(type.Name()))
        throw Sys::Exception(Sys::Format("Duplicate found (type='{0}')", (*first)->Type().FullName()));
    items.Add(type.Name(), std::make_shared<const ScriptType>(type, checkFuncName));
}

const ScriptTypeMap* ScriptTypeRegistry::GetScripts(const Sys::TypeInfo& type) const
{
    for (const auto& family : _items)
        if (family->Base == &type)
            return &family->Items;
    return nullptr;
}

const ScriptTypeMap* ScriptTypeRegistry::GetScriptsByDataType(const Sys::TypeInfo& type) const
{
    ScriptTypeMap* const* found = _access.Find(&type);
    return found ? *found : nullptr;
}

const ScriptType* ScriptTypeRegistry::GetScriptTypeGeneric(std::string_view name, const Sys::TypeInfo& type) const
{
    return GetScriptType(name, GetScriptsByDataType(type));
}

const ScriptType* ScriptTypeRegistry::GetScriptType(std::string_view typeName, const ScriptTypeMap* items)
{
    if (!items)
        return nullptr;
    // Straight from the view: a card's or a buff's script is looked up each time one is made.
    const auto* found = items->Find(typeName);
    return found ? found->get() : nullptr;
}

ScriptTypeRegistry& ScriptTypes::Registry()
{
    static ScriptTypeRegistry registry;
    return registry;
}

} // namespace Common
