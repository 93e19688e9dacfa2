// Scripts keep their state in the world: lists of battle cards stored only inside the variables of
// a buff or a card. A whole-world save (binary and JSON) carries them as references to the loaded
// cards, and the scripts built again over the loaded objects carry on from there.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BattleDoubles.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Battle/Side.h"
#include "Raid/Logic/Root/RaidRegistry.h"
#include "Raid/Logic/Scripts/Buffs/BuffScripts.h"
#include "Raid/Logic/Scripts/Cards/StatAndDialogCards.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Support/LogCapture.h"

namespace ScriptStateSaveTest {

namespace Res = Raid::Resources;
namespace Buffs = Raid::Scripts::Buffs;
using CardPtr = std::shared_ptr<Raid::BattleCard>;
using CardList = std::vector<CardPtr>;
using Raid::EBattleCardFlag;

// A hero's side in a battle: the hero, its cards, its buffs and the card that keeps a list.
class Frost final : public Tidewell::WorldRootObject {
    SYS_OBJECT(Frost)
public:
    explicit Frost(Sys::Blank b) noexcept : WorldRootObject(b) {}
    explicit Frost(Tidewell::IWorld& world) : WorldRootObject(world) {}
    const Sys::TypeInfo* EventsParentType() const override { return &Sys::TypeOf<Raid::RaidEvent>(); }

    std::shared_ptr<Raid::Battle> _battle;
    std::shared_ptr<Raid::Side> _side;
    std::shared_ptr<Raid::PlayerFighter> _hero;
    std::vector<std::shared_ptr<Raid::BattleBuff>> _buffs;
    CardList _cards;
};

using FrostWorld = Tidewell::World<Frost>;

std::vector<std::uint32_t> IdsOf(const CardList& cards)
{
    std::vector<std::uint32_t> ids;
    for (const auto& card : cards)
        ids.push_back(card ? card->Id() : Tidewell::NullId);
    return ids;
}

// The cards of the stored list (either kind of list) by id; empty without one.
std::vector<std::uint32_t> StoredIds(const Common::WorldVariableHost& host, const std::string& name)
{
    Sys::Box value;
    if (!host.Get(name, value))
        return {};
    if (const auto* list = value.TryGet<CardList>())
        return IdsOf(*list);
    if (const auto* array = value.TryGet<Raid::Scripts::Cards::SleightOfHand::CardList>())
        return IdsOf(CardList(array->begin(), array->end()));
    return {Tidewell::NullId};
}

std::vector<std::uint32_t> FlaggedIds(const CardList& cards, EBattleCardFlag flag)
{
    CardList flagged;
    std::copy_if(cards.begin(), cards.end(), std::back_inserter(flagged), [flag](const CardPtr& card) {
        return flag == EBattleCardFlag::Frozen ? card->IsFrozen() : card->IsSilenced();
    });
    return IdsOf(flagged);
}

// Cards 0-2 in the hand (attacks), 3-4 discarded skills, 5 a discarded attack, 6 the sleight of
// hand card that keeps cards 3 and 4 listed with their changed cost. Freezing takes two hand cards
// at the side's turn; Silence takes the discarded skills.
class ScriptState : public ::testing::Test {
protected:
    ScriptState()
    {
        RaidDoubles::RegisterEmptyScripts();
        Raid::ScriptTypes::Instantiate();
    }

    void Build(FrostWorld& world)
    {
        auto& w = world.Stub();
        const auto root = world.Root();
        root->_battle = Tidewell::MakeObject<RaidDoubles::Battle>(w);
        auto hero = scene.WithContext(Tidewell::MakeObject<RaidDoubles::PlayerFighter>(w));
        root->_hero = hero;
        root->_side = Tidewell::MakeObject<Raid::Side>(w);
        root->_side->AddInternal(hero);
        for (int i = 0; i < 6; ++i) {
            const auto type = i == 3 || i == 4 ? Res::ECardType::Skill : Res::ECardType::Attack;
            auto card = Tidewell::MakeObject<Raid::BattleCard>(w, nullptr, CardData("C" + std::to_string(i), type),
                                                               hero, scene.battle);
            if (i < 3)
                hero->ActiveInternal().push_back(card);
            else
                hero->AddCardInternal(card, Res::EDeck::Discarded, Res::EAddType::Tail);
            root->_cards.push_back(card);
        }
        auto sleight = CardData("Sleight", Res::ECardType::Skill, "SleightOfHand",
                                {Common::ScriptVar::MakeFormula("Amount", "2"),
                                 Common::ScriptVar::MakeFormula("EnergyCost", "0")});
        root->_cards.push_back(Tidewell::MakeObject<Raid::BattleCard>(w, nullptr, sleight, hero, scene.battle));
        for (const char* script : {"Freezing", "Silence"}) {
            auto& data = buffData[script];
            if (data == nullptr)
                data = scene.Item<Res::Buff>(script, script);
            data->Value = "base";
            data->StackOp = Res::EStackOp::Add;
            data->AliveOp = Res::EAliveOp::GreaterZero;
            data->UpdateOp = Res::EUpdateOp::Keep;
            data->Variables = std::make_shared<Common::ScriptVars>(Sys::Array<std::shared_ptr<Common::ScriptVar>>(
                std::string(script) == "Freezing" ? 1 : 0));
            if (std::string(script) == "Freezing")
                data->Variables->Variables[0] = Common::ScriptVar::MakeFormula("CardsAmount", "2");
            auto buff = Tidewell::MakeObject<Raid::BattleBuff>(w, 1, data, hero, hero, scene.battle);
            root->_buffs.push_back(buff);
            buff->OnApply();
        }
        root->IsDirty(true);
    }

