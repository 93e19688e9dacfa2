/*
 * Exercises the wrappers that join cards, potions, abilities, buffs, relics and events to their
 * scripts. Small script classes write each hook call to one shared call list, and some then throw;
 * the tests build wrappers over them, drive the hooks directly or by world events, and compare
 * that list, the captured error lines and what the battle doubles recorded. The call list and the
 * log capture outlive a single test, so the fixture empties both before each one. Script classes
 * have to be registered before a wrapper is made from data that names them.
 */
#include "Raid/Logic/Scripts/ScriptWrappers.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "BattleDoubles.h"
#include "Raid/Logic/Player/Dialogs.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"
#include "Raid/Logic/Scripts/WrapperSupport.h"
#include "Raid/Logic/Scripts/Abilities/AbilityScripts.h"
#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/LogCapture.h"

namespace WrappersTest {

// What the test scripts were asked, in order, across all of them.
inline std::vector<std::string>& Calls()
{
    // Built at the first call and then shared by every script object and every test of the
    // process. Entries therefore pile up across tests and across objects until someone clears
    // them, and a test that compares the whole list sees calls in their true order even when
    // several wrappers take part.
    static std::vector<std::string> calls;
    return calls;
}

// A card script whose failures and apply count are plain fields, so a test can steer them either
// from the data's variables or by writing to the script object. With all fields at their defaults
// nothing throws and the count formula is empty.
class WrStrike : public Raid::CardScript {
    SYS_OBJECT(WrStrike)
public:
    WrStrike() = default;
    void OnInit(Raid::ICardContext& ctx) override
    {
        CardScript::OnInit(ctx);
        // Captured during init because the answer changes later: a card gets its own context only
        // after its script exists, and until then the wrapper answers with the fighter's. Reading
        // it after creation would no longer show what OnInit saw.
        contextAtInit = ctx.Context();
        // Logged before the possible throw, so a failing init still leaves its entry. The failure
        // test relies on this to see that init ran exactly once and that applications followed it.
        Calls().push_back("init");
        if (FailInit != 0)
            throw std::runtime_error("init broke");
    }
    std::string ApplyCount() const override { return Count; }
    void OnApply() override
    {
        // The number is how many targets this use got, not which use it is: one fighter gives
        // "apply:1" on every use, two give "apply:2". It is also written before the throw, so
        // failing applications are counted too.
        Calls().push_back("apply:" + std::to_string(Ctx().Targets().ToVector().size()));
        if (FailApply != 0)
            throw std::runtime_error("apply broke");
    }
    void OnDestroy() override { Calls().push_back("destroy"); }

    // Zero means succeed and any other value means throw. They are integers so that
    // ScriptVar::MakeInt can set them from a card's data before OnInit runs.
    std::int32_t FailInit = 0;
    std::int32_t FailApply = 0;
    std::string Count;
    std::shared_ptr<Common::BaseContext> contextAtInit;
};

// A potion script with nothing but a settable count, used where a test cares about the context a
// formula is evaluated in rather than about the effect.
class WrTonic : public Raid::PotionScript {
    SYS_OBJECT(WrTonic)
public:
    WrTonic() = default;
    std::string ApplyCount() const override { return Count; }
    void OnApply() override { Calls().push_back("tonic"); }
    std::string Count;
};

// An ability script that sets its own count late, to pin down the order inside StartApply.
class WrBite : public Raid::AbilityScript {
    SYS_OBJECT(WrBite)
public:
    WrBite() = default;
    // The count is known only once the application starts.
    void OnStartApply() override
    {
        Calls().push_back("start");
        // If the wrapper asked ApplyCount before OnStartApply, it would read the empty string and
        // answer 1. The expected answer 2 is possible only when this assignment comes first.
        Count = "2";
    }
    std::string ApplyCount() const override { return Count; }
    void OnApply() override { Calls().push_back("bite:" + std::to_string(Hits)); }
    // Takes its value from the ability's variables or from the override in an apply entry, and
    // shows up in the log: a script made without variables writes "bite:0".
    std::int32_t Hits = 0;
    std::string Count;
};

// A buff script that fails in OnApply and changes damage by a different amount in each direction,
// so a test can tell which damage hook was called.
class WrThorns : public Raid::BuffScript {
    SYS_OBJECT(WrThorns)
public:
    WrThorns() = default;
    void OnApply() override
    {
        Calls().push_back("thorns");
        throw std::runtime_error("thorns broke");
    }
    void ModifyOutcomeDamage(const Raid::WorldObjectPtr&, Raid::Damage& damage, const Raid::FighterPtr&,
                             Raid::EDamageModifier) override
    {
        // The record is passed by reference and altered directly. Starting from 10, this hook
        // gives 12 and the income hook then gives 11; swapping the two would show 9 after the
        // first step.
        damage.Amount += 2;
    }
    void ModifyIncomeDamage(const Raid::WorldObjectPtr&, Raid::Damage& damage, Raid::EDamageModifier) override
    {
        damage.Amount -= 1;
    }
};

// A relic script that logs each stage of a battle. Its OnApply throws, so every relic made with it
// also leaves an error in the log; tests that count errors clear the log after the relic is made.
class WrCharm : public Raid::RelicScript {
    SYS_OBJECT(WrCharm)
public:
    WrCharm() = default;
    void OnApply() override
    {
        Calls().push_back("charm");
        throw std::runtime_error("charm broke");
    }
    void OnStartTurn(const Raid::StartTurnEvent& evt) override
    {
        // The turn number goes into the entry so that a test can send turns to several fighters,
        // or before and after a battle, and see from the number which of them got through.
        Calls().push_back("turn:" + std::to_string(evt.Turn));
    }
    void OnEndTurn(const Raid::EndTurnEvent&) override { Calls().push_back("turn-end"); }
    void OnStartBattle() override
    {
        Calls().push_back("start-battle");
        // The override replaces the base hook, so the default battle handling runs only because of
        // this call. It is also the part that reports "Fighter not found" when the hook is called
        // with no fighter at hand.
        RelicScript::OnStartBattle();
    }
    void OnFinishBattle() override { Calls().push_back("finish-battle"); }
    void OnEndBattle() override
    {
        Calls().push_back("end-battle");
        RelicScript::OnEndBattle();
    }
    void OnDestroy() override { Calls().push_back("destroy"); }
    // Opens up the base class's own fighter field, which lets a test check that it is set for the
    // length of a battle and null afterwards.
    const Raid::FighterPtr& BattleFighter() const { return _fighter; }
};

// An event script that throws at its start and declines one particular choice, covering both the
// guarded hook and the choice that nobody handles.
class WrShrine : public Raid::EventScript {
    SYS_OBJECT(WrShrine)
public:
    WrShrine() = default;
    void OnStart() override
    {
        Calls().push_back("start");
        throw std::runtime_error("start broke");
    }
    bool OnChoice(const std::string& codename) override
    {
        Calls().push_back("choice:" + codename);
        // False tells the wrapper the choice was not handled. Only "shrug" gets it; any other
        // codename that reaches the script counts as handled.
        return codename != "shrug";
    }
    void OnHold() override { Calls().push_back("hold"); }
};

// Strikes by namespace and name, as the ability scripts of the battle will be registered.
class WrBaseStrike : public Raid::AbilityScript {
    SYS_OBJECT(WrBaseStrike)
public:
    WrBaseStrike() = default;
};

// Registered under a name that does not itself mark a strike, so the wrapper can recognise it only
// by walking up to its base class.
class WrHeavyStrike : public WrBaseStrike {
    SYS_OBJECT(WrHeavyStrike)
public:
    WrHeavyStrike() = default;
};

} // namespace WrappersTest

