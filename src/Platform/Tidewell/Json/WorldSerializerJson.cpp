/*
 * Writes the changes of a world as a JSON document and applies such a document to a world. For
 * writing, Resync can list all live objects, and SaveChanges turns a list of changes into entries
 * through WriteObj. Reading has two stages: ApplyChanges first sorts the entries into work lists
 * and fills new objects and blank copies, and only then hands them to the world, so a document
 * that fails in the first stage changes no live object. During that stage ResolveForRead answers
 * from the work lists, which lets new objects refer to one another. An optional store of strong
 * references is asked before the world's weak ones.
 */
#include "Platform/Tidewell/Json/WorldSerializerJson.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Json/Detail/JsonConvert.h"
#include "Platform/Tidewell/World/WorldCycles.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Tidewell/World/WorldRootObject.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/NumberParse.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Tidewell::Json {

namespace {

// The low two bits of the flags byte hold the channel and the upper six the kinds. Flags of 6
// split into channel 2 (6 & 3) and kind bit 4 (6 & 252).
constexpr std::uint8_t kChannelMask = 3;
// Every flag bit but the channel's: a document without one of them lists nothing.
constexpr std::uint8_t kKindsMask = 252;

std::array<std::string, 6> BuildOperations()
{
    // An operation is written as the first letter of its kind's name, stored at the index of the
    // kind's number. The kinds therefore have to stay numbered 0 to 5 with different first
    // letters; of two equal letters, ParseOperation would return the lower kind.
    std::array<std::string, 6> letters;
    for (std::size_t k = 0; k < letters.size(); ++k)
        letters[k] = ToString(static_cast<Change::EType>(k)).substr(0, 1);
    return letters;
}

bool Passes(ETrackChange filter, ETrackChange kind) noexcept
{
    return (static_cast<std::uint8_t>(filter) & static_cast<std::uint8_t>(kind)) != 0;
}

const JsonValue* Find(const JsonValue& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const JsonValue& Require(const JsonValue& object, const char* key)
{
    const JsonValue* member = Find(object, key);
    if (!member)
        throw Sys::FormatException(Sys::Format("The document has no member '{0}'", key));
    return *member;
}

// "__id" and "__crc" are read as decimal text, so a string of digits is as good as a number.
std::uint32_t ParseId(const JsonValue& token)
{
    // "17" and 17 give the same id. 17.0 is a floating-point number to the library and is refused,
    // as are booleans and null.
    if (token.is_string())
        return Sys::Parse<std::uint32_t>(token.get_ref<const std::string&>());
    if (token.is_number_integer() || token.is_number_unsigned())
        return static_cast<std::uint32_t>(
            Detail::AsInteger(token, 0, std::numeric_limits<std::uint32_t>::max(), "UInt32"));
    throw Sys::FormatException("Input string was not in a correct format.");
}

// Empties the reader's object stack and document when a load ends, however it ends.
class ReaderScope {
public:
    // The reader keeps a pointer to the document, so the document has to be declared before this
    // scope and outlive it.
    ReaderScope(DeserializerJson& reader, const JsonValue& document) : _reader(reader) { _reader.SetDocument(&document); }
    ~ReaderScope()
    {
        // ReadEntry pops its value only when the read returns. After an exception the value is
        // still on the stack and would be the first thing the next load meets.
        while (_reader.Value())
            _reader.PopValue();
        // The reader is a member of the serializer and outlives the document, so the pointer must
        // not stay behind.
        _reader.SetDocument(nullptr);
    }
    ReaderScope(const ReaderScope&) = delete;
    ReaderScope& operator=(const ReaderScope&) = delete;

private:
    DeserializerJson& _reader;
};

} // namespace

const std::array<std::string, 6>& WorldSerializerJson::Operations()
{
    static const std::array<std::string, 6> letters = BuildOperations();
    return letters;
}

// The initialisers of the writer and the reader use _registry and _options, so the class has to
// declare those two first; members are built in declaration order. The registry must not be null.
// The callbacks capture `this`, so the serializer has to stay at its address.
WorldSerializerJson::WorldSerializerJson(ISerializableWorld& world, std::shared_ptr<Binary::TypeRegistry> typeRegistry,
                                         Binary::ResourceFunc resourcesFunc, const Options* options)
    : _world(world), _registry(std::move(typeRegistry)), _options(options ? *options : Options()),
      _writer(_registry->FieldsFunc(), _registry->CrcFunc(), _options.UsePrettyPrint),
      _reader(_registry->FieldsFunc(), _registry->TypesFunc(), std::move(resourcesFunc),
              [this](std::uint32_t id) { return ResolveForRead(id); })
{
    StatsEnabled(_options.EnableStats);
    if (_options.HoldStrongReferences)
        _objReferences.emplace();
    if (_options.OmitUnregisteredReferences) {
        // The world's registry is fetched on each call of the filter, so the answer reflects the
        // world while it is being written and not when the serializer was built.
        _writer.SetReferenceFilter([this](const WorldObject& obj) { return Registers(_world.Objects(), obj); });
    }
    _addedEntries.reserve(AddDefaultCapacity);
    _updatedEntries.reserve(AddDefaultCapacity);
    _addedValues.reserve(AddDefaultCapacity);
    _updatedValues.reserve(AddDefaultCapacity);
}

WorldSerializerJson::~WorldSerializerJson() = default;

void WorldSerializerJson::StatsEnabled(bool value)
{
    // Asking for the state already in force returns early, so switching on twice keeps the figures
    // gathered so far. Switching off drops them.
    if (value == StatsEnabled())
        return;
    if (value) {
        _statsWrite = std::make_unique<OperationalStats>();
        _statsRead = std::make_unique<OperationalStats>();
    } else {
        _statsWrite.reset();
        _statsRead.reset();
    }
}

std::shared_ptr<WorldObject> WorldSerializerJson::GetWorldObjectById(std::uint32_t objId) const
{
    if (_objReferences) {
        // The strong store comes first, so a held object is still found by its id after the
        // world's weak entry has expired or gone.
        if (const auto* held = _objReferences->Find(objId))
            return *held;
    }
    std::shared_ptr<WorldObject> obj;
    FindWorldObject(objId, obj);
    return obj;
}

bool WorldSerializerJson::FindWorldObject(std::uint32_t objId, std::shared_ptr<WorldObject>& obj) const
{
    const std::weak_ptr<WorldObject>* entry = _world.Objects().Find(objId);
    obj = entry ? entry->lock() : nullptr;
    // The result says whether the id is registered, not whether the object is alive. For an
    // expired entry it is true with a null `obj`, so callers that need the object test both.
    return entry != nullptr;
}

bool WorldSerializerJson::SortById(const std::shared_ptr<WorldObject>& x, const std::shared_ptr<WorldObject>& y) noexcept
{
    return x->Id() < y->Id();
}

Change::EType WorldSerializerJson::ParseOperation(std::string_view letter)
{
    const auto& operations = Operations();
    for (std::size_t k = 0; k < operations.size(); ++k) {
        // The whole text is compared, so "A" names a kind and "Added" does not.
        if (operations[k] == letter)
            return static_cast<Change::EType>(k);
    }
    throw Sys::NotSupportedException(std::string(letter));
}

// ---- writing ----

bool WorldSerializerJson::Resync(WorldChanges* changes)
{
    _resyncList.clear();
    if (_objReferences)
        _objReferences->Clear();
    for (const auto& [id, weak] : _world.Objects()) {
        // Entries whose object has already died are passed over. The list owns the others, so none
        // of them can vanish while it is being sorted and walked.
        if (std::shared_ptr<WorldObject> obj = weak.lock())
            _resyncList.push_back(std::move(obj));
    }
    // Sorting by id makes the order of the document independent of the order in which the registry
    // is walked. It also puts the root, id 1, ahead of all higher ids, which ApplyChanges demands
    // of added entries.
    std::sort(_resyncList.begin(), _resyncList.end(), &SortById);
    for (const std::shared_ptr<WorldObject>& obj : _resyncList) {
        // On failure `changes` may already hold the objects with lower ids, so the caller has to
        // discard it, as SerializeRoot does.
        if (!_registry->GetFieldsByType(obj->GetType())) {
            Core::Log::Error("Type not found " + obj->GetType().FullName());
            return false;
        }
        if (changes)
            changes->AddAdded(obj);
        if (_objReferences)
            _objReferences->Add(obj->Id(), obj);
    }
    // Emptied at once, because the list would otherwise keep the objects alive until the next
    // call.
    _resyncList.clear();
    if (changes)
        changes->Step = _world.Step();
    return true;
}

std::int32_t WorldSerializerJson::SaveChanges(std::vector<std::uint8_t>& payload, const WorldChanges& changes,
                                              ETrackChange filter, std::uint32_t channel)
{
    // The channel shares its byte with the kind bits.
    if (channel != AllChannels && channel > kChannelMask)
        throw Sys::ArgumentOutOfRangeException("channel",
                                              Sys::Format("Channel must be 0 to 3 or {0} (channel={1})", AllChannels, channel));
    // The writer always stands on a freshly opened root object, whatever happened before.
    struct ResetOnExit {
        SerializerJson& writer;
        ~ResetOnExit() { writer.Reset(); }
    } reset{_writer};

    // AllChannels is stored as channel 0, so a reader of the document cannot tell the two apart.
    std::uint8_t flags = channel == AllChannels ? 0 : static_cast<std::uint8_t>(channel);
    try {
        _writer.StartArray("c");
        for (const Change& change : changes) {
            switch (change.Type) {
            case Change::EType::Added:
                if (Passes(filter, ETrackChange::Added)) {
                    WriteObj(change.Object ? change.Object->Id() : change.Id, Change::EType::Added);
                    // The bit records that a change of this kind passed the filter, even when
                    // WriteObj then left the object out. The reader in that case just meets fewer
                    // entries, or an empty "c".
                    flags |= static_cast<std::uint8_t>(ETrackChange::Added);
                }
                break;
            case Change::EType::Updated:
                if (Passes(filter, ETrackChange::Updated)) {
                    WriteObj(change.Object ? change.Object->Id() : change.Id, Change::EType::Updated);
                    flags |= static_cast<std::uint8_t>(ETrackChange::Updated);
                }
                break;
            case Change::EType::Destroyed:
                if (Passes(filter, ETrackChange::Destroyed)) {
                    WriteObj(change.Id, Change::EType::Destroyed);
                    flags |= static_cast<std::uint8_t>(ETrackChange::Destroyed);
                }
                break;
            case Change::EType::Finalized:
                if (Passes(filter, ETrackChange::Finalized)) {
                    WriteObj(change.Id, Change::EType::Finalized);
                    flags |= static_cast<std::uint8_t>(ETrackChange::Finalized);
                }
                break;
            // The handler below catches this too, so a single change of another kind makes the
            // whole save return 0.
            default: throw Sys::NotImplementedException(ToString(change.Type));
            }
        }
        _writer.EndArray();
        // The flags are handed over last because they are complete only after the loop has seen
        // all changes.
        return _writer.Finalize(payload, _world.Step(), flags);
    } catch (const WorldSerializerBufferOverflowException&) {
        // An oversized object is the one failure the caller gets as an exception. Others are
        // logged and become a length of 0.
        throw;
    } catch (...) {
        Core::Log::Error(std::current_exception());
        return 0;
    }
}

void WorldSerializerJson::WriteObj(std::uint32_t objId, Change::EType kind)
{
    const std::string& op = Operations()[static_cast<std::size_t>(kind)];
    switch (kind) {
    case Change::EType::Added:
    case Change::EType::Updated: {
        std::shared_ptr<WorldObject> obj;
        // The object is looked up in the world again and not taken from the change. One that is no
        // longer registered, or has died, is left out without an error.
        if (!FindWorldObject(objId, obj) || !obj)
            return;
        const Binary::FieldsInfo* info = _registry->GetFieldsByType(obj->GetType());
        if (!info)
            return;
        const std::int32_t start = _writer.Position();
        _writer.Start(objId, op, info->Crc());
        Binary::FieldsInfoBinaryExtensions::Serialize(*info, *obj, _writer);
        _writer.EndObject();
        const std::int32_t length = _writer.Position() - start;
        // The size is known only after the entry has been written, as the difference of two writer
        // positions. An entry of exactly the maximum passes. The throw leaves the entry in the
        // writer, and the reset in SaveChanges clears it.
        if (length > ObjectMaxWrittenSize)
            throw WorldSerializerBufferOverflowException(info, objId, length, ObjectMaxWrittenSize, "op");
        if (_statsWrite) {
            if (kind == Change::EType::Added)
                _statsWrite->OnAdd(info->Type(), length);
            else
                _statsWrite->OnUpdate(info->Type(), length);
        }
        return;
    }
    case Change::EType::Destroyed:
    case Change::EType::Finalized:
        // These entries need no type: ParseAction asks for "__crc" only with added and updated
        // ones.
        _writer.Start(objId, op, SerializerJson::NoCrc);
        _writer.EndObject();
        return;
    default: return;
    }
}

// ---- reading ----

void WorldSerializerJson::ParseHeader(const JsonValue& root, std::uint32_t& step, std::uint8_t& flags)
{
    if (!root.is_object())
        throw Sys::FormatException("The document is not a JSON object");
    // Both members are required, even in a document that lists no changes. The step is set before
    // the flags are read, so a failure on the flags leaves it changed.
    step = static_cast<std::uint32_t>(
        Detail::AsInteger(Require(root, "step"), 0, std::numeric_limits<std::uint32_t>::max(), "UInt32"));
    flags = static_cast<std::uint8_t>(Detail::AsInteger(Require(root, "flags"), 0, 255, "Byte"));
}

void WorldSerializerJson::ParseAction(const JsonValue& entry, Change::EType& kind, std::uint32_t& objId,
                                      std::uint32_t& crc)
{
    // NullId stands for "not given", so the caller never sees values left over from the entry
    // before.
    objId = NullId;
    crc = NullId;
    const JsonValue& op = Require(entry, "__op");
    if (!op.is_string())
        Detail::ThrowConvert(op, "String");
    kind = ParseOperation(op.get_ref<const std::string&>());
    // Leaves before "__id" is required, so an event without one is not reported as malformed.
    // ApplyChanges then refuses the kind itself.
    if (kind == Change::EType::Event)
        return;
    objId = ParseId(Require(entry, "__id"));
    if (kind == Change::EType::Added || kind == Change::EType::Updated)
        crc = ParseId(Require(entry, "__crc"));
}

void WorldSerializerJson::ClearWorkLists() noexcept
{
    // The lists belong together and have to be emptied together: _addedIndex holds positions in
    // _addedEntries, and the value lists run parallel to the entry lists.
    _order.clear();
    _addedIndex.clear();
    _addedObjects.clear();
    _updatedObjects.clear();
    _destroyedIds.clear();
    _finalizedIds.clear();
    _addedEntries.clear();
    _updatedEntries.clear();
    _addedValues.clear();
    _updatedValues.clear();
}

bool WorldSerializerJson::PeekChanges(std::span<const std::uint8_t> payload, std::uint32_t& step, std::int32_t& channel)
{
    try {
        const JsonValue document = Detail::ParseDocument(payload);
        std::uint8_t flags = 0;
        ParseHeader(document, step, flags);
        channel = flags & kChannelMask;
        return true;
    } catch (...) {
        Core::Log::Error(std::current_exception());
        // ParseHeader may already have set the step. For a document with step 40 and no flags,
        // this makes the result 0, 0 and false. Channel 0 is also a valid answer, so callers have
        // to look at the return value.
        step = 0;
        channel = 0;
        return false;
    }
}

void WorldSerializerJson::ApplyChanges(std::span<const std::uint8_t> buffer, std::int32_t offset, std::int32_t size,
                                       WorldChanges* changes, EApplyFlag applyFlags, const LoadCallback& onLoadFunc)
{
    // The sign tests come first, because a negative number would become a huge one in the cast.
    // After them the sum is at most 4294967294 and cannot wrap, even with a 32-bit size_t. Offset
    // 6 with size 5 in a 10-byte buffer gives 11 and is refused.
    if (offset < 0 || size < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > buffer.size())
        throw Sys::ArgumentOutOfRangeException("size");
    ApplyChanges(buffer.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)), changes, applyFlags,
                 onLoadFunc);
}

