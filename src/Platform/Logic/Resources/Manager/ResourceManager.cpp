/*
 * Keeps resources findable by GUID and by asset name, and hands out the asset references they
 * need. The tables come from a finished ResourceProcessor walk: Build takes them over whole, while
 * AddResource merges in only what is new. A registration goes to the dictionary, then the GUID
 * index, then the name lists, and GetResource reads the index alone, so the index must follow the
 * dictionary. Reference queries build sources that hold the manager's table by reference and read
 * it as their cursors are stepped, so the manager must outlive them.
 */
#include "Platform/Logic/Resources/Manager/ResourceManager.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "Platform/Logic/Resources/AssetReference.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Platform::Logic::Resources {

namespace {

using AssetTable = Sys::Dictionary<std::shared_ptr<Resource>, AssetReferenceList>;

// The references of one resource's list whose mask shares a bit with the request, in list order.
// The list is looked up again on every step: lists never change once registered, but adding
// resources may move them in the table.
class ResourceReferences final : public AssetReferenceSequence::Source {
public:
    ResourceReferences(const AssetTable& table, std::shared_ptr<Resource> resource, std::uint32_t mask)
        : _table(table), _resource(std::move(resource)), _mask(mask)
    {
    }

    // Each call gives a new cursor at the list's beginning. The cursor refers back to this source,
    // which must outlive it.
    std::unique_ptr<AssetReferenceSequence::Cursor> Start() const override
    {
        return std::make_unique<Cursor>(*this);
    }

private:
    class Cursor final : public AssetReferenceSequence::Cursor {
    public:
        explicit Cursor(const ResourceReferences& source) : _source(source) {}
        bool Next(std::shared_ptr<AssetReference>& reference) override
        {
            const AssetReferenceList* list = _source._table.Find(_source._resource);
            while (list != nullptr && _index < list->size()) {
                const AssetReferenceEntry& entry = (*list)[_index++];
                // One shared bit is enough: a request of 6 matches an entry mask of 4. An entry
                // whose mask is 0 matches no request.
                if ((entry.Mask & _source._mask) != 0) {
                    reference = entry.Reference;
                    return true;
                }
            }
            return false;
        }

    private:
        const ResourceReferences& _source;
        // A position, not an iterator, so it stays valid when the table moves the list.
        std::size_t _index = 0;
    };

    const AssetTable& _table;
    std::shared_ptr<Resource> _resource;
    std::uint32_t _mask;
};

// Every list in table order, each matching reference object once. The table's own enumeration
// guards against changes made while it runs.
class AllReferences final : public AssetReferenceSequence::Source {
public:
    AllReferences(const AssetTable& table, std::uint32_t mask) : _table(table), _mask(mask) {}

    std::unique_ptr<AssetReferenceSequence::Cursor> Start() const override
    {
        return std::make_unique<Cursor>(*this);
    }

private:
    class Cursor final : public AssetReferenceSequence::Cursor {
    public:
        explicit Cursor(const AllReferences& source)
            : _source(source), _it(source._table.begin()), _end(source._table.end())
        {
        }
        bool Next(std::shared_ptr<AssetReference>& reference) override
        {
            // The index returns to 0 only when moving on to another list; a return from inside the
            // loop skips that step, so the next call resumes in the same list.
            for (; _it != _end; ++_it, _index = 0) {
                const AssetReferenceList& list = (*_it).Value;
                while (_index < list.size()) {
                    const AssetReferenceEntry& entry = list[_index++];
                    // The mask is tested before the reference is marked as seen. With a request of
                    // 2, a reference first met with mask 1 stays unmarked and is still returned
                    // when a later entry carries it with mask 2.
                    if ((entry.Mask & _source._mask) != 0 && _seen.insert(entry.Reference.get()).second) {
                        reference = entry.Reference;
                        return true;
                    }
                }
            }
            return false;
        }

    private:
        const AllReferences& _source;
        AssetTable::const_iterator _it;
        AssetTable::const_iterator _end;
        std::size_t _index = 0;
        std::unordered_set<const AssetReference*> _seen;
    };

