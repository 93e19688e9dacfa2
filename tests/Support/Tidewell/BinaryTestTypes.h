#pragma once
// Types of the binary-form tests, with their registration tables (BinaryTestTypes.cpp).

#include <cstdint>
#include <memory>
#include <optional>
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

namespace BinaryTest {

enum class EColor : std::int32_t { Red = 0, Green = 1, Blue = 2 };
SYS_TYPE_OF(EColor);
enum class ESmall : std::uint8_t { Zero = 0, Big = 200 };
SYS_TYPE_OF(ESmall);

// A serializable value record: its public fields travel without markers.
struct Point {
    SYS_TYPE(Point)
    std::int32_t X = 0;
    float Y = 0;
    std::int32_t Cache = 0; // non-serialized
};

// A serializable record with no fields at all.
struct Nothing {
    SYS_TYPE(Nothing)
};

// A record without the serializable marker.
struct Plain {
    SYS_TYPE(Plain)
    std::int32_t V = 0;
};

// A serializable class, written polymorphically.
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

// A serializable class that holds another of its kind.
class Chain : public Sys::Object {
    SYS_OBJECT(Chain)
public:
    Chain() = default;
    explicit Chain(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Chain> Next;
};

// A chain of `links` links (none for 0): each link two levels of nesting when written.
inline std::shared_ptr<Chain> ChainOf(int links)
{
    std::shared_ptr<Chain> head;
    for (int i = 0; i < links; ++i) {
        auto link = Sys::MakeShared<Chain>();
        link->Next = std::move(head);
        head = std::move(link);
    }
    return head;
}

// A serializable class whose dictionary holds others of its kind: a dictionary read inside one of
// the same type.
class Branch : public Sys::Object {
    SYS_OBJECT(Branch)
public:
    Branch() = default;
    explicit Branch(Sys::Blank b) : Object(b) {}
    Sys::Dictionary<std::int32_t, std::shared_ptr<Branch>> Twigs;
};

class Card : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Card)
public:
    Card() = default;
    explicit Card(Sys::Blank b) : Resource(b) {}
};

// A world object with a field of every kind the tests look at.
class Unit : public Tidewell::WorldObject {
    SYS_OBJECT(Unit)
public:
    explicit Unit(Sys::Blank b) : WorldObject(b) {}
    explicit Unit(Tidewell::IWorld& world) : WorldObject(world) {}

    std::int32_t _hp = 0;
    float _speed = 0;        // half precision
    float _exact = 0;        // full precision, channel 2
    std::string _name;
    EColor _color = EColor::Red;
    std::vector<std::int32_t> _marks;
    std::shared_ptr<Unit> _target;
    Platform::Logic::PInt _gold;
    Point _spot;
    std::shared_ptr<Note> _note;
    std::shared_ptr<Card> _card;
    Sys::Dictionary<std::int32_t, std::string> _tags;
    std::int32_t _notSerialized = 0;
};

// Its own marked fields come before the base's in its table.
class Hero : public Unit {
    SYS_OBJECT(Hero)
public:
    explicit Hero(Sys::Blank b) : Unit(b) {}
    explicit Hero(Tidewell::IWorld& world) : Unit(world) {}
    std::int32_t _level = 0;
    std::weak_ptr<Unit> _leader;
};

// A world object whose fields cover the containers.
class Bag : public Tidewell::WorldObject {
    SYS_OBJECT(Bag)
public:
    explicit Bag(Sys::Blank b) : WorldObject(b) {}
    explicit Bag(Tidewell::IWorld& world) : WorldObject(world) {}

    std::vector<EColor> _colors;
    std::vector<float> _weights;
    std::vector<std::string> _labels;
    std::vector<Sys::Box> _anything;
    std::vector<std::shared_ptr<Unit>> _units;
    std::vector<Point> _points;
    std::vector<std::vector<std::int32_t>> _nested;
    std::vector<bool> _flags;
    std::vector<Sys::DateTime> _times;
    Sys::Array<std::shared_ptr<Unit>> _unitArray;
    Sys::Array<Platform::Logic::PInt> _golds;
    Sys::Array<std::vector<std::int32_t>> _rows;
    Sys::HashSet<std::int32_t> _ids;
    Sys::HashSet<std::string> _names;
    Sys::Dictionary<std::shared_ptr<Unit>, std::int32_t> _scores;
    std::vector<Sys::Vector3> _path;
};