using namespace WrappersTest;

// The registered names are the ones the tests use in ScriptVars: a variable "Count" with the
// formula "3" ends up in WrStrike::Count. Renaming one side alone would break that link.
// contextAtInit is left out because OnInit sets it, not the data.
SYS_DEFINE_TYPE(WrappersTest::WrStrike, "WrappersTest.WrStrike")
{
    t.Module("WrappersTest").Base<Raid::CardScript>();
    t.Field("FailInit", &WrStrike::FailInit).SerializeField();
    t.Field("FailApply", &WrStrike::FailApply).SerializeField();
    t.Field("Count", &WrStrike::Count).SerializeField();
}
SYS_DEFINE_TYPE(WrappersTest::WrTonic, "WrappersTest.WrTonic")
{
    t.Module("WrappersTest").Base<Raid::PotionScript>();
    t.Field("Count", &WrTonic::Count).SerializeField();
}
SYS_DEFINE_TYPE(WrappersTest::WrBite, "WrappersTest.WrBite")
{
    t.Module("WrappersTest").Base<Raid::AbilityScript>();
    t.Field("Hits", &WrBite::Hits).SerializeField();
}
SYS_DEFINE_TYPE(WrappersTest::WrThorns, "WrappersTest.WrThorns") { t.Module("WrappersTest").Base<Raid::BuffScript>(); }
SYS_DEFINE_TYPE(WrappersTest::WrCharm, "WrappersTest.WrCharm") { t.Module("WrappersTest").Base<Raid::RelicScript>(); }
SYS_DEFINE_TYPE(WrappersTest::WrShrine, "WrappersTest.WrShrine") { t.Module("WrappersTest").Base<Raid::EventScript>(); }
// The registered name differs from the C++ class name on purpose of the strike check, which goes
// by the ending Abilities.BaseStrike. Giving it a name like its neighbours' would make both this
// class and WrHeavyStrike stop counting as attacks.
SYS_DEFINE_TYPE(WrappersTest::WrBaseStrike, "WrappersTest.Abilities.BaseStrike")
{
    t.Module("WrappersTest").Base<Raid::AbilityScript>();
}
SYS_DEFINE_TYPE(WrappersTest::WrHeavyStrike, "WrappersTest.WrHeavyStrike")
{
    t.Module("WrappersTest").Base<WrappersTest::WrBaseStrike>();
}

namespace {

namespace Res = Raid::Resources;
using Common::ScriptVar;

// Makes the test classes known by name to the script factory. The two strike classes are not in
// the list, since the tests construct them directly and never look them up by name.
void RegisterTestScripts()
{
    // A local static is initialised once per process, so the registration runs at the first SetUp
    // and later tests pass straight through.
    static const bool done = [] {
        Raid::ScriptTypes::Instantiate();
        for (const Sys::TypeInfo* type : {&Sys::TypeOf<WrStrike>(), &Sys::TypeOf<WrTonic>(), &Sys::TypeOf<WrBite>(),
                                         &Sys::TypeOf<WrThorns>(), &Sys::TypeOf<WrCharm>(), &Sys::TypeOf<WrShrine>()})
            Common::ScriptTypes::RegisterScript(*type);
        return true;
    }();
    (void)done;
}

// Packs the variables into the array type ScriptVars takes. The array gets its full length first
// and is then filled by index; an empty vector gives an array of length zero. The pointers are
// shared with the caller's, the variables themselves are not copied.
std::shared_ptr<Common::ScriptVars> Vars(std::vector<std::shared_ptr<ScriptVar>> vars)
{
    Sys::Array<std::shared_ptr<ScriptVar>> array(vars.size());
    for (std::size_t i = 0; i < vars.size(); ++i)
        array[i] = vars[i];
    return Sys::MakeShared<Common::ScriptVars>(std::move(array));
}

// Common ground for the wrapper tests: a scene with one player, that player's fighter and one
// creature. No battle exists at first; a test that needs one makes it, and several depend on that
// starting point.
struct WrappersFixture : ::testing::Test {
    void SetUp() override
    {
        RegisterTestScripts();
        // The members, the scene included, are already constructed when SetUp runs, so clearing
        // here also drops whatever their construction logged. A test then starts from two empty
        // lists and can compare exact counts.
        Calls().clear();
        log.Clear();
    }

    // A data asset the raid's resource manager knows by name.
    template <class T>
    std::shared_ptr<T> Data(const std::string& name, const std::string& scriptType = {})
    {
        // Each call makes a new asset with its own GUID, even for a name used before, so a test
        // that needs the same asset twice has to keep the pointer. With scriptType left empty the
        // asset's name must itself name a script class, as "WrStrike" does.
        auto asset = Sys::MakeShared<T>();
        asset->SetName(name);
        asset->SetGuid(Sys::Guid::NewGuid());
        asset->ScriptType = scriptType;
        scene.manager->Register(asset);
        return asset;
    }

    // Sets only the fighter and the data. The card has no deck card, so its own data names the
    // script, and no context of its own, so tests that evaluate formulas outside an application
    // have to add one.
    std::shared_ptr<RaidDoubles::BattleCard> HeroCard(const std::shared_ptr<Res::Card>& data)
    {
        auto card = scene.Make<RaidDoubles::BattleCard>();
        card->fighter = hero;
        card->data = data;
        return card;
    }

    // Builds the event for the target and sends it through the scene's world, the way relic
    // listeners get theirs. The turn counts only for StartTurnEvent; the compile-time branch drops
    // the assignment for other types, so they need no Turn member.
    template <class TEvent>
    void Send(const Raid::WorldObjectPtr& target, std::int32_t turn = 0)
    {
        auto evt = Sys::MakeShared<TEvent>(target);
        if constexpr (std::is_same_v<TEvent, Raid::StartTurnEvent>)
            evt->Turn = turn;
        scene.world.Stub().SendEvent(evt);
    }