    const AssetTable& _table;
    std::uint32_t _mask;
};

struct GuidHalves {
    std::uint64_t Low;
    std::uint64_t High;
};

// Without padding bytes, two GUIDs are equal exactly when both halves are equal, which lets the
// index compare two integers.
static_assert(sizeof(Sys::Guid) == sizeof(GuidHalves) && std::is_trivially_copyable_v<Sys::Guid> &&
                  std::has_unique_object_representations_v<Sys::Guid>,
              "a GUID's bytes are its value");

GuidHalves HalvesOf(const Sys::Guid& guid) noexcept
{
    GuidHalves halves;
    std::memcpy(&halves, &guid, sizeof(halves));
    return halves;
}

// Content GUIDs often differ only in their last bytes, the top of the high half: each fold brings
// the top bits down before the low ones are taken.
std::size_t SlotOf(const GuidHalves& halves, std::size_t mask) noexcept
{
    // Multiplication carries bits upward only, so the top of the high half stays at the top until
    // the shift below brings it down.
    std::uint64_t mix = halves.Low ^ (halves.High * 0xC2B2AE3D27D4EB4Full);
    mix ^= mix >> 32;
    mix *= 0x9E3779B97F4A7C15ull;
    mix ^= mix >> 32;
    return static_cast<std::size_t>(mix) & mask;
}

// The first free slot of the key's probe; the table always has one.
template <class Slots>
auto& FreeSlotFor(Slots& slots, const GuidHalves& key) noexcept
{
    // The mask works as a remainder only because the slot count is a power of two. With 16 slots
    // it is 15, and a probe at slot 15 continues at (15 + 1) & 15 = 0.
    const std::size_t mask = slots.size() - 1;
    std::size_t i = SlotOf(key, mask);
    while (slots[i].Item)
        i = (i + 1) & mask;
    return slots[i];
}

} // namespace

std::shared_ptr<Resource> ResourceManager::GetResource(const Sys::Guid& guid, const Sys::TypeInfo&) const
{
    // An empty index has no slot to probe, and size() - 1 would wrap around to a huge mask.
    if (_byGuid.empty())
        return nullptr;
    const GuidHalves key = HalvesOf(guid);
    const std::size_t mask = _byGuid.size() - 1;
    for (std::size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
        const GuidSlot& slot = _byGuid[i];
        // A free slot ends the search because single entries are never removed, so no gap can open
        // in the middle of a probe.
        if (!slot.Item)
            return nullptr;
        if (slot.Low == key.Low && slot.High == key.High)
            return slot.Item;
    }
}

void ResourceManager::MakeIndexRoom()
{
    // Keeps the index at most half full, counting the entry to come: the ninth entry in 16 slots
    // gives 18 > 16 and grows it to 32. Probes rely on this to reach a free slot.
    if ((_byGuidCount + 1) * 2 > _byGuid.size())
        GrowIndex();
}

void ResourceManager::IndexResource(const Sys::Guid& guid, const std::shared_ptr<Resource>& resource) noexcept
{
    // A null item marks a free slot, so storing one would raise the count without occupying
    // anything.
    if (!resource)
        return;
    const GuidHalves key = HalvesOf(guid);
    // Needs room made beforehand and a GUID not yet indexed: a second entry for the same GUID
    // would sit behind the first and never be found.
    FreeSlotFor(_byGuid, key) = GuidSlot{key.Low, key.High, resource};
    ++_byGuidCount;
}

void ResourceManager::GrowIndex()
{
    // The new slots are allocated before the swap, so a failed allocation leaves the index
    // unchanged.
    std::vector<GuidSlot> old(std::max<std::size_t>(16, _byGuid.size() * 2));
    old.swap(_byGuid);
    for (GuidSlot& slot : old) {
        // Slots depend on the mask, so each entry is placed anew: a mixed value of 20 sits at slot
        // 4 of 16 but at slot 20 of 32.
        if (slot.Item)
            FreeSlotFor(_byGuid, GuidHalves{slot.Low, slot.High}) = std::move(slot);
    }
}

