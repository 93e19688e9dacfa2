/*
 * Exercises script descriptors and the registry that groups them into families, using small script
 * classes described to the Sys type system in the same place. The type definitions mark which
 * fields are script variables; a ScriptType is built from such a description and fills a new
 * object from a list of ScriptVar entries, then from a second list of overrides. A registry family
 * is a base class plus the data-asset types it serves, so a script is found either through the
 * base or through its simple name and a data type. Families must be registered before the scripts
 * meant to land in them. Skipped entries are reported through the shared LogCapture instance, so
 * tests that count log lines clear it first.
 */
#include "Common/Logic/Scripts/ScriptTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Logic/Resources/Resource.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Support/LogCapture.h"

using Common::ScriptType;
using Common::ScriptTypeRegistry;
using Common::ScriptVar;
using Common::ScriptVars;
using Platform::Logic::Resources::Resource;

namespace ScriptTest {

// The two enumerations differ in width on purpose: EMode is filled from integer variables (2 gives
// Slow) and ESmall from byte variables (1 gives B).
enum class EMode : std::int32_t { None, Fast, Slow };
enum class ESmall : std::uint8_t { A, B };
SYS_TYPE_OF(EMode);
SYS_TYPE_OF(ESmall);

// Root of the script hierarchy. CardScript and BuffScript are siblings below it, so a card script
// suits a BaseScript destination but not a BuffScript one.
class BaseScript : public Sys::Object {
    SYS_OBJECT(BaseScript)
public:
    BaseScript() = default;
    std::int32_t BaseVar = 0;
};

class CardScript : public BaseScript {
    SYS_OBJECT(CardScript)
public:
    CardScript() = default;
};

class BuffScript : public BaseScript {
    SYS_OBJECT(BuffScript)
public:
    BuffScript() = default;
};

// Mixes field kinds a descriptor accepts with ones it leaves out: Speed and Flag are marked but
// have unsupported types, and NotMarked has a supported type but no mark.
class Strike : public CardScript {
    SYS_OBJECT(Strike)
public:
    Strike() = default;
    std::int32_t Damage = 0;
    std::string Formula;
    std::shared_ptr<Resource> Target;
    std::uint8_t Level = 0;
    EMode Mode = EMode::None;
    ESmall Small = ESmall::A;
    float Speed = 0;
    bool Flag = false;
    std::int32_t NotMarked = 0;
    // A box takes the type of the variable written into it: an integer 9 is read back as an
    // std::int32_t.
    Sys::Box Untyped;

private:
    // Private and reached through its registered name: a family that names "CanLoot" as its check
    // operation finds it on this class.
    bool CanLoot(std::int32_t) const { return Damage > 0; }
};

// Eight variables with the base's (looked up name by name) and nine (looked up in the map).
class Narrow : public CardScript {
    SYS_OBJECT(Narrow)
public:
    Narrow() = default;
    std::int32_t V1 = 0, V2 = 0, V3 = 0, V4 = 0, V5 = 0, V6 = 0, V7 = 0;
};

class Wide : public CardScript {
    SYS_OBJECT(Wide)
public:
    Wide() = default;
    std::int32_t V1 = 0, V2 = 0, V3 = 0, V4 = 0, V5 = 0, V6 = 0, V7 = 0, V8 = 0;
};

// Names of every length class the look-up compares apart: up to 3, 4 to 7, 8 to 16 and longer.
class Lengths : public CardScript {
    SYS_OBJECT(Lengths)
public:
    Lengths() = default;
    // The names are 2, 4, 8, 12, 16 and 19 bytes long, so 4, 8 and 16 sit on the edges of the
    // length classes.
    std::int32_t Hp = 0, Turn = 0, TurnsMax = 0, BuffValueMax = 0, DamagePerTurnMax = 0, DamagePerTurnMaxAll = 0;
};

// Integers and enumerations of both widths side by side: each variable writes its own field only.
class Packed : public CardScript {
    SYS_OBJECT(Packed)
public:
    Packed() = default;
    ESmall A = ESmall::A;
    std::uint8_t B = 0;
    // C, D and G start from values the test does not set, so a write that spills out of a
    // neighbour shows up. Writing B as four bytes, for example, would change D from 3.
    ESmall C = ESmall::B;
    std::uint8_t D = 3;
    std::int32_t E = 0;
    EMode F = EMode::None;
    std::int32_t G = 4;
};

// Both of its own fields are of unsupported types, which leaves the inherited BaseVar as its one
// variable.
class OnlyUnsupported : public BuffScript {
    SYS_OBJECT(OnlyUnsupported)
public:
    OnlyUnsupported() = default;
    float Speed = 0;
    bool Flag = false;
};

class Shadowing : public BuffScript {
    SYS_OBJECT(Shadowing)
public:
    Shadowing() = default;
    std::int32_t BaseVar2 = 0; // registered under the base's variable name
};

class Orphan : public Sys::Object {
    SYS_OBJECT(Orphan)
public:
    Orphan() = default;
};

namespace First {
// Shares its simple name with Second::Twin while their full type names differ. A family keys its
// scripts by simple name, so the two collide there.
class Twin : public CardScript {
    SYS_OBJECT(Twin)
public:
    Twin() = default;
};
} // namespace First
namespace Second {
class Twin : public CardScript {
    SYS_OBJECT(Twin)
public:
    Twin() = default;
};
} // namespace Second

// Data-asset types the families serve.
class CardData : public Resource {
    SYS_OBJECT(CardData)
public:
    CardData() = default;
};
class BuffData : public Resource {
    SYS_OBJECT(BuffData)
public:
    BuffData() = default;
};

SYS_DEFINE_TYPE_OF(EMode, "ScriptTest.EMode")
{
    t.Module("ScriptTest").Member("None", EMode::None).Member("Fast", EMode::Fast).Member("Slow", EMode::Slow);
}
SYS_DEFINE_TYPE_OF(ESmall, "ScriptTest.ESmall")
{
    t.Module("ScriptTest").Member("A", ESmall::A).Member("B", ESmall::B);
}

} // namespace ScriptTest

