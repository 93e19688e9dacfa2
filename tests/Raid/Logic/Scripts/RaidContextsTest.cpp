/*
 * Checks how a battle context turns a data asset into a script object and how it reaches the
 * battle around it. The fixture puts cards into a data root, builds a resource manager and parsers
 * host over that root, and gives the context no environment; its tests follow the path from asset
 * to type name, registered class and finished instance. The last test uses a full scene of doubles
 * instead, asks for targets, fighters and card plays, then destroys the environment and asks
 * again. Test script classes go into the process-wide registry, so they stay there for later
 * tests.
 */
#include "Raid/Logic/Scripts/RaidContexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BattleDoubles.h"
#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Platform/Logic/Resources/Manager/ResourceManager.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/RaidFixtures.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Time/Guid.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace RaidContextsTest {

// A card script with one integer and one formula variable, so that the tests can tell which of the
// two an override replaced.
class Cleave : public Raid::CardScript {
    SYS_OBJECT(Cleave)
public:
    Cleave() = default;
    std::int32_t Damage = 0;
    std::string Count;
};

// A script of the buff family. The buff look-up thus has a registered test class to choose from
// and must still not answer to the name Cleave.
class Bleed : public Raid::BuffScript {
    SYS_OBJECT(Bleed)
public:
    Bleed() = default;
};

} // namespace RaidContextsTest

// The part after the last dot, Cleave, is the simple name by which an asset finds the class. The
// field names given here must match the names of the script variables in SetUp.
SYS_DEFINE_TYPE(RaidContextsTest::Cleave, "RaidContextsTest.Cleave")
{
    t.Module("RaidContextsTest").Base<Raid::CardScript>();
    t.Field("Damage", &RaidContextsTest::Cleave::Damage).SerializeField();
    t.Field("Count", &RaidContextsTest::Cleave::Count).SerializeField();
}
SYS_DEFINE_TYPE(RaidContextsTest::Bleed, "RaidContextsTest.Bleed") { t.Module("RaidContextsTest").Base<Raid::BuffScript>(); }

using namespace Raid::Resources;
using RaidContextsTest::Cleave;
using RaidTest::ArrayOf;
using RaidTest::Asset;

namespace {

// Test script classes join the process registry once, after the raid families exist.
void RegisterTestScripts()
{
    // SetUp runs once for each test, but the registry lives as long as the process. The
    // function-local static makes the lambda run on the first call only, so the two classes are
    // not registered again.
    static const bool done = [] {
        Raid::ScriptTypes::Instantiate();
        Common::ScriptTypes::RegisterScript(Sys::TypeOf<Cleave>());
        Common::ScriptTypes::RegisterScript(Sys::TypeOf<RaidContextsTest::Bleed>());
        return true;
    }();
    (void)done;
}

// Makes a named asset with a fresh Guid, so that two assets of equal name still have different
// identities.
template <class T>
std::shared_ptr<T> Named(const std::string& name)
{
    auto asset = Asset<T>(name);
    asset->SetGuid(Sys::Guid::NewGuid());
    return asset;
}

// Holds three cards for three cases: one named like its script class, one that names the class
// through ScriptType, and one whose name matches no class.
struct BattleContextFixture : ::testing::Test {
    void SetUp() override
    {
        RegisterTestScripts();
        root->SetGuid(Sys::Guid::NewGuid());
        cleave->Variables = Sys::MakeShared<Common::ScriptVars>(ArrayOf<std::shared_ptr<Common::ScriptVar>>(
            {Common::ScriptVar::MakeInt("Damage", 8), Common::ScriptVar::MakeFormula("Count", "1")}));
        renamed->ScriptType = "Cleave";
        // The cards are put into the root before the manager is built over it. A card left out of
        // the root has no resource name, as the Stray case shows.
        root->SharedCards = ArrayOf<std::shared_ptr<Card>>({cleave, renamed, unscripted});
        auto manager = std::make_shared<Platform::Logic::Resources::ResourceManagerOf<DataRoot>>(root);
        // The empty weak pointer stands for a context without an environment, which is why Env()
        // is null in these tests. Creating scripts needs only the host.
        battle = std::make_unique<Raid::BattleContext>(
            std::make_shared<Raid::ParsersHost>(manager, std::make_shared<Sys::Random>(3)),
            std::weak_ptr<Raid::IBattleEnvironment>());
    }

    std::shared_ptr<DataRoot> root = Sys::MakeShared<DataRoot>();
    std::shared_ptr<Card> cleave = Named<Card>("Cleave");
    std::shared_ptr<Card> renamed = Named<Card>("HeavyCleave");
    std::shared_ptr<Card> unscripted = Named<Card>("Plain");
    std::unique_ptr<Raid::BattleContext> battle;
};

} // namespace

