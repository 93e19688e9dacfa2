#pragma once
// `WorldSerializerJson`: a logic world as one JSON document and back, the text twin of the binary
// world serializer over the same type registry, field tables and change sets. The player's saved
// profile is such a document: every live object as an "added" entry, by ascending id (the root,
// id 1, first). A document can also carry one step's changes with a channel.
//
//     {"c":[{"__id":1,"__op":"A","__crc":3316159386,"_unit":2},{"__id":2,"__op":"A",...}],"step":7,"flags":4}
//
// Entries: "__id" (the object's id), "__op" (the first letter of the change kind: "A" added, "U"
// updated, "D" destroyed, "F" finalized), "__crc" (the type id, "A" and "U" only), then every
// field of the type's table in table order (an update carries the whole object). "flags": the
// channel in bits 0-1, then one bit per kind written (4 added, 8 updated, 16 destroyed, 64
// finalized). Field values are those of SerializerJson / DeserializerJson.
//
// A serializer is made for one job: writing (Resync / SaveChanges, any number of times) or one
// load (ApplyChanges). It is used by one thread at a time.
//
//     WorldSerializerJson serializer(world, registry, resources);
//     WorldChanges changes;
//     serializer.Resync(&changes);
//     std::vector<std::uint8_t> payload;
//     std::int32_t length = serializer.SaveChanges(payload, changes, ETrackChange::All, WorldSerializerJson::AllChannels);

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Platform/Tidewell/Binary/OperationalStats.h"
#include "Platform/Tidewell/Json/DeserializerJson.h"
#include "Platform/Tidewell/Json/SerializerJson.h"
#include "Platform/Tidewell/Binary/WorldSerializerCommon.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Tidewell::Json {

class WorldSerializerJson {
public:
    struct Options : WorldSerializerOptionsBase {
        // Handed to the writer; the text is compact all the same.
        bool UsePrettyPrint = false;
    };
    // Called with the new root when a document installed one, before any object is initialised.
    using LoadCallback = std::function<void(const std::shared_ptr<WorldRootObject>& root)>;

    static constexpr std::int32_t AddDefaultCapacity = 128;
    // The longest entry, in UTF-16 code units of the document text.
    static constexpr std::int32_t ObjectMaxWrittenSize = 65535;
    // The channel of SaveChanges that stands for no channel (all of them).
    static constexpr std::uint32_t AllChannels = 4294967295u;
    // The letter of the change kind of value k is entry k: the first letter of its name.
    static const std::array<std::string, 6>& Operations();

    // `resourcesFunc` resolves asset references (may be empty); null options are the defaults.
    WorldSerializerJson(ISerializableWorld& world, std::shared_ptr<Binary::TypeRegistry> typeRegistry,
                        Binary::ResourceFunc resourcesFunc, const Options* options = nullptr);
    WorldSerializerJson(const WorldSerializerJson&) = delete;
    WorldSerializerJson& operator=(const WorldSerializerJson&) = delete;
    ~WorldSerializerJson();

    Binary::TypeRegistry& Registry() const noexcept { return *_registry; }
    const Options& GetOptions() const noexcept { return _options; }

    // True while the counters exist; setting true makes both afresh, false drops both.
    bool StatsEnabled() const noexcept { return _statsWrite != nullptr; }
    void StatsEnabled(bool value);
    OperationalStats* StatsSerialization() const noexcept { return _statsWrite.get(); }
    OperationalStats* StatsDeserialization() const noexcept { return _statsRead.get(); }

    // The object this serializer holds under the id, else the world's live object, else null.
    std::shared_ptr<WorldObject> GetWorldObjectById(std::uint32_t objId) const;
    // Whether the world's map has the id; `obj` is its live object or null.
    bool FindWorldObject(std::uint32_t objId, std::shared_ptr<WorldObject>& obj) const;

    // Every live object of the world as added, by ascending id (into `changes` when given); its
    // step into `changes`. False, after the Error "Type not found <full name>", at the first object
    // whose type has no field table (the objects before it stay in `changes`).
    bool Resync(WorldChanges* changes);
    // Nothing to do: the JSON form keeps no snapshots.
    bool Sync(WorldChanges&) { return true; }