using namespace ScriptTest;

// Derived classes inherit BaseVar as a variable. A descriptor lists it after the class's own
// fields, which the expected name lists depend on.
SYS_DEFINE_TYPE(ScriptTest::BaseScript, "ScriptTest.BaseScript")
{
    t.Module("ScriptTest");
    t.Field("BaseVar", &BaseScript::BaseVar).SerializeField();
}
SYS_DEFINE_TYPE(ScriptTest::CardScript, "ScriptTest.CardScript") { t.Module("ScriptTest").Base<BaseScript>(); }
SYS_DEFINE_TYPE(ScriptTest::BuffScript, "ScriptTest.BuffScript") { t.Module("ScriptTest").Base<BaseScript>(); }
// The registered name has an extra "Cards" part, yet the descriptor's name is only the last part,
// "Strike". Look-ups and log lines use that short name.
SYS_DEFINE_TYPE(ScriptTest::Strike, "ScriptTest.Cards.Strike")
{
    t.Module("ScriptTest").Base<CardScript>();
    t.Field("Damage", &Strike::Damage).SerializeField();
    t.Field("Formula", &Strike::Formula).SerializeField();
    t.Field("Target", &Strike::Target).SerializeField();
    t.Field("Level", &Strike::Level).SerializeField();
    t.Field("Mode", &Strike::Mode).SerializeField();
    // NonPublic does not take a field out of the variables: with SerializeField it is still listed
    // and filled.
    t.Field("Small", &Strike::Small).SerializeField().NonPublic();
    t.Field("Speed", &Strike::Speed).SerializeField();
    t.Field("Flag", &Strike::Flag).SerializeField();
    // Registered without SerializeField, so the type system knows the field but the descriptor
    // does not count it as a variable.
    t.Field("NotMarked", &Strike::NotMarked);
    t.Field("Untyped", &Strike::Untyped).SerializeField();
    // The method has to be registered here for a family to find it by name; declaring it in the
    // class is not enough.
    t.Method("CanLoot", &Strike::CanLoot).NonPublic();
}
SYS_DEFINE_TYPE(ScriptTest::Narrow, "ScriptTest.Narrow")
{
    t.Module("ScriptTest").Base<CardScript>();
    t.Field("V1", &Narrow::V1).SerializeField();
    t.Field("V2", &Narrow::V2).SerializeField();
    t.Field("V3", &Narrow::V3).SerializeField();
    t.Field("V4", &Narrow::V4).SerializeField();
    t.Field("V5", &Narrow::V5).SerializeField();
    t.Field("V6", &Narrow::V6).SerializeField();
    t.Field("V7", &Narrow::V7).SerializeField();
}
SYS_DEFINE_TYPE(ScriptTest::Wide, "ScriptTest.Wide")
{
    t.Module("ScriptTest").Base<CardScript>();
    t.Field("V1", &Wide::V1).SerializeField();
    t.Field("V2", &Wide::V2).SerializeField();
    t.Field("V3", &Wide::V3).SerializeField();
    t.Field("V4", &Wide::V4).SerializeField();
    t.Field("V5", &Wide::V5).SerializeField();
    t.Field("V6", &Wide::V6).SerializeField();
    t.Field("V7", &Wide::V7).SerializeField();
    t.Field("V8", &Wide::V8).SerializeField();
}
SYS_DEFINE_TYPE(ScriptTest::Lengths, "ScriptTest.Lengths")
{
    t.Module("ScriptTest").Base<CardScript>();
    t.Field("Hp", &Lengths::Hp).SerializeField();
    t.Field("Turn", &Lengths::Turn).SerializeField();
    t.Field("TurnsMax", &Lengths::TurnsMax).SerializeField();
    t.Field("BuffValueMax", &Lengths::BuffValueMax).SerializeField();
    t.Field("DamagePerTurnMax", &Lengths::DamagePerTurnMax).SerializeField();
    t.Field("DamagePerTurnMaxAll", &Lengths::DamagePerTurnMaxAll).SerializeField();
}
SYS_DEFINE_TYPE(ScriptTest::Packed, "ScriptTest.Packed")
{
    t.Module("ScriptTest").Base<CardScript>();
    t.Field("A", &Packed::A).SerializeField();
    t.Field("B", &Packed::B).SerializeField();
    t.Field("C", &Packed::C).SerializeField();
    t.Field("D", &Packed::D).SerializeField();
    t.Field("E", &Packed::E).SerializeField();
    t.Field("F", &Packed::F).SerializeField();
    t.Field("G", &Packed::G).SerializeField();
}
SYS_DEFINE_TYPE(ScriptTest::OnlyUnsupported, "ScriptTest.OnlyUnsupported")
{
    t.Module("ScriptTest").Base<BuffScript>();
    t.Field("Speed", &OnlyUnsupported::Speed).SerializeField();
    t.Field("Flag", &OnlyUnsupported::Flag).SerializeField();
}
SYS_DEFINE_TYPE(ScriptTest::Shadowing, "ScriptTest.Shadowing")
{
    t.Module("ScriptTest").Base<BuffScript>();
    // The registered name, not the C++ member name, is what counts. It equals the inherited
    // "BaseVar", so building a ScriptType for this class throws ArgumentException.
    t.Field("BaseVar", &Shadowing::BaseVar2).SerializeField();
}
// No Base call names a script class, so no family claims it when it is registered.
SYS_DEFINE_TYPE(ScriptTest::Orphan, "ScriptTest.Orphan") { t.Module("ScriptTest"); }
SYS_DEFINE_TYPE(ScriptTest::First::Twin, "ScriptTest.First.Twin") { t.Module("ScriptTest").Base<CardScript>(); }
SYS_DEFINE_TYPE(ScriptTest::Second::Twin, "ScriptTest.Second.Twin") { t.Module("ScriptTest").Base<CardScript>(); }
SYS_DEFINE_TYPE(ScriptTest::CardData, "ScriptTest.CardData") { t.Module("ScriptTest").Base<Resource>(); }
SYS_DEFINE_TYPE(ScriptTest::BuffData, "ScriptTest.BuffData") { t.Module("ScriptTest").Base<Resource>(); }

