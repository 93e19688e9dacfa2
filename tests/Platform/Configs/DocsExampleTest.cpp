// The example of docs/data-format.md, read with classes of the shapes it shows, so the page stays
// a document the loader really reads.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Configs/AltData.h"
#include "Platform/Configs/DataAssetFormat.h"
#include "Platform/Configs/StaticData.h"
#include "Platform/Logic/PInt.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Example {

enum class ERank : std::int32_t { None = 0, Common = 1, Rare = 2 };
SYS_TYPE_OF(ERank);
// The values are single bits, so they combine: Playable | Upgradable is 1 | 2 = 3, a value with no
// enumerator of its own.
enum class EFlags : std::int32_t { None = 0, Playable = 1, Upgradable = 2 };
SYS_TYPE_OF(EFlags);

// A plain struct that Dungeon holds by value, so it is never null there, unlike the classes below
// that are held through shared pointers.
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
};

class DamageEffect : public Effect {
    SYS_OBJECT(DamageEffect)

public:
    DamageEffect() = default;
    explicit DamageEffect(Sys::Blank b) : Effect(b) {}
    std::int32_t Power = 0;
};

class Card : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Card)

public:
    Card() = default;
    explicit Card(Sys::Blank b) : Resource(b) {}
    std::int32_t Cost = 0;
    ERank Rank = ERank::None;
    EFlags Flags = EFlags::None;
    Platform::Logic::PInt Energy;
    // Declared as the base class, but the object read into it may be of a derived class; the test
    // expects a DamageEffect here and reaches Power through a downcast.
    std::shared_ptr<Effect> OnPlay;
    std::shared_ptr<Card> Upgrade;
};

// Not a Resource, unlike Card and Dungeon. Its Loot still points at a Card, and the test requires
// that to be the very object listed in the root.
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
    Sys::Array<std::shared_ptr<Level>> Levels;
    Price Entry;
};

class Root : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(Root)

public:
    Root() = default;
    explicit Root(Sys::Blank b) : Resource(b) {}
    Sys::Array<std::shared_ptr<Card>> Cards;
    Sys::Array<std::shared_ptr<Dungeon>> Dungeons;
    std::shared_ptr<Platform::Resources::AltData> Variants;
};

} // namespace Example

SYS_DEFINE_TYPE(Example::Price, "Example.Price")
{
    t.Module("Example").Serializable();
    t.Field("Rank", &Price::Rank);
    t.Field("Amount", &Price::Amount);
}
SYS_DEFINE_TYPE(Example::Effect, "Example.Effect")
{
    t.Module("Example").Serializable();
    t.Field("Script", &Effect::Script);
}
// Only Power is registered here. Script is registered on Effect, and Base<Effect>() ties the two
// registrations together.
SYS_DEFINE_TYPE(Example::DamageEffect, "Example.DamageEffect")
{
    t.Module("Example").Serializable().Base<Effect>();
    t.Field("Power", &DamageEffect::Power);
}
SYS_DEFINE_TYPE(Example::Card, "Example.Card")
{
    t.Module("Example").Base<Resource>();
    t.Field("Cost", &Card::Cost);
    t.Field("Rank", &Card::Rank);
    t.Field("Flags", &Card::Flags);
    t.Field("Energy", &Card::Energy);
    t.Field("OnPlay", &Card::OnPlay);
    t.Field("Upgrade", &Card::Upgrade);
}
SYS_DEFINE_TYPE(Example::Level, "Example.Level")
{
    t.Module("Example").Serializable();
    t.Field("Reward", &Level::Reward);
    t.Field("Loot", &Level::Loot);
}
SYS_DEFINE_TYPE(Example::Dungeon, "Example.Dungeon")
{
    t.Module("Example").Base<Resource>();
    t.Field("Levels", &Dungeon::Levels);
    t.Field("Entry", &Dungeon::Entry);
}
SYS_DEFINE_TYPE(Example::Root, "Example.Root")
{
    t.Module("Example").Base<Resource>();
    t.Field("Cards", &Root::Cards);
    t.Field("Dungeons", &Root::Dungeons);
    t.Field("Variants", &Root::Variants);
}
namespace Example {
SYS_DEFINE_TYPE_OF(ERank, "Example.ERank")
{
    t.Module("Example").Member("None", ERank::None).Member("Common", ERank::Common).Member("Rare", ERank::Rare);
}
// Flags() marks the enumeration as a set of bits, which the combined value 3 on the Strike card
// relies on.
SYS_DEFINE_TYPE_OF(EFlags, "Example.EFlags")
{
    t.Module("Example").Flags();
    t.Member("None", EFlags::None).Member("Playable", EFlags::Playable).Member("Upgradable", EFlags::Upgradable);
}
} // namespace Example

namespace {

// Cuts out the first json block of the page. The opening fence with its newline is 8 characters
// long, so the text starts at start + 8, and the search for the closing fence begins there too, or
// it would find the opening one again.
std::string DocsExample()
{
    const auto page = Sys::File::ReadAllText(std::string(VM_SOURCE_DIR) + "/docs/data-format.md");
    const auto start = page.find("```json\n");
    const auto end = page.find("```", start + 8);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a string.
    EXPECT_NE(start, std::string::npos);
    return page.substr(start + 8, end - start - 8);
}

// Builds the set by hand from the one document, without the manifest and version handling that
// StaticData::Load goes through. A null option asks for the plain configuration, a list names the
// variants to apply.
std::shared_ptr<Example::Root> LoadExample(const std::optional<std::vector<std::string>>& variants)
{
    Platform::Configs::StaticDataSet set;
    set.Assets = Platform::Configs::DataAssetReader::Read(DocsExample(), "Config.asset");
    // The root is the first asset of the document; at() throws if nothing was read. Root and
    // Assets share the same objects, so what ApplyVariants changes below is also seen through the
    // root.
    set.Root = set.Assets.at(0);
    Platform::Configs::StaticData::ApplyVariants(set.Assets, variants);
    return Platform::Configs::StaticData::Index<Example::Root>(set)->Root();
}

TEST(DocsExample, ReadsAsTheDocumentationSays)
{
    const auto hard = LoadExample(std::vector<std::string>{"Hard"});
    ASSERT_EQ(hard->Cards.Length(), 1u);
    const auto& strike = hard->Cards[0];
    EXPECT_EQ(strike->Name(), "Strike");
    // Both bits are set: Playable (1) and Upgradable (2).
    EXPECT_EQ(strike->Flags, static_cast<Example::EFlags>(3));
    EXPECT_EQ(strike->Energy.Value(), 2);
    const auto damage = std::dynamic_pointer_cast<Example::DamageEffect>(strike->OnPlay);
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->Power, 6);
    const auto& cave = hard->Dungeons[0];
    // Shared pointers compare by address, so this holds only if the reference in the document was
    // resolved to the listed card and not to a copy of it.
    EXPECT_EQ(cave->Levels[0]->Loot, strike);
    EXPECT_EQ(cave->Entry.Amount, 5);
    EXPECT_EQ(cave->Levels[1]->Reward, 30);

    // The same field is 30 with the Hard variant and 0 without one. The example is loaded afresh,
    // since the first load has already changed its objects.
    EXPECT_EQ(LoadExample(std::nullopt)->Dungeons[0]->Levels[1]->Reward, 0);
}

} // namespace
