/*
 * Checks how script classes are filed by family, found again by name and data type, and turned
 * into objects. The fixture fills a registry of its own with four small classes, so that counts
 * and log lines are predictable; the later tests use the process-wide registry with the real
 * classes, which must be instantiated first. A look-up takes a simple name and a data type and
 * gives a descriptor, and the descriptor makes the instance from script variables. One test
 * presses hard on repeated look-ups by moving and rewriting the text of the names.
 */
#include "Raid/Logic/Scripts/RaidScripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"
#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Support/LogCapture.h"

namespace RaidScriptsTest {

// One simple name in two families names two classes.
class DoubleImpact : public Raid::CardScript {
    SYS_OBJECT(DoubleImpact)
public:
    DoubleImpact() = default;
    std::int32_t Hits = 0;
    std::string Count;
    // Hands back the formula text as it was set, so the test can see that the variable reached the
    // object.
    std::string ApplyCount() const override { return Count; }
    void OnApply() override
    {
        // Counted before the throw, so that a failed call still shows that OnApply was entered.
        ++applied;
        if (Hits < 0)
            throw std::runtime_error("negative hits");
    }
    // Not declared as a field in the type definition below, so script variables cannot set it.
    std::int32_t applied = 0;
};

// The C++ name differs from the registered one, whose last part is DoubleImpact. Look-ups go by
// the registered name.
class DoubleImpactBuff : public Raid::BuffScript {
    SYS_OBJECT(DoubleImpactBuff)
public:
    DoubleImpactBuff() = default;
};

// The one ability class here, used to show that several data types lead to the same family.
class Bite : public Raid::AbilityScript {
    SYS_OBJECT(Bite)
public:
    Bite() = default;
};

class Idol : public Raid::EventScript {
    SYS_OBJECT(Idol)
public:
    Idol() = default;
    bool OnChoice(const std::string&) override { return true; }
};

} // namespace RaidScriptsTest

using namespace RaidScriptsTest;

// Only the fields declared here can be set from script variables, and they are matched by these
// strings.
SYS_DEFINE_TYPE(RaidScriptsTest::DoubleImpact, "RaidScriptsTest.DoubleImpact")
{
    t.Module("RaidScriptsTest").Base<Raid::CardScript>();
    t.Field("Hits", &DoubleImpact::Hits).SerializeField();
    t.Field("Count", &DoubleImpact::Count).SerializeField();
}
// The simple name is what a data asset uses, so the buff class shares it from another namespace.
SYS_DEFINE_TYPE(RaidScriptsTest::DoubleImpactBuff, "RaidScriptsTest.Buffs.DoubleImpact")
{
    t.Module("RaidScriptsTest").Base<Raid::BuffScript>();
}
SYS_DEFINE_TYPE(RaidScriptsTest::Bite, "RaidScriptsTest.Bite") { t.Module("RaidScriptsTest").Base<Raid::AbilityScript>(); }
SYS_DEFINE_TYPE(RaidScriptsTest::Idol, "RaidScriptsTest.Idol") { t.Module("RaidScriptsTest").Base<Raid::EventScript>(); }

namespace {

// Each test gets a fresh registry, so the classes registered here do not mix with those of the
// process-wide one.
struct RaidRegistryFixture : ::testing::Test {
    void SetUp() override
    {
        // The log capture is one object shared by the whole process. Lines left by earlier tests
        // would spoil the count of exactly one line after registering.
        log.Clear();
        const Sys::TypeInfo* scripts[] = {&Sys::TypeOf<DoubleImpact>(), &Sys::TypeOf<DoubleImpactBuff>(),
                                         &Sys::TypeOf<Bite>(), &Sys::TypeOf<Idol>()};
        Raid::ScriptTypes::Register(registry, scripts);
    }

    Common::ScriptTypeRegistry registry;
    TestSupport::LogCapture& log = TestSupport::LogCapture::Instance();
};

} // namespace

