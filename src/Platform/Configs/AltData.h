#pragma once
// Named variants of the static data. An `AltData` asset lists variants; each variant is a list of
// replacements, and each replacement copies the value found at one place inside the static data (a
// field or an array element, reached from a resource by a path) into another place. Applying a list
// of variant names, once per load, turns the loaded configuration into those variants; applying
// with no list at all clears the target of every replacement of every variant, so that content
// meant only for variants is absent from the plain configuration. Changes are made in the loaded
// data assets in memory.
//
// Paths are field names joined by ".", an array element written as the segment "Array" followed by
// "data[N]": "Levels.Array.data[2].Reward" is the field Reward of element 2 of the array Levels.
// A path is resolved through the type metadata: public fields (instance or static) of the run-time
// type, and elements of arrays (Sys::Array; lists are not arrays). Values along the path are reached
// in place, so a path through a value record (a structure held inline) changes the record inside
// its owner.
//
// Registered under "Platform.Resources": AltData, AltVariant, AltReplace and AltEntry.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Configs/DataAssetCallbacks.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/Box.h"

namespace Platform::Resources {

class AltException : public Sys::Exception {
public:
    using Sys::Exception::Exception;
    std::string_view TypeName() const noexcept override { return "Platform.Resources.AltException"; }
};

// One addressed place: a resource (no path), or a field or array element reached by the path.
class AltEntry : public Sys::Object {
    SYS_OBJECT(AltEntry)

public:
    // A value reached in place: the object or record that holds it stays alive through Owner.
    struct Place {
        Sys::Box Owner;
        void* Address = nullptr;
        const Sys::TypeInfo* Type = nullptr;
    };

    // The operations on the addressed place.
    class IHandler {
    public:
        virtual ~IHandler() = default;
        virtual Sys::Box Value() const = 0;
        virtual void SetValue(const Sys::Box& value) = 0;
        // Writes null: no reference, or the zero value of a value type (empty text, empty array).
        virtual void Nullify() = 0;
        // The value as a place a path can continue from; none when it is a null reference.
        virtual std::optional<Place> Current() const = 0;
    };

    // An entry without a path: every operation fails with Sys::NotImplementedException.
    class ResourceHandler final : public IHandler {
    public:
        explicit ResourceHandler(std::shared_ptr<Logic::Resources::Resource> obj) : _obj(std::move(obj)) {}
        Sys::Box Value() const override;
        void SetValue(const Sys::Box& value) override;
        void Nullify() override;
        std::optional<Place> Current() const override;

    private:
        std::shared_ptr<Logic::Resources::Resource> _obj;
    };

    class FieldHandler final : public IHandler {
    public:
        // The public field (instance or static) of that name on the object's run-time type or its
        // bases; Sys::Exception "field not found: <name>" when there is none.
        FieldHandler(Place obj, std::string_view fieldName);
        Sys::Box Value() const override;
        void SetValue(const Sys::Box& value) override;
        void Nullify() override;
        std::optional<Place> Current() const override;

    private:
        Place _obj;
        const Sys::FieldInfo* _field = nullptr;
        void* _declaring = nullptr; // the part of the object that declares the field
    };

    class ArrayIndexHandler final : public IHandler {
    public:
        ArrayIndexHandler(Place array, std::size_t index) : _array(std::move(array)), _index(index) {}
        // An index at or past the end is Sys::IndexOutOfRangeException.
        Sys::Box Value() const override;
        void SetValue(const Sys::Box& value) override;
        void Nullify() override;
        std::optional<Place> Current() const override;

    private:
        void* Element() const;

        Place _array;
        std::size_t _index;
    };

    AltEntry() = default;
    explicit AltEntry(Sys::Blank b) : Object(b) {}
    ~AltEntry() override;

    // The resource the path starts from.
    std::shared_ptr<Logic::Resources::Resource> Obj;
    // The path inside it; empty for the resource itself.
    std::string Path;

    // The entry's handler, made on first use and kept.
    IHandler& Handler();
    // Resolves the path: Sys::Exception "object: null" without a resource, otherwise a failure while
    // resolving becomes Sys::Exception Path + " failed to parse: " + reason.
    std::unique_ptr<IHandler> CreateHandler() const;

private:
    std::unique_ptr<IHandler> _handler;
};

class AltReplace : public Sys::Object {
    SYS_OBJECT(AltReplace)

public:
    AltReplace() = default;
    explicit AltReplace(Sys::Blank b) : Object(b) {}

    std::shared_ptr<AltEntry> Target;
    std::shared_ptr<AltEntry> Source;
};

class AltVariant : public Sys::Object {
    SYS_OBJECT(AltVariant)

public:
    AltVariant() = default;
    explicit AltVariant(Sys::Blank b) : Object(b) {}

    std::string Name;
    Sys::Array<std::shared_ptr<AltReplace>> Replaces;

    // Copies each replacement's source value to its target, in order. The first failure stops the
    // variant with AltException "AltVariant(<Name>)[<index>] apply failed: <reason>"; the
    // replacements before it stay applied.
    void Apply();
    // Clears each replacement's target; AltException "... nullify failed: ..." on a failure.
    void NullifyTargets();
};

class AltData : public Logic::Resources::Resource, public Configs::IDataAssetCallbacks {
    SYS_OBJECT(AltData)

public:
    AltData() = default;
    explicit AltData(Sys::Blank b) : Resource(b) {}

    Sys::Array<std::shared_ptr<AltVariant>> Variants;

    // Nothing.
    void OnBeforeStore() override {}
    // Indexes the variants by name. A repeated name is the map's Sys::ArgumentException, an empty
    // name (or a missing variant) an Sys::ArgumentNullException; either fails the load.
    void OnAfterLoad() override;

    // The variant of that name (after loading), or null.
    std::shared_ptr<AltVariant> Find(std::string_view altName) const;
    // The names given to Apply, in order; none when Apply had no list or has not run.
    const std::optional<std::vector<std::string>>& AppliedAlts() const noexcept { return _appliedAlts; }
    bool IsApplied() const noexcept { return _isApplied; }

    // Applies the named variants in order (names without a variant are skipped), or, with no list,
    // clears the targets of every variant. Runs once: a second call, even after a failed first one,
    // is AltException "Multiple apply attempt". Failures of variants propagate; what was applied
    // before stays.
    void Apply(const std::optional<std::vector<std::string>>& alts);

private:
    Sys::Dictionary<std::string, std::shared_ptr<AltVariant>> _variantsCache;
    bool _isApplied = false;
    std::optional<std::vector<std::string>> _appliedAlts;
};

} // namespace Platform::Resources