void WorldSerializerJson::ApplyChanges(std::span<const std::uint8_t> payload, WorldChanges* changes, EApplyFlag,
                                       const LoadCallback& onLoadFunc)
{
    const JsonValue document = Detail::ParseDocument(payload);
    std::uint32_t step = 0;
    std::uint8_t flags = 0;
    ParseHeader(document, step, flags);

    ClearWorkLists();
    struct ClearOnExit {
        WorldSerializerJson& self;
        // The count on entry is what the destructor compares with. A plain "is an exception in
        // flight" test would be wrong when this call runs inside the cleanup of some other
        // exception.
        int exceptions = std::uncaught_exceptions();
        // The entries point into the document, which ends with this call; the objects read but not
        // applied must not stay alive through the lists. When the document is refused, its new
        // objects joined no world, so no registry would ever look at them again: circles the
        // document made among them are broken here.
        ~ClearOnExit()
        {
            // A failed read jumps past the line that ends staging, so both flags are put back
            // here. Otherwise later lookups would still go to the work lists.
            self._staging = false;
            self._stagingRoot = false;
            // Weak pointers are collected before the lists let go of the objects. Objects that
            // nothing else holds then die when the lists are cleared, and only the survivors are
            // left for the search for circles.
            std::vector<std::weak_ptr<WorldObject>> made;
            if (std::uncaught_exceptions() > exceptions)
                for (const AddedObject& entry : self._addedEntries)
                    made.push_back(entry.Obj);
            self.ClearWorkLists();
            if (!made.empty())
                FreeUnreachableCycles(made);
        }
    } clearOnExit{*this};
    // Declared last, so it is destroyed first: the reader lets go of its values before the lists
    // are cleared, and the document goes after both.
    const ReaderScope readerScope(_reader, document);

    // ---- Read the whole document into new objects and blank copies; the world sees none of it ----
    const JsonValue* entries = (flags & kKindsMask) != 0 ? Find(document, "c") : nullptr;
    // A missing "c" counts as a document without entries. With flags of 2, a channel and no kind
    // bit, "c" is not looked at, even if it is filled.
    if (entries && !entries->is_array())
        throw Sys::FormatException("The document's member 'c' is not an array");
    if (entries) {
        for (const JsonValue& entry : *entries) {
            if (!entry.is_object())
                throw Sys::FormatException("An entry of the document is not a JSON object");
            Change::EType kind = Change::EType::None;
            std::uint32_t objId = NullId;
            std::uint32_t crc = NullId;
            ParseAction(entry, kind, objId, crc);
            switch (kind) {
            case Change::EType::Destroyed:
                _destroyedIds.push_back(objId);
                // The separate id lists are for the world, while _order keeps the sequence of the
                // document across all kinds for the caller's `changes`.
                _order.push_back({kind, objId, nullptr});
                break;
            case Change::EType::Finalized:
                _finalizedIds.push_back(objId);
                _order.push_back({kind, objId, nullptr});
                break;
            case Change::EType::Added: {
                const Binary::FieldsInfo* info = nullptr;
                // A new object of an unknown type refuses the whole document, unlike an update of
                // an unknown object, which is passed over.
                if (!_registry->GetInfoByCrc(crc, info))
                    throw Sys::NotSupportedException(Sys::Format("Type not found(crc={0})", crc));
                const Sys::TypeInfo& type = info->Type();
                if (!Binary::Detail::IsWorldObjectType(type))
                    throw Sys::NotSupportedException(type.FullName());
                // The entry with id 1 replaces the world's root: it must be one of the world's kind,
                // and it comes first, since it empties the world.
                if (objId == 1) {
                    if (_world.RootType() && !type.IsAssignableTo(*_world.RootType()))
                        throw Sys::InvalidOperationException(Sys::Format(
                            "Root of another type (type='{0}' expected='{1}')", type.FullName(),
                            _world.RootType()->FullName()));
                    // Only added entries count here; destroyed, finalized and updated ones may
                    // stand before the root.
                    if (!_addedEntries.empty())
                        throw Sys::InvalidOperationException("The root (id=1) comes after other new objects");
                    // Has to be set before CheckAdded. The world's present root also has id 1, and
                    // without the flag the new one would be refused as already used.
                    _stagingRoot = true;
                }
                CheckAdded(objId);
                std::shared_ptr<WorldObject> obj = type.CreateBlankAs<WorldObject>();
                if (!obj)
                    throw Sys::NotSupportedException(type.FullName());
                // The position is taken before the push, so the first object gets 0. _addedValues
                // grows in the same step, which lets one index name both the object and its JSON.
                _addedIndex.emplace(objId, _addedEntries.size());
                // This copies the pointer; the push into _addedEntries below moves it away, so the
                // order of the two matters.
                _order.push_back({kind, objId, obj});
                _addedEntries.push_back(AddedObject{objId, std::move(obj), info});
                _addedValues.push_back(&entry);
                break;
            }
            case Change::EType::Updated: {
                // Only the world is asked, so an id it does not hold, even one that this document
                // adds, is passed over without an error. The fields are those of the live object's
                // own type.
                std::shared_ptr<WorldObject> obj;
                FindWorldObject(objId, obj);
                const Binary::FieldsInfo* info = obj ? _registry->GetFieldsByType(obj->GetType()) : nullptr;
                if (!info)
                    break;
                _order.push_back({kind, objId, obj});
                _updatedEntries.push_back(UpdatedEntry{objId, std::move(obj), info, nullptr});
                _updatedValues.push_back(&entry);
                break;
            }
            default: throw Sys::NotSupportedException(ToString(kind));
            }
        }
    }

    // The root goes only with the world: a document may replace it but never destroy it, or the
    // world would go on with a root its registry no longer knows. That holds for a root the
    // document brings too: its destroy would end the new root, whose world then saves a document
    // without one, which no world loads.
    if (std::find(_destroyedIds.begin(), _destroyedIds.end(), 1u) != _destroyedIds.end())
        throw Sys::InvalidOperationException("The document destroys the root (id=1)");

    // References among the new objects resolve whatever the order of the entries (ResolveForRead).
    _staging = true;
    // A reference may be given out to an object whose own fields have not been read yet. That
    // works because all new objects already exist at this point.
    for (std::size_t i = 0; i < _addedEntries.size(); ++i) {
        const AddedObject& entry = _addedEntries[i];
        ReadEntry(*entry.Info, *entry.Obj, *_addedValues[i]);
    }
    for (std::size_t i = 0; i < _updatedEntries.size(); ++i) {
        UpdatedEntry& entry = _updatedEntries[i];
        // Reading into a copy keeps the live object whole. If the third update fails, the first
        // two have not touched the world either.
        entry.Copy = entry.Info->Type().CreateBlankAs<WorldObject>();
        if (!entry.Copy)
            throw Sys::NotSupportedException(entry.Info->Type().FullName());
        ReadEntry(*entry.Info, *entry.Copy, *_updatedValues[i]);
    }
    // From here on ids resolve through the held references and the world again, no longer through
    // the work lists.
    _staging = false;

    // ---- Apply ----
    for (const OrderEntry& entry : _order) {
        switch (entry.Kind) {
        case Change::EType::Added:
            if (_objReferences)
                _objReferences->Set(entry.Id, entry.Obj);
            if (changes)
                changes->AddAdded(entry.Obj);
            break;
        case Change::EType::Updated:
            // Reports the live object; the copy serves only as the source of the field values.
            if (changes)
                changes->AddUpdated(entry.Obj);
            break;
        case Change::EType::Destroyed:
            if (changes)
                changes->AddDestroyed(entry.Id);
            break;
        case Change::EType::Finalized:
            if (changes)
                changes->AddFinalized(entry.Id);
            break;
        default: break;
        }
    }
    bool rootArrived = false;
    // New objects join the world before any update is copied, so an updated field that refers to
    // one of them points at an object the world has already been given.
    if (!_addedEntries.empty())
        rootArrived = _world.OnAdd(_addedEntries, static_cast<std::int32_t>(_addedEntries.size()));
    for (const AddedObject& entry : _addedEntries) {
        // The parsed tree does not tell how many bytes an entry took, so 0 is passed as the size.
        if (_statsRead)
            _statsRead->OnAdd(entry.Info->Type(), 0);
        _addedObjects.push_back(entry.Obj);
    }
    for (const UpdatedEntry& entry : _updatedEntries) {
        // An update carries the whole object: every field moves over from the copy.
        const Binary::FieldsInfo& info = *entry.Info;
        // Both sides are reached through the same type info, so they have to be of the same type.
        // They are: the info came from the live object's type, and the copy was created from that
        // info.
        const void* from = info.Type().FromObject(entry.Copy.get());
        void* to = info.Type().FromObject(entry.Obj.get());
        for (const Binary::FieldMetaInfo& field : info.Fields())
            field.Field->SetValue(info.OwnerOf(to, field), field.Field->GetValue(info.OwnerOf(from, field)));
        if (_statsRead)
            _statsRead->OnUpdate(info.Type(), 0);
        _updatedObjects.push_back(entry.Obj);
    }

    // Destroyed ids stay held until their "F" entry.
    if (_objReferences) {
        // Runs after the added entries were stored, so an id that is both added and finalized in
        // one document ends up not held.
        for (const std::uint32_t id : _finalizedIds)
            _objReferences->Remove(id);
    }

    // By now all fields are in place, but OnChange has not run, so the callback can still complete
    // the root before the world reacts. LoadInto also uses this call to learn that a root arrived.
    if (rootArrived && onLoadFunc)
        onLoadFunc(_world.RootObj());

    // The caller gets the document's own step. With a document at step 40 and a world at 55,
    // `changes` says 40 while OnChange below gets 55, or 40 if a root arrived.
    if (changes)
        changes->Step = step;
    // A whole world is the state at its own step, whatever step the world had reached.
    _world.OnChange(rootArrived ? step : std::max(step, _world.Step()), _addedObjects, _updatedObjects, _destroyedIds);
}