    void Act(FrostWorld& world)
    {
        auto& w = world.Stub();
        const auto root = world.Root();
        // The side's turn: Freezing takes its cards.
        auto evt = Sys::MakeShared<Raid::SideTurnToggledEvent>(root->_battle);
        evt->Side = root->_side;
        w.SendEvent(evt);
        // What the sleight of hand card did to cards 3 and 4, in its stored form.
        const auto& cards = root->_cards;
        for (const auto& moved : {cards[3], cards[4]})
            moved->SetEnergyCost("0", Raid::ModifiableParam::LifetimeForGood);
        cards[6]->Context()->SetVariable(Raid::Scripts::Cards::SleightOfHand::CardsVarName,
                                         Sys::Box::From(Raid::Scripts::Cards::SleightOfHand::CardList{cards[3], cards[4]}));
        // Frozen by something else: no thaw of Freezing's may touch it.
        cards[5]->SetFlag(EBattleCardFlag::Frozen, true);
    }

    std::shared_ptr<Res::Card> CardData(const std::string& name, Res::ECardType type,
                                        const std::string& script = "EmptyCard",
                                        std::vector<std::shared_ptr<Common::ScriptVar>> vars = {})
    {
        if (const auto known = cardData.find(name); known != cardData.end())
            return known->second;
        auto data = scene.Item<Res::Card>(name, script);
        data->Type = type;
        data->EnergyCost = "2";
        data->Variables = std::make_shared<Common::ScriptVars>(Sys::Array<std::shared_ptr<Common::ScriptVar>>(vars.size()));
        std::copy(vars.begin(), vars.end(), data->Variables->Variables.begin());
        cardData.emplace(name, data);
        return data;
    }

    // What a load does for the battle objects: every card and buff builds its script again.
    void Rebuild(Frost& root)
    {
        if (auto hero = std::dynamic_pointer_cast<RaidDoubles::PlayerFighter>(root._hero))
            scene.WithContext(hero);
        for (const auto& card : root._cards)
            card->Initialize(scene.battle);
        for (const auto& buff : root._buffs)
            buff->Initialize(scene.battle);
    }

    // The state the scripts left, then the effect carrying on: Freezing thaws exactly its cards,
    // Silence releases its skills, the sleight of hand card gives a listed card its cost back when
    // it is played and forgets it.
    void ExpectStateCarriesOn(FrostWorld& world, const std::vector<std::uint32_t>& frozen)
    {
        const auto root = world.Root();
        ASSERT_EQ(root->_cards.size(), 7u);
        ASSERT_EQ(root->_buffs.size(), 2u);
        const auto& cards = root->_cards;
        const auto& freezing = *root->_buffs[0];
        const auto& silence = *root->_buffs[1];
        EXPECT_EQ(StoredIds(freezing, Buffs::Freezing::FrozenCardsVar), frozen);
        EXPECT_EQ(StoredIds(silence, Buffs::Silence::SilencedCardsVar), IdsOf({cards[3], cards[4]}));
        EXPECT_EQ(StoredIds(*cards[6], "used"), IdsOf({cards[3], cards[4]}));
        for (const auto& stored : {StoredIds(freezing, Buffs::Freezing::FrozenCardsVar),
                                   StoredIds(silence, Buffs::Silence::SilencedCardsVar)})
            for (const auto id : stored) {
                const auto* held = world.Objects().Find(id);
                ASSERT_TRUE(held && !held->expired()) << "a stored card is a card of this world";
            }

        Rebuild(*root);
        std::vector<std::uint32_t> stillFrozen = frozen;
        stillFrozen.push_back(cards[5]->Id());
        std::sort(stillFrozen.begin(), stillFrozen.end());
        EXPECT_EQ(FlaggedIds(cards, EBattleCardFlag::Frozen), stillFrozen);
        EXPECT_EQ(FlaggedIds(cards, EBattleCardFlag::Silenced), IdsOf({cards[3], cards[4]}));

        auto played = Sys::MakeShared<Raid::CardAppliedEvent>(root->_hero);
        played->Card = cards[3];
        world.Stub().SendEvent(played);
        EXPECT_EQ(cards[3]->EnergyCost(), 2);
        EXPECT_EQ(cards[4]->EnergyCost(), 0);
        EXPECT_EQ(StoredIds(*cards[6], "used"), IdsOf({cards[4]}));

        root->_buffs[0]->Destroy();
        root->_buffs[1]->Destroy();
        EXPECT_EQ(FlaggedIds(cards, EBattleCardFlag::Frozen), IdsOf({cards[5]}));
        EXPECT_EQ(FlaggedIds(cards, EBattleCardFlag::Silenced), std::vector<std::uint32_t>{});
    }

