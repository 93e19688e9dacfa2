#pragma once
// Types of the JSON-form tests, with their registration tables (JsonTestTypes.cpp): a world
// object with a field of every kind, records, an asset type, and a small test world.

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

namespace JsonTest {

enum class EColor : std::int32_t { Red = 0, Green = 1, Blue = 2 };
SYS_TYPE_OF(EColor);

// A serializable value record.
struct Point {
    SYS_TYPE(Point)
    std::int32_t X = 0;
    float Y = 0;
};

// A serializable class whose constructor gives a field a value of its own.
class Note : public Sys::Object {
    SYS_OBJECT(Note)
public:
    Note() : Level(7) {}
    explicit Note(Sys::Blank b) : Object(b) {}
    std::string Text;
    std::int32_t Level = 0;
    float Weight = 0;
};

class LongNote : public Note {
    SYS_OBJECT(LongNote)
public:
    LongNote() = default;
    explicit LongNote(Sys::Blank b) : Note(b) {}
    std::vector<std::int32_t> Pages;
};

// A serializable record that no registry knows (it is reached by no field).
struct Loose {
    SYS_TYPE(Loose)
    std::int32_t A = 0;
};

// A structure without the serializable marker.
struct Plain {
    SYS_TYPE(Plain)
    std::int32_t V = 0;
};

class Card : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Card)
public:
    Card() = default;
    explicit Card(Sys::Blank b) : Resource(b) {}
};

// A world object with a field of every kind the JSON form writes.
class Sample : public Tidewell::WorldObject {
    SYS_OBJECT(Sample)
public:
    explicit Sample(Sys::Blank b) : WorldObject(b) {}
    explicit Sample(Tidewell::IWorld& world) : WorldObject(world) {}

    bool _flag = false;
    std::uint8_t _byte = 0;
    std::int16_t _short = 0;
    std::uint16_t _ushort = 0;
    std::int32_t _int = 0;
    std::uint32_t _uint = 0;
    std::int64_t _long = 0;
    std::uint64_t _ulong = 0;
    float _float = 0;
    double _double = 0;
    std::string _text;
    EColor _color = EColor::Red;
    Sys::Guid _guid;
    Sys::DateTime _time;
    Sys::Vector3 _position;
    Sys::Quaternion _rotation;
    Sys::Vector2Int _cell;
    Tidewell::Binary::SerializableByteSpan _bytes;
    Point _point;
    std::shared_ptr<Note> _note;
    Platform::Logic::PInt _gold;
    Platform::Logic::PFloat _share;
    Platform::Logic::PLong _total;
    std::weak_ptr<Sample> _target;
    std::shared_ptr<Card> _card;
    std::vector<std::int32_t> _marks;
    std::vector<EColor> _colors;
    std::vector<float> _weights;
    std::vector<Sys::DateTime> _times;
    std::vector<char16_t> _letters;
    std::vector<bool> _bits;
    std::vector<std::string> _words;
    std::vector<Sys::Box> _anything;
    std::vector<std::shared_ptr<Note>> _notes;
    std::vector<Point> _points;
    std::vector<std::vector<std::int32_t>> _rows;
    std::vector<Sys::Vector2> _path;
    std::vector<Platform::Logic::PInt> _golds;
    Sys::Array<std::shared_ptr<Sample>> _others;
    Sys::Array<Platform::Logic::PFloat> _shares;
    Sys::Array<double> _samples;
    Sys::HashSet<std::int32_t> _ids;
    Sys::HashSet<EColor> _colorSet;
    Sys::HashSet<std::string> _names;
    Sys::Dictionary<std::string, std::int32_t> _counts;
    Sys::Dictionary<EColor, std::string> _labels;
    Sys::Dictionary<std::int32_t, std::shared_ptr<Note>> _byId;
};

// A set the reader could not build again.
class GuidSetHolder : public Tidewell::WorldObject {
    SYS_OBJECT(GuidSetHolder)
public:
    explicit GuidSetHolder(Sys::Blank b) : WorldObject(b) {}
    Sys::HashSet<Sys::Guid> _guids;
    Sys::Array<Plain> _plains;
};

// A field the field tables refuse.
class Odd : public Tidewell::WorldObject {
    SYS_OBJECT(Odd)
public:
    explicit Odd(Sys::Blank b) : WorldObject(b) {}
    char16_t _letter = 0;
};

class TestRoot;

class Unit : public Tidewell::WorldObject {
    SYS_OBJECT(Unit)
public:
    explicit Unit(Sys::Blank b) : WorldObject(b) {}
    Unit(Tidewell::IWorld& world, std::int32_t hp, std::string name)
        : WorldObject(world), _hp(hp), _name(std::move(name))
    {
    }

    std::int32_t _hp = 0;
    std::string _name;
    std::weak_ptr<Unit> _friend;
    std::weak_ptr<TestRoot> _root;

    std::int32_t initialized = 0;
};

// The root of the test world: two units that are friends of each other.
class TestRoot : public Tidewell::WorldRootObject {
    SYS_OBJECT(TestRoot)
public:
    explicit TestRoot(Sys::Blank b) : WorldRootObject(b) {}
    explicit TestRoot(Tidewell::IWorld& world);
    void Initialize(Tidewell::WorldObject& obj) override;

    std::vector<std::shared_ptr<Unit>> _units;
    std::int32_t _gold = 0;
};

// A root of another kind of world.
class OtherRoot : public Tidewell::WorldRootObject {
    SYS_OBJECT(OtherRoot)
public:
    explicit OtherRoot(Sys::Blank b) : WorldRootObject(b) {}
    explicit OtherRoot(Tidewell::IWorld& world) : WorldRootObject(world) {}
    std::int32_t _level = 0;
};

// A world object that no field of the test world reaches, so its registry has no table for it.
class Stray : public Tidewell::WorldObject {
    SYS_OBJECT(Stray)
public:
    explicit Stray(Sys::Blank b) : WorldObject(b) {}
    explicit Stray(Tidewell::IWorld& world) : WorldObject(world) {}
};

class PingEvent : public Tidewell::WorldEvent {
    SYS_OBJECT(PingEvent)
public:
    PingEvent() = default;
    explicit PingEvent(Sys::Blank b) : WorldEvent(b) {}
};

} // namespace JsonTest