namespace {

// Builds the variable list in the order given. Null entries are kept, which lets tests pass absent
// variables, and the list shares the ScriptVar objects rather than cloning them.
std::shared_ptr<ScriptVars> Vars(std::vector<std::shared_ptr<ScriptVar>> vars)
{
    Sys::Array<std::shared_ptr<ScriptVar>> array(vars.size());
    for (std::size_t i = 0; i < vars.size(); ++i)
        array[i] = vars[i];
    return Sys::MakeShared<ScriptVars>(std::move(array));
}

// Sets the type code directly instead of going through a Make function, so a test can pass a code
// that instantiation does not support.
std::shared_ptr<ScriptVar> Var(std::int32_t code, std::string name)
{
    auto var = Sys::MakeShared<ScriptVar>();
    var->Code = code;
    var->Name = std::move(name);
    return var;
}

// Creates a card script from a single variable. The temporary list is handed over as a raw pointer
// and lives until the end of the full expression, which covers the whole Instantiate call.
std::shared_ptr<CardScript> Make(const ScriptType& type, std::shared_ptr<ScriptVar> var)
{
    return type.Instantiate<CardScript>(Vars({std::move(var)}).get());
}

class RegistryFixture : public ::testing::Test {
protected:
    // Sets up two families whose order matters: CardScript is index 0 and BaseScript index 1, so a
    // family added by a test gets index 2. An empty check name leaves the family's descriptors
    // without a check operation.
    RegistryFixture()
    {
        const Sys::TypeInfo* cardTypes[] = {&Sys::TypeOf<CardData>()};
        const Sys::TypeInfo* buffTypes[] = {&Sys::TypeOf<BuffData>()};
        registry.RegisterScriptType(Sys::TypeOf<CardScript>(), "CanLoot", cardTypes);
        registry.RegisterScriptType(Sys::TypeOf<BaseScript>(), "", buffTypes);
    }