void WorldSerializerJson::CheckAdded(std::uint32_t objId) const
{
    // The index is filled only after this check, so an id found in it came from an earlier entry
    // of the same document. That is refused with or without a new root.
    const bool twice = _addedIndex.contains(objId);
    // Once a root arrived, the world and what is held for it are emptied first.
    const bool known = !_stagingRoot && (_world.Objects().ContainsKey(objId) ||
                                         (_objReferences && _objReferences->ContainsKey(objId)));
    // 0 and NullId are never valid for an object; NullId is also what ParseAction leaves when an
    // entry has no id to give.
    if (twice || known || objId == 0 || objId == NullId)
        throw Sys::ArgumentException(Sys::Format("Object id already used (id={0})", objId), "objId");
}

void WorldSerializerJson::ReadEntry(const Binary::FieldsInfo& info, WorldObject& obj, const JsonValue& value)
{
    // The deserializer takes its members from the value on top of the stack. The pop comes before
    // the test of the result, so a refused entry leaves the stack as it was.
    _reader.PushValue(value);
    const bool read = Binary::FieldsInfoBinaryExtensions::Deserialize(info, obj, _reader, false);
    _reader.PopValue();
    if (!read)
        throw Sys::InvalidOperationException(info.Type().FullName());
}

std::shared_ptr<WorldObject> WorldSerializerJson::ResolveForRead(std::uint32_t objId) const
{
    if (_staging) {
        // The document's own objects come first, since the world has no entry for them yet.
        // Without a new root, CheckAdded has made sure that such an id does not also belong to an
        // object the world knows.
        if (const auto it = _addedIndex.find(objId); it != _addedIndex.end())
            return _addedEntries[it->second].Obj;
        // The world is replaced by the document: none of its objects is named any more.
        if (_stagingRoot)
            return nullptr;
    }
    return GetWorldObjectById(objId);
}

} // namespace Tidewell::Json
