#pragma once
// Lookup of static data assets by GUID and by asset name, and of the addressable asset references
// each resource needs, by mask.
//
// The runtime names the generic interface IResourceManager<T> (the same lookups plus the root data
// asset); C++ cannot give a class and a class template one name, so it is `IResourceManagerOf<T>`
// here. Absent GUIDs, names and lists give null, never an error.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Logic/Resources/ResourceAssetMask.h"
#include "Shared/Base/Sys/Time/Guid.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Platform::Logic::Resources {

class Resource;
class AssetReference;

// One asset reference a resource needs, with the mask bits of the field that held it.
struct AssetReferenceEntry {
    std::shared_ptr<AssetReference> Reference;
    std::uint32_t Mask = 0;
};
using AssetReferenceList = std::vector<AssetReferenceEntry>;

// A lazily evaluated sequence of asset references: every begin() starts a fresh enumeration, and
// nothing is computed before it is iterated. A sequence reads its manager's tables, so it is used
// while the manager lives. Changing the tables while an enumeration is under way is a programmer
// error (the enumeration throws Sys::InvalidOperationException).
class AssetReferenceSequence {
public:
    class Cursor {
    public:
        virtual ~Cursor() = default;
        // The next reference, false at the end.
        virtual bool Next(std::shared_ptr<AssetReference>& reference) = 0;
    };
    class Source {
    public:
        virtual ~Source() = default;
        virtual std::unique_ptr<Cursor> Start() const = 0;
    };

    class iterator {
    public:
        using value_type = std::shared_ptr<AssetReference>;
        using difference_type = std::ptrdiff_t;
        using reference = const value_type&;

        iterator() = default;
        explicit iterator(std::shared_ptr<Cursor> cursor) : _cursor(std::move(cursor)) { Advance(); }
        reference operator*() const noexcept { return _current; }
        const value_type* operator->() const noexcept { return &_current; }
        iterator& operator++()
        {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        friend bool operator==(const iterator& it, std::default_sentinel_t) noexcept { return !it._cursor; }

    private:
        void Advance()
        {
            if (_cursor && !_cursor->Next(_current)) {
                _cursor.reset();
                _current.reset();
            }
        }
        std::shared_ptr<Cursor> _cursor;
        value_type _current;
    };

    explicit AssetReferenceSequence(std::shared_ptr<const Source> source) : _source(std::move(source)) {}

    iterator begin() const { return iterator(std::shared_ptr<Cursor>(_source->Start())); }
    std::default_sentinel_t end() const noexcept { return {}; }
    // Enumerates the whole sequence once.
    std::vector<std::shared_ptr<AssetReference>> ToVector() const;

private:
    std::shared_ptr<const Source> _source;
};

class IResourceManager {
public:
    virtual ~IResourceManager() = default;

    // The resource registered under the GUID, or null. The type is the caller's expectation; no
    // type test is made.
    virtual std::shared_ptr<Resource> GetResource(const Sys::Guid& guid, const Sys::TypeInfo& type) const = 0;
    // The name registered with the GUID, or none.
    virtual std::optional<std::string> GetResourceName(const Sys::Guid& guid) const = 0;
    // None when the resource has no list; otherwise its references whose mask shares a bit with
    // `mask`, in list order.
    virtual std::optional<AssetReferenceSequence> GetAssetReferences(const std::shared_ptr<Resource>& resource,
                                                                     ResourceAssetMask mask) const = 0;
    // The references of every resource whose mask shares a bit with `mask`, each reference object
    // once (the first time it is met).
    virtual AssetReferenceSequence GetAssetReferences(ResourceAssetMask mask) const = 0;
    // Indexes a resource from outside the root's graph, with everything reachable from it.
    virtual void AddResource(const std::shared_ptr<Resource>& resource) = 0;
    // The first resource registered under the name whose class is `type` or derives from it.
    virtual std::shared_ptr<Resource> GetResourceByName(std::string_view name, const Sys::TypeInfo& type) const = 0;

    template <class T>
    std::shared_ptr<T> GetResourceByName(std::string_view name) const
    {
        return std::dynamic_pointer_cast<T>(GetResourceByName(name, Sys::TypeOf<T>()));
    }
    // GetResource as a T: null when absent or of another class.
    template <class T>
    std::shared_ptr<T> GetResource(const Sys::Guid& guid) const
    {
        return std::dynamic_pointer_cast<T>(GetResource(guid, Sys::TypeOf<T>()));
    }
};

// IResourceManager<T>: the lookups and the root data asset they index.
template <class T>
class IResourceManagerOf : public virtual IResourceManager {
public:
    virtual const std::shared_ptr<T>& Root() const = 0;
};

} // namespace Platform::Logic::Resources