    // Collects the keys in the map's own order, which the tests expect to be registration order:
    // "Strike" before "CardScript", not alphabetical. The pointer is dereferenced at once, so
    // callers must rule out null first.
    std::vector<std::string> Names(const Common::ScriptTypeMap* items)
    {
        std::vector<std::string> names;
        for (const auto& [name, type] : *items)
            names.push_back(name);
        return names;
    }

    // GoogleTest builds a new fixture for each test, so families and scripts registered in one
    // test do not reach the next.
    ScriptTypeRegistry registry;
    TestSupport::LogCapture& log = TestSupport::LogCapture::Instance();
};

TEST_F(RegistryFixture, ClassesLandInEveryFamilyTheyStrictlyDeriveFrom)
{
    registry.RegisterScript(Sys::TypeOf<Strike>());
    registry.RegisterScript(Sys::TypeOf<Orphan>());     // derives from no family: ignored
    registry.RegisterScript(Sys::TypeOf<CardScript>()); // a family's base is not its own member
    const auto* cards = registry.GetScripts(Sys::TypeOf<CardScript>());
    const auto* all = registry.GetScripts(Sys::TypeOf<BaseScript>());
    ASSERT_NE(cards, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(Names(cards), std::vector<std::string>{"Strike"});
    // CardScript is refused by its own family but derives from BaseScript, so it does appear here.
    // Strike derives from both bases and appears in both families.
    EXPECT_EQ(Names(all), (std::vector<std::string>{"Strike", "CardScript"}));
    // Each family has its own descriptor, with its own check operation.
    const ScriptType* asCard = registry.GetScriptTypeGeneric("Strike", Sys::TypeOf<CardData>());
    const ScriptType* asBuff = registry.GetScriptTypeGeneric("Strike", Sys::TypeOf<BuffData>());
    ASSERT_NE(asCard, nullptr);
    ASSERT_NE(asBuff, nullptr);
    EXPECT_NE(asCard, asBuff);
    ASSERT_NE(asCard->CheckFunc(), nullptr);
    EXPECT_EQ(asCard->CheckFunc()->Name(), "CanLoot");
    EXPECT_EQ(asBuff->CheckFunc(), nullptr);

    // BuffScript derives from a family's base but heads no family of its own, and only a
    // registered base gives a list. Data types are matched just as exactly: Resource is the base
    // of both data types and still finds nothing.
    EXPECT_EQ(registry.GetScripts(Sys::TypeOf<BuffScript>()), nullptr);
    EXPECT_EQ(registry.GetScriptsByDataType(Sys::TypeOf<Resource>()), nullptr);
    EXPECT_EQ(registry.GetScriptTypeGeneric("Orphan", Sys::TypeOf<CardData>()), nullptr);
    EXPECT_EQ(registry.GetScriptTypeGeneric("Strike", Sys::TypeOf<Resource>()), nullptr);
    // A null map is accepted and gives no script instead of failing.
    EXPECT_EQ(ScriptTypeRegistry::GetScriptType("Strike", nullptr), nullptr);
}

TEST_F(RegistryFixture, FamilyRegistrationErrors)
{
    // A base registered twice: GetScripts answers the first family.
    registry.RegisterScriptType(Sys::TypeOf<CardScript>(), "", {});
    registry.RegisterScript(Sys::TypeOf<Strike>());
    EXPECT_EQ(registry.GetScripts(Sys::TypeOf<CardScript>()), &registry.Families()[0]->Items);
    // The second CardScript family still receives Strike, although GetScripts answers with the
    // first one.
    EXPECT_EQ(registry.Families()[2]->Items.Count(), 1);

    // BuffData already belongs to the BaseScript family, and a data type may be served by one
    // family only.
    const Sys::TypeInfo* taken[] = {&Sys::TypeOf<BuffData>()};
    EXPECT_THROW(registry.RegisterScriptType(Sys::TypeOf<BuffScript>(), "", taken), Sys::ArgumentException);
    // The refused registration leaves nothing behind: the two fixture families and the one added
    // above remain, and BuffScript has no list.
    EXPECT_EQ(registry.Families().size(), 3u);
    EXPECT_EQ(registry.GetScripts(Sys::TypeOf<BuffScript>()), nullptr);
}

TEST_F(RegistryFixture, SameSimpleNameInOneFamilyFails)
{
    registry.RegisterScript(Sys::TypeOf<First::Twin>());
    try {
        registry.RegisterScript(Sys::TypeOf<Second::Twin>());
        FAIL() << "no error";
    } catch (const Sys::Exception& e) {
        // The message names the class that already holds the simple name, not the one being added.
        EXPECT_EQ(e.Message(), "Duplicate found (type='ScriptTest.First.Twin')");
    }
}

TEST(ScriptTypeTest, VariablesAreTheMarkedFieldsOfSupportedKinds)
{
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    // Unsupported fields are reported while the descriptor is built, so the log has to be cleared
    // before this line.
    const ScriptType type(Sys::TypeOf<Strike>());
    EXPECT_EQ(type.Name(), "Strike");
    std::vector<std::string> names;
    for (const auto& [name, fieldType] : type.Fields())
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Damage", "Formula", "Target", "Level", "Mode", "Small", "Untyped",
                                               "BaseVar"}));
    EXPECT_EQ(type.FieldsCount(), 8);
    const Sys::TypeInfo* fieldType = nullptr;
    EXPECT_TRUE(type.TryGetValue("Mode", fieldType));
    EXPECT_EQ(fieldType, &Sys::TypeOf<EMode>());
    // A failed look-up also resets the output: fieldType still pointed to EMode from the call
    // above and must now be null.
    EXPECT_FALSE(type.TryGetValue("Speed", fieldType));
    EXPECT_EQ(fieldType, nullptr);
    EXPECT_FALSE(type.Contains("NotMarked"));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].content, "Not supported type (name='Speed' type='Single')");
    EXPECT_EQ(log.Lines()[1].content, "Not supported type (name='Flag' type='Boolean')");
    EXPECT_EQ(log.Lines()[0].level, Core::ELogLevel::Warning);

    log.Clear();
    const ScriptType none(Sys::TypeOf<OnlyUnsupported>());
    EXPECT_EQ(none.FieldsCount(), 1); // only the base's BaseVar
    EXPECT_EQ(log.Lines().size(), 2u);

    EXPECT_THROW(ScriptType(Sys::TypeOf<Shadowing>()), Sys::ArgumentException);
}