// Fields the registry cannot carry.
class Odd : public Tidewell::WorldObject {
    SYS_OBJECT(Odd)
public:
    explicit Odd(Sys::Blank b) : WorldObject(b) {}
    std::int8_t _signed = 0;
    std::int32_t _fine = 0;
    char16_t _letter = 0;
    Sys::HashSet<EColor> _colorSet;
};

// Containers the writer refuses.
class Refused : public Tidewell::WorldObject {
    SYS_OBJECT(Refused)
public:
    explicit Refused(Sys::Blank b) : WorldObject(b) {}
    Sys::HashSet<EColor> _colorSet;
    Sys::Array<Plain> _plains;
};

// Containers whose elements no reader could follow: sets, dictionaries and optional values
// inside containers, signed bytes.
class Unreadable : public Tidewell::WorldObject {
    SYS_OBJECT(Unreadable)
public:
    explicit Unreadable(Sys::Blank b) : WorldObject(b) {}
    std::vector<Sys::HashSet<std::int32_t>> _sets;
    std::vector<std::int8_t> _signed;
    Sys::Dictionary<std::int32_t, Sys::Dictionary<std::int32_t, std::int32_t>> _maps;
    std::vector<Sys::Array<std::optional<std::int32_t>>> _maybes;
    std::int32_t _fine = 0;
};

// An interface whose fields hold world objects.
class IThing {
public:
    SYS_TYPE(IThing)
    virtual ~IThing() = default;
    virtual std::int32_t Size() const = 0;
};

class Thing : public Sys::Object, public IThing {
    SYS_OBJECT(Thing)
public:
    Thing() = default;
    explicit Thing(Sys::Blank b) : Object(b) {}
    std::int32_t Size() const override { return 1; }
};

class ThingUnit : public Tidewell::WorldObject, public IThing {
    SYS_OBJECT(ThingUnit)
public:
    explicit ThingUnit(Sys::Blank b) : WorldObject(b) {}
    std::int32_t Size() const override { return 2; }
};

// A world object that is not the start of its class: a pointer to the class reaches it only by
// the cast.
class LaterUnit : public IThing, public Tidewell::WorldObject {
    SYS_OBJECT(LaterUnit)
public:
    explicit LaterUnit(Sys::Blank b) : WorldObject(b) {}
    std::int32_t Size() const override { return 3; }
};

class Holder : public Tidewell::WorldObject {
    SYS_OBJECT(Holder)
public:
    explicit Holder(Sys::Blank b) : WorldObject(b) {}
    std::shared_ptr<IThing> _thing;
};

// A world object that refers to an asset weakly.
class Keeper : public Tidewell::WorldObject {
    SYS_OBJECT(Keeper)
public:
    explicit Keeper(Sys::Blank b) : WorldObject(b) {}
    std::weak_ptr<Card> _seen;
};

// A record held weakly: written as the record while its owner keeps it, as none after.
class Reader : public Tidewell::WorldObject {
    SYS_OBJECT(Reader)
public:
    explicit Reader(Sys::Blank b) : WorldObject(b) {}
    std::weak_ptr<Note> _lastRead;
    std::int32_t _pages = 0;
};

// Numbers side by side in memory, in runs that padding, a half-precision float or a field of
// another kind ends: the writer may copy a run's storage at once.
class Counters : public Tidewell::WorldObject {
    SYS_OBJECT(Counters)
public:
    explicit Counters(Sys::Blank b) : WorldObject(b) {}
    std::int32_t _a = 0;
    std::uint32_t _b = 0;
    std::int64_t _c = 0;
    double _d = 0;
    std::uint8_t _e = 0;
    std::int16_t _f = 0; // after a byte of padding
    std::uint16_t _g = 0;
    ESmall _h = ESmall::Zero;
    std::uint8_t _i = 0;
    float _half = 0;
    float _full = 0;
    float _fuller = 0;
    std::uint64_t _j = 0;
    bool _k = false; // joins the run of _j
    std::string _l;
    std::int32_t _m = 0;
};

