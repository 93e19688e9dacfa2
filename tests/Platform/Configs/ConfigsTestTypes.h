/*
 * Declares two families of sample types: small ones for describing a schema, and data assets that
 * together hold many kinds of field, from plain numbers to dictionaries, optional values and weak
 * references. The SYS macros in each type go with a registration in the matching source file, and
 * both must list the same fields. Class types have two constructors: the default one applies the
 * initial values, and the one taking Sys::Blank makes an object to be filled in afterwards.
 * MakeAsset builds named assets for tests that need no files.
 */
#pragma once
// Registered types the static-data tests read, write, hash and vary.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Configs/AltData.h"
#include "Platform/Logic/PFloat.h"
#include "Platform/Logic/PInt.h"
#include "Platform/Logic/PLong.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Collections/HashSet.h"
#include "Shared/Base/Sys/Time/Guid.h"
#include "Shared/Base/Sys/Time/TimeSpan.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

// ---- schema types ----
namespace SchemaTest {

enum class ERank : std::int32_t { None = 0, High = 1 };
SYS_TYPE_OF(ERank);

// A type without fields, held by Node, to cover the case where there is nothing to list.
class Empty : public Sys::Object {
    SYS_OBJECT(Empty)

public:
    Empty() = default;
    explicit Empty(Sys::Blank b) : Object(b) {}
};

class Leaf : public Sys::Object {
    SYS_OBJECT(Leaf)

public:
    Leaf() = default;
    explicit Leaf(Sys::Blank b) : Object(b) {}
    std::int32_t b = 0;
    float a = 0;
};

// Reached only as a list element, so it never gets a line of its own.
class Listed : public Sys::Object {
    SYS_OBJECT(Listed)

public:
    Listed() = default;
    explicit Listed(Sys::Blank b) : Object(b) {}
    std::int32_t value = 0;
};

class Base : public Sys::Object {
    SYS_OBJECT(Base)

public:
    Base() = default;
    explicit Base(Sys::Blank b) : Object(b) {}
    std::int32_t baseValue = 0;

private:
    std::int32_t _basePrivate = 0; // serialized, but private to the base
};

class Node : public Base {
    SYS_OBJECT(Node)

public:
    Node() = default;
    explicit Node(Sys::Blank b) : Base(b) {}

    // The two lists use different containers, Sys::Array and std::vector.
    Sys::Array<std::shared_ptr<Leaf>> leaves;
    std::vector<std::shared_ptr<Listed>> listed;
    ERank rank = ERank::None;
    std::string title;
    std::int32_t skipped = 0; // public, marked non-serialized
    std::shared_ptr<Empty> empty;
    static std::int32_t s_count;

private:
    std::int32_t _hidden = 0; // non-public without the marker
    std::int32_t _kept = 0;   // non-public with the marker
};

// Two names whose culture order and ordinal order differ.
class Lower : public Sys::Object {
    SYS_OBJECT(Lower)

public:
    Lower() = default;
    explicit Lower(Sys::Blank b) : Object(b) {}
};

class Upper : public Sys::Object {
    SYS_OBJECT(Upper)

public:
    Upper() = default;
    explicit Upper(Sys::Blank b) : Object(b) {}
};

} // namespace SchemaTest

// ---- data assets ----
namespace ConfigsTest {

// The values skip 2, so a member's position and its number differ: Rare is third in the list but
// has the value 3, not 2.
enum class ERank : std::int32_t { None = 0, Common = 1, Rare = 3 };
SYS_TYPE_OF(ERank);

// One byte wide, unlike the ranks. Scoped enums have no built-in | operator, so combining members
// takes casts.
enum class EFlags : std::uint8_t { None = 0, A = 1, B = 2, C = 4 };
SYS_TYPE_OF(EFlags);

// A value record without the Object base. It is stored inline in Card::Offer, Card::Prices and
// Dungeon::Entry, so it has no identity of its own and changing one field means writing into its
// owner.
struct Price {
    SYS_TYPE(Price)
    ERank Rank = ERank::None;
    std::int32_t Amount = 0;
};

class Effect : public Sys::Object {
    SYS_OBJECT(Effect)

public:
    Effect() = default;
    explicit Effect(Sys::Blank b) : Object(b) {}
    std::string Script;
    std::int32_t Power = 0;
};

class BoostEffect : public Effect {
    SYS_OBJECT(BoostEffect)

public:
    BoostEffect() = default;
    // Factor must be named here: a blank object starts at 0, and without this entry the initial
    // value 1 below would apply.
    explicit BoostEffect(Sys::Blank b) : Effect(b), Factor(0) {}
    float Factor = 1;
};

class Card : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Card)