// Either way of making a script (in a box, or as its root object) fills the same fields and logs
// the same lines.
TEST(ScriptTypeTest, InstantiateAppliesVariablesThenOverrides)
{
    auto& log = TestSupport::LogCapture::Instance();
    // Building the descriptor logs warnings for Speed and Flag. They do not disturb the expected
    // lines because each round clears the log afterwards.
    const ScriptType type(Sys::TypeOf<Strike>());
    auto target = Sys::MakeShared<CardData>();
    const auto vars = Vars({ScriptVar::MakeInt("Damage", 2), ScriptVar::MakeFormula("Formula", "base * 2"),
                            ScriptVar::MakeResource("Target", target), ScriptVar::MakeByte("Level", 255),
                            ScriptVar::MakeInt("Mode", 2), ScriptVar::MakeByte("Small", 1),
                            ScriptVar::MakeByte("BaseVar", 7), ScriptVar::MakeInt("Untyped", 9)});
    // Each entry covers one case: an absent entry is skipped, Damage goes from 2 to 5, an unknown
    // name is skipped, and a variable with an unsupported code is reported without touching
    // Damage, which stays 5.
    const auto overrides = Vars({nullptr, ScriptVar::MakeInt("Damage", 5), ScriptVar::MakeInt("Missing", 1),
                                 Var(13, "Damage")});
    const std::pair<const char*, std::function<std::shared_ptr<Sys::Object>()>> makers[] = {
        {"boxed", [&] { return type.Instantiate<CardScript>(vars.get(), overrides.get()); }},
        {"object", [&] { return type.InstantiateObject(Sys::TypeOf<CardScript>(), vars.get(), overrides.get()); }},
    };
    for (const auto& [way, make] : makers) {
        SCOPED_TRACE(way);
        log.Clear();
        const auto strike = make();
        auto* s = dynamic_cast<Strike*>(strike.get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Damage, 5);
        EXPECT_EQ(s->Formula, "base * 2");
        EXPECT_EQ(s->Target, target);
        EXPECT_EQ(s->Level, 255);
        EXPECT_EQ(s->Mode, EMode::Slow);
        EXPECT_EQ(s->Small, ESmall::B);
        EXPECT_EQ(s->BaseVar, 7); // a byte widens into an integer variable
        ASSERT_NE(s->Untyped.TryGet<std::int32_t>(), nullptr);
        EXPECT_EQ(*s->Untyped.TryGet<std::int32_t>(), 9);

        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            lines.push_back(line.content);
        // The lines follow the order of the overrides. The first list adds none, since every one
        // of its entries finds a field and suits it.
        EXPECT_EQ(lines, (std::vector<std::string>{"Skipped empty var (src='Strike')",
                                                   "Skipped var (src='Strike' name='Missing')",
                                                   "Unsupported type (code='Single')"}));
    }
    // Into the base family's type: also strictly derived.
    EXPECT_NE(type.Instantiate<BaseScript>(nullptr), nullptr);
    EXPECT_NE(type.InstantiateObject(Sys::TypeOf<BaseScript>(), nullptr), nullptr);
}

