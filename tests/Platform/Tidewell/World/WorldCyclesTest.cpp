// Objects that own one another in a circle are freed once nothing else holds them: when the world
// ends, when it destroys them, when a replica applies their destruction or replaces its world.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "TestWorldTypes.h"

namespace CycleTest {

struct Slot {
    SYS_TYPE(Slot)
    std::shared_ptr<Tidewell::WorldObject> target;
    std::int32_t weight = 0;
};

// A record of no world that refers to a world object.
class Memo : public Sys::Object {
    SYS_OBJECT(Memo)
public:
    Memo() = default;
    explicit Memo(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Tidewell::WorldObject> about;
};

// Strong references in each form the type metadata lists.
class Bag : public Tidewell::WorldObject {
    SYS_OBJECT(Bag)
public:
    explicit Bag(Sys::Blank b) noexcept : WorldObject(b) {}
    explicit Bag(Tidewell::IWorld& world) : WorldObject(world) {}

    std::vector<std::shared_ptr<Tidewell::WorldObject>> items;
    Sys::Dictionary<std::string, std::shared_ptr<Bag>> named;
    std::vector<Slot> slots;
    Sys::Box boxed;
    std::weak_ptr<Bag> owner;
    std::vector<std::int32_t> marks;
    Sys::HashSet<std::shared_ptr<Bag>> kept;
};

// Its references are declared by its base.
class Pouch : public Bag {
    SYS_OBJECT(Pouch)
public:
    explicit Pouch(Sys::Blank b) noexcept : Bag(b) {}
    explicit Pouch(Tidewell::IWorld& world) : Bag(world) {}
};

// Its base's fields lie away from the start of the object: a class of no metadata, with virtual
// functions of its own, comes first (a first base without would yield its place to the other).
struct Lining {
    virtual ~Lining() = default;
    std::int64_t words[3] = {1, 2, 3};
};

class Lined : public Lining, public Bag {
    SYS_OBJECT(Lined)
public:
    explicit Lined(Sys::Blank b) noexcept : Bag(b) {}
    explicit Lined(Tidewell::IWorld& world) : Bag(world) {}

    std::shared_ptr<Bag> own;
};

// Owns a world of its own, through a member the metadata does not list.
class Nest : public Bag {
    SYS_OBJECT(Nest)
public:
    explicit Nest(Sys::Blank b) noexcept : Bag(b) {}
    explicit Nest(Tidewell::IWorld& world) : Bag(world) {}

    std::unique_ptr<Tidewell::World<WorldTest::Root>> inner;
};

// A note refers to nothing; a pin, a kind of note, refers to a world object. A reference declared
// as a note may so lead back to a world object.
class Note : public Sys::Object {
    SYS_OBJECT(Note)
public:
    Note() = default;
    explicit Note(Sys::Blank b) : Object(b) {}
    std::string text;
};

class Pin : public Note {
    SYS_OBJECT(Pin)
public:
    Pin() = default;
    explicit Pin(Sys::Blank b) : Note(b) {}
    std::shared_ptr<Tidewell::WorldObject> about;
};

struct Page {
    SYS_TYPE(Page)
    std::vector<std::shared_ptr<Note>> notes;
};

// A reference declared as an interface that only a base of a class that leads implements, by way
// of another interface: a hook, a kind of rail, refers to a world object; a rail refers to none.
class IHanging {
public:
    SYS_TYPE(IHanging)
    virtual ~IHanging() = default;
    virtual bool Hangs() const = 0;
};

class IDangling : public IHanging {
public:
    SYS_TYPE(IDangling)
};

class Rail : public Sys::Object, public IDangling {
    SYS_OBJECT(Rail)
public:
    Rail() = default;
    explicit Rail(Sys::Blank b) : Object(b) {}
    bool Hangs() const override { return true; }
    std::int32_t length = 0;
};

class Hook : public Rail {
    SYS_OBJECT(Hook)
public:
    Hook() = default;
    explicit Hook(Sys::Blank b) : Rail(b) {}
    std::shared_ptr<Tidewell::WorldObject> on;
};

// Notes in each declared form: a reference, and records in a list; and what hangs on it.
class Board : public Sys::Object {
    SYS_OBJECT(Board)
public:
    Board() = default;
    explicit Board(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Note> note;
    std::vector<Page> pages;
    std::shared_ptr<IHanging> hanging;
};

// An interface world objects carry; a reference declared as it holds a world object.
class IShelved {
public:
    SYS_TYPE(IShelved)
    virtual ~IShelved() = default;
    virtual bool OnShelf() const = 0;
};

class Shelf : public Tidewell::WorldObject, public IShelved {
    SYS_OBJECT(Shelf)
public:
    explicit Shelf(Sys::Blank b) noexcept : WorldObject(b) {}
    explicit Shelf(Tidewell::IWorld& world) : WorldObject(world) {}
    bool OnShelf() const override { return true; }