TEST_F(RaidRegistryFixture, FamiliesAreRegisteredInOrderWithTheirDataTypes)
{
    using namespace Raid::Resources;
    // The order of the families is part of what is checked: the relic family comes first, and the
    // loops below rely on that position.
    const auto families = registry.Families();
    ASSERT_EQ(families.size(), 6u);
    const Sys::TypeInfo* bases[] = {&Sys::TypeOf<Raid::RelicScript>(), &Sys::TypeOf<Raid::CardScript>(),
                                   &Sys::TypeOf<Raid::AbilityScript>(), &Sys::TypeOf<Raid::BuffScript>(),
                                   &Sys::TypeOf<Raid::PotionScript>(), &Sys::TypeOf<Raid::EventScript>()};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(families[i]->Base, bases[i]) << i;
    // Of the six families only the relic one names a check function; the others must leave the
    // name empty.
    EXPECT_EQ(families[0]->CheckFuncName, "CanLoot");
    for (std::size_t i = 1; i < 6; ++i)
        EXPECT_EQ(families[i]->CheckFuncName, "") << i;

    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The measured time differs from run to run, so only the start and the end of the line are
    // compared. The count of 4 is the number of classes passed in by SetUp. Calling rfind with
    // position 0 tests for a prefix.
    EXPECT_EQ(lines[0].content.rfind("Raid types registered (count=4 time=", 0), 0u) << lines[0].content;
    EXPECT_EQ(lines[0].content.substr(lines[0].content.size() - 3), "ms)");
}

TEST_F(RaidRegistryFixture, LookupIsPerFamilyAndAbilityScriptsServeCreatureData)
{
    using namespace Raid::Resources;
    // The same name is looked up for two data types and must give two different classes, so a
    // registry keyed by name alone would fail here.
    const auto* asCard = registry.GetScriptTypeGeneric("DoubleImpact", Sys::TypeOf<Card>());
    const auto* asBuff = registry.GetScriptTypeGeneric("DoubleImpact", Sys::TypeOf<Buff>());
    ASSERT_NE(asCard, nullptr);
    ASSERT_NE(asBuff, nullptr);
    EXPECT_EQ(&asCard->Type(), &Sys::TypeOf<DoubleImpact>());
    EXPECT_EQ(&asBuff->Type(), &Sys::TypeOf<DoubleImpactBuff>());
    // A name known to other families is still unknown to this one. It gives null, as does a name
    // that no family has.
    EXPECT_EQ(registry.GetScriptTypeGeneric("DoubleImpact", Sys::TypeOf<Relic>()), nullptr);
    EXPECT_EQ(registry.GetScriptTypeGeneric("Missing", Sys::TypeOf<Card>()), nullptr);

    // The descriptor found for Ability is kept and compared by address, so Creature and
    // CreatureSharedAbility have to share that family and not hold copies of it.
    const auto* viaAbility = registry.GetScriptTypeGeneric("Bite", Sys::TypeOf<Ability>());
    ASSERT_NE(viaAbility, nullptr);
    EXPECT_EQ(registry.GetScriptTypeGeneric("Bite", Sys::TypeOf<Creature>()), viaAbility);
    EXPECT_EQ(registry.GetScriptTypeGeneric("Bite", Sys::TypeOf<CreatureSharedAbility>()), viaAbility);
    EXPECT_NE(registry.GetScriptTypeGeneric("Idol", Sys::TypeOf<Event>()), nullptr);
}

TEST_F(RaidRegistryFixture, ScriptsAreMadeFromVariablesAndApplySwallowsFailures)
{
    const auto* type = registry.GetScriptTypeGeneric("DoubleImpact", Sys::TypeOf<Raid::Resources::Card>());
    ASSERT_NE(type, nullptr);
    // The -1 makes OnApply throw later on. Creating the object and reading Count still work, so
    // the failure belongs to applying alone.
    Common::ScriptVars vars(Sys::Array<std::shared_ptr<Common::ScriptVar>>{
        Common::ScriptVar::MakeInt("Hits", -1), Common::ScriptVar::MakeFormula("Count", "2")});
    const auto script = type->Instantiate<Raid::CardScript>(&vars);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->ApplyCount(), "2");
    // Making an instance attaches no context; that is left to whoever runs the script.
    EXPECT_EQ(script->Context(), nullptr);

    // Removes the line written by the registration in SetUp, which would otherwise be counted
    // below.
    log.Clear();
    script->Apply(); // throws inside; the caller goes on
    EXPECT_EQ(static_cast<DoubleImpact&>(*script).applied, 1);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
    // The error is logged under Apply, the function that catches it, and carries the text of the
    // exception.
    EXPECT_EQ(lines[0].member, "Apply");
    EXPECT_NE(lines[0].content.find("negative hits"), std::string::npos) << lines[0].content;

    // A card class is no potion script.
    EXPECT_THROW((void)type->Instantiate<Raid::PotionScript>(&vars), Sys::InvalidCastException);
}

