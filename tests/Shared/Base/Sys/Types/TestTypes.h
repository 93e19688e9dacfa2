/*
 * Declares the classes, structs, enumerations and containers that the tables are written for.
 * Classes deriving from Sys::Object mostly have two ways to be built: ordinary constructors, some
 * of which count their runs in constructorRuns, and one taking Sys::Blank, which passes the blank
 * up to the base and does not count. Templates carry their tables here, since their definitions
 * must be visible where they are instantiated. The ContainerTraits specialisations at the end give
 * generic code one set of operations over the two simple containers, and must be seen before a
 * table uses fields of those types.
 */
#pragma once
// Registered fixture types of the type-metadata tests. Their names mirror a small program run on
// the reference runtime ("Ns.Outer+Inner", "Ns.Gen`1", ...), so the printed names can be compared
// with what that runtime printed.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace TypesTest {

// Constructor logic the blank constructors must not run.
inline int constructorRuns = 0;

// ---- names ----

class Outer : public Sys::Object {
    SYS_OBJECT(Outer)

public:
    Outer() = default;
    explicit Outer(Sys::Blank b) : Object(b) {}

    class Inner : public Sys::Object {
        SYS_OBJECT(Inner)

    public:
        Inner() = default;
        explicit Inner(Sys::Blank b) : Object(b) {}

        class Deep : public Sys::Object {
            SYS_OBJECT(Deep)

        public:
            Deep() = default;
            explicit Deep(Sys::Blank b) : Object(b) {}
        };

        // The braces value-initialise the member, so a Cell of int32 starts at 0 and not at an
        // indeterminate value.
        template <class T>
        struct Cell {
            SYS_TYPE(Cell)
            T value{};
        };
    };

    template <class A, class B>
    struct Pair {
        SYS_TYPE(Pair)
        A first{};
        B second{};
    };

    enum class E : std::int32_t { X };
    // Without friend the macro would declare a member of Outer; with it the function belongs to
    // the namespace, where the source file defines it.
    friend SYS_TYPE_OF(E);
};

template <class A, class B>
const Sys::TypeInfo& Outer::Pair<A, B>::SysStaticType()
{
    // Inside the template, Pair means this very instantiation, so each combination of A and B asks
    // for a registration of its own.
    return Sys::TemplateRegistration<Pair>();
}
template <class A, class B>
void Outer::Pair<A, B>::SysDescribe(Sys::TypeBuilder<Pair>& t)
{
    // The builder's type depends on A and B, so the template keyword is needed for the "<" to be
    // read as an argument list. The number after the backtick is the count of type parameters, 2
    // here and 1 for Cell and Gen.
    t.template Generic<A, B>("Ns.Outer+Pair`2").template DeclaringType<Outer>().Module("TypesTest");
    t.Field("first", &Pair::first);
    t.Field("second", &Pair::second);
}

template <class T>
const Sys::TypeInfo& Outer::Inner::Cell<T>::SysStaticType()
{
    return Sys::TemplateRegistration<Cell>();
}
template <class T>
void Outer::Inner::Cell<T>::SysDescribe(Sys::TypeBuilder<Cell>& t)
{
    t.template Generic<T>("Ns.Outer+Inner+Cell`1").template DeclaringType<Outer::Inner>();
    t.Field("value", &Cell::value);
}

template <class T>
struct Gen {
    SYS_TYPE(Gen)
    T value{};
};
template <class T>
const Sys::TypeInfo& Gen<T>::SysStaticType()
{
    return Sys::TemplateRegistration<Gen>();
}
template <class T>
void Gen<T>::SysDescribe(Sys::TypeBuilder<Gen>& t)
{
    t.template Generic<T>("Ns.Gen`1").Module("TypesTest").Serializable();
    t.Field("value", &Gen::value);
}

// ---- enumerations ----

enum class EColor : std::int32_t { None = 0, Red = 1, Green = 2 };
SYS_TYPE_OF(EColor);

// AC is the union of A and C (1 | 4 = 5). Big leaves 8, 16 and 32 without a member, so a value
// such as 8 matches no name.
enum class EFlags : std::uint8_t { None = 0, A = 1, B = 2, C = 4, AC = 5, Big = 64 };
SYS_TYPE_OF(EFlags);