    // Returns a snapshot of the error lines in the order they were logged. Lines of other levels
    // are left out, and errors logged later do not show up in a list taken earlier, so call it
    // again after each step.
    std::vector<TestSupport::LogLine> Errors()
    {
        std::vector<TestSupport::LogLine> errors;
        for (auto& line : log.Lines())
            if (line.level == Core::ELogLevel::Error)
                errors.push_back(line);
        return errors;
    }

    // The order of these members matters: they are initialised from top to bottom, the player and
    // both fighters are made by the scene, and the hero needs the player.
    RaidDoubles::Scene scene;
    std::shared_ptr<Raid::Player> player = scene.MakePlayer();
    std::shared_ptr<RaidDoubles::PlayerFighter> hero = scene.MakePlayerFighter(player, 0);
    std::shared_ptr<RaidDoubles::Fighter> rat = scene.MakeFighter(1);
    TestSupport::LogCapture& log = TestSupport::LogCapture::Instance();
};

} // namespace

// ---- Script creation ----

TEST_F(WrappersFixture, CreationNamesTheClassByScriptTypeOrResourceNameAndFillsVariables)
{
    // This asset names its class by its resource name, while the card's own data below points to a
    // class that does not exist. Creation can succeed only if the deck card's data is the one
    // consulted.
    auto dealt = Data<Res::Card>("WrStrike");
    dealt->Variables = Vars({ScriptVar::MakeFormula("Count", "3")});
    auto own = Data<Res::Card>("Plain", "NoSuchScript");
    auto deck = player->Give(dealt, 0, Res::ECardPriority::NotSet, false);
    auto card = HeroCard(own);
    card->deckCard = deck;

    // Dealt from the deck: the deck card's data names the class.
    auto wrapper = Raid::MakeCardWrapper(scene.battle, card);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(&wrapper->Script()->GetType(), &Sys::TypeOf<WrStrike>());
    EXPECT_EQ(static_cast<WrStrike&>(*wrapper->Script()).Count, "3");
    EXPECT_EQ(static_cast<WrStrike&>(*wrapper->Script()).Context(), wrapper.get());

    // A class that is not found is named by the resource name, also when ScriptType was set.
    card->deckCard.reset();
    // A hand-written try block, because the message is checked as well as the type. With the deck
    // card gone the card's own data is used, and the message must carry "Plain" rather than
    // "NoSuchScript".
    try {
        (void)Raid::MakeCardWrapper(scene.battle, card);
        FAIL() << "expected the missed script type";
    } catch (const Sys::InvalidCastException& error) {
        EXPECT_STREQ(error.what(), "Missed script type (name='Plain')");
    }

    // A card without a fighter gets nothing.
    auto stray = scene.Make<RaidDoubles::BattleCard>();
    stray->data = dealt;
    log.Clear();
    EXPECT_EQ(Raid::MakeCardWrapper(scene.battle, stray), nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].content, "No owner");

    // Buffs: embedded data and no data have no script.
    auto buff = scene.Make<RaidDoubles::BattleBuff>();
    buff->fighter = rat;
    EXPECT_EQ(Raid::MakeBuffWrapper(scene.battle, buff), nullptr);
    // The same buff is tried in three states: without data, with data flagged as embedded, and
    // with that flag removed. Nothing else changes between the last two, so the flag alone decides
    // whether a wrapper is made.
    buff->data = Data<Res::Buff>("WrThorns");
    buff->data->Flags = Res::EBuffFlag::IsEmbedded;
    EXPECT_EQ(Raid::MakeBuffWrapper(scene.battle, buff), nullptr);
    buff->data->Flags = Res::EBuffFlag::None;
    EXPECT_NE(Raid::MakeBuffWrapper(scene.battle, buff), nullptr);
}

TEST_F(WrappersFixture, AbilityWrappersFollowTheApplyListWithTheEntrysOverrides)
{
    auto bite = Data<Res::Ability>("Gnaw", "WrBite");
    bite->Variables = Vars({ScriptVar::MakeInt("Hits", 1)});
    auto entry = Sys::MakeShared<Res::CreatureAbilityEntry>();
    auto first = Sys::MakeShared<Res::CreatureAbility>();
    first->Ability = bite;
    // An entry without an ability is skipped and leaves no gap: three entries give two wrappers,
    // and wrappers[1] belongs to the third entry.
    auto empty = Sys::MakeShared<Res::CreatureAbility>();
    auto second = Sys::MakeShared<Res::CreatureAbility>();
    second->Ability = bite;
    // Both filled entries share one asset whose Hits is 1. The first takes that value as it is,
    // the second replaces it with 5 for its own script.
    second->Variables = Vars({ScriptVar::MakeInt("Hits", 5)});
    entry->Apply = Sys::Array<std::shared_ptr<Res::CreatureAbility>>{first, empty, second};
    auto ability = scene.Make<RaidDoubles::BattleAbility>();
    ability->fighter = rat;
    ability->data = entry;

    const auto wrappers = Raid::MakeAbilityWrappers(scene.battle, ability);
    ASSERT_EQ(wrappers.size(), 2u);
    EXPECT_EQ(static_cast<WrBite&>(*wrappers[0]->Script()).Hits, 1);
    EXPECT_EQ(static_cast<WrBite&>(*wrappers[1]->Script()).Hits, 5);
    EXPECT_FALSE(wrappers[0]->IsAttack());

    // Strikes are known by their class, or a base class, named Abilities.BaseStrike.
    EXPECT_TRUE(Raid::AbilityWrapper(scene.battle, Sys::MakeShared<WrBaseStrike>(), ability).IsAttack());
    EXPECT_TRUE(Raid::AbilityWrapper(scene.battle, Sys::MakeShared<WrHeavyStrike>(), ability).IsAttack());
}