    std::shared_ptr<Note> label;
    std::shared_ptr<Board> board;
    std::shared_ptr<IShelved> beside;
};

// A world object that holds nothing which may lead back to one.
class Token : public Tidewell::WorldObject {
    SYS_OBJECT(Token)
public:
    explicit Token(Sys::Blank b) noexcept : WorldObject(b) {}
    explicit Token(Tidewell::IWorld& world) : WorldObject(world) {}

    std::int32_t value = 0;
    std::weak_ptr<Tidewell::WorldObject> seen;
};

// A token whose one reference is declared by the subclass.
class Tag : public Token {
    SYS_OBJECT(Tag)
public:
    explicit Tag(Sys::Blank b) noexcept : Token(b) {}
    explicit Tag(Tidewell::IWorld& world) : Token(world) {}

    std::shared_ptr<Tidewell::WorldObject> on;
};

} // namespace CycleTest

SYS_DEFINE_TYPE(CycleTest::Token, "CycleTest.Token")
{
    t.Module("CycleTest").Base<Tidewell::WorldObject>();
    t.Field("value", &Token::value);
    t.Field("seen", &Token::seen);
}

SYS_DEFINE_TYPE(CycleTest::Tag, "CycleTest.Tag")
{
    t.Module("CycleTest").Base<Token>();
    t.Field("on", &Tag::on);
}

SYS_DEFINE_TYPE(CycleTest::Note, "CycleTest.Note")
{
    t.Module("CycleTest");
    t.Field("text", &Note::text);
}

SYS_DEFINE_TYPE(CycleTest::Pin, "CycleTest.Pin")
{
    t.Module("CycleTest").Base<Note>();
    t.Field("about", &Pin::about);
}

SYS_DEFINE_TYPE(CycleTest::Page, "CycleTest.Page")
{
    t.Module("CycleTest");
    t.Field("notes", &Page::notes);
}

SYS_DEFINE_TYPE(CycleTest::IHanging, "CycleTest.IHanging")
{
    t.Module("CycleTest");
}

SYS_DEFINE_TYPE(CycleTest::IDangling, "CycleTest.IDangling")
{
    t.Module("CycleTest").Implements<IHanging>();
}

SYS_DEFINE_TYPE(CycleTest::Rail, "CycleTest.Rail")
{
    t.Module("CycleTest").Implements<IDangling>();
    t.Field("length", &Rail::length);
}

SYS_DEFINE_TYPE(CycleTest::Hook, "CycleTest.Hook")
{
    t.Module("CycleTest").Base<Rail>();
    t.Field("on", &Hook::on);
}

SYS_DEFINE_TYPE(CycleTest::Board, "CycleTest.Board")
{
    t.Module("CycleTest");
    t.Field("note", &Board::note);
    t.Field("pages", &Board::pages);
    t.Field("hanging", &Board::hanging);
}

SYS_DEFINE_TYPE(CycleTest::IShelved, "CycleTest.IShelved")
{
    t.Module("CycleTest");
}

SYS_DEFINE_TYPE(CycleTest::Shelf, "CycleTest.Shelf")
{
    t.Module("CycleTest").Base<Tidewell::WorldObject>().Implements<IShelved>();
    t.Field("label", &Shelf::label);
    t.Field("board", &Shelf::board);
    t.Field("beside", &Shelf::beside);
}

SYS_DEFINE_TYPE(CycleTest::Slot, "CycleTest.Slot")
{
    t.Module("CycleTest");
    t.Field("target", &Slot::target);
    t.Field("weight", &Slot::weight);
}

SYS_DEFINE_TYPE(CycleTest::Memo, "CycleTest.Memo")
{
    t.Module("CycleTest");
    t.Field("about", &Memo::about);
}

SYS_DEFINE_TYPE(CycleTest::Bag, "CycleTest.Bag")
{
    t.Module("CycleTest").Base<Tidewell::WorldObject>();
    t.Field("items", &Bag::items);
    t.Field("named", &Bag::named);
    t.Field("slots", &Bag::slots);
    t.Field("boxed", &Bag::boxed);
    t.Field("owner", &Bag::owner);
    t.Field("marks", &Bag::marks);
    t.Field("kept", &Bag::kept);
}

SYS_DEFINE_TYPE(CycleTest::Pouch, "CycleTest.Pouch")
{
    t.Module("CycleTest").Base<Bag>();
}

SYS_DEFINE_TYPE(CycleTest::Lined, "CycleTest.Lined")
{
    t.Module("CycleTest").Base<Bag>();
    t.Field("own", &Lined::own);
}

SYS_DEFINE_TYPE(CycleTest::Nest, "CycleTest.Nest")
{
    t.Module("CycleTest").Base<Bag>();
}

namespace {

using namespace Tidewell;
using CycleTest::Bag;
using CycleTest::Slot;
using WorldTest::Card;
using WorldTest::Root;

using Watched = std::vector<std::weak_ptr<Sys::Object>>;

bool AllExpired(const Watched& watched)
{
    for (const auto& entry : watched)
        if (!entry.expired())
            return false;
    return true;
}

std::shared_ptr<Bag> NewBag(World<Root>& world) { return MakeObject<Bag>(world.Stub()); }

TEST(WorldCycles, WorldEndFreesCirclesNothingElseHolds)
{
    struct Case {
        const char* name;
        std::function<Watched(World<Root>&)> make;
    };
    const std::vector<Case> cases = {
        {"its own item",
         [](World<Root>& w) {
             auto a = NewBag(w);
             a->items = {a};
             a->owner = a;
             a->marks = {1, 2};
             return Watched{a};
         }},
        {"two bags through a dictionary",
         [](World<Root>& w) {
             auto a = NewBag(w);
             auto b = NewBag(w);
             a->named.Set("b", b);
             b->named.Set("a", a);
             return Watched{a, b};
         }},
        {"through a value record in a list",
         [](World<Root>& w) {
             auto a = NewBag(w);
             auto b = NewBag(w);
             a->slots = {Slot{b, 1}};
             b->items = {a};
             return Watched{a, b};
         }},
        {"the last of several value records in a list",
         [](World<Root>& w) {
             auto a = NewBag(w);
             auto b = NewBag(w);
             a->slots = {Slot{nullptr, 1}, Slot{nullptr, 2}, Slot{b, 3}};
             b->items = {nullptr, a};
             return Watched{a, b};
         }},
        {"two bags through a set",
         [](World<Root>& w) {
             auto a = NewBag(w);
             auto b = NewBag(w);
             a->kept.Add(b);
             b->kept.Add(a);
             return Watched{a, b};
         }},
        {"a boxed reference",
         [](World<Root>& w) {
             auto a = NewBag(w);
             a->boxed = Sys::Box::From(a);
             return Watched{a};
         }},
        {"a boxed value record",
         [](World<Root>& w) {
             auto a = NewBag(w);
             a->boxed = Sys::Box::From(Slot{a, 2});
             return Watched{a};
         }},
        {"through an object of no world",
         [](World<Root>& w) {
             auto a = NewBag(w);
             auto memo = Sys::MakeShared<CycleTest::Memo>();
             memo->about = a;
             a->boxed = Sys::Box::From(memo);
             return Watched{a, memo};
         }},
        {"a field of the base class",
         [](World<Root>& w) {
             auto a = MakeObject<CycleTest::Pouch>(w.Stub());
             a->items = {a};
             return Watched{a};
         }},
        {"cards the root held",
         [](World<Root>& w) {
             const auto& cards = w.Root()->cards;
             cards[0]->child = cards[1];
             cards[1]->child = cards[0];
             return Watched{cards[0], cards[1], w.Root()};
         }},
    };
    for (const Case& c : cases) {
        for (const EWorldFlags flags : {EWorldFlags::FullMask, EWorldFlags::None}) {
            Watched watched;
            {
                World<Root> world(0, flags);
                watched = c.make(world);
                world.Sync();
            }
            EXPECT_TRUE(AllExpired(watched)) << c.name << (flags == EWorldFlags::None ? " (replica)" : "");
        }
    }
}

// Freeing a circle that owns a world ends that world, which frees its own circles while the first
// run is still under way; both runs finish their work.
TEST(WorldCycles, ACircleThatOwnsAWorldFreesThatWorldsCirclesToo)
{
    Watched watched;
    {
        World<Root> world(0, EWorldFlags::FullMask);
        auto outer = MakeObject<CycleTest::Nest>(world.Stub());
        outer->items = {outer, NewBag(world)};
        std::static_pointer_cast<Bag>(outer->items[1])->items = {outer->items[1]};
        outer->inner = std::make_unique<World<Root>>(0, EWorldFlags::FullMask);
        auto inner = NewBag(*outer->inner);
        inner->items = {inner};
        auto innerPair = NewBag(*outer->inner);
        innerPair->named.Set("self", innerPair);
        watched = {outer, outer->items[1], inner, innerPair};
        world.Sync();
    }
    EXPECT_TRUE(AllExpired(watched));
}

TEST(WorldCycles, WhatIsHeldElsewhereIsLeftWhole)
{
    std::shared_ptr<Bag> held;
    std::weak_ptr<Bag> partner;
    std::weak_ptr<Bag> loose;
    {
        World<Root> world(0, EWorldFlags::FullMask);
        held = NewBag(world);
        auto other = NewBag(world);
        held->items = {other};
        other->items = {held};
        partner = other;
        // Owns itself and refers to the held circle.
        auto stray = NewBag(world);
        stray->items = {stray, held};
        stray->slots = {Slot{other, 3}};
        loose = stray;
    }
    EXPECT_TRUE(loose.expired());
    ASSERT_FALSE(partner.expired()) << "held through an object that is held elsewhere";
    EXPECT_EQ(held->items, (std::vector<std::shared_ptr<WorldObject>>{partner.lock()}));
    EXPECT_EQ(partner.lock()->items, (std::vector<std::shared_ptr<WorldObject>>{held}));
    EXPECT_EQ(held.use_count(), 2) << "the test and the partner";
    EXPECT_EQ(held->World(), nullptr);
    held->items.clear(); // the circle is the test's own to break now
}

TEST(WorldCycles, DestroyedCircleIsFreedOnceNothingElseHoldsIt)
{
    World<Root> world(0, EWorldFlags::FullMask);
    world.Sync();
    auto& cards = world.Root()->cards;
    const std::weak_ptr<Card> first = cards[0];
    const std::weak_ptr<Card> second = cards[1];
    for (const auto& card : cards)
        card->child = card;
    std::shared_ptr<Card> held = cards[1];
    cards[0]->Destroy();
    cards[1]->Destroy();
    cards.clear();
    world.Sync();
    EXPECT_TRUE(first.expired());
    ASSERT_FALSE(second.expired());
    EXPECT_EQ(held->child, held) << "an object held elsewhere is left whole";

    held.reset();
    world.Sync();
    EXPECT_TRUE(second.expired()) << "looked at again at the next synchronisation";
}

// A change set's records hold their objects until it is cleared: a circle through one of them
// waits, whole, for a synchronisation after the set let go, while a circle nothing holds goes in
// the same synchronisation.
TEST(WorldCycles, WhatAChangeSetHoldsIsLookedAtOnceTheSetLetsGo)
{
    World<Root> world(0, EWorldFlags::FullMask);
    world.Sync();
    auto& cards = world.Root()->cards;
    cards.push_back(MakeObject<Card>(world.Stub()));
    world.Sync();
    // 0 and 1 hold each other, and 0 is changed before it is destroyed (its record holds it);
    // 2 holds itself.
    cards[0]->child = cards[1];
    cards[1]->child = cards[0];
    cards[2]->child = cards[2];
    cards[0]->MakeDirty();
    const Watched held{cards[0], cards[1]};
    const Watched alone{cards[2]};
    for (const auto& card : cards)
        card->Destroy();
    cards.clear();

    WorldChanges changes;
    world.Sync(&changes);
    EXPECT_TRUE(AllExpired(alone)) << "what nothing else holds is freed at once";
    ASSERT_EQ(changes.Updated().Count(), 1);
    std::shared_ptr<Tidewell::WorldObject> first = changes.Updated()[0];
    ASSERT_EQ(first.get(), held[0].lock().get());
    ASSERT_FALSE(held[1].expired()) << "held through the object the change set holds";
    EXPECT_EQ(std::static_pointer_cast<Card>(first)->child.get(), held[1].lock().get()) << "left whole while held";

    world.Sync(&changes);
    EXPECT_FALSE(AllExpired(held)) << "the set has not let go yet";
    changes.Clear();
    world.Sync(&changes);
    EXPECT_FALSE(AllExpired(held)) << "the test's own reference still holds it";
    first.reset();
    world.Sync(&changes);
    EXPECT_TRUE(AllExpired(held)) << "looked at again once nothing but the circle holds it";
}

// Of many objects destroyed in one step, each in a circle of its own or of two, a circle that a
// record of the step's change set holds (a changed object, or one made in the step) waits whole,
// together with what it holds, while the others go at once; however many are let go of together,
// short lists and long ones alike.
TEST(WorldCycles, OfManyDestroyedTogetherWhatTheChangeSetHoldsWaits)
{
    for (const std::size_t count : {1u, 2u, 7u, 64u, 65u, 130u}) {
        SCOPED_TRACE(count);
        World<Root> world(0, EWorldFlags::FullMask);
        world.Sync();
        auto& cards = world.Root()->cards;
        cards.clear();
        // By position in fours: a changed one alone; one alone; one paired with the next, which is
        // made in the step (alone when it is the last).
        for (std::size_t i = 0; i < count; ++i) {
            if (i % 4 != 3)
                cards.push_back(MakeObject<Card>(world.Stub()));
        }
        world.Sync();
        std::vector<std::shared_ptr<Card>> all;
        std::size_t old = 0;
        for (std::size_t i = 0; i < count; ++i)
            all.push_back(i % 4 == 3 ? MakeObject<Card>(world.Stub()) : cards[old++]);
        Watched waiting;
        Watched gone;
        for (std::size_t i = 0; i < count; ++i) {
            Card& card = *all[i];
            const bool paired = i % 4 == 2 && i + 1 < count;
            card.child = paired ? all[i + 1] : i % 4 == 3 ? all[i - 1] : all[i];
            if (i % 4 == 0)
                card.MakeDirty();
            (i % 4 == 1 || (i % 4 == 2 && !paired) ? gone : waiting).push_back(all[i]);
        }
        for (const auto& card : all)
            card->Destroy();
        cards.clear();
        all.clear();

        WorldChanges changes;
        world.Sync(&changes);
        EXPECT_TRUE(AllExpired(gone)) << "what nothing else holds is freed at once";
        for (std::size_t i = 0; i < waiting.size(); ++i)
            EXPECT_FALSE(waiting[i].expired()) << "held by a record, or through one, #" << i;
        changes.Clear();
        world.Sync(&changes);
        EXPECT_TRUE(AllExpired(waiting)) << "looked at again once the set let go";
    }
}

// A process whose searches have walked this many objects in full starts passing over what cannot
// lead back to a world object (well past the point where that pays).
void WalkManyObjects()
{
    World<Root> world(0, EWorldFlags::FullMask);
    world.Sync();
    std::vector<std::shared_ptr<Bag>> held;
    for (int i = 0; i < 5000; ++i)
        held.push_back(NewBag(world));
    world.Sync();
    for (const auto& bag : held)
        bag->Destroy();
    world.Sync();
}

// The walk reads each level's fields where the level lies in the object, its own and its base's.
TEST(WorldCycles, DestroyedCircleThroughFieldsOfEveryLevelIsFreed)
{
    WalkManyObjects();
    struct Case {
        const char* name;
        // Links `lined` back to itself through `bag`; `lined` is the one destroyed.
        std::function<void(const std::shared_ptr<CycleTest::Lined>& lined, const std::shared_ptr<Bag>& bag)> link;
    };
    const std::vector<Case> cases = {
        {"its own level's field",
         [](const std::shared_ptr<CycleTest::Lined>& lined, const std::shared_ptr<Bag>& bag) {
             lined->own = bag;
             bag->items = {lined};
         }},
        {"its base's list",
         [](const std::shared_ptr<CycleTest::Lined>& lined, const std::shared_ptr<Bag>& bag) {
             lined->items = {bag};
             bag->named.Set("lined", lined);
         }},
        {"its base's value records, beside its own field",
         [](const std::shared_ptr<CycleTest::Lined>& lined, const std::shared_ptr<Bag>& bag) {
             lined->own = bag;
             lined->slots = {Slot{bag, 1}};
             bag->items = {lined};
         }},
    };
    for (const Case& c : cases) {
        for (const bool heldOutside : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (heldOutside ? ", held outside" : ""));
            World<Root> world(0, EWorldFlags::FullMask);
            world.Sync();
            auto lined = MakeObject<CycleTest::Lined>(world.Stub());
            auto bag = NewBag(world);
            c.link(lined, bag);
            const Watched watched{lined, bag};
            world.Sync();
            lined->Destroy();
            lined.reset();
            if (!heldOutside)
                bag.reset();
            world.Sync();
            if (!heldOutside) {
                EXPECT_TRUE(AllExpired(watched));
                continue;
            }
            EXPECT_FALSE(watched[0].expired()) << "what the outside owner reaches stays whole";
            bag.reset();
            world.Sync();
            EXPECT_TRUE(AllExpired(watched)) << "freed once the outside owner lets go";
        }
    }
}

// The search passes over what cannot lead back to a world object; a reference declared as a class
// without references of its own may still hold a subclass that does.
TEST(WorldCycles, DestroyedCircleThroughObjectsOfNoWorldIsFreed)
{
    WalkManyObjects();
    using CycleTest::Board;
    using CycleTest::Note;
    using CycleTest::Page;
    using CycleTest::Pin;
    using CycleTest::Shelf;
    auto pinTo = [](const std::shared_ptr<Shelf>& shelf) {
        auto pin = Sys::MakeShared<Pin>();
        pin->about = shelf;
        return pin;
    };
    struct Case {
        const char* name;
        // Builds the circle through `shelf`; the objects it lists are owned by the circle alone.
        std::function<Watched(const std::shared_ptr<Shelf>&)> make;
    };
    const std::vector<Case> cases = {
        {"a note that is a pin",
         [&](const std::shared_ptr<Shelf>& shelf) {
             shelf->label = pinTo(shelf);
             return Watched{shelf->label};
         }},
        {"a board's note that is a pin",
         [&](const std::shared_ptr<Shelf>& shelf) {
             shelf->board = Sys::MakeShared<Board>();
             shelf->board->note = pinTo(shelf);
             return Watched{shelf->board, shelf->board->note};
         }},
        {"a pin on a board's page, beside a plain note",
         [&](const std::shared_ptr<Shelf>& shelf) {
             auto plain = Sys::MakeShared<Note>();
             auto pin = pinTo(shelf);
             shelf->board = Sys::MakeShared<Board>();
             shelf->board->pages = {Page{}, Page{{plain, pin}}};
             shelf->label = plain;
             return Watched{shelf->board, plain, pin};
         }},
        {"another shelf, held as the interface, holding this one the same way",
         [&](const std::shared_ptr<Shelf>& shelf) {
             auto other = MakeObject<Shelf>(*shelf->World());
             other->beside = shelf;
             shelf->beside = other;
             return Watched{other};
         }},
        {"a hook on a board, held as an interface its base implements through another",
         [&](const std::shared_ptr<Shelf>& shelf) {
             auto hook = Sys::MakeShared<CycleTest::Hook>();
             hook->on = shelf;
             shelf->board = Sys::MakeShared<Board>();
             shelf->board->hanging = hook;
             return Watched{shelf->board, hook};
         }},
    };
    for (const Case& c : cases) {
        World<Root> world(0, EWorldFlags::FullMask);
        world.Sync();
        auto shelf = MakeObject<Shelf>(world.Stub());
        Watched watched = c.make(shelf);
        watched.push_back(shelf);
        // A note the world holds elsewhere stays, though the circle refers to it too.
        auto kept = Sys::MakeShared<Note>();
        if (!shelf->label)
            shelf->label = kept;
        world.Sync();
        shelf->Destroy();
        shelf.reset();
        world.Sync();
        EXPECT_TRUE(AllExpired(watched)) << c.name;
        EXPECT_EQ(kept.use_count(), 1) << c.name;
        EXPECT_NE(world.Root(), nullptr) << c.name;
    }
}

// Once the search passes over what cannot lead back to a world object, world objects that hold
// nothing of the kind are passed over too, unless they were destroyed: none of them is on a circle,
// so a circle through the objects that hold them is freed as before, and one held from outside
// stays.
TEST(WorldCycles, DestroyedCircleHoldingWorldObjectsThatHoldNothingIsFreed)
{
    WalkManyObjects();
    using CycleTest::Tag;
    using CycleTest::Token;
    struct Case {
        const char* name;
        bool tokenDestroyed;
        bool tokenHeldOutside;
        // Builds a circle through `bag`, which holds `token`; returns what the circle alone owns.
        std::function<Watched(const std::shared_ptr<Bag>&, const std::shared_ptr<Token>&)> make;
    };
    const auto selfAndToken = [](const std::shared_ptr<Bag>& bag, const std::shared_ptr<Token>& token) {
        bag->items = {bag, token};
        return Watched{};
    };
    const std::vector<Case> cases = {
        {"a destroyed token", true, false, selfAndToken},
        {"a token still in the world", false, false, selfAndToken},
        {"a destroyed token the test holds", true, true, selfAndToken},
        {"a token in the world the test holds", false, true, selfAndToken},
        {"the circle runs through a tag in the world, by its subclass's reference", false, false,
         [](const std::shared_ptr<Bag>& bag, const std::shared_ptr<Token>& token) {
             auto tag = MakeObject<Tag>(*bag->World());
             tag->on = bag;
             tag->seen = bag;
             bag->items = {tag, token};
             return Watched{tag};
         }},
        {"the circle runs through a tag in a list of value records", false, false,
         [](const std::shared_ptr<Bag>& bag, const std::shared_ptr<Token>& token) {
             auto tag = MakeObject<Tag>(*bag->World());
             tag->on = bag;
             bag->slots = {Slot{token, 1}, Slot{tag, 2}};
             return Watched{tag};
         }},
    };
    for (const Case& c : cases) {
        World<Root> world(0, EWorldFlags::FullMask);
        world.Sync();
        auto bag = NewBag(world);
        auto token = MakeObject<Token>(world.Stub());
        token->seen = bag;
        Watched watched = c.make(bag, token);
        watched.push_back(bag);
        const std::weak_ptr<Token> tokenWatched = token;
        world.Sync();
        bag->Destroy();
        if (c.tokenDestroyed)
            token->Destroy();
        bag.reset();
        if (!c.tokenHeldOutside)
            token.reset();
        world.Sync();
        EXPECT_TRUE(AllExpired(watched)) << c.name;
        if (c.tokenHeldOutside) {
            EXPECT_EQ(token.use_count(), 1) << c.name;
            EXPECT_EQ(token->seen.lock(), nullptr) << c.name;
        } else {
            EXPECT_TRUE(tokenWatched.expired()) << c.name;
        }
        EXPECT_NE(world.Root(), nullptr) << c.name;
    }
}

// Once the search passes over what cannot lead back to a world object, it still follows each form
// a link of a circle may take: a destroyed circle nothing else holds is freed, and one an outside
// owner holds stays whole until that owner lets go. Empty dictionaries and value records beside
// the link must not hide it.
TEST(WorldCycles, DestroyedCircleThroughEachFormIsFreedOnceTheSearchPassesOver)
{
    WalkManyObjects();
    struct Case {
        const char* name;
        // Links `a` back to itself through `b`; `a` is the one destroyed.
        std::function<void(const std::shared_ptr<Bag>& a, const std::shared_ptr<Bag>& b)> link;
    };
    const std::vector<Case> cases = {
        {"a dictionary's value, the other dictionary empty",
         [](const std::shared_ptr<Bag>& a, const std::shared_ptr<Bag>& b) {
             a->named.Set("b", b);
             b->items = {a};
         }},
        {"a dictionary emptied before the search, beside a list",
         [](const std::shared_ptr<Bag>& a, const std::shared_ptr<Bag>& b) {
             a->named.Set("b", b);
             a->named.Clear();
             a->items = {b};
             b->items = {a};
         }},
        {"a boxed value record",
         [](const std::shared_ptr<Bag>& a, const std::shared_ptr<Bag>& b) {
             a->boxed = Sys::Box::From(Slot{b, 1});
             b->named.Set("a", a);
         }},
        {"a boxed reference",
         [](const std::shared_ptr<Bag>& a, const std::shared_ptr<Bag>& b) {
             a->boxed = Sys::Box::From(b);
             b->boxed = Sys::Box::From(a);
         }},
        {"the last value record of a list, the first empty",
         [](const std::shared_ptr<Bag>& a, const std::shared_ptr<Bag>& b) {
             a->slots = {Slot{nullptr, 1}, Slot{b, 2}};
             b->slots = {Slot{a, 3}};
         }},
    };
    for (const Case& c : cases) {
        for (const bool heldOutside : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (heldOutside ? ", held outside" : ""));
            World<Root> world(0, EWorldFlags::FullMask);
            world.Sync();
            auto a = NewBag(world);
            // A pouch's fields are its base's: the links run through a level other than its own.
            std::shared_ptr<Bag> b = MakeObject<CycleTest::Pouch>(world.Stub());
            c.link(a, b);
            const Watched watched{a, b};
            world.Sync();
            a->Destroy();
            a.reset();
            if (!heldOutside)
                b.reset();
            world.Sync();
            if (!heldOutside) {
                EXPECT_TRUE(AllExpired(watched));
                continue;
            }
            EXPECT_FALSE(watched[0].expired()) << "what the outside owner reaches stays whole";
            b.reset();
            world.Sync();
            EXPECT_TRUE(AllExpired(watched)) << "freed once the outside owner lets go";
        }
    }
}

// A reference that shares an object's address but not its owner (one made with another owner's
// count) says nothing about the object's own count: an object reached through one is kept, with
// all it reaches, though its own owners would all seem to lie on the circle. Both searches tell
// it, the one that follows every reference and the one that passes over what cannot lead back.
TEST(WorldCycles, ObjectReachedThroughAReferenceOfAnotherOwnerIsKept)
{
    struct Case {
        const char* name;
        // Gives `a` a second reference to `b` that holds another owner, after its own.
        std::function<void(Bag& a, const std::shared_ptr<Bag>& other)> link;
    };
    const std::vector<Case> cases = {
        {"a list's second element", [](Bag& a, const std::shared_ptr<Bag>& other) { a.items.push_back(other); }},
        {"a dictionary's value", [](Bag& a, const std::shared_ptr<Bag>& other) { a.named.Set("b", other); }},
        {"a value record", [](Bag& a, const std::shared_ptr<Bag>& other) { a.slots = {Slot{other, 1}}; }},
        {"a boxed reference", [](Bag& a, const std::shared_ptr<Bag>& other) { a.boxed = Sys::Box::From(other); }},
    };
    for (const bool passOver : {false, true}) {
        if (passOver)
            WalkManyObjects();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (passOver ? ", the search passing over" : ""));
            World<Root> world(0, EWorldFlags::FullMask);
            world.Sync();
            auto a = NewBag(world);
            auto b = NewBag(world);
            a->items = {b};
            b->items = {a};
            // The same address under a count of its own: `b`'s count has no part of it.
            c.link(*a, std::shared_ptr<Bag>(std::make_shared<int>(0), b.get()));
            const std::weak_ptr<Bag> first = a;
            world.Sync();
            a->Destroy();
            a.reset();
            world.Sync();
            EXPECT_FALSE(first.expired()) << "the test still holds b, which holds a";
            EXPECT_EQ(b->items, (std::vector<std::shared_ptr<WorldObject>>{first.lock()}));
            if (const auto kept = first.lock()) {
                EXPECT_EQ(kept->items.empty() ? nullptr : kept->items.front(), b) << "what is kept is left whole";
            }
            b->items.clear(); // the circle is the test's own to break now
            EXPECT_TRUE(first.expired());
        }
    }
}