// The base type is signed, so Minus is -1; read as unsigned 16 bits the same value would be 65535.
enum class EPlain : std::int16_t { Zero = 0, One = 1, Minus = -1 };
SYS_TYPE_OF(EPlain);

enum class ENoZero : std::int32_t { A = 1, B = 2 };
SYS_TYPE_OF(ENoZero);

// ---- values ----

struct Point {
    SYS_TYPE(Point)
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};


// ---- classes and interfaces ----

class ITarget {
public:
    SYS_TYPE(ITarget)
    virtual ~ITarget() = default;
    virtual std::int32_t Priority() const = 0;
};

class Entity : public Sys::Object {
    SYS_OBJECT(Entity)

public:
    // Leaves id at its member initializer 0, whereas the default constructor sets 7, so id shows
    // which of the two ran.
    explicit Entity(Sys::Blank b) : Object(b) {}
    Entity() : id(7) { ++constructorRuns; }
    virtual std::int32_t Kind() const = 0;
    // Kind is virtual, so the result depends on the real class: with offset 5 a Unit gives 15 and
    // a Hero 25, even when called through Entity.
    std::int32_t Describe(std::int32_t offset) const { return Kind() * 10 + offset; }

    std::uint32_t id = 0;
};

class Unit : public Entity, public ITarget {
    SYS_OBJECT(Unit)

public:
    // hp has to be named here: otherwise its member initializer would apply and a blank Unit would
    // start with 100. The other fields already start out empty or zero.
    explicit Unit(Sys::Blank b) : Entity(b), hp(0) {}
    // Entity's constructor runs first and counts too, so one default-built Unit raises
    // constructorRuns by 2.
    Unit() : hp(100), name("unit") { ++constructorRuns; }
    // Does not count by itself, but the base's default constructor does, so constructorRuns goes
    // up by 1 and id is 7.
    Unit(std::string n, std::int32_t h) : hp(h), name(std::move(n)) {}
    std::int32_t Kind() const override { return 1; }
    std::int32_t Priority() const override { return hp; }

    std::int32_t hp = 100;
    float speed = 0;
    std::string name;
    std::vector<std::int32_t> levels;
    std::shared_ptr<Unit> child;
    // Weak, so a child pointing back at its parent does not keep it alive; two owning pointers
    // would form a cycle that never frees itself.
    std::weak_ptr<Unit> parent;
    Sys::Box tag;
    EColor color = EColor::None;
    static std::int32_t created;
};

class Hero : public Unit {
    SYS_OBJECT(Hero)

public:
    explicit Hero(Sys::Blank b) : Unit(b) {}
    // Runs Unit's default constructor, so a new Hero has hp 100 and the name "unit", and adds 2 to
    // constructorRuns.
    Hero() = default;
    std::int32_t Kind() const override { return 2; }

    std::int64_t gold = 0;
    std::vector<std::shared_ptr<Unit>> party;
};

// A class without its own registration.
class Unregistered : public Hero {
public:
    // Constructors taking Sys::Blank are not inherited, so this class can only be default-built.
    Unregistered() = default;
};

// Runs Finalize when its last owner lets go.
class Tracked : public Sys::Object {
    SYS_OBJECT(Tracked)

public:
    Tracked() = default;
    explicit Tracked(Sys::Blank b) : Object(b) {}
    // Writes to the same list as Finalize, which makes the order of the two visible to a test.
    ~Tracked() override { ends.emplace_back("destroyed"); }
    // These lists are static and nothing here clears them, so entries from earlier objects stay
    // until a test empties them.
    static inline std::vector<std::string> finalized;
    // The hook and the destructor, in the order they ran.
    static inline std::vector<std::string> ends;

protected:
    // Being noexcept, the hook ends the program if one of the push_back calls throws.
    void Finalize() noexcept override
    {
        finalized.push_back(GetType().Name());
        ends.push_back("hook " + GetType().Name());
    }
};

// ---- markers ----