public:
    Card() = default;
    // As with Factor, Cost is 0 in a blank card but 1 in a default one, which makes it visible
    // which constructor was used when the data sets no cost.
    explicit Card(Sys::Blank b) : Resource(b), Cost(0) {}

    std::int32_t Cost = 1;
    float Weight = 0;
    bool Hidden = false;
    std::string Title;
    ERank Rank = ERank::None;
    EFlags Flags = EFlags::None;
    Platform::Logic::PInt Energy;
    Platform::Logic::PFloat Chance;
    Platform::Logic::PLong Score;
    std::uint8_t Small = 0;
    std::int64_t Big = 0;
    std::uint64_t Huge = 0;
    double Ratio = 0;
    Sys::Guid Key;
    Sys::TimeSpan Cooldown;
    Price Offer;
    Sys::Array<std::int32_t> Levels;
    std::vector<std::string> Tags;
    // std::vector<bool> packs its elements into bits, so code that handles lists in general cannot
    // take a bool reference to an element.
    std::vector<bool> Toggles;
    // A card can refer to other cards, so walking these references may lead back to the start.
    // Upgrade, Related and Loot own what they point to.
    std::shared_ptr<Card> Upgrade;
    Sys::Array<std::shared_ptr<Card>> Related;
    std::shared_ptr<Effect> OnPlay;
    Sys::Array<Price> Prices;
    Sys::Dictionary<std::string, std::int32_t> Limits;
    Sys::Dictionary<ERank, std::int32_t> ByRank;
    Sys::HashSet<std::int32_t> Ids;
    // Absent and 0 are different values here.
    std::optional<std::int32_t> Bonus;
    // Does not keep the other card alive, so it has to be locked before use and may turn out
    // empty.
    std::weak_ptr<Card> Origin;
    std::int32_t Ignored = 0; // public, marked non-serialized

    // Lets tests set and read the private serialized field without going through the type system.
    std::int32_t Secret() const { return _secret; }
    void SetSecret(std::int32_t value) { _secret = value; }

private:
    std::int32_t _secret = 0; // non-public with the marker
    std::int32_t _cache = 0;  // non-public without it
};

// A level of a dungeon: a class element of an array, reached by variant paths.
class Level : public Sys::Object {
    SYS_OBJECT(Level)

public:
    Level() = default;
    explicit Level(Sys::Blank b) : Object(b) {}
    std::int32_t Reward = 0;
    std::shared_ptr<Card> Loot;
};

class Dungeon : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Dungeon)

public:
    Dungeon() = default;
    explicit Dungeon(Sys::Blank b) : Resource(b) {}

    std::string Name;
    Sys::Array<std::int32_t> Rewards;
    Sys::Array<std::shared_ptr<Level>> Levels;
    Price Entry;
    // Null unless a test sets it; a path through it, such as "Boss.Reward", then fails with a null
    // reference error.
    std::shared_ptr<Level> Boss;
    std::shared_ptr<Card> Prize;
    std::int32_t Bonus = 0;

private:
    // Registered as non-public without the serialize marker, so variant paths cannot reach it.
    std::int32_t _hidden = 0;
};

// The root of a test data set.
class Root : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Root)

public:
    Root() = default;
    explicit Root(Sys::Blank b) : Resource(b) {}

    Sys::Array<std::shared_ptr<Card>> Cards;
    Sys::Array<std::shared_ptr<Dungeon>> Dungeons;
    // The variants are part of the same data set as the cards and dungeons they can change.
    std::shared_ptr<Platform::Resources::AltData> Alts;
};

// Asset made in code with a fresh GUID.
template <class T>
std::shared_ptr<T> MakeAsset(const std::string& name)
{
    // T needs a default constructor, SetGuid and SetName, as the Resource types here have. The
    // GUID differs on each call and each run, so two assets with the same name stay distinct, and
    // no test can expect a fixed value.
    auto asset = Sys::MakeShared<T>();
    asset->SetGuid(Sys::Guid::NewGuid());
    asset->SetName(name);
    return asset;
}

} // namespace ConfigsTest