TEST_F(WrappersFixture, NoScriptIsMadeInAReadOnlyWorld)
{
    // Created without any world flags, which makes it the read-only world of this test. The items
    // live here, while the battle handed to the factories is still the scene's, so it is the
    // item's world that decides.
    Tidewell::World<TestWorld::EmptyRoot> replica(0, Tidewell::EWorldFlags::None);
    replica.Sync();
    auto owner = Tidewell::MakeObject<Raid::Player>(replica.Stub(), 0u, 0u, Raid::EPlayerFlags::None, 0, 0, 0,
                                                    scene.battle, Raid::PlayerCreationData{}, nullptr);
    auto fighter = Tidewell::MakeObject<RaidDoubles::PlayerFighter>(replica.Stub());
    fighter->owner = owner;

    auto card = Tidewell::MakeObject<RaidDoubles::BattleCard>(replica.Stub());
    card->fighter = fighter;
    card->data = Data<Res::Card>("WrStrike");
    // The replica's relics and potions are made without scripts, and none can be made for them.
    auto potion = Tidewell::MakeObject<Raid::Potion>(replica.Stub(), owner, Data<Res::Potion>("WrTonic"), 0, scene.battle);
    auto relic =
        Tidewell::MakeObject<Raid::Relic>(replica.Stub(), 0, Data<Res::Relic>("WrCharm"), owner, scene.battle, 0, true);
    EXPECT_EQ(potion->Script(), nullptr);
    EXPECT_EQ(relic->Script(), nullptr);
    auto evt = Tidewell::MakeObject<RaidDoubles::Event>(replica.Stub());
    evt->owner = owner;
    evt->data = Data<Res::Event>("WrShrine");
    auto buff = Tidewell::MakeObject<RaidDoubles::BattleBuff>(replica.Stub());
    buff->fighter = fighter;
    buff->data = Data<Res::Buff>("WrThorns");
    auto ability = Tidewell::MakeObject<RaidDoubles::BattleAbility>(replica.Stub());
    ability->data = Sys::MakeShared<Res::CreatureAbilityEntry>();
    auto apply = Sys::MakeShared<Res::CreatureAbility>();
    apply->Ability = Data<Res::Ability>("Gnaw", "WrBite");
    // The list holds an ability with a script that can be found, so the empty result expected
    // below is not merely the result of an empty list.
    ability->data->Apply = Sys::Array<std::shared_ptr<Res::CreatureAbility>>{apply};

    EXPECT_EQ(Raid::MakeCardWrapper(scene.battle, card), nullptr);
    EXPECT_EQ(Raid::MakePotionWrapper(scene.battle, potion), nullptr);
    EXPECT_EQ(Raid::MakeRelicWrapper(scene.battle, relic), nullptr);
    EXPECT_EQ(Raid::MakeEventWrapper(scene.battle, evt), nullptr);
    EXPECT_EQ(Raid::MakeBuffWrapper(scene.battle, buff), nullptr);
    EXPECT_TRUE(Raid::MakeAbilityWrappers(scene.battle, ability).empty());
    // WrStrike logs "init" as soon as it is initialised, so an empty list also shows that no card
    // script was set up and then thrown away.
    EXPECT_TRUE(Calls().empty());
}

// ---- Applications ----

TEST_F(WrappersFixture, ApplyCountIsOneWhenEmptyElseTheFormulaInTheApplyContext)
{
    struct Case {
        const char* count;
        std::int32_t expected;
    };
    // An empty count means one application, but "0" really means none. "n*2" gives 8 because the
    // apply context binds n to 4. "Card_Skill" gives 2 without being bound here, so the lookup
    // also reaches beyond the apply context.
    const Case cases[] = {{"", 1}, {"0", 0}, {"2+1", 3}, {"n*2", 8}, {"Card_Skill", 2}};
    auto card = HeroCard(Data<Res::Card>("WrStrike"));
    auto wrapper = Raid::MakeCardWrapper(scene.battle, card);
    ASSERT_NE(wrapper, nullptr);
    auto& script = static_cast<WrStrike&>(*wrapper->Script());
    auto applyContext = Sys::MakeShared<Common::SimpleContext>(scene.host->GlobalContext(), "n", Sys::Box::From(4));
    for (const auto& c : cases) {
        script.Count = c.count;
        EXPECT_EQ(wrapper->StartApply(applyContext, rat), c.expected) << c.count;
        wrapper->FinishApply();
    }

    // A potion evaluates in its owner's context when it has none of its own (it was made
    // without the raid's services).
    auto potion = Tidewell::MakeObject<Raid::Potion>(scene.world.Stub(), player, Data<Res::Potion>("WrTonic"), 0, nullptr);
    auto potionWrapper = Raid::MakePotionWrapper(scene.battle, potion);
    ASSERT_NE(potionWrapper, nullptr);
    auto& tonic = static_cast<WrTonic&>(*potionWrapper->Script());
    // The case with n is left out: ApplyCount runs here without an apply context, and nothing in
    // the owner's context defines n.
    for (const auto& c : {cases[0], cases[1], cases[2], cases[4]}) {
        tonic.Count = c.count;
        EXPECT_EQ(potionWrapper->ApplyCount(), c.expected) << c.count;
    }
    EXPECT_EQ(potionWrapper->Context(), player->Context());
}