TEST(ScriptTypeTest, IntegerVariablesWriteTheirOwnFieldsAtTheirWidth)
{
    const ScriptType type(Sys::TypeOf<Packed>());
    // C, D and G are left out so that their defaults can be checked. The negative values show that
    // the sign survives in the 32-bit fields.
    const auto vars = Vars({ScriptVar::MakeByte("A", 1), ScriptVar::MakeByte("B", 255), ScriptVar::MakeInt("E", -7),
                            ScriptVar::MakeInt("F", -1)});
    const auto made = type.InstantiateObject(Sys::TypeOf<CardScript>(), vars.get());
    const auto* p = dynamic_cast<const Packed*>(made.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->A, ESmall::B);
    EXPECT_EQ(p->B, 255);
    EXPECT_EQ(p->C, ESmall::B);
    EXPECT_EQ(p->D, 3);
    EXPECT_EQ(p->E, -7);
    // No enumerator has the value -1. The number is stored as it is, without a check against the
    // declared members.
    EXPECT_EQ(p->F, static_cast<EMode>(-1));
    EXPECT_EQ(p->G, 4);
}

// A class of up to eight variables finds them by comparing names, a wider one in its map: either
// way each variable lands in its own field and only an exact name matches.
TEST(ScriptTypeTest, EachVariableFindsItsFieldWhateverTheClassWidth)
{
    auto& log = TestSupport::LogCapture::Instance();
    // Takes pointers to the class's own fields in the order V1, V2 and so on. It returns void
    // because the ASSERT macros leave the enclosing function with a plain return.
    const auto check = [&log]<class T>(std::vector<std::int32_t T::*> own) {
        const ScriptType type(Sys::TypeOf<T>());
        // The extra one is the inherited BaseVar: 7 + 1 = 8 for Narrow and 8 + 1 = 9 for Wide, one
        // on each side of the change in look-up method.
        ASSERT_EQ(type.FieldsCount(), static_cast<std::int32_t>(own.size()) + 1);
        // Field Vn receives 10 + (n - 1), so V1 gets 10 and V7 gets 16. Distinct values make a
        // variable written to the wrong field visible.
        std::vector<std::shared_ptr<ScriptVar>> vars;
        // Backwards, so that no variable is found by its place.
        for (std::size_t i = own.size(); i-- > 0;)
            vars.push_back(ScriptVar::MakeInt("V" + std::to_string(i + 1), static_cast<std::int32_t>(10 + i)));
        vars.push_back(ScriptVar::MakeInt("BaseVar", 99));
        // Near misses in letter case, as a shorter prefix and as a longer name. Each must be
        // skipped with a log line, in this order.
        for (const char* near : {"v1", "V", "V10", "BaseVa", "BaseVarX"})
            vars.push_back(ScriptVar::MakeInt(near, -1));
        log.Clear();
        const auto made = type.Instantiate<CardScript>(Vars(vars).get());
        const auto* script = dynamic_cast<const T*>(made.get());
        ASSERT_NE(script, nullptr);
        for (std::size_t i = 0; i < own.size(); ++i)
            EXPECT_EQ(script->*own[i], static_cast<std::int32_t>(10 + i)) << type.Name() << " V" << i + 1;
        EXPECT_EQ(script->BaseVar, 99) << type.Name();
        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            lines.push_back(line.content);
        const std::string src = "Skipped var (src='" + type.Name() + "' name='";
        EXPECT_EQ(lines, (std::vector<std::string>{src + "v1')", src + "V')", src + "V10')", src + "BaseVa')",
                                                   src + "BaseVarX')"}));
    };
    // The template argument is spelled out because a braced list gives the compiler nothing to
    // deduce T from.
    check.operator()<Narrow>({&Narrow::V1, &Narrow::V2, &Narrow::V3, &Narrow::V4, &Narrow::V5, &Narrow::V6, &Narrow::V7});
    check.operator()<Wide>(
        {&Wide::V1, &Wide::V2, &Wide::V3, &Wide::V4, &Wide::V5, &Wide::V6, &Wide::V7, &Wide::V8});
}