    // Writes one document of `changes` (the kinds `filter` lets through) for `channel` (0 to 3, or
    // AllChannels) into `payload` from index 0, growing it when it is too short for the largest
    // UTF-8 size the text could need. Returns the document's length in bytes; 0 after a logged
    // failure (a change set holding a None or Event record, any other error). An entry longer than
    // ObjectMaxWrittenSize throws WorldSerializerBufferOverflowException; a channel above 3 throws
    // Sys::ArgumentOutOfRangeException before anything is written (it would corrupt the kind bits).
    std::int32_t SaveChanges(std::vector<std::uint8_t>& payload, const WorldChanges& changes, ETrackChange filter,
                             std::uint32_t channel);

    // The header only: "step" and the channel ("flags" & 3). False, logged, with both 0 when the
    // payload is no such document.
    bool PeekChanges(std::span<const std::uint8_t> payload, std::uint32_t& step, std::int32_t& channel);

    // Applies one document to the world: new objects are made blank and filled (references among
    // them resolve in any order), updates are read into blank copies, and only then is anything
    // applied: the new objects registered, the updated ones given their copies' fields, the
    // destructions and the step handed to the world's OnChange (a document that brings a root
    // sets the world's step to its own). What happened is appended to `changes` when given.
    // `applyFlags` is accepted and ignored. Failures are exceptions (Sys::FormatException for text
    // that is not such a document, Sys::NotSupportedException for unknown kinds and types,
    // Sys::InvalidOperationException naming the type whose fields could not be read, a root of
    // another type than the world's or an id already in use), and a document that fails changes
    // nothing.
    void ApplyChanges(std::span<const std::uint8_t> payload, WorldChanges* changes, EApplyFlag applyFlags,
                      const LoadCallback& onLoadFunc);
    // The same for `size` bytes from `offset` of `buffer`.
    void ApplyChanges(std::span<const std::uint8_t> buffer, std::int32_t offset, std::int32_t size,
                      WorldChanges* changes, EApplyFlag applyFlags, const LoadCallback& onLoadFunc);

    // The kind of an "__op" text; Sys::NotSupportedException with the text as message otherwise.
    static Change::EType ParseOperation(std::string_view letter);
    // Orders objects by id, as unsigned numbers.
    static bool SortById(const std::shared_ptr<WorldObject>& x, const std::shared_ptr<WorldObject>& y) noexcept;

private:
    struct UpdatedEntry {
        std::uint32_t Id = 0;
        std::shared_ptr<WorldObject> Obj;
        const Binary::FieldsInfo* Info = nullptr;
        // The entry read into a blank object of the type, moved over once the document is read.
        std::shared_ptr<WorldObject> Copy;
    };
    // The document's entries in order, for the change set.
    struct OrderEntry {
        Change::EType Kind = Change::EType::None;
        std::uint32_t Id = 0;
        std::shared_ptr<WorldObject> Obj;
    };

    void WriteObj(std::uint32_t objId, Change::EType kind);
    static void ParseHeader(const JsonValue& root, std::uint32_t& step, std::uint8_t& flags);
    static void ParseAction(const JsonValue& entry, Change::EType& kind, std::uint32_t& objId, std::uint32_t& crc);
    void ClearWorkLists() noexcept;
    void CheckAdded(std::uint32_t objId) const;
    void ReadEntry(const Binary::FieldsInfo& info, WorldObject& obj, const JsonValue& value);
    std::shared_ptr<WorldObject> ResolveForRead(std::uint32_t objId) const;

    ISerializableWorld& _world;
    std::shared_ptr<Binary::TypeRegistry> _registry;
    Options _options;
    std::optional<Sys::Dictionary<std::uint32_t, std::shared_ptr<WorldObject>>> _objReferences;
    std::unique_ptr<OperationalStats> _statsWrite;
    std::unique_ptr<OperationalStats> _statsRead;
    SerializerJson _writer;
    DeserializerJson _reader;

    std::vector<std::shared_ptr<WorldObject>> _addedObjects;
    std::vector<std::shared_ptr<WorldObject>> _updatedObjects;
    std::vector<std::uint32_t> _destroyedIds;
    std::vector<std::uint32_t> _finalizedIds;
    std::vector<AddedObject> _addedEntries;
    std::vector<UpdatedEntry> _updatedEntries;
    std::vector<const JsonValue*> _addedValues;
    std::vector<const JsonValue*> _updatedValues;
    std::vector<std::shared_ptr<WorldObject>> _resyncList;
    std::vector<OrderEntry> _order;
    std::unordered_map<std::uint32_t, std::size_t> _addedIndex;
    // While a document is read: references resolve against its own new objects first, and only
    // against them once it brought a root.
    bool _staging = false;
    bool _stagingRoot = false;
};

} // namespace Tidewell::Json