class MaskAttribute : public Sys::Attribute {
    SYS_OBJECT(MaskAttribute)

public:
    explicit MaskAttribute(Sys::Blank b) : Attribute(b) {}
    // Explicit, so a bare number does not turn into an attribute by itself.
    explicit MaskAttribute(std::uint32_t mask) : Mask(mask) {}
    std::uint32_t Mask = 0;
};

class Marked : public Sys::Object {
    SYS_OBJECT(Marked)

public:
    Marked() = default;
    explicit Marked(Sys::Blank b) : Object(b) {}

    float fast = 0;
    float exact = 0;
    std::int32_t channelled = 0;
    std::vector<std::int32_t> masked;
    static std::int32_t version;

private:
    std::int32_t _hidden = 0;
    std::int32_t _skipped = 0;
};

// ---- methods ----

class Calc : public Sys::Object {
    SYS_OBJECT(Calc)

public:
    Calc() = default;
    explicit Calc(Sys::Blank b) : Object(b) {}

    // Rounds toward zero, so -7 and 2 give -3. b must not be 0.
    std::int32_t IntegerDivision(std::int32_t a, std::int32_t b) const { return a / b; }
    // Rounds down, so -7 and 2 give -4, one less than the integer overload; the result shows which
    // overload was called.
    float IntegerDivision(float a, float b) const { return std::floor(a / b); }
    std::string Lookup(std::int32_t index, std::span<const Sys::Box> rest) const;
    std::int32_t Sum(std::span<const std::int32_t> values) const;
    std::int32_t Strongest(const std::vector<std::shared_ptr<Unit>>& units) const;
    std::int32_t HpOf(const Unit& unit) const { return unit.hp; }
    // Sets 1, not the 3 a new Calc starts with, so a reset object differs from a fresh one.
    void Reset() { scale = 1; }
    static double Twice(double x) { return 2 * x; }

    std::int32_t GetScale() const { return scale; }
    void SetScale(std::int32_t v) { scale = v; }

    std::int32_t scale = 3;
};

// ---- a module's classes ----

class EventBase : public Sys::Object {
    SYS_OBJECT(EventBase)

public:
    EventBase() = default;
    explicit EventBase(Sys::Blank b) : Object(b) {}
    virtual ~EventBase() = default;
};
class HitEvent : public EventBase {
    SYS_OBJECT(HitEvent)

public:
    HitEvent() = default;
    explicit HitEvent(Sys::Blank b) : EventBase(b) {}
    std::int32_t damage = 0;
};
class HealEvent : public EventBase {
    SYS_OBJECT(HealEvent)

public:
    HealEvent() = default;
    explicit HealEvent(Sys::Blank b) : EventBase(b) {}
};
class CriticalHitEvent : public HitEvent {
    SYS_OBJECT(CriticalHitEvent)

public:
    CriticalHitEvent() = default;
    explicit CriticalHitEvent(Sys::Blank b) : HitEvent(b) {}
};
class AbstractEvent : public EventBase {
    SYS_OBJECT(AbstractEvent)

public:
    // Pure virtual, so the class has a table but no object of it can be created.
    virtual void Apply() = 0;
};
class ForeignEvent : public EventBase { // another module
    SYS_OBJECT(ForeignEvent)

public:
    ForeignEvent() = default;
    explicit ForeignEvent(Sys::Blank b) : EventBase(b) {}
};

// ---- containers: a stand-in for an ordered dictionary and set ----

template <class K, class V>
class OrderedMap {
public:
    std::vector<std::pair<K, V>> entries;
    // Returns a pointer into the vector, or null when the key is absent. Adding or removing
    // entries may leave that pointer dangling, so use it before changing the map.
    V* Find(const K& key)
    {
        for (auto& [k, v] : entries)
            if (k == key)
                return &v;
        return nullptr;
    }
};

template <class T>
class OrderedSet {
public:
    std::vector<T> items;
    bool Contains(const T& item) const
    {
        for (const auto& i : items)
            if (i == item)
                return true;
        return false;
    }
};