TEST_F(WrappersFixture, CardUsesTheApplyContextOnlyWhileApplying)
{
    // Has to be set before the wrapper is made, because the script records the context it sees
    // during OnInit.
    hero->context = Sys::MakeShared<Raid::FighterContext>(*scene.battle, hero);
    auto card = HeroCard(Data<Res::Card>("WrStrike"));
    auto wrapper = Raid::MakeCardWrapper(scene.battle, card);
    ASSERT_NE(wrapper, nullptr);
    // The card's own context is built after its script.
    EXPECT_EQ(static_cast<WrStrike&>(*wrapper->Script()).contextAtInit, hero->context);
    // Formulas need the card's own context or an apply context; the fighter's is no stand-in.
    EXPECT_THROW((void)wrapper->Eval("1"), Sys::InvalidOperationException);
    card->context = Sys::MakeShared<Raid::BattleCardContext>(card);

    EXPECT_EQ(wrapper->Fighter(), hero);
    EXPECT_EQ(wrapper->Player(), player);
    EXPECT_EQ(wrapper->Card(), card);
    EXPECT_EQ(wrapper->Context(), card->context);

    // n exists only in this context, so evaluating it to 7 proves which context is in use between
    // StartApply and FinishApply.
    auto applyContext = Sys::MakeShared<Common::SimpleContext>(scene.host->GlobalContext(), "n", Sys::Box::From(7));
    ASSERT_EQ(wrapper->StartApply(applyContext, rat), 1);
    EXPECT_EQ(wrapper->Context(), applyContext);
    EXPECT_EQ(wrapper->Eval("n").Int32(), 7);
    wrapper->Apply(Raid::FighterSequence::Of({rat}));
    // StartApply answered 1, yet a second Apply goes through. The wrapper only reports the count;
    // keeping to it is up to the caller.
    wrapper->Apply(Raid::FighterSequence::Of({rat, hero}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init", "apply:1", "apply:2"}));

    // Buffs applied by the card are evaluated in the current context.
    auto buffData = Data<Res::Buff>("Bleed");
    // The same buff is applied once before FinishApply and once after it. The first record must
    // carry the apply context and the second the card's own, which shows that FinishApply is what
    // switches back.
    wrapper->ApplyBuff(rat, hero, buffData, 3, card);
    wrapper->FinishApply();
    wrapper->ApplyBuff(rat, hero, buffData, 3, card);
    ASSERT_EQ(rat->applied.size(), 2u);
    EXPECT_EQ(rat->applied[0].context, applyContext);
    EXPECT_EQ(rat->applied[1].context, card->context);
    EXPECT_EQ(wrapper->Context(), card->context);

    // Dialogs go through the player with the card as their source.
    card->upgrade = 2;
    // The first value, 7, is the id by which the pick command further down chooses this entry.
    const Raid::CardDialogEntry offer{7, card->data, 0};
    EXPECT_TRUE(wrapper->ShowCardDialog({offer}, 1, 1, nullptr));
    const auto dialog = std::dynamic_pointer_cast<Raid::CardDialog>(player->CurrentDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Source(), card);
    EXPECT_EQ(dialog->Item(), card->data);
    EXPECT_EQ(dialog->Upgrade(), 2);

    // A card held by a creature (a stolen card) has that fighter and no player to ask.
    card->fighter = rat;
    EXPECT_EQ(wrapper->Fighter(), rat);
    EXPECT_EQ(wrapper->Player(), nullptr);
    EXPECT_FALSE(wrapper->ShowCardDialog({}, 1, 1, nullptr));
    EXPECT_EQ(card->context->Owner(), rat);

    // The pending dialog gets its continuation back through the card's script; a choice answered
    // after that script is gone does not reach it, and the dialog closes all the same.
    card->fighter = hero;
    // The counter is shared, because the callback is copied and stored by others. Each copy of the
    // lambda raises the same number.
    auto answers = std::make_shared<int>(0);
    const auto count = [answers](const std::vector<Raid::CardDialogEntry>&) { ++*answers; };
    EXPECT_FALSE(wrapper->ShowCardDialog({offer}, 1, 1, count)); // one pending dialog per source
    // The dialog still pending was opened with a null continuation, and the attempt just above to
    // open another was refused. Restoring attaches the counter to the old dialog, so the first
    // pick raises it from 0 to 1.
    wrapper->RestoreCardDialog(count);
    const Raid::ApplyCardDialogCommand pick(Sys::Array<std::uint32_t>{7});
    EXPECT_TRUE(player->OnApplyCardDialog(pick));
    EXPECT_EQ(*answers, 1);
    EXPECT_TRUE(wrapper->ShowCardDialog({offer}, 1, 1, count));
    // Dropping the wrapper takes the script with it while the second dialog is still open. The
    // pick is accepted and closes the dialog, but the counter stays at 1.
    wrapper.reset();
    EXPECT_TRUE(player->OnApplyCardDialog(pick));
    EXPECT_EQ(*answers, 1);
    EXPECT_EQ(player->CurrentDialog(), nullptr);
}

// A whole value reads a plain number in the apply context without the formula look-up; every
// other way gives what Eval gives, a missing context's failure included.
TEST_F(WrappersFixture, ACardsWholeValuesAreItsFormulasWithOrWithoutTheApplyContext)
{
    hero->context = Sys::MakeShared<Raid::FighterContext>(*scene.battle, hero);
    auto card = HeroCard(Data<Res::Card>("WrStrike"));
    auto wrapper = Raid::MakeCardWrapper(scene.battle, card);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_THROW((void)wrapper->EvalInt("1"), Sys::InvalidOperationException);
    card->context = Sys::MakeShared<Raid::BattleCardContext>(card);
    // Each text must give the same through EvalInt and Eval. The list mixes plain numbers, nine
    // and ten digits long, a leading zero, a bare name and real formulas; with n bound to 7, "n+1"
    // gives 8 both ways. All of them fit into 32 bits.
    const char* texts[] = {"0", "7", "12", "999999999", "1000000000", "07", "n", "n+1", "2*3"};
    auto applyContext = Sys::MakeShared<Common::SimpleContext>(scene.host->GlobalContext(), "n", Sys::Box::From(7));
    ASSERT_EQ(wrapper->StartApply(applyContext, rat), 1);
    for (const char* text : texts)
        EXPECT_EQ(wrapper->EvalInt(text), wrapper->Eval(text).Int32()) << text;
    wrapper->FinishApply();
    // Runs after FinishApply, in the card's own context. The texts with n are gone from this list
    // because n was bound only in the apply context.
    for (const char* text : {"0", "7", "1000000000", "2*3"})
        EXPECT_EQ(wrapper->EvalInt(text), wrapper->Eval(text).Int32()) << text;
}

TEST_F(WrappersFixture, AbilityStartsBeforeItIsCountedAndKeepsItsTargetsUntilTheTurnEnds)
{
    auto bite = Data<Res::Ability>("Gnaw", "WrBite");
    auto ability = scene.Make<RaidDoubles::BattleAbility>();
    ability->fighter = rat;
    // Put together by hand: this ability has no entry data, so there is no apply list from which
    // the factory could build a wrapper. The script still comes from the asset through the battle.
    Raid::AbilityWrapper wrapper(scene.battle, scene.battle->CreateScript<Raid::AbilityScript>(*bite), ability);

    auto buffData = Data<Res::Buff>("Bleed");
    // Before StartApply there is no apply context, and this ability has none of its own, so there
    // is nothing to evaluate the buff in and the call throws.
    EXPECT_THROW(wrapper.ApplyBuff(hero, rat, buffData, 1, ability), Sys::InvalidOperationException);

    auto applyContext = Sys::MakeShared<Common::SimpleContext>(scene.host->GlobalContext());
    ASSERT_EQ(wrapper.StartApply(applyContext, {hero}), 2);
    wrapper.Apply();
    wrapper.ApplyBuff(hero, rat, buffData, 1, ability);
    wrapper.FinishApply();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"start", "bite:0"}));
    ASSERT_EQ(hero->applied.size(), 1u);
    EXPECT_EQ(hero->applied[0].context, applyContext);

    // FinishApply takes away the context but not the targets; those stay readable until OnEndTurn
    // empties them.
    EXPECT_EQ(wrapper.Targets().ToVector(), (std::vector<Raid::FighterPtr>{hero}));
    EXPECT_EQ(wrapper.Context(), nullptr); // the creature has no context of its own here
    wrapper.OnEndTurn();
    EXPECT_TRUE(wrapper.Targets().ToVector().empty());

    // Targets kept across the turn keep no fighter alive; one that is gone is left out.
    auto ghost = scene.MakeFighter(0);
    const std::weak_ptr<Raid::Fighter> ghostRef = ghost;
    (void)wrapper.StartApply(applyContext, {ghost, hero});
    wrapper.FinishApply();
    ghost.reset();
    // Two things held the fighter besides the wrapper: the test's pointer and the world's record
    // of it being added. Only after both are gone can the expired weak pointer show that the
    // wrapper holds no owning reference.
    scene.world.Sync(); // the added record held it until now
    EXPECT_TRUE(ghostRef.expired());
    EXPECT_EQ(wrapper.Targets().ToVector(), (std::vector<Raid::FighterPtr>{hero}));
}