// Variables listed in the class's order, one named twice (the later value stays) and a name
// that is none between them: each still lands in its own field.
TEST(ScriptTypeTest, VariablesInTheClassOrderOrNamedTwiceFindTheirFields)
{
    auto& log = TestSupport::LogCapture::Instance();
    const ScriptType type(Sys::TypeOf<Narrow>());
    std::vector<std::shared_ptr<ScriptVar>> vars;
    // Gives V1 to V7 the values 11 to 17. The unknown "V" comes right after V3, and the second V3
    // comes after V5, so the look-up has to cope with a miss and with a step back before going on
    // to V6.
    for (std::int32_t i = 1; i <= 7; ++i) {
        vars.push_back(ScriptVar::MakeInt("V" + std::to_string(i), 10 + i));
        if (i == 3)
            vars.push_back(ScriptVar::MakeInt("V", -1));
        if (i == 5)
            vars.push_back(ScriptVar::MakeInt("V3", 33));
    }
    vars.push_back(ScriptVar::MakeInt("V7", 77));
    log.Clear();
    const auto made = type.Instantiate<CardScript>(Vars(vars).get());
    const auto* script = dynamic_cast<const Narrow*>(made.get());
    ASSERT_NE(script, nullptr);
    // V3 goes from 13 to 33 and V7 from 17 to 77; the others keep their first value.
    const std::int32_t expected[] = {11, 12, 33, 14, 15, 16, 77};
    const std::int32_t Narrow::*fields[] = {&Narrow::V1, &Narrow::V2, &Narrow::V3, &Narrow::V4,
                                            &Narrow::V5, &Narrow::V6, &Narrow::V7};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(script->*fields[i], expected[i]) << "V" << i + 1;
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].content, "Skipped var (src='Narrow' name='V')");
}

// A name of the same length as a variable's that differs in one byte, first, inner or last, is
// another name, whatever the length.
TEST(ScriptTypeTest, ANameOfTheSameLengthMatchesOnlyByEveryByte)
{
    auto& log = TestSupport::LogCapture::Instance();
    const ScriptType type(Sys::TypeOf<Lengths>());
    // The first name in each list is the real one. The others have the same length and differ from
    // it in a single byte.
    const std::pair<std::int32_t Lengths::*, std::vector<std::string>> cases[] = {
        {&Lengths::Hp, {"Hp", "Xp", "Hx"}},
        {&Lengths::Turn, {"Turn", "Xurn", "Tuxn", "Turx"}},
        {&Lengths::TurnsMax, {"TurnsMax", "XurnsMax", "TurnxMax", "TurnsMaX"}},
        {&Lengths::BuffValueMax, {"BuffValueMax", "XuffValueMax", "BuffVXlueMax", "BuffValuxMax", "BuffValueMaX"}},
        {&Lengths::DamagePerTurnMax,
         {"DamagePerTurnMax", "XamagePerTurnMax", "DamagePXrTurnMax", "DamagePerXurnMax", "DamagePerTurnMaX"}},
        {&Lengths::DamagePerTurnMaxAll, {"DamagePerTurnMaxAll", "DamagePerTurnMaxAlX", "DamageXerTurnMaxAll"}},
    };
    for (const auto& [field, names] : cases) {
        SCOPED_TRACE(names.front());
        std::vector<std::shared_ptr<ScriptVar>> vars;
        for (std::size_t i = names.size(); i-- > 1;)
            vars.push_back(ScriptVar::MakeInt(names[i], -1));
        // The real name comes last, so its 7 would overwrite a -1 that a near miss had wrongly
        // written. The field value alone cannot reveal such a match.
        vars.push_back(ScriptVar::MakeInt(names.front(), 7));
        log.Clear();
        const auto made = type.Instantiate<CardScript>(Vars(vars).get());
        const auto* script = dynamic_cast<const Lengths*>(made.get());
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->*field, 7);
        // One skipped line per near miss, two for Hp for example. This count is what proves that
        // none of them matched.
        EXPECT_EQ(log.Lines().size(), names.size() - 1);
    }
}