TEST(WorldCycles, ReplicaFreesTheCirclesOfWhatAPacketDestroysOrReplaces)
{
    World<Root> replica(0, EWorldFlags::None);
    auto card = Sys::TypeOf<Card>().CreateBlankAs<Card>();
    card->child = card;
    const std::weak_ptr<Card> received = card;
    replica.OnAdd(std::vector<AddedObject>{{9, card, nullptr}}, 1);
    card.reset();
    const std::uint32_t destroyed[] = {9};
    replica.OnChange(1, {}, {}, destroyed);
    EXPECT_TRUE(received.expired()) << "destroyed";

    const auto& cards = replica.Root()->cards;
    cards[0]->child = cards[1];
    cards[1]->child = cards[0];
    const Watched old{cards[0], cards[1]};
    std::shared_ptr<WorldObject> root = Sys::TypeOf<Root>().CreateBlankAs<WorldObject>();
    replica.OnAdd(std::vector<AddedObject>{{1, root, nullptr}}, 1);
    replica.OnChange(2, std::vector<std::shared_ptr<WorldObject>>{root}, {}, {});
    EXPECT_TRUE(AllExpired(old)) << "replaced by a new root";
}

TEST(WorldCycles, ReplicaPassesOverWhatAHolderKeepsUntilItLetsGo)
{
    // A serializer that holds objects answers for them; what it holds, and what that reaches,
    // stays until it lets go, and is freed at the next packet after that.
    for (const bool clearHolder : {false, true}) {
        SCOPED_TRACE(clearHolder ? "holder cleared" : "holder lets go");
        World<Root> replica(0, EWorldFlags::None);
        auto held = Sys::TypeOf<Card>().CreateBlankAs<Card>();
        auto partner = Sys::TypeOf<Card>().CreateBlankAs<Card>();
        held->child = partner;
        partner->child = held;
        const Watched circle{held, partner};
        const WorldObject* heldObject = held.get();
        replica.HeldReferences([&](const WorldObject& obj) { return &obj == heldObject; });
        replica.OnAdd(std::vector<AddedObject>{{9, held, nullptr}, {10, partner, nullptr}}, 2);
        partner.reset();
        const std::uint32_t destroyed[] = {9, 10};
        replica.OnChange(1, {}, {}, destroyed);
        ASSERT_FALSE(circle[1].expired()) << "reached from what the holder keeps";
        EXPECT_EQ(held->child, circle[1].lock());
        replica.OnChange(2, {}, {}, {});
        ASSERT_FALSE(circle[1].expired()) << "still held";

        held.reset();
        if (clearHolder)
            replica.HeldReferences({});
        else
            heldObject = nullptr;
        replica.OnChange(3, {}, {}, {});
        EXPECT_TRUE(AllExpired(circle)) << "looked at again once let go";
    }
}