TEST_F(WrappersFixture, StatChangePotionChangesTheStatOfEveryTarget)
{
    auto battle = scene.MakeBattle({hero, rat});
    // The double hands out these fighters as the battle's choice. StartApply names only the rat,
    // so seeing both in the result shows that the battle's choice won.
    battle->targets = {hero, rat};
    auto splash = Data<Res::Potion>("Splash", "WrTonic");
    splash->Location = Res::ELocationFilter::Battle;
    auto potion = scene.MakePotion(player, splash);
    std::int32_t count = 0;
    ASSERT_TRUE(potion->StartApply(battle, rat, count)); // the battle chooses the targets
    // The script and its wrapper are made directly, while the targets come from the potion's own
    // application above. The potion's data names WrTonic, which plays no part in this change.
    auto script = Sys::MakeShared<Raid::StatChangePotion>();
    script->Stat = Res::EStat::Block;
    script->Value = "Card_Skill+1";
    Raid::PotionWrapper wrapper(scene.battle, script, potion, player);
    EXPECT_EQ(wrapper.Fighter(), hero);

    wrapper.OnApply();
    // One call with both targets, not one call per target. The amount is the formula's value:
    // Card_Skill is 2, plus 1 gives 3.
    ASSERT_EQ(scene.env->stats.size(), 1u);
    const auto& call = scene.env->stats[0];
    EXPECT_EQ(call.targets, (std::vector<Raid::WorldObjectPtr>{hero, rat}));
    EXPECT_EQ(call.stat, Res::EStat::Block);
    EXPECT_EQ(call.amount, 3);
    EXPECT_EQ(call.source, hero);
    EXPECT_EQ(call.tool, potion);

    // Outside a battle the potion has no fighter to be the source; with no context at all (a
    // potion made without the raid's services and without an owner) a formula has no result.
    scene.env->battles.clear();
    EXPECT_EQ(wrapper.Fighter(), nullptr);
    auto bare = Tidewell::MakeObject<Raid::Potion>(scene.world.Stub(), nullptr, splash, 0, nullptr);
    Raid::PotionWrapper lone(scene.battle, Sys::MakeShared<Raid::StatChangePotion>(), bare, nullptr);
    // A missing context is no exception here, unlike for a card: the potion's Eval gives back an
    // empty value, which a caller has to expect.
    EXPECT_EQ(lone.Eval("1").TypeCode(), Platform::Expressions::TypeCode::Empty);
}

// The wrappers read their item in place: what they answer is the item's own while it lives, and
// none once it is gone (a wrapper held past its card reads no freed card).
TEST_F(WrappersFixture, AWrapperReadsItsItemWhileItLivesAndNoneOnceItIsGone)
{
    auto card = HeroCard(Data<Res::Card>("WrStrike"));
    auto wrapper = Raid::MakeCardWrapper(scene.battle, card);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->Fighter(), hero);
    card->fighter.reset(); // the card's own answer, whatever it is, is the wrapper's
    EXPECT_EQ(wrapper->Fighter(), nullptr);
    card->fighter = hero;
    // A weak pointer, so that the test can watch the card go without keeping it alive. Both the
    // test's pointer and the world's record have to be released before the last check means
    // anything.
    const std::weak_ptr<RaidDoubles::BattleCard> gone = card;
    card.reset();
    scene.world.Sync(); // the world's record of the card made is let go of
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(wrapper->Fighter(), nullptr);

    auto relic = scene.MakeRelic(player, Data<Res::Relic>("WrCharm"));
    Raid::RelicWrapper* relicWrapper = relic->Script();
    ASSERT_NE(relicWrapper, nullptr);
    EXPECT_EQ(relicWrapper->PeekRelic(), relic.get());
    EXPECT_EQ(relicWrapper->Relic(), relic);
    EXPECT_EQ(relicWrapper->World(), relic->World());
    EXPECT_EQ(relicWrapper->Player(), player);
    auto battle = scene.MakeBattle({hero, rat});
    EXPECT_EQ(relicWrapper->Battle(), battle);
}

// A use's targets stay the card's until its next use or its end, and a list reused for a later use
// is one nothing else sees: a script's kept sequence goes on naming its own fighters.
TEST_F(WrappersFixture, CardLetsItsTargetsGoAtItsNextUseOrEndAndLendsNoListAScriptKept)
{
    auto wrapper = Raid::MakeCardWrapper(scene.battle, HeroCard(Data<Res::Card>("WrStrike")));
    ASSERT_NE(wrapper, nullptr);
    const auto Targets = [](const Raid::FighterSequence& sequence) { return sequence.ToVector(); };
    // The scene holds what it makes: the list's own hold shows in the count.
    const Raid::FighterPtr probe = scene.MakeFighter(1);
    // The baseline is taken after the fighter is made and includes the scene's own hold. Later
    // checks compare with it: one more means the wrapper's target list holds the fighter, equal
    // means it has let go.
    const long unheld = probe.use_count();
    ASSERT_EQ(wrapper->StartApply(nullptr, rat), 1);

    wrapper->Apply(Raid::FighterSequence::Of({probe}));
    EXPECT_EQ(probe.use_count(), unheld + 1);
    // Only the address is kept. A shared pointer here would be another holder of the list, and the
    // list could then not be lent out again.
    const void* first = wrapper->Targets().List().get();
    wrapper->Apply(Raid::FighterSequence::Of({rat}));
    EXPECT_EQ(probe.use_count(), unheld);
    EXPECT_EQ(Targets(wrapper->Targets()), std::vector<Raid::FighterPtr>{rat});
    // That list, emptied, is the next use's.
    auto reused = scene.battle->TargetList();
    EXPECT_EQ(reused.get(), first);
    EXPECT_TRUE(reused->empty());

    // A sequence a script kept is left as it was.
    const Raid::FighterSequence kept = wrapper->Targets();
    reused->push_back(hero);
    // The list is moved in, so the test keeps no hold on it. The kept sequence still names the rat
    // afterwards, which shows that its list was neither emptied nor refilled for this use.
    wrapper->Apply(Raid::FighterSequence::OfObjects(std::move(reused)));
    EXPECT_EQ(Targets(kept), std::vector<Raid::FighterPtr>{rat});
    EXPECT_EQ(Targets(wrapper->Targets()), std::vector<Raid::FighterPtr>{hero});

    // The card's end lets its last targets go, and leaves their list for a later use.
    wrapper->Apply(Raid::FighterSequence::Of({probe}));
    wrapper->FinishApply();
    // Ending the application does not release the targets. That happens at the next Apply or, as
    // below, when the wrapper itself goes.
    EXPECT_EQ(probe.use_count(), unheld + 1);
    const void* last = wrapper->Targets().List().get();
    wrapper.reset();
    EXPECT_EQ(probe.use_count(), unheld);
    reused = scene.battle->TargetList();
    EXPECT_EQ(reused.get(), last);
    EXPECT_TRUE(reused->empty());
}

