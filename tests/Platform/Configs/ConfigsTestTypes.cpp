/*
 * Registers the test types with the type system, giving each a full name, a module and a list of
 * fields that pair a text name with a member pointer. Serializers and field paths see a type only
 * through this registration, so a field added to the header stays unknown to them until it is
 * listed here. Markers on a field decide whether it counts as serialized: public fields do unless
 * marked NonSerialized, and non-public ones only with SerializeField.
 */
#include "ConfigsTestTypes.h"

#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

// The header only declares this static member; without this definition, taking its address in the
// Node registration would not link.
std::int32_t SchemaTest::Node::s_count = 0;

SYS_DEFINE_TYPE(SchemaTest::Empty, "SchemaTest.Empty") { t.Module("SchemaTest"); }

SYS_DEFINE_TYPE(SchemaTest::Leaf, "SchemaTest.Leaf")
{
    t.Module("SchemaTest");
    // Follows the declaration order, b before a, so sorting by name would give a different
    // sequence.
    t.Field("b", &Leaf::b);
    t.Field("a", &Leaf::a);
}

SYS_DEFINE_TYPE(SchemaTest::Listed, "SchemaTest.Listed")
{
    t.Module("SchemaTest");
    t.Field("value", &Listed::value);
}

SYS_DEFINE_TYPE(SchemaTest::Base, "SchemaTest.Base")
{
    t.Module("SchemaTest");
    t.Field("baseValue", &Base::baseValue);
    t.Field("_basePrivate", &Base::_basePrivate).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(SchemaTest::Node, "SchemaTest.Node")
{
    // Only Node's own fields are listed below; baseValue and _basePrivate are registered with the
    // base type.
    t.Module("SchemaTest").Base<Base>();
    t.Field("leaves", &Node::leaves);
    t.Field("listed", &Node::listed);
    t.Field("rank", &Node::rank);
    t.Field("title", &Node::title);
    t.Field("skipped", &Node::skipped).NonSerialized();
    t.Field("empty", &Node::empty);
    t.StaticField("s_count", &Node::s_count);
    t.Field("_hidden", &Node::_hidden).NonPublic();
    t.Field("_kept", &Node::_kept).NonPublic().SerializeField();
}

// The registered name starts with a small l, unlike the class name. Ordinal order puts "Upper"
// first, since U is 0x55 and l is 0x6C, while culture order puts "lower" first.
SYS_DEFINE_TYPE(SchemaTest::Lower, "SchemaTest.lower") { t.Module("SchemaTest"); }

SYS_DEFINE_TYPE(SchemaTest::Upper, "SchemaTest.Upper") { t.Module("SchemaTest"); }

namespace SchemaTest {
// An enum has no class body to hold a registration macro, so it is declared with SYS_TYPE_OF in
// the header and defined here inside its own namespace.
SYS_DEFINE_TYPE_OF(ERank, "SchemaTest.ERank")
{
    t.Module("SchemaTest").Member("None", ERank::None).Member("High", ERank::High);
}
} // namespace SchemaTest

SYS_DEFINE_TYPE(ConfigsTest::Price, "ConfigsTest.Price")
{
    t.Module("ConfigsTest").Serializable();
    t.Field("Rank", &Price::Rank);
    t.Field("Amount", &Price::Amount);
}

SYS_DEFINE_TYPE(ConfigsTest::Effect, "ConfigsTest.Effect")
{
    t.Module("ConfigsTest").Serializable();
    t.Field("Script", &Effect::Script);
    t.Field("Power", &Effect::Power);
}

SYS_DEFINE_TYPE(ConfigsTest::BoostEffect, "ConfigsTest.BoostEffect")
{
    // Naming Effect as the base ties this type to Card::OnPlay, which is declared as an Effect but
    // can hold a BoostEffect.
    t.Module("ConfigsTest").Serializable().Base<Effect>();
    t.Field("Factor", &BoostEffect::Factor);
}

SYS_DEFINE_TYPE(ConfigsTest::Card, "ConfigsTest.Card")
{
    t.Module("ConfigsTest").Base<Resource>();
    t.Field("Cost", &Card::Cost);
    t.Field("Weight", &Card::Weight);
    t.Field("Hidden", &Card::Hidden);
    t.Field("Title", &Card::Title);
    t.Field("Rank", &Card::Rank);
    t.Field("Flags", &Card::Flags);
    t.Field("Energy", &Card::Energy);
    t.Field("Chance", &Card::Chance);
    t.Field("Score", &Card::Score);
    t.Field("Small", &Card::Small);
    t.Field("Big", &Card::Big);
    t.Field("Huge", &Card::Huge);
    t.Field("Ratio", &Card::Ratio);
    t.Field("Key", &Card::Key);
    t.Field("Cooldown", &Card::Cooldown);
    t.Field("Offer", &Card::Offer);
    t.Field("Levels", &Card::Levels);
    t.Field("Tags", &Card::Tags);
    t.Field("Toggles", &Card::Toggles);
    t.Field("Upgrade", &Card::Upgrade);
    t.Field("Related", &Card::Related);
    t.Field("OnPlay", &Card::OnPlay);
    t.Field("Prices", &Card::Prices);
    t.Field("Limits", &Card::Limits);
    t.Field("ByRank", &Card::ByRank);
    t.Field("Ids", &Card::Ids);
    t.Field("Bonus", &Card::Bonus);
    t.Field("Origin", &Card::Origin);
    // The three ways a field can be treated stand side by side here: public but left out,
    // non-public but kept, and non-public and left out.
    t.Field("Ignored", &Card::Ignored).NonSerialized();
    t.Field("_secret", &Card::_secret).NonPublic().SerializeField();
    t.Field("_cache", &Card::_cache).NonPublic();
}

SYS_DEFINE_TYPE(ConfigsTest::Level, "ConfigsTest.Level")
{
    t.Module("ConfigsTest").Serializable();
    t.Field("Reward", &Level::Reward);
    t.Field("Loot", &Level::Loot);
}

SYS_DEFINE_TYPE(ConfigsTest::Dungeon, "ConfigsTest.Dungeon")
{
    t.Module("ConfigsTest").Base<Resource>();
    // These names are the first segments of the variant paths, as in
    // "Levels.Array.data[1].Reward".
    t.Field("Name", &Dungeon::Name);
    t.Field("Rewards", &Dungeon::Rewards);
    t.Field("Levels", &Dungeon::Levels);
    t.Field("Entry", &Dungeon::Entry);
    t.Field("Boss", &Dungeon::Boss);
    t.Field("Prize", &Dungeon::Prize);
    t.Field("Bonus", &Dungeon::Bonus);
    t.Field("_hidden", &Dungeon::_hidden).NonPublic();
}

SYS_DEFINE_TYPE(ConfigsTest::Root, "ConfigsTest.Root")
{
    t.Module("ConfigsTest").Base<Resource>();
    t.Field("Cards", &Root::Cards);
    t.Field("Dungeons", &Root::Dungeons);
    t.Field("Alts", &Root::Alts);
}

namespace ConfigsTest {
SYS_DEFINE_TYPE_OF(ERank, "ConfigsTest.ERank")
{
    t.Module("ConfigsTest").Member("None", ERank::None).Member("Common", ERank::Common).Member("Rare", ERank::Rare);
}

SYS_DEFINE_TYPE_OF(EFlags, "ConfigsTest.EFlags")
{
    // Flags marks the members as bits that can be combined, so a value such as 5, A with C, is
    // valid without a member of its own.
    t.Module("ConfigsTest").Flags();
    t.Member("None", EFlags::None).Member("A", EFlags::A).Member("B", EFlags::B).Member("C", EFlags::C);
}
} // namespace ConfigsTest