// Runs of neighbouring numbers between texts, for the walk that notes each field's end: a run
// longer than that walk joins (six words), one of 9 to 16 bytes, one of two bytes, and one of 4 to
// 8 bytes that closes the table.
class SpacedNumbers : public Tidewell::WorldObject {
    SYS_OBJECT(SpacedNumbers)
public:
    explicit SpacedNumbers(Sys::Blank b) : WorldObject(b) {}
    std::int32_t _a0 = 0;
    std::int32_t _a1 = 0;
    std::int32_t _a2 = 0;
    std::int32_t _a3 = 0;
    std::int32_t _a4 = 0;
    std::int32_t _a5 = 0;
    std::string _t1;
    std::int64_t _w0 = 0;
    std::uint32_t _w1 = 0;
    std::string _t2;
    std::uint8_t _b0 = 0;
    std::uint8_t _b1 = 0;
    std::string _t3;
    std::int16_t _s0 = 0;
    std::uint16_t _s1 = 0;
    std::int32_t _s2 = 0;
};

// Fields of fixed sizes (references, numbers) that lie apart in memory, between a text and a list.
class Links : public Tidewell::WorldObject {
    SYS_OBJECT(Links)
public:
    explicit Links(Sys::Blank b) : WorldObject(b) {}
    std::string _before;
    std::weak_ptr<Unit> _first;
    std::int32_t _count = 0;
    std::shared_ptr<Card> _card;
    std::shared_ptr<Unit> _second;
    std::uint8_t _flag = 0;
    std::vector<std::int32_t> _after;
};

// A command: every public field, own first, then the base's.
class BaseCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(BaseCommand)
public:
    BaseCommand() = default;
    explicit BaseCommand(Sys::Blank b) : WorldCommand(b) {}
    std::int32_t Player = 0;
};

class MoveCommand : public BaseCommand {
    SYS_OBJECT(MoveCommand)
public:
    MoveCommand() = default;
    explicit MoveCommand(Sys::Blank b) : BaseCommand(b) {}
    Sys::Vector2 To;
    Tidewell::Binary::SerializableByteSpan Payload;
    Sys::Guid Id;
    Platform::Logic::PFloat Share;
};

// A command whose fields are lists.
class MarkCommand : public Tidewell::WorldCommand {
    SYS_OBJECT(MarkCommand)
public:
    MarkCommand() = default;
    explicit MarkCommand(Sys::Blank b) : WorldCommand(b) {}
    std::vector<std::int32_t> Marks;
    std::vector<EColor> Colors;
};

// A generic type nested in a non-generic one.
struct Outer {
    SYS_TYPE(Outer)
    template <class A, class B>
    struct Pair {
        SYS_TYPE(Pair)
        A First{};
        B Second{};
    };
};

template <class A, class B>
const Sys::TypeInfo& Outer::Pair<A, B>::SysStaticType()
{
    return Sys::TemplateRegistration<Pair>();
}
template <class A, class B>
void Outer::Pair<A, B>::SysDescribe(Sys::TypeBuilder<Pair>& t)
{
    t.template Generic<A, B>("BinaryTest.Outer+Pair`2").template DeclaringType<Outer>().Module("BinaryTest");
    t.Field("First", &Pair::First);
    t.Field("Second", &Pair::Second);
}

// Events of the test world derive from this one.
class TestEvent : public Tidewell::WorldEvent {
    SYS_OBJECT(TestEvent)
public:
    explicit TestEvent(Sys::Blank b) : WorldEvent(b) {}
protected:
    TestEvent() = default;
};

class HitEvent : public TestEvent {
    SYS_OBJECT(HitEvent)
public:
    HitEvent() = default;
    explicit HitEvent(Sys::Blank b) : TestEvent(b) {}
    std::int32_t Damage = 0;
};

// The root of the test world: a unit child and one command handler.
class TestRoot : public Tidewell::WorldRootObject {
    SYS_OBJECT(TestRoot)
public:
    explicit TestRoot(Sys::Blank b) : WorldRootObject(b) {}
    explicit TestRoot(Tidewell::IWorld& world);
    const Sys::TypeInfo* EventsParentType() const override;

    std::shared_ptr<Unit> _unit;
};

// The root of a world whose objects hold a field of every kind both world forms carry, nested
// containers among them.
class FormsRoot : public Tidewell::WorldRootObject {
    SYS_OBJECT(FormsRoot)
public:
    explicit FormsRoot(Sys::Blank b) : WorldRootObject(b) {}
    // A hero, the unit it leads and a bag, all at their zero values.
    explicit FormsRoot(Tidewell::IWorld& world);

    std::shared_ptr<Hero> _hero;
    std::shared_ptr<Unit> _other;
    std::shared_ptr<Bag> _bag;
    std::vector<std::vector<std::vector<std::int32_t>>> _deep;
    std::vector<std::vector<EColor>> _colorRows;
    Sys::Dictionary<std::string, std::vector<Sys::Array<double>>> _curves;
    // An untyped field (System.Object).
    Sys::Box _boxed;
};