// ---- Failure guards ----

TEST_F(WrappersFixture, AFailingOnInitIsLoggedOnceAndTheScriptStillApplies)
{
    auto data = Data<Res::Card>("WrStrike");
    data->Variables = Vars({ScriptVar::MakeInt("FailInit", 1), ScriptVar::MakeInt("FailApply", 1)});
    auto wrapper = Raid::MakeCardWrapper(scene.battle, HeroCard(data));
    ASSERT_NE(wrapper, nullptr);
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].module, "CardWrapper");
    EXPECT_EQ(errors[0].member, ".ctor");
    EXPECT_TRUE(errors[0].hasException);
    EXPECT_NE(errors[0].content.find("init broke"), std::string::npos) << errors[0].content;

    // No apply context is passed. None is needed, since the count formula is empty and gives 1
    // without being evaluated.
    ASSERT_EQ(wrapper->StartApply(nullptr, rat), 1);
    wrapper->Apply(Raid::FighterSequence::Of({rat}));
    wrapper->Apply(Raid::FighterSequence::Of({rat}));
    wrapper->FinishApply();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init", "apply:1", "apply:1"}));
    errors = Errors();
    ASSERT_EQ(errors.size(), 3u);
    // Starts at 1 because the first error is the one from init. Each failing Apply adds its own
    // line, so two uses bring the total to three.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(errors[i].member, "Apply");
        EXPECT_NE(errors[i].content.find("apply broke"), std::string::npos) << errors[i].content;
    }
}

TEST_F(WrappersFixture, GuardedHooksLogUnderTheirWrapperAndReturn)
{
    auto buff = scene.Make<RaidDoubles::BattleBuff>();
    buff->fighter = rat;
    buff->data = Data<Res::Buff>("WrThorns");
    auto relic = scene.MakeRelic(player, Data<Res::Relic>("WrCharm"));
    auto evt = scene.Make<RaidDoubles::Event>();
    evt->owner = player;
    evt->data = Data<Res::Event>("Shrine", "WrShrine");
    auto buffWrapper = Raid::MakeBuffWrapper(scene.battle, buff);
    Raid::RelicWrapper* relicWrapper = relic->Script();
    auto eventWrapper = Raid::MakeEventWrapper(scene.battle, evt);
    ASSERT_TRUE(buffWrapper && relicWrapper && eventWrapper);
    // Making the relic already ran its failing OnApply, so both the error log and the counts below
    // depend on clearing after the wrappers exist and before the hooks are called.
    log.Clear();

    buffWrapper->OnApply();
    relicWrapper->OnApply();
    eventWrapper->OnStart();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"thorns", "charm", "start"}));
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 3u);
    // Module, member and text part of each line, in the order in which the three hooks are called
    // above. A guard that logged under another wrapper's name would fail here.
    const char* expected[][3] = {{"BuffWrapper", "OnApply", "thorns broke"},
                                 {"RelicWrapper", "OnApply", "charm broke"},
                                 {"EventWrapper", "OnStart", "start broke"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(errors[i].module, expected[i][0]);
        EXPECT_EQ(errors[i].member, expected[i][1]);
        EXPECT_NE(errors[i].content.find(expected[i][2]), std::string::npos) << errors[i].content;
    }

    // A script that never got its context fails with a clear error, caught like any other.
    log.Clear();
    Sys::MakeShared<Raid::StatChangePotion>()->Apply();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].content.find("Script without context (type='Vorlenmark.Raid.StatChangePotion')"),
              std::string::npos)
        << Errors()[0].content;
}

TEST_F(WrappersFixture, DamageHooksChangeTheRecordInPlace)
{
    auto buff = scene.Make<RaidDoubles::BattleBuff>();
    buff->fighter = rat;
    buff->data = Data<Res::Buff>("WrThorns");
    buff->value = 4;
    // Set before the wrapper is used, since ApplyBuff at the end of this test passes on the buff's
    // own context.
    buff->context = Sys::MakeShared<Raid::BuffContext>(buff);
    auto wrapper = Raid::MakeBuffWrapper(scene.battle, buff);
    ASSERT_NE(wrapper, nullptr);
    Raid::Damage damage(10, true, 1.5f);
    wrapper->ModifyOutcomeDamage(nullptr, damage, hero, Raid::EDamageModifier::Standard);
    EXPECT_EQ(damage.Amount, 12);
    wrapper->ModifyIncomeDamage(nullptr, damage, Raid::EDamageModifier::None);
    EXPECT_EQ(damage.Amount, 11);

    // The buff's value: read from the buff, written through its fighter.
    EXPECT_EQ(wrapper->Value(), 4);
    wrapper->Value(9);
    ASSERT_EQ(rat->changed.size(), 1u);
    EXPECT_EQ(rat->changed[0].first, buff->data);
    EXPECT_EQ(rat->changed[0].second, 9);
    // Buffs it applies are evaluated in its own context.
    wrapper->ApplyBuff(hero, rat, buff->data, 1, buff);
    ASSERT_EQ(hero->applied.size(), 1u);
    EXPECT_EQ(hero->applied[0].context, buff->context);
}

// ---- The relic battle cycle ----

TEST_F(WrappersFixture, ARelicGainedOutsideBattleWaitsForItsOwnersNextBattle)
{
    auto relic = scene.MakeRelic(player, Data<Res::Relic>("WrCharm"));
    Raid::RelicWrapper* wrapper = relic->Script();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->Fighter(), nullptr);
    EXPECT_FALSE(wrapper->IsInBattle());
    Send<Raid::StartTurnEvent>(hero, 1);
    EXPECT_TRUE(Calls().empty());

    // Another battle, without the owner, is ignored.
    auto elsewhere = scene.MakeBattle({scene.MakeFighter(0), scene.MakeFighter(1)});
    Send<Raid::StartBattleEvent>(elsewhere);
    EXPECT_TRUE(Calls().empty());

    // Two full battles in a row. The second round shows that the end of a battle drops only what
    // belonged to that battle, while the relic goes on listening for the next start.
    for (std::int32_t round = 0; round < 2; ++round) {
        auto battle = scene.MakeBattle({hero, rat});
        Send<Raid::StartBattleEvent>(elsewhere);
        Send<Raid::StartBattleEvent>(battle);
        EXPECT_EQ(wrapper->Battle(), battle);
        EXPECT_EQ(static_cast<WrCharm&>(*wrapper->Script()).BattleFighter(), hero);
        // The two are the start and the end of the owner's turn. They exist only between the start
        // and the end of a battle.
        EXPECT_EQ(wrapper->BattleSubscriptions().size(), 2u);
        Send<Raid::StartTurnEvent>(rat, 9); // another fighter's turn
        Send<Raid::StartTurnEvent>(hero, 2);
        Send<Raid::EndTurnEvent>(hero);
        Send<Raid::FinishBattleEvent>(elsewhere);
        Send<Raid::FinishBattleEvent>(battle);
        Send<Raid::EndBattleEvent>(battle);
        EXPECT_TRUE(wrapper->BattleSubscriptions().empty());
        EXPECT_EQ(static_cast<WrCharm&>(*wrapper->Script()).BattleFighter(), nullptr);
        // Takes the finished battle out of the environment's list, so that the next round's new
        // battle is the only one in which the owner can be found.
        scene.env->battles.pop_back();
        Send<Raid::StartTurnEvent>(hero, 3); // the battle is over
        EXPECT_EQ(Calls(), (std::vector<std::string>{"start-battle", "turn:2", "turn-end", "finish-battle",
                                                     "end-battle"}))
            << "round " << round;
        Calls().clear();
    }
}