TEST(ScriptTypeTest, InstantiateFailures)
{
    const ScriptType type(Sys::TypeOf<Strike>());
    try {
        // The destination must be a strict base of the script's class, so a class is refused as
        // its own destination.
        type.Instantiate<Strike>(nullptr);
        FAIL() << "no error";
    } catch (const Sys::InvalidCastException& e) {
        EXPECT_EQ(e.Message(), "Instantiate failed (src='Strike' dst='Strike')");
    }
    // BuffScript is a sibling branch, not a base of Strike.
    EXPECT_THROW(type.Instantiate<BuffScript>(nullptr), Sys::InvalidCastException);
    try {
        (void)type.InstantiateObject(Sys::TypeOf<Strike>(), nullptr);
        FAIL() << "no error";
    } catch (const Sys::InvalidCastException& e) {
        EXPECT_EQ(e.Message(), "Instantiate failed (src='Strike' dst='Strike')");
    }
    EXPECT_THROW((void)type.InstantiateObject(Sys::TypeOf<BuffScript>(), nullptr), Sys::InvalidCastException);
    // Refused as before after instances of the family's base were made.
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(type.InstantiateObject(Sys::TypeOf<CardScript>(), nullptr), nullptr);
        EXPECT_THROW((void)type.InstantiateObject(Sys::TypeOf<BuffScript>(), nullptr), Sys::InvalidCastException);
        EXPECT_THROW(type.Instantiate<Strike>(nullptr), Sys::InvalidCastException);
    }
    // 256 and -1 lie just outside the byte range 0 to 255. They raise an overflow error instead of
    // wrapping to 0 and 255.
    EXPECT_THROW(Make(type, ScriptVar::MakeByte("Level", 256)), Sys::OverflowException);
    EXPECT_THROW(Make(type, ScriptVar::MakeByte("Level", -1)), Sys::OverflowException);
    // A value that does not suit the variable.
    EXPECT_THROW(Make(type, ScriptVar::MakeInt("Formula", 1)), Sys::ArgumentException);
    // Widening works one way only: a byte variable fills an integer field, but an integer variable
    // is refused by a byte field even when its value, here 1, would fit.
    EXPECT_THROW(Make(type, ScriptVar::MakeInt("Level", 1)), Sys::ArgumentException);
    // The text is not parsed into a number, even though "1" would read as one.
    EXPECT_THROW(Make(type, ScriptVar::MakeFormula("Damage", "1")), Sys::ArgumentException);
    EXPECT_THROW(Make(type, ScriptVar::MakeResource("Damage", Sys::MakeShared<CardData>())), Sys::ArgumentException);
}

TEST(ScriptVarsTest, ItemSkipsAbsentEntries)
{
    const auto first = ScriptVar::MakeInt("x", 1);
    const auto vars = Vars({nullptr, ScriptVar::MakeInt("y", 2), first, ScriptVar::MakeInt("x", 3)});
    // The first entry with the name wins, so the later "x" with value 3 is not returned. The
    // comparison is of pointers: Item gives back the very object that was put in.
    EXPECT_EQ(vars->Item("x"), first);
    // Names are compared with regard to letter case, and a name not found gives null, as does an
    // empty list.
    EXPECT_EQ(vars->Item("X"), nullptr);
    EXPECT_EQ(ScriptVars().Item("x"), nullptr);
}

TEST(ScriptTypesTest, ProcessRegistryServesByDataType)
{
    // Registered once per process; the family's data type is private to this test.
    class Once {
    public:
        Once()
        {
            const Sys::TypeInfo* data[] = {&Sys::TypeOf<CardData>()};
            Common::ScriptTypes::RegisterScriptType(Sys::TypeOf<CardScript>(), "", data);
            Common::ScriptTypes::RegisterScript(Sys::TypeOf<Strike>());
        }
    };
    // The process-wide registry outlives the test, and registering a family for a data type
    // already served throws. The static local keeps the registration to one time even if the test
    // is run repeatedly in the same process.
    static Once once;
    const ScriptType* strike = Common::ScriptTypes::GetScriptTypeGeneric<CardData>("Strike");
    ASSERT_NE(strike, nullptr);
    // The descriptor refers to the one TypeInfo object of the class, so comparing addresses is
    // enough to identify it.
    EXPECT_EQ(&strike->Type(), &Sys::TypeOf<Strike>());
}

} // namespace
