#pragma once
// The world of the replication property tests: a stage (the root) holding items that carry a
// field of every kind the registry replicates, changed only by one command whose handler draws
// its changes from the command's own seed. Registration tables in ReplicationTypes.cpp.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Logic/PFloat.h"
#include "Platform/Logic/PInt.h"
#include "Platform/Logic/PLong.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Platform/Tidewell/Binary/SerializableByteSpan.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Platform/Tidewell/World/WorldRootObject.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Replication {

// A list of lists of lists is carried by both forms; the flag keeps the field switchable for
// bisecting a failure.
inline constexpr bool kDeeplyNestedContainersRoundTrip = true;

enum class EShade : std::int32_t { Dark = 0, Mid = 1, Light = 2 };
SYS_TYPE_OF(EShade);
enum class ETier : std::uint8_t { Low = 0, High = 200 };
SYS_TYPE_OF(ETier);

struct Spot {
    SYS_TYPE(Spot)
    std::int32_t X = 0;
    float Y = 0;
};

class Note : public Sys::Object {
    SYS_OBJECT(Note)
public:
    Note() = default;
    explicit Note(Sys::Blank b) : Object(b) {}
    std::string Text;
    std::int32_t Level = 0;
};

class LongNote : public Note {
    SYS_OBJECT(LongNote)
public:
    LongNote() = default;
    explicit LongNote(Sys::Blank b) : Note(b) {}
    std::vector<std::int32_t> Pages;
};

class Token : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Token)
public:
    Token() = default;
    explicit Token(Sys::Blank b) : Resource(b) {}
};

class Item : public Tidewell::WorldObject {
    SYS_OBJECT(Item)
public:
    explicit Item(Sys::Blank b) : WorldObject(b) {}
    explicit Item(Tidewell::IWorld& world) : WorldObject(world) {}

    bool _flag = false;
    std::uint8_t _byte = 0;
    std::int16_t _short = 0;
    std::uint16_t _ushort = 0;
    std::int32_t _int = 0;
    std::uint32_t _uint = 0;
    std::int64_t _long = 0;
    std::uint64_t _ulong = 0;
    float _half = 0;  // half precision on the binary wire
    float _exact = 0; // full precision
    double _double = 0;
    std::string _text;
    EShade _shade = EShade::Dark;
    ETier _tier = ETier::Low;
    Sys::Guid _guid;
    Sys::DateTime _time;
    Sys::Vector3 _position;
    Sys::Quaternion _rotation;
    Sys::Vector2Int _cell;
    Tidewell::Binary::SerializableByteSpan _bytes;
    Spot _spot;
    Platform::Logic::PInt _gold;
    Platform::Logic::PFloat _share;
    Platform::Logic::PLong _total;
    std::shared_ptr<Note> _note;
    std::shared_ptr<Token> _token;
    std::shared_ptr<Item> _child;
    std::weak_ptr<Item> _link;
    std::vector<std::int32_t> _marks;
    std::vector<std::string> _words;
    std::vector<EShade> _shades;
    std::vector<Spot> _spots;
    std::vector<Sys::Box> _anything;
    std::vector<std::shared_ptr<Note>> _notes;
    std::vector<std::vector<std::int32_t>> _rows;
    std::vector<std::vector<std::vector<std::int32_t>>> _deep;
    std::vector<std::weak_ptr<Item>> _peers;
    Sys::Array<std::int32_t> _slots;
    Sys::Array<Platform::Logic::PInt> _golds;
    Sys::HashSet<std::int32_t> _ids;
    Sys::HashSet<std::string> _names;
    Sys::Dictionary<std::int32_t, std::string> _labels;
    Sys::Dictionary<std::string, std::vector<std::int32_t>> _groups;
};

class PulseEvent : public Tidewell::WorldEvent {
    SYS_OBJECT(PulseEvent)
public:
    PulseEvent() = default;
    explicit PulseEvent(Sys::Blank b) : WorldEvent(b) {}
    PulseEvent(std::shared_ptr<Tidewell::WorldObject> target, std::int32_t value)
        : WorldEvent(std::move(target)), Value(value)
    {
    }
    std::int32_t Value = 0;
};

// One change of the stage, drawn from `Seed` by the handler.
class ActCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(ActCommand)
public:
    ActCommand() = default;
    explicit ActCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
    ActCommand(std::int32_t op, std::uint32_t seed) : Op(op), Seed(seed) {}
    std::int32_t Op = 0;
    std::uint32_t Seed = 0;
};

class Stage : public Tidewell::WorldRootObject {
    SYS_OBJECT(Stage)
public:
    // The kinds of change ActCommand makes.
    enum EOp : std::int32_t {
        Spawn,
        Mutate,
        Destroy,
        Drop,
        MoveChild,
        SpawnAndDestroy,
        Pulse,
        Shuffle,
        Touch,
        Relink,
        OpCount
    };

    explicit Stage(Sys::Blank b) : WorldRootObject(b) {}
    explicit Stage(Tidewell::IWorld& world);
    const Sys::TypeInfo* EventsParentType() const override;

    std::vector<std::shared_ptr<Item>> _items;
    Sys::Dictionary<std::int32_t, std::shared_ptr<Item>> _byKey;
    std::int32_t _counter = 0;

private:
    bool Act(const ActCommand& cmd);
};

// The asset lookup of the tests: a few tokens by GUID.
std::shared_ptr<Platform::Logic::Resources::Resource> FindToken(const Sys::Guid& guid);
const std::vector<std::shared_ptr<Token>>& Tokens();

} // namespace Replication