// A record whose fields mention the containers a reader may have to create by element type.
struct Record {
    SYS_TYPE(Record)
    std::string label;
    std::vector<Point> points;
    std::optional<std::int32_t> limit;
    EColor color = EColor::None;
    Sys::Array<std::string> tags;
    Sys::Array<Sys::Array<std::int32_t>> grid;
    OrderedMap<std::string, std::int32_t> scores;
    // Elements are shared pointers, so membership compares object identity: two separate Inner
    // objects are two elements.
    OrderedSet<std::shared_ptr<Outer::Inner>> seen;
};

// ---- broken tables, caught by the catalog's validation (module "TypesTest.Broken") ----

class BrokenBlank : public Sys::Object { // the blank constructor forgets an initializer
    SYS_OBJECT(BrokenBlank)

public:
    explicit BrokenBlank(Sys::Blank b) : Object(b) {}
    // The blank constructor does not name hp, so this initializer still applies and a blank object
    // holds 5.
    std::int32_t hp = 5;
};

struct BrokenOrder { // fields listed out of declaration order
    SYS_TYPE(BrokenOrder)
    std::int32_t first = 0;
    std::int32_t second = 0;
};

class BrokenBase : public Unit { // the table forgets its base
    SYS_OBJECT(BrokenBase)

public:
    explicit BrokenBase(Sys::Blank b) : Unit(b) {}
};

struct BrokenNested { // a nested name whose declaring type says otherwise
    SYS_TYPE(BrokenNested)
};

struct DuplicateA {
    SYS_TYPE(DuplicateA)
};
struct DuplicateB {
    SYS_TYPE(DuplicateB)
};

} // namespace TypesTest

namespace Sys {

template <class K, class V>
struct ContainerTraits<TypesTest::OrderedMap<K, V>> {
    using C = TypesTest::OrderedMap<K, V>;
    using Key = K;
    using Value = V;
    // Kind tells generic code which set of functions to expect: a dictionary is visited with key
    // and value, a set with one item.
    static constexpr ContainerKind Kind = ContainerKind::Dictionary;
    static constexpr std::string_view Definition = "System.Collections.Generic.Dictionary`2";
    static std::int32_t Count(const C& c) { return static_cast<std::int32_t>(c.entries.size()); }
    static void Clear(C& c) { c.entries.clear(); }
    template <class F>
    static void ForEach(const C& c, F&& visit)
    {
        for (const auto& [k, v] : c.entries)
            visit(k, v);
    }
    // The first value wins: adding "a" with 1 and then "a" with 2 returns false and leaves 1. This
    // check is what keeps keys unique, as entries itself is a plain public vector.
    static bool TryAdd(C& c, const K& k, const V& v)
    {
        if (c.Find(k))
            return false;
        c.entries.emplace_back(k, v);
        return true;
    }
    static V* Find(C& c, const K& k) { return c.Find(k); }
    // Find is not a const member, hence the cast; it only compares keys and changes nothing.
    static bool Contains(const C& c, const K& k) { return const_cast<C&>(c).Find(k) != nullptr; }
    static bool Remove(C& c, const K& k)
    {
        for (auto it = c.entries.begin(); it != c.entries.end(); ++it)
            if (it->first == k) {
                c.entries.erase(it);
                // Returns at once because erase invalidates the iterator; with unique keys there
                // is no second match to look for.
                return true;
            }
        return false;
    }
};

template <class T>
struct ContainerTraits<TypesTest::OrderedSet<T>> {
    using C = TypesTest::OrderedSet<T>;
    using Element = T;
    static constexpr ContainerKind Kind = ContainerKind::HashSet;
    static constexpr std::string_view Definition = "System.Collections.Generic.HashSet`1";
    static std::int32_t Count(const C& c) { return static_cast<std::int32_t>(c.items.size()); }
    static void Clear(C& c) { c.items.clear(); }
    template <class F>
    static void ForEach(const C& c, F&& visit)
    {
        for (const auto& i : c.items)
            visit(i);
    }
    static bool Add(C& c, const T& item)
    {
        if (c.Contains(item))
            return false;
        c.items.push_back(item);
        return true;
    }
    static bool Contains(const C& c, const T& item) { return c.Contains(item); }
    // std::erase gives the number of items removed, so a missing item gives 0 and false.
    static bool Remove(C& c, const T& item) { return std::erase(c.items, item) > 0; }
};

} // namespace Sys