std::optional<std::string> ResourceManager::GetResourceName(const Sys::Guid& guid) const
{
    const ResourceEntry* entry = _resources.Find(guid);
    // An unknown GUID and a resource registered without a name both give none.
    return entry ? entry->Name : std::nullopt;
}

std::optional<AssetReferenceSequence> ResourceManager::GetAssetReferences(const std::shared_ptr<Resource>& resource,
                                                                          ResourceAssetMask mask) const
{
    // None means the resource has no list at all; a list without a matching mask gives an empty
    // sequence instead.
    if (!_assetReferences.ContainsKey(resource))
        return std::nullopt;
    return AssetReferenceSequence(
        std::make_shared<ResourceReferences>(_assetReferences, resource, static_cast<std::uint32_t>(mask)));
}

AssetReferenceSequence ResourceManager::GetAssetReferences(ResourceAssetMask mask) const
{
    return AssetReferenceSequence(std::make_shared<AllReferences>(_assetReferences, static_cast<std::uint32_t>(mask)));
}

std::shared_ptr<Resource> ResourceManager::GetResourceByName(std::string_view name, const Sys::TypeInfo& type) const
{
    const auto* list = _resourcesByName.Find(std::string(name));
    if (list == nullptr)
        return nullptr;
    // Several resources may share a name; the first registered one that fits the type wins.
    for (const auto& resource : *list) {
        if (resource->GetType().IsAssignableTo(type))
            return resource;
    }
    return nullptr;
}

void ResourceManager::AddResource(const std::shared_ptr<Resource>& resource)
{
    if (_resources.ContainsKey(resource->Guid()))
        return;
    // The walk runs before anything is registered, so a failing walk leaves the manager as it was.
    const auto walker = AddResourceInternal(resource);
    for (const auto& [guid, entry] : walker->Resources()) {
        if (!_resources.ContainsKey(guid))
            AddResource(guid, entry.Item, entry.Name);
    }
    for (const auto& [owner, list] : walker->AssetReferences()) {
        // A list already held is kept, not merged, so cursors can rely on their positions in it.
        if (!_assetReferences.ContainsKey(owner))
            _assetReferences.Add(owner, list);
    }
}

void ResourceManager::Register(const std::shared_ptr<Resource>& resource)
{
    AddResource(resource->Guid(), resource, resource->Name());
}

void ResourceManager::AddResource(const Sys::Guid& guid, const std::shared_ptr<Resource>& resource,
                                  std::optional<std::string> name)
{
    // The key is copied out before the name is moved into the entry.
    const std::string key = name ? *name : guid.ToString("D");
    // The index's room is made first: once the dictionary holds the GUID, indexing cannot fail.
    MakeIndexRoom();
    // A duplicate GUID throws here, before the index or the name lists are touched.
    _resources.Add(guid, ResourceEntry{resource, std::move(name)});
    IndexResource(guid, resource);
    RegisterName(key, resource);
}

void ResourceManager::RegisterName(const std::string& name, const std::shared_ptr<Resource>& resource)
{
    if (auto* list = _resourcesByName.Find(name)) {
        list->push_back(resource);
        return;
    }
    _resourcesByName.Add(name, {resource});
}

std::unique_ptr<ResourceProcessor> ResourceManager::AddResourceInternal(const std::shared_ptr<Resource>& root)
{
    auto walker = std::make_unique<ResourceProcessor>();
    walker->Start(root);
    return walker;
}

void ResourceManager::Build(const std::shared_ptr<Resource>& root)
{
    // A failing walk throws here, before any table is replaced.
    auto walker = AddResourceInternal(root);
    _resources = std::move(walker->Resources());
    // The index holds what the dictionary holds, so what it held before goes with the old tables.
    _byGuid.clear();
    _byGuidCount = 0;
    for (const auto& [guid, entry] : _resources) {
        MakeIndexRoom();
        IndexResource(guid, entry.Item);
        RegisterName(entry.Name ? *entry.Name : guid.ToString("D"), entry.Item);
    }
    _assetReferences = std::move(walker->AssetReferences());
}

} // namespace Platform::Logic::Resources
