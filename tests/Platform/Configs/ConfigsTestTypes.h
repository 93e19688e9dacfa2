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
#include "Shared/Base/Rt/Collections/Dictionary.h"
#include "Shared/Base/Rt/Collections/HashSet.h"
#include "Shared/Base/Rt/Time/Guid.h"
#include "Shared/Base/Rt/Time/TimeSpan.h"
#include "Shared/Base/Rt/Types/Array.h"
#include "Shared/Base/Rt/Types/TypeFwd.h"

// ---- schema types ----
namespace SchemaTest {

enum class ERank : std::int32_t { None = 0, High = 1 };
RT_TYPE_OF(ERank);

class Empty : public Rt::Object {
    RT_OBJECT(Empty)

public:
    Empty() = default;
    explicit Empty(Rt::Blank b) : Object(b) {}
};

class Leaf : public Rt::Object {
    RT_OBJECT(Leaf)

public:
    Leaf() = default;
    explicit Leaf(Rt::Blank b) : Object(b) {}
    std::int32_t b = 0;
    float a = 0;
};

// Reached only as a list element, so it never gets a line of its own.
class Listed : public Rt::Object {
    RT_OBJECT(Listed)

public:
    Listed() = default;
    explicit Listed(Rt::Blank b) : Object(b) {}
    std::int32_t value = 0;
};

class Base : public Rt::Object {
    RT_OBJECT(Base)

public:
    Base() = default;
    explicit Base(Rt::Blank b) : Object(b) {}
    std::int32_t baseValue = 0;

private:
    std::int32_t _basePrivate = 0; // serialized, but private to the base
};

class Node : public Base {
    RT_OBJECT(Node)

public:
    Node() = default;
    explicit Node(Rt::Blank b) : Base(b) {}

    Rt::Array<std::shared_ptr<Leaf>> leaves;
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
class Lower : public Rt::Object {
    RT_OBJECT(Lower)

public:
    Lower() = default;
    explicit Lower(Rt::Blank b) : Object(b) {}
};

class Upper : public Rt::Object {
    RT_OBJECT(Upper)

public:
    Upper() = default;
    explicit Upper(Rt::Blank b) : Object(b) {}
};

} // namespace SchemaTest

// ---- data assets ----
namespace ConfigsTest {

enum class ERank : std::int32_t { None = 0, Common = 1, Rare = 3 };
RT_TYPE_OF(ERank);

enum class EFlags : std::uint8_t { None = 0, A = 1, B = 2, C = 4 };
RT_TYPE_OF(EFlags);

struct Price {
    RT_TYPE(Price)
    ERank Rank = ERank::None;
    std::int32_t Amount = 0;
};

class Effect : public Rt::Object {
    RT_OBJECT(Effect)

public:
    Effect() = default;
    explicit Effect(Rt::Blank b) : Object(b) {}
    std::string Script;
    std::int32_t Power = 0;
};

class BoostEffect : public Effect {
    RT_OBJECT(BoostEffect)

public:
    BoostEffect() = default;
    explicit BoostEffect(Rt::Blank b) : Effect(b), Factor(0) {}
    float Factor = 1;
};

class Card : public Platform::Logic::Resources::Resource {
    RT_OBJECT(Card)

public:
    Card() = default;
    explicit Card(Rt::Blank b) : Resource(b), Cost(0) {}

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
    Rt::Guid Key;
    Rt::TimeSpan Cooldown;
    Price Offer;
    Rt::Array<std::int32_t> Levels;
    std::vector<std::string> Tags;
    std::vector<bool> Toggles;
    std::shared_ptr<Card> Upgrade;
    Rt::Array<std::shared_ptr<Card>> Related;
    std::shared_ptr<Effect> OnPlay;
    Rt::Array<Price> Prices;
    Rt::Dictionary<std::string, std::int32_t> Limits;
    Rt::Dictionary<ERank, std::int32_t> ByRank;
    Rt::HashSet<std::int32_t> Ids;
    std::optional<std::int32_t> Bonus;
    std::weak_ptr<Card> Origin;
    std::int32_t Ignored = 0; // public, marked non-serialized

    std::int32_t Secret() const { return _secret; }
    void SetSecret(std::int32_t value) { _secret = value; }

private:
    std::int32_t _secret = 0; // non-public with the marker
    std::int32_t _cache = 0;  // non-public without it
};

// A level of a dungeon: a class element of an array, reached by variant paths.
class Level : public Rt::Object {
    RT_OBJECT(Level)

public:
    Level() = default;
    explicit Level(Rt::Blank b) : Object(b) {}
    std::int32_t Reward = 0;
    std::shared_ptr<Card> Loot;
};

class Dungeon : public Platform::Logic::Resources::Resource {
    RT_OBJECT(Dungeon)

public:
    Dungeon() = default;
    explicit Dungeon(Rt::Blank b) : Resource(b) {}

    std::string Name;
    Rt::Array<std::int32_t> Rewards;
    Rt::Array<std::shared_ptr<Level>> Levels;
    Price Entry;
    std::shared_ptr<Level> Boss;
    std::shared_ptr<Card> Prize;
    std::int32_t Bonus = 0;

private:
    std::int32_t _hidden = 0;
};

// The root of a test data set.
class Root : public Platform::Logic::Resources::Resource {
    RT_OBJECT(Root)

public:
    Root() = default;
    explicit Root(Rt::Blank b) : Resource(b) {}

    Rt::Array<std::shared_ptr<Card>> Cards;
    Rt::Array<std::shared_ptr<Dungeon>> Dungeons;
    std::shared_ptr<Platform::Resources::AltData> Alts;
};

// Asset made in code with a fresh GUID.
template <class T>
std::shared_ptr<T> MakeAsset(const std::string& name)
{
    auto asset = Rt::MakeShared<T>();
    asset->SetGuid(Rt::Guid::NewGuid());
    asset->SetName(name);
    return asset;
}

} // namespace ConfigsTest