    std::shared_ptr<Tidewell::Binary::TypeRegistry> Registry(FrostWorld& world)
    {
        auto registry = Tidewell::Binary::TypeRegistry::Create(world, {}, Raid::Registry::Options().HalfFloatPrecision);
        EXPECT_FALSE(registry->HasErrors());
        return registry;
    }

    RaidDoubles::Scene scene; // the raid's services and assets
    std::map<std::string, std::shared_ptr<Res::Card>> cardData;
    std::map<std::string, std::shared_ptr<Res::Buff>> buffData;
};

TEST_F(ScriptState, CardListsInScriptVariablesSurviveAWholeWorldSaveInBothForms)
{
    using Saver = std::function<std::unique_ptr<FrostWorld>(FrostWorld&)>;
    const auto* resources = scene.manager.get();
    const std::pair<const char*, Saver> forms[] = {
        {"binary",
         [&](FrostWorld& world) {
             const auto registry = Registry(world);
             const auto saved = Tidewell::Binary::WorldSerializerHelpers::SerializeRoot(world, registry, resources,
                                                                                        &Raid::Registry::Options());
             EXPECT_GT(saved.Length(), 0);
             return Tidewell::Binary::WorldSerializerHelpers::InstantiateRoot<Frost>(
                 registry, resources, saved, nullptr, Raid::Registry::Options(), false);
         }},
        {"json",
         [&](FrostWorld& world) {
             const auto registry = Registry(world);
             const Tidewell::Json::WorldSerializerHelpersJson::Options options;
             const auto saved = Tidewell::Json::WorldSerializerHelpersJson::SerializeRoot(world, registry, resources,
                                                                                          &options);
             EXPECT_FALSE(saved.empty());
             return Tidewell::Json::WorldSerializerHelpersJson::InstantiateRoot<Frost>(registry, resources, saved,
                                                                                      nullptr, options, false);
         }},
    };
    for (const auto& [form, save] : forms) {
        SCOPED_TRACE(form);
        auto& log = TestSupport::LogCapture::Instance();
        log.Clear();
        FrostWorld world(0, Tidewell::EWorldFlags::FullMask);
        Build(world);
        Act(world);
        world.Sync();
        const auto frozen = FlaggedIds(world.Root()->_cards, EBattleCardFlag::Frozen);
        ASSERT_EQ(frozen.size(), 3u) << "two of the hand and the one frozen by something else";
        std::vector<std::uint32_t> own(frozen.begin(), frozen.end());
        own.erase(std::find(own.begin(), own.end(), world.Root()->_cards[5]->Id()));

        const auto loaded = save(world);
        for (const auto& line : log.Lines())
            ADD_FAILURE() << line.content;
        log.Clear();
        ASSERT_NE(loaded, nullptr);
        loaded->Sync();
        ExpectStateCarriesOn(*loaded, StoredIds(*world.Root()->_buffs[0], Buffs::Freezing::FrozenCardsVar));
        EXPECT_EQ(StoredIds(*world.Root()->_buffs[0], Buffs::Freezing::FrozenCardsVar), own);
        for (const auto& line : log.Lines())
            ADD_FAILURE() << line.content;
    }
}

} // namespace ScriptStateSaveTest

SYS_DEFINE_TYPE(ScriptStateSaveTest::Frost, "ScriptStateSaveTest.Frost")
{
    using ScriptStateSaveTest::Frost;
    // The doubles stand behind fields of their bases.
    t.Module("RaidDoubles").Base<Tidewell::WorldRootObject>().RegisterImplicitTypes<RaidDoubles::Battle, RaidDoubles::PlayerFighter, RaidDoubles::Buffs>();
    t.Field("_battle", &Frost::_battle).SerializeField();
    t.Field("_side", &Frost::_side).SerializeField();
    t.Field("_hero", &Frost::_hero).SerializeField();
    t.Field("_buffs", &Frost::_buffs).SerializeField();
    t.Field("_cards", &Frost::_cards).SerializeField();
}

namespace ScriptStateSaveTest {

// A reader builds the stored list from the type its element names, found through the types that
// mention it; run alone (as ctest runs it), in a process where no script has made such a list yet.
TEST(ScriptStateTypes, TheListsScriptsStoreInVariablesAreFoundByEveryReader)
{
    Raid::ScriptTypes::Instantiate(); // what the program registers at start-up
    const auto& card = Sys::TypeOf<Raid::BattleCard>();
    EXPECT_NE(Sys::TypeCatalog::ListOf(card), nullptr);
    EXPECT_NE(Sys::TypeCatalog::ArrayOf(card), nullptr);
}

} // namespace ScriptStateSaveTest