TEST(RaidScriptTypes, ProcessRegistryServesTheSixKinds)
{
    Raid::ScriptTypes::Instantiate();
    Raid::ScriptTypes::Instantiate(); // runs once
    // Checks that each kind of data has a family at all, before the classes are looked up in them.
    for (const auto* data : {&Sys::TypeOf<Raid::Resources::Card>(), &Sys::TypeOf<Raid::Resources::Relic>(),
                             &Sys::TypeOf<Raid::Resources::Buff>(), &Sys::TypeOf<Raid::Resources::Potion>(),
                             &Sys::TypeOf<Raid::Resources::Ability>(), &Sys::TypeOf<Raid::Resources::Event>()})
        EXPECT_NE(Common::ScriptTypes::GetScriptsByDataType(*data), nullptr) << data->FullName();
    Raid::Resources::Card card;
    EXPECT_EQ(Raid::ScriptTypes::GetScriptType("NoSuchScript", card), nullptr);
    // Every shipped class is concrete and found by its simple name in exactly one family.
    const auto shipped = Raid::ScriptTypes::AllTypes();
    EXPECT_FALSE(shipped.empty());
    for (const auto* type : shipped) {
        EXPECT_FALSE(type->IsAbstract()) << type->FullName();
        // Counts the families in which the simple name leads back to this very class. If another
        // family has a different class of that name, it adds 0, so shared names are allowed while
        // a class filed twice gives 2 and fails.
        std::int32_t families = 0;
        for (const auto* data : {&Sys::TypeOf<Raid::Resources::Card>(), &Sys::TypeOf<Raid::Resources::Relic>(),
                                 &Sys::TypeOf<Raid::Resources::Buff>(), &Sys::TypeOf<Raid::Resources::Potion>(),
                                 &Sys::TypeOf<Raid::Resources::Ability>(), &Sys::TypeOf<Raid::Resources::Event>()})
            if (const auto* found = Common::ScriptTypes::GetScriptTypeGeneric(type->Name(), *data))
                families += &found->Type() == type ? 1 : 0;
        EXPECT_EQ(families, 1) << type->FullName();
    }
}