// Passed-over and freed candidates mixed in one list: each circle the holder keeps waits for its
// own release, whatever lies before or after it, and none is lost or freed early.
TEST(WorldCycles, ReplicaPassesOverEachHeldCircleAmongFreedOnes)
{
    World<Root> replica(0, EWorldFlags::None);
    std::vector<const WorldObject*> heldObjects;
    replica.HeldReferences([&](const WorldObject& obj) {
        return std::find(heldObjects.begin(), heldObjects.end(), &obj) != heldObjects.end();
    });
    // Circles 0, 2 and 3 are held through their first card; 1 and 4 are not.
    constexpr std::size_t Circles = 5;
    std::vector<std::shared_ptr<Card>> holder;
    std::vector<Watched> circles;
    std::vector<AddedObject> added;
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < Circles; ++i) {
        auto first = Sys::TypeOf<Card>().CreateBlankAs<Card>();
        auto second = Sys::TypeOf<Card>().CreateBlankAs<Card>();
        first->child = second;
        second->child = first;
        circles.push_back(Watched{first, second});
        // Only the first card is a world object, so a held circle is looked at again through the
        // candidate passed over alone.
        const auto id = static_cast<std::uint32_t>(10 + i);
        added.push_back({id, first, nullptr});
        ids.push_back(id);
        if (i != 1 && i != 4) {
            heldObjects.push_back(first.get());
            holder.push_back(first);
        }
    }
    replica.OnAdd(added, static_cast<std::int32_t>(added.size()));
    added.clear();
    replica.OnChange(1, {}, {}, ids);
    const auto alive = [&] {
        std::vector<bool> kept;
        for (const Watched& circle : circles)
            kept.push_back(!AllExpired(circle));
        return kept;
    };
    EXPECT_EQ(alive(), (std::vector<bool>{true, false, true, true, false}));

    // The middle one of the three held circles is let go of first.
    heldObjects.erase(heldObjects.begin() + 1);
    holder.erase(holder.begin() + 1);
    replica.OnChange(2, {}, {}, {});
    EXPECT_EQ(alive(), (std::vector<bool>{true, false, false, true, false}));

    heldObjects.clear();
    holder.clear();
    replica.OnChange(3, {}, {}, {});
    EXPECT_EQ(alive(), (std::vector<bool>{false, false, false, false, false}));
}

} // namespace
