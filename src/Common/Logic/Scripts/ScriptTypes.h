#pragma once
// The script class registry. Cards, potions, abilities, buffs, relics, events and quests get their
// behaviour from script classes; a data asset names its class by simple name and carries script
// variables (ScriptVars.h) that configure it. Classes are grouped in families by base class, and
// each family serves some data-asset types, so "DoubleImpact" can be a card script for card data
// and a buff script for buff data.
//
// A script class describes itself through its registration table (docs/type-metadata.md): its
// simple name, its registered base chain, a parameterless constructor (`t.Constructor<>()` is not
// needed; the class must be default-constructible and registered with SYS_OBJECT), its variables as
// fields marked `.SerializeField()` (declared on the class or on any registered base), and an
// optional check operation registered as a non-public method (`t.Method("CanLoot", ...).NonPublic()`).
//
// Registration lists run once, before any lookup depends on them; afterwards the registry and its
// descriptors are only read, without locks, from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Common {

class ScriptVars;

// The descriptor of one script class within one family.
class ScriptType {
public:
    // The kind of a variable: which script variable codes can set it.
    enum class EVarKind : std::uint8_t { Object, Byte, Int32, String };

    struct Field {
        std::string Name;
        EVarKind Kind;
        const Sys::FieldInfo* Info; // declared on the class or one of its bases
        // What assigning a variable asks of the field each time, answered when the class is
        // described: whether the class itself declares it (no cast to a base), whether it holds a
        // box (any value goes), whether it is a plain text (a formula copied in as it is), and the
        // width of a plain integer or enumeration held in place (its bits stored without a box or
        // a look at its type; 0 for any other field).
        bool Own = false;
        bool Untyped = false;
        bool PlainText = false;
        std::uint8_t IntWidth = 0;
    };

    // Describes `type`; unsupported marked fields log a Warning "Not supported type (...)", two
    // variables of one name fail with the duplicate-key Sys::ArgumentException.
    ScriptType(const Sys::TypeInfo& type, std::string_view checkFuncName = {});

    // The simple name (without namespace).
    const std::string& Name() const noexcept;
    const Sys::TypeInfo& Type() const noexcept { return *type_; }
    // The non-public instance method of that name declared by the class itself, or none.
    const Sys::MethodInfo* CheckFunc() const noexcept { return checkFunc_; }
    std::int32_t FieldsCount() const noexcept { return static_cast<std::int32_t>(order_.size()); }
    // (name, field type) in discovery order: the class's own fields first, then each base's.
    std::vector<std::pair<std::string, const Sys::TypeInfo*>> Fields() const;
    bool TryGetValue(std::string_view name, const Sys::TypeInfo*& type) const;
    bool Contains(std::string_view name) const;
    const Field* FindField(std::string_view name) const;

    // A new instance configured by `variables`, then by `variablesOverride` (an override entry
    // replaces the first value of the same name). The class must strictly derive from `typeDst`,
    // else Sys::InvalidCastException "Instantiate failed (src='...' dst='...')".
    Sys::Box Instantiate(const Sys::TypeInfo& typeDst, const ScriptVars* variables,
                        const ScriptVars* variablesOverride = nullptr) const;
    template <class T>
    std::shared_ptr<T> Instantiate(const ScriptVars* variables, const ScriptVars* variablesOverride = nullptr) const
    {
        return Instantiate(Sys::TypeOf<T>(), variables, variablesOverride).template GetShared<T>();
    }
    // Instantiate's instance as the root object type, made and filled without a box around it (a
    // script is made for every card of every battle). The same checks and errors.
    std::shared_ptr<Sys::Object> InstantiateObject(const Sys::TypeInfo& typeDst, const ScriptVars* variables,
                                                   const ScriptVars* variablesOverride = nullptr) const;

    // Assigns a variable list to an instance of this class (a box made by Instantiate or by the
    // class's constructor). Names the class lacks log "Skipped var", unsupported codes log
    // "Unsupported type"; a byte outside 0-255 fails with Sys::OverflowException and a value that
    // does not suit the field with Sys::ArgumentException.
    void ApplyVars(const Sys::Box& instance, const ScriptVars* variables) const;