TEST_F(WrappersFixture, ARelicGainedInBattleSubscribesAtOnceUntilThatBattleEnds)
{
    auto battle = scene.MakeBattle({hero, rat});
    auto relic = scene.MakeRelic(player, Data<Res::Relic>("WrCharm"));
    Raid::RelicWrapper* wrapper = relic->Script();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->Fighter(), hero);
    // The relic finds the running battle when it is made and subscribes then. No StartBattleEvent
    // is sent for that battle, which is why the log below has "turn:1" with no "start-battle"
    // before it.
    EXPECT_EQ(wrapper->BattleSubscriptions().size(), 2u); // the battle listeners are not among them

    Send<Raid::StartTurnEvent>(hero, 1);
    Send<Raid::EndBattleEvent>(battle);
    // Turn 2 comes after the battle's end and must leave no entry: the turn subscriptions went
    // with the battle.
    Send<Raid::StartTurnEvent>(hero, 2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"turn:1", "end-battle"}));

    // Its battle listeners outlive the battle it was gained in.
    scene.env->battles.clear();
    auto next = scene.MakeBattle({hero, rat});
    Send<Raid::StartBattleEvent>(next);
    Send<Raid::StartTurnEvent>(hero, 3);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"turn:1", "end-battle", "start-battle", "turn:3"}));

    // Without a fighter the default start of battle subscribes nothing.
    scene.env->battles.clear();
    log.Clear();
    // Taken before the call because the second battle's subscriptions are still there. The check
    // is that the failed start adds none, not that there are none.
    const auto subscribed = wrapper->BattleSubscriptions().size();
    wrapper->Script()->OnStartBattle();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].content, "Fighter not found");
    EXPECT_EQ(wrapper->BattleSubscriptions().size(), subscribed);
}

TEST_F(WrappersFixture, OnDestroyEndsEverySubscription)
{
    auto battle = scene.MakeBattle({hero, rat});
    auto relic = scene.MakeRelic(player, Data<Res::Relic>("WrCharm"));
    ASSERT_NE(relic->Script(), nullptr);
    // A shared pointer of its own keeps the script alive after Destroy has dropped the wrapper,
    // which is what allows the checks at the end.
    const auto script = relic->Script()->Script();
    EXPECT_EQ(script->Context(), relic->Script());
    relic->Destroy();
    Send<Raid::StartTurnEvent>(hero, 1);
    Send<Raid::StartBattleEvent>(battle);
    Send<Raid::EndBattleEvent>(battle);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"destroy"}));

    // A script held beyond its dropped wrapper has no context left to reach.
    EXPECT_EQ(relic->Script(), nullptr);
    EXPECT_EQ(script->Context(), nullptr);
    // Context() answers null when the wrapper is gone, but Ctx() throws, so a script hook that
    // uses Ctx() too late fails with an exception instead of going on with nothing.
    EXPECT_THROW((void)script->Ctx(), Sys::InvalidOperationException);
}

// ---- Events ----

TEST_F(WrappersFixture, EventChoicesThatAreRefusedOrUnhandledAreLogged)
{
    (void)scene.MakeBattle({hero, rat});
    auto evt = scene.Make<RaidDoubles::Event>();
    evt->owner = player;
    evt->data = Data<Res::Event>("Shrine", "WrShrine");
    // The event double turns this codename down itself, before the script comes into it.
    evt->refusedChoices = {"pray"};
    auto wrapper = Raid::MakeEventWrapper(scene.battle, evt);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->Fighter(), nullptr); // even while the owner is in a battle
    EXPECT_EQ(wrapper->Player(), player);

    log.Clear();
    wrapper->OnChoice("leave");
    EXPECT_TRUE(Errors().empty());
    wrapper->OnChoice("pray");  // not allowed now: the script is not asked
    wrapper->OnChoice("shrug"); // asked, but not handled
    wrapper->OnHold();
    // "pray" is missing because the refusal comes from the event. "shrug" is there because the
    // script was asked and returned false. Both end in the same error message, so only this list
    // tells the two cases apart.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"choice:leave", "choice:shrug", "hold"}));
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].content, "Choice process failed (codename='pray' event='Shrine')");
    EXPECT_EQ(errors[1].content, "Choice process failed (codename='shrug' event='Shrine')");
    EXPECT_EQ(errors[0].module, "EventWrapper");
}

// A class is a strike by its own name or a base's, asked again and again of classes in turn: each
// keeps its own answer.
TEST(WrapperSupportTest, AStrikeIsKnownByItsClassOrABaseAndEachClassKeepsItsAnswer)
{
    namespace A = Raid::Scripts::Abilities;
    // Strikes and other classes are mixed, so an answer carried over from the previous class would
    // be wrong at several places. The plain AbilityScript is the base class itself and must not
    // count.
    const std::pair<const Sys::TypeInfo*, bool> cases[] = {
        {&Sys::TypeOf<A::BaseStrike>(), true},        {&Sys::TypeOf<A::BuffStarter>(), false},
        {&Sys::TypeOf<A::BaseStrikeAndBaseBuff>(), true}, {&Sys::TypeOf<A::ConstantStrike>(), true},
        {&Sys::TypeOf<Raid::AbilityScript>(), false},
    };
    // The later rounds ask about classes already seen, which is where a remembered answer would
    // show up if it were stored for the wrong class.
    for (int round = 0; round < 3; ++round)
        for (const auto& [type, strike] : cases)
            EXPECT_EQ(Raid::WrapperSupport::IsStrike(*type), strike) << type->FullName() << " round " << round;
}