TEST_F(BattleContextFixture, ScriptTypeNameIsTheAssetsScriptTypeElseItsResourceName)
{
    EXPECT_EQ(battle->GetScriptTypeName(*cleave), "Cleave");
    EXPECT_EQ(battle->GetScriptTypeName(*renamed), "Cleave");
    EXPECT_EQ(battle->GetScriptTypeName(*unscripted), "Plain");
    EXPECT_EQ(battle->GetResourceName(*Named<Card>("Stray")), ""); // not in the raid's data

    // The result is dereferenced next, hence the ASSERT. The renamed card must then give the very
    // same descriptor, not an equal copy.
    const auto* type = battle->GetScriptType(*cleave);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(&type->Type(), &Sys::TypeOf<Cleave>());
    EXPECT_EQ(battle->GetScriptType(*renamed), type);
    EXPECT_EQ(battle->GetScriptType(*unscripted), nullptr);
    // The card class is not a buff script, and the buff class no card script.
    EXPECT_EQ(battle->GetScriptType(*Named<Buff>("Cleave")), nullptr);
    EXPECT_EQ(battle->Env(), nullptr);
}

TEST_F(BattleContextFixture, CreateScriptAppliesVariablesThenOverridesAndNamesAMissingClass)
{
    const auto script = battle->CreateScript<Raid::CardScript>(*cleave);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(static_cast<Cleave&>(*script).Damage, 8);

    // Overrides name Damage only. It goes from 8 to 12, while Count keeps the asset's own "1", so
    // overrides are laid over the asset's variables and do not replace the whole set.
    const Common::ScriptVars overrides(
        Sys::Array<std::shared_ptr<Common::ScriptVar>>{Common::ScriptVar::MakeInt("Damage", 12)});
    const auto overridden = battle->CreateScript<Raid::CardScript>(*cleave, &overrides);
    EXPECT_EQ(static_cast<Cleave&>(*overridden).Damage, 12);
    EXPECT_EQ(static_cast<Cleave&>(*overridden).Count, "1");

    // Written as try and catch because the message is compared as well. Without FAIL a call that
    // throws nothing would pass unnoticed.
    try {
        (void)battle->CreateScript<Raid::CardScript>(*unscripted);
        FAIL() << "expected an invalid cast";
    } catch (const Sys::InvalidCastException& error) {
        EXPECT_STREQ(error.what(), "Missed script type (name='Plain')");
    }
    // A class found for the data kind but of another family fails in the registry's own check.
    EXPECT_THROW((void)battle->CreateScript<Raid::PotionScript>(*cleave), Sys::InvalidCastException);
}

TEST(BattleContextServices, DataAndRandomComeFromTheHostAndNothingOutlivesTheRoot)
{
    // The scene is held by pointer and its environment is dropped half-way through, so the same
    // calls can be made before and after.
    auto scene = std::make_unique<RaidDoubles::Scene>();
    EXPECT_EQ(scene->battle->Data(), scene->root);
    EXPECT_EQ(scene->battle->Random(), scene->random);
    EXPECT_EQ(scene->battle->Host(), scene->host);

    auto player = scene->MakePlayer();
    auto hero = scene->MakePlayerFighter(player, 0);
    auto rat = scene->MakeFighter(1);
    auto battle = scene->MakeBattle({hero, rat});
    battle->targets = {rat};
    // Nothing is read from this result yet. It gives the rat when listed below and nothing once
    // the environment is gone, so the sequence is worked out at each listing and not when it is
    // made.
    const auto targets = scene->battle->EnumTargets(hero, nullptr, Raid::Resources::ETarget::RandomEnemy, false);
    auto card = scene->Make<RaidDoubles::BattleCard>();
    EXPECT_EQ(scene->battle->FindFighter(*player), hero);
    // A missing fighter is answered with false and not with an exception. The same card can
    // therefore be used for the successful call that follows.
    EXPECT_FALSE(scene->battle->EnqueueCard(nullptr, card, rat, Raid::Resources::EDeck::Active, false));
    EXPECT_TRUE(scene->battle->EnqueueCard(hero, card, rat, Raid::Resources::EDeck::Active, false));
    EXPECT_EQ(targets.ToVector(), std::vector<Raid::FighterPtr>{rat});
    // Taken now, through the environment's borrowed look-up, the owner's battle answers the same.
    constexpr auto enemy = Raid::Resources::ETarget::RandomEnemy;
    EXPECT_EQ(scene->battle->CollectTargets(hero, nullptr, enemy, false), std::vector<Raid::FighterPtr>{rat});
    EXPECT_TRUE(scene->battle->HasTargets(hero, nullptr, enemy, false));
    // Without an owner there is no battle to look in, and the answer is an empty list.
    EXPECT_TRUE(scene->battle->CollectTargets(nullptr, nullptr, enemy, false).empty());
    EXPECT_TRUE(scene->battle->CollectTargets(scene->MakeFighter(1), nullptr, enemy, false).empty()); // in no battle

    // The root (the environment) is gone: no battle is found any more.
    scene->env.reset();
    EXPECT_TRUE(scene->battle->CollectTargets(hero, nullptr, enemy, false).empty());
    EXPECT_FALSE(scene->battle->HasTargets(hero, nullptr, enemy, false));
    EXPECT_EQ(scene->battle->Env(), nullptr);
    // The player and the fighters are still alive through the local pointers here, so the null
    // result comes from the lost environment alone.
    EXPECT_EQ(scene->battle->FindFighter(*player), nullptr);
    EXPECT_FALSE(scene->battle->EnqueueCard(hero, scene->Make<RaidDoubles::BattleCard>(), rat,
                                            Raid::Resources::EDeck::Active, false));
    EXPECT_TRUE(targets.ToVector().empty());
}