    // The fields of `type` and of its registered bases that satisfy `marker`, the class's own in
    // declaration order first, then its base's, and so on to the root. Instance fields only.
    static std::vector<const Sys::FieldInfo*> GetFieldsWithAttribute(const Sys::TypeInfo& type,
                                                                    bool (*marker)(const Sys::FieldInfo&));

private:
    const Sys::TypeInfo* type_;
    const Sys::MethodInfo* checkFunc_ = nullptr;
    // The last class an instantiation found this one strictly derives from (the family's base,
    // nearly always): a later one for the same class skips the walk up the bases. Threads that
    // share the descriptor may each store it; what they store is the same answer.
    mutable std::atomic<const Sys::TypeInfo*> derivesFrom_{nullptr};
    void RequireDerivesFrom(const Sys::TypeInfo& typeDst) const;
    // The field of that name for ApplyVars: among a few, compared name by name, which costs less
    // than hashing the name; the map otherwise. Among a few, the field at `next` is compared
    // first and `next` is left past the one found: an asset lists its variables mostly in the
    // class's order, so each is then found at the first compare.
    const Field* FieldOfVar(const std::string& name, std::size_t& next) const;
    // ApplyVars on the instance at `object`, of exactly the described class.
    void ApplyVarsAt(void* object, const ScriptVars& variables) const;

    Sys::Dictionary<std::string, Field> fields_;
    std::vector<std::string> order_;
    // The same fields in discovery order, for FieldOfVar.
    std::vector<Field> scan_;
};

// The name map of one family: simple class name -> descriptor, in registration order.
using ScriptTypeMap = Sys::Dictionary<std::string, std::shared_ptr<const ScriptType>>;

// A registry of script families. The process has one (ScriptTypes); tests make their own.
class ScriptTypeRegistry {
public:
    ScriptTypeRegistry() = default;
    ScriptTypeRegistry(const ScriptTypeRegistry&) = delete;
    ScriptTypeRegistry& operator=(const ScriptTypeRegistry&) = delete;

    // A family with base class `type`, an optional check-operation name and the data-asset types
    // it serves. A data type already served fails with the duplicate-key Sys::ArgumentException,
    // and then nothing is added.
    void RegisterScriptType(const Sys::TypeInfo& type, std::string_view checkFuncName,
                            std::span<const Sys::TypeInfo* const> dataTypes);
    // Enters a class in every family whose base class it strictly derives from (a class derived
    // from none is ignored). A simple name already present in a family fails with Sys::Exception
    // "Duplicate found (type='<full name of the class registered first>')".
    void RegisterScript(const Sys::TypeInfo& type);
    static void RegisterScript(const Sys::TypeInfo& type, ScriptTypeMap& items, std::string_view checkFuncName);

    // The map of the first family whose base class is exactly `type`, or none.
    const ScriptTypeMap* GetScripts(const Sys::TypeInfo& type) const;
    // The map of the family that serves the data-asset type, or none.
    const ScriptTypeMap* GetScriptsByDataType(const Sys::TypeInfo& type) const;
    // The class of that simple name among the scripts serving the data-asset type, or none.
    const ScriptType* GetScriptTypeGeneric(std::string_view name, const Sys::TypeInfo& type) const;
    static const ScriptType* GetScriptType(std::string_view typeName, const ScriptTypeMap* items);

    // Every family in registration order (registry validation walks them).
    struct Family {
        const Sys::TypeInfo* Base;
        std::string CheckFuncName;
        std::vector<const Sys::TypeInfo*> DataTypes;
        ScriptTypeMap Items;
    };
    std::span<const std::unique_ptr<Family>> Families() const noexcept { return _items; }

private:
    std::vector<std::unique_ptr<Family>> _items;
    Sys::Dictionary<const Sys::TypeInfo*, ScriptTypeMap*> _access;
};

// The process-wide registry (`Common.ScriptTypes`). It is filled before worlds run (the raid fills
// it once, on its first lookup, inside a function-local static that other threads wait for) and
// only read afterwards, so worlds on several threads look scripts up without a lock; registering
// while worlds run is not supported.
class ScriptTypes {
public:
    ScriptTypes() = delete;

    static ScriptTypeRegistry& Registry();

    static void RegisterScriptType(const Sys::TypeInfo& type, std::string_view checkFuncName,
                                   std::span<const Sys::TypeInfo* const> dataTypes)
    {
        Registry().RegisterScriptType(type, checkFuncName, dataTypes);
    }
    static void RegisterScript(const Sys::TypeInfo& type) { Registry().RegisterScript(type); }
    static const ScriptTypeMap* GetScripts(const Sys::TypeInfo& type) { return Registry().GetScripts(type); }
    static const ScriptTypeMap* GetScriptsByDataType(const Sys::TypeInfo& type)
    {
        return Registry().GetScriptsByDataType(type);
    }
    static const ScriptType* GetScriptTypeGeneric(std::string_view name, const Sys::TypeInfo& type)
    {
        return Registry().GetScriptTypeGeneric(name, type);
    }
    template <class TData>
    static const ScriptType* GetScriptTypeGeneric(std::string_view name)
    {
        return GetScriptTypeGeneric(name, Sys::TypeOf<TData>());
    }
    static const ScriptType* GetScriptType(std::string_view typeName, const ScriptTypeMap* items)
    {
        return ScriptTypeRegistry::GetScriptType(typeName, items);
    }
};

} // namespace Common