// Lookups are remembered by where the name's text lies, so the faults to catch are an answer kept
// for a text since rewritten in place, two texts sharing a memory slot answering for each other,
// and one family's answer given for another's data.
TEST(RaidScriptTypes, RepeatedLookupsAnswerAsTheRegistryDoesWhereverTheTextLies)
{
    Raid::ScriptTypes::Instantiate();
    // The names are taken from the registry itself, so the test does not depend on particular
    // classes being present.
    const auto* cards = Common::ScriptTypes::GetScriptsByDataType(Sys::TypeOf<Raid::Resources::Card>());
    ASSERT_NE(cards, nullptr);
    std::vector<std::string> names;
    for (const auto& [name, type] : *cards)
        names.push_back(name);
    ASSERT_GE(names.size(), 2u);
    // Two names of one length where there are such, so that only the text tells them apart.
    std::size_t other = 1;
    // If no other name has the length of the first, the second name in the list is used, which the
    // size check above guarantees to exist.
    for (std::size_t i = 1; i < names.size(); ++i)
        if (names[i].size() == names[0].size()) {
            other = i;
            break;
        }
    const std::string& first = names[0];
    const std::string& second = names[other];
    // A precondition of the asRelic step: the first name must give null for relics, or an answer
    // wrongly carried over from the card family could look right.
    ASSERT_EQ(Common::ScriptTypes::GetScriptTypeGeneric<Raid::Resources::Relic>(first), nullptr)
        << "the family case needs a card class that is no relic script";

    // Two places in turn, each rewritten in place between lookups: one place, several texts.
    alignas(64) char memory[1024] = {};
    char* const near = memory;
    // The two places are 512 bytes apart in one buffer, so their addresses stay distinct while the
    // text at each is changed.
    char* const far = memory + 512;
    struct Step {
        char* at;
        std::string text;
        bool asRelic;
    };
    // The sequence matters. The first name is asked twice, so the second answer may be a
    // remembered one, then the same address gets another text, then an unknown name, then the
    // first again. Later steps switch between the places, and one asks for a relic at an address
    // just used for a card.
    const Step steps[] = {
        {near, first, false},          {near, first, false},  {near, second, false}, {near, "NoSuchScript", false},
        {near, first, false},          {far, second, false},  {near, first, false},  {far, second, false},
        {near, first, true},           {near, first, false},  {far, "", false},      {far, second, false},
    };
    const Raid::Resources::Card card;
    const Raid::Resources::Relic relic;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        // Clears what a longer earlier text left behind. The view made below has an explicit
        // length, so the zeros are not needed to end the name.
        std::fill(step.at, step.at + 64, '\0');
        std::copy(step.text.begin(), step.text.end(), step.at);
        const std::string_view name(step.at, step.text.size());
        // The expected answer is asked of the registry through a fresh std::string, whose text
        // lies elsewhere than the view given to the look-up under test.
        const Common::ScriptType* expected =
            step.asRelic ? Common::ScriptTypes::GetScriptTypeGeneric<Raid::Resources::Relic>(std::string(name))
                         : Common::ScriptTypes::GetScriptTypeGeneric<Raid::Resources::Card>(std::string(name));
        const Common::ScriptType* got =
            step.asRelic ? Raid::ScriptTypes::GetScriptType(name, relic) : Raid::ScriptTypes::GetScriptType(name, card);
        EXPECT_EQ(got, expected) << "step " << i << " '" << step.text << "'";
    }

    // However the places are spread over the remembered answers, more places than any table of
    // them holds must share one; every place is looked up with one name and then, rewritten, the
    // other, twice over.
    constexpr std::size_t places = 1024;
    // Each text is copied whole into its place, so the stride has to be at least as long as either
    // name. With 1024 places the buffer takes 65536 bytes.
    constexpr std::size_t stride = 64;
    std::vector<char> spread(places * stride, '\0');
    const Common::ScriptType* const answers[2] = {
        Common::ScriptTypes::GetScriptTypeGeneric<Raid::Resources::Card>(first),
        Common::ScriptTypes::GetScriptTypeGeneric<Raid::Resources::Card>(second)};
    ASSERT_NE(answers[0], nullptr);
    // If the two answers were the same, an outdated one could not be told from a correct one.
    ASSERT_NE(answers[0], answers[1]);
    for (std::size_t round = 0; round < 4; ++round)
        for (std::size_t place = 0; place < places; ++place) {
            // Place 0 holds the first name in rounds 0 and 2 and the second in rounds 1 and 3;
            // place 1 does the reverse. So the text at an address changes every round, and
            // neighbouring places differ within a round.
            const std::string& text = ((place + round) % 2 == 0) ? first : second;
            char* const at = spread.data() + place * stride;
            std::fill(at, at + stride, '\0');
            std::copy(text.begin(), text.end(), at);
            // An ASSERT ends the test at the first wrong answer, instead of reporting up to 4096
            // of them.
            ASSERT_EQ(Raid::ScriptTypes::GetScriptType(std::string_view(at, text.size()), card),
                      answers[(place + round) % 2])
                << "round " << round << " place " << place;
        }
}

TEST(RaidScriptBases, StatChangePotionIsAPotionScriptThatNoAssetCanName)
{
    const Sys::TypeInfo& type = Sys::TypeOf<Raid::StatChangePotion>();
    EXPECT_TRUE(type.IsSubclassOf(Sys::TypeOf<Raid::PotionScript>()));
    // The class could be instantiated, so its absence from the list is not a matter of being
    // abstract. It has to be kept out of AllTypes() explicitly, and the loop compares by address
    // to make sure.
    EXPECT_FALSE(type.IsAbstract());
    for (const auto* listed : Raid::ScriptTypes::AllTypes())
        EXPECT_NE(listed, &type);

    // Its parameters are script variables: an enumeration set from an integer, and a formula.
    const Common::ScriptType descriptor(type);
    EXPECT_TRUE(descriptor.Contains("Stat"));
    EXPECT_TRUE(descriptor.Contains("Value"));
    Common::ScriptVars vars(Sys::Array<std::shared_ptr<Common::ScriptVar>>{
        Common::ScriptVar::MakeInt("Stat", 4), Common::ScriptVar::MakeFormula("Value", "upgrade+2")});
    // The integer 4 must arrive as EStat::Block, so renumbering that enum would break stored data
    // as well as this test. The formula stays as text, because creating the script evaluates
    // nothing.
    const auto script = descriptor.Instantiate<Raid::PotionScript>(&vars);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(static_cast<Raid::StatChangePotion&>(*script).Stat, Raid::Resources::EStat::Block);
    EXPECT_EQ(static_cast<Raid::StatChangePotion&>(*script).Value, "upgrade+2");
}