// 256 fields: one more than a diff can name.
#define BINARY_TEST_F(n) std::int32_t f##n = 0;
#define BINARY_TEST_F16(n)                                                                                   \
    BINARY_TEST_F(n##0) BINARY_TEST_F(n##1) BINARY_TEST_F(n##2) BINARY_TEST_F(n##3) BINARY_TEST_F(n##4)     \
    BINARY_TEST_F(n##5) BINARY_TEST_F(n##6) BINARY_TEST_F(n##7) BINARY_TEST_F(n##8) BINARY_TEST_F(n##9)     \
    BINARY_TEST_F(n##a) BINARY_TEST_F(n##b) BINARY_TEST_F(n##c) BINARY_TEST_F(n##d) BINARY_TEST_F(n##e)     \
    BINARY_TEST_F(n##f)
struct Wide {
    SYS_TYPE(Wide)
    BINARY_TEST_F16(0) BINARY_TEST_F16(1) BINARY_TEST_F16(2) BINARY_TEST_F16(3)
    BINARY_TEST_F16(4) BINARY_TEST_F16(5) BINARY_TEST_F16(6) BINARY_TEST_F16(7)
    BINARY_TEST_F16(8) BINARY_TEST_F16(9) BINARY_TEST_F16(a) BINARY_TEST_F16(b)
    BINARY_TEST_F16(c) BINARY_TEST_F16(d) BINARY_TEST_F16(e) BINARY_TEST_F16(f)
};

// Two records that the tests give one id through a CRC override.
struct Twin1 {
    SYS_TYPE(Twin1)
    std::int32_t A = 0;
};
struct Twin2 {
    SYS_TYPE(Twin2)
    std::int32_t B = 0;
};

// A serializable record of containers of references, as an updated object holds them.
struct Tally {
    SYS_TYPE(Tally)
    std::int32_t Total = 0;
    std::vector<std::shared_ptr<Card>> Cards;
    std::vector<std::weak_ptr<Unit>> Units;
    Sys::Dictionary<std::shared_ptr<Card>, std::int32_t> Uses;
    Sys::Dictionary<std::shared_ptr<Unit>, std::int32_t> Scores;
};

// A serializable record of a dictionary of numbers.
struct Spent {
    SYS_TYPE(Spent)
    std::int32_t Times = 0;
    Sys::Dictionary<EColor, std::int32_t> ByColor;
};

// A world object holding such records, each sent whole whenever any of it changes.
class Ledger : public Tidewell::WorldObject {
    SYS_OBJECT(Ledger)
public:
    explicit Ledger(Sys::Blank b) : WorldObject(b) {}
    explicit Ledger(Tidewell::IWorld& world) : WorldObject(world) {}
    Tally _tally;
    Spent _spent;
};

// A serializable record with containers on both sides of its 64th field: one among the first 64,
// then 64 numbers, then two more containers.
struct Shelf {
    SYS_TYPE(Shelf)
    std::vector<std::int32_t> Low;
    BINARY_TEST_F16(0) BINARY_TEST_F16(1) BINARY_TEST_F16(2) BINARY_TEST_F16(3)
    std::vector<std::int32_t> High;
    Sys::Dictionary<EColor, std::int32_t> HighColors;
};

// A world object holding such a record, sent whole whenever any of it changes.
class Cupboard : public Tidewell::WorldObject {
    SYS_OBJECT(Cupboard)
public:
    explicit Cupboard(Sys::Blank b) : WorldObject(b) {}
    explicit Cupboard(Tidewell::IWorld& world) : WorldObject(world) {}
    Shelf _shelf;
};

// A world object holding dictionaries as its own fields: counts by name and by asset, and
// untyped values by name (as script variables are).
class Figures : public Tidewell::WorldObject {
    SYS_OBJECT(Figures)
public:
    explicit Figures(Sys::Blank b) : WorldObject(b) {}
    explicit Figures(Tidewell::IWorld& world) : WorldObject(world) {}
    Sys::Dictionary<std::string, std::int32_t> _byName;
    Sys::Dictionary<std::shared_ptr<Card>, std::int32_t> _byCard;
    Sys::Dictionary<std::string, Sys::Box> _vars;
};

// An entry record compared by identity, as a dictionary's key: its fields are declared by its
// base, a plain number, a float and an asset.
class PickBase : public Sys::Object {
    SYS_OBJECT(PickBase)
public:
    PickBase() = default;
    explicit PickBase(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Card> Item;
    std::int32_t Upgrade = 0;
    float Weight = 0.0f;
};

class Pick final : public PickBase {
    SYS_OBJECT(Pick)
public:
    Pick() = default;
    explicit Pick(Sys::Blank b) : PickBase(b) {}
};

// A record whose every field is written as a fixed number of bytes: an asset, two world objects
// (held strongly and weakly) and neighbouring numbers.
class Stamp : public Sys::Object {
    SYS_OBJECT(Stamp)
public:
    Stamp() = default;
    explicit Stamp(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Card> Item;
    std::shared_ptr<Unit> Owner;
    std::weak_ptr<Unit> Holder;
    std::int32_t Count = 0;
    std::int16_t Level = 0;
};

// Records of an asset and then neighbouring numbers (4, 8, 12 and 16 bytes of them), the form of an
// item's entry; and a record holding one of each by strong reference.
class Ticket4 : public Sys::Object {
    SYS_OBJECT(Ticket4)
public:
    Ticket4() = default;
    explicit Ticket4(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Card> Item;
    std::int32_t A = 0;
};

// Two 32-bit numbers: a player's deck and loot entries (an upgrade level and its limit).
class Ticket8 : public Sys::Object {
    SYS_OBJECT(Ticket8)
public:
    Ticket8() = default;
    explicit Ticket8(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Card> Item;
    std::int32_t A = 0;
    std::int32_t B = 0;
};

class Ticket8Plus : public Ticket8 {
    SYS_OBJECT(Ticket8Plus)
public:
    Ticket8Plus() = default;
    explicit Ticket8Plus(Sys::Blank b) : Ticket8(b) {}
    std::int32_t D = 0;
};

// Ticket8's fields in a class whose world object part is not its first base: the object lies past
// the pointer a container stores.
struct TicketStub {
    virtual ~TicketStub() = default;
    std::int64_t Mark = 0;
};
class ShiftedTicket8 : public TicketStub, public Sys::Object {
    SYS_OBJECT(ShiftedTicket8)
public:
    ShiftedTicket8() = default;
    explicit ShiftedTicket8(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Card> Item;
    std::int32_t A = 0;
    std::int32_t B = 0;
};

class Ticket12 : public Sys::Object {
    SYS_OBJECT(Ticket12)
public:
    Ticket12() = default;
    explicit Ticket12(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Card> Item;
    std::int32_t A = 0;
    std::int32_t B = 0;
    std::int32_t C = 0;
};

// A class derived from one of them, whose instances are not of exactly the table's class.
class Ticket12Plus : public Ticket12 {
    SYS_OBJECT(Ticket12Plus)
public:
    Ticket12Plus() = default;
    explicit Ticket12Plus(Sys::Blank b) : Ticket12(b) {}
    std::int16_t D = 0;
};

class Ticket16 : public Sys::Object {
    SYS_OBJECT(Ticket16)
public:
    Ticket16() = default;
    explicit Ticket16(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Card> Item;
    std::int64_t A = 0;
    std::int64_t B = 0;
};

class Wallet : public Sys::Object {
    SYS_OBJECT(Wallet)
public:
    Wallet() = default;
    explicit Wallet(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Ticket4> First;
    std::shared_ptr<Ticket16> Second;
};

// A record of fixed fields whose numbers stand apart, each between two references, so that none
// is joined with another: one of every number kind stored as its form, each its own step.
class Gauge : public Sys::Object {
    SYS_OBJECT(Gauge)
public:
    Gauge() = default;
    explicit Gauge(Sys::Blank b) : Object(b) {}
    bool Lit = false;
    std::shared_ptr<Unit> A;
    std::uint8_t Tier = 0;
    std::shared_ptr<Unit> B;
    std::int16_t Pitch = 0;
    std::shared_ptr<Unit> C;
    std::uint16_t Notch = 0;
    std::shared_ptr<Unit> D;
    std::int32_t Span = 0;
    std::shared_ptr<Unit> E;
    std::uint32_t Mask = 0;
    std::shared_ptr<Unit> F;
    float Ratio = 0;
    std::shared_ptr<Unit> G;
    std::int64_t Mass = 0;
    std::shared_ptr<Unit> H;
    std::uint64_t Seal = 0;
    std::shared_ptr<Unit> I;
    double Weight = 0;
};

} // namespace BinaryTest
