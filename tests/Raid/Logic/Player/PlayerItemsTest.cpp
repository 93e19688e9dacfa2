#include "Raid/Logic/Player/PlayerItems.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "PlayerFixture.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace PlayerTest {

// What the item scripts of these tests were asked, in order.
inline std::vector<std::string>& Applied()
{
    static std::vector<std::string> calls;
    return calls;
}

class NoteRelic final : public Raid::RelicScript {
    SYS_OBJECT(NoteRelic)
public:
    NoteRelic() = default;
    void OnApply() override { Applied().push_back("relic"); }
};

// Adds one to each hit it sees, and runs the test's action on a hit before it adds.
class HitRelic final : public Raid::RelicScript {
    SYS_OBJECT(HitRelic)
public:
    HitRelic() = default;
    void ModifyIncomeDamage(const Raid::WorldObjectPtr&, Raid::Damage& damage, const Raid::FighterPtr&,
                            Raid::EDamageModifier) override
    {
        Hit(damage);
    }
    void ModifyOutcomeDamage(const Raid::WorldObjectPtr&, Raid::Damage& damage, const Raid::FighterPtr&,
                             Raid::EDamageModifier) override
    {
        Hit(damage);
    }
    static std::function<void()>& OnHit()
    {
        static std::function<void()> action;
        return action;
    }

private:
    static void Hit(Raid::Damage& damage)
    {
        if (const auto action = std::exchange(OnHit(), nullptr))
            action();
        ++damage.Amount;
    }
};

class NotePotion final : public Raid::PotionScript {
    SYS_OBJECT(NotePotion)
public:
    NotePotion() = default;
    std::string ApplyCount() const override { return Count; }
    void OnApply() override { Applied().push_back("potion"); }
    std::string Count;
};

} // namespace PlayerTest

RAID_DOUBLE_TYPE(PlayerTest::NoteRelic, "PlayerTest.NoteRelic", Raid::RelicScript)
RAID_DOUBLE_TYPE(PlayerTest::HitRelic, "PlayerTest.HitRelic", Raid::RelicScript)
SYS_DEFINE_TYPE(PlayerTest::NotePotion, "PlayerTest.NotePotion")
{
    t.Module("PlayerTest").Base<Raid::PotionScript>();
    t.Field("Count", &PlayerTest::NotePotion::Count);
}

namespace PlayerTest {
namespace {

using Res::ECardFlag;
using Res::ECardPriority;
using Res::ELocationFilter;

struct ItemsFixture : PlayerFixture {
    ItemsFixture()
    {
        static const bool registered = [] {
            Common::ScriptTypes::RegisterScript(Sys::TypeOf<NoteRelic>());
            Common::ScriptTypes::RegisterScript(Sys::TypeOf<HitRelic>());
            Common::ScriptTypes::RegisterScript(Sys::TypeOf<NotePotion>());
            return true;
        }();
        (void)registered;
        Applied().clear();
    }

    std::shared_ptr<Res::Card> Card(const std::string& name, std::int32_t maxUpgrade = 1, std::string cost = "1")
    {
        auto card = scene.Item<Res::Card>(name);
        card->MaxUpgrade = maxUpgrade;
        card->EnergyCost = std::move(cost);
        return card;
    }
    std::shared_ptr<Res::Relic> Relic(const std::string& name, std::int32_t maxUpgrade = 3)
    {
        auto relic = scene.Item<Res::Relic>(name, "NoteRelic");
        relic->MaxUpgrade = maxUpgrade;
        return relic;
    }
    std::shared_ptr<Res::Potion> Potion(const std::string& name, ELocationFilter location = ELocationFilter::Any)
    {
        auto potion = scene.Item<Res::Potion>(name, "NotePotion");
        potion->Location = location;
        return potion;
    }
};

TEST_F(ItemsFixture, TheCreationDataIsGivenInOrderAndTheDeckShuffledWithTheRaidRandom)
{
    auto data = Creation();
    const auto strike = Card("Strike");
    const auto guard = Card("Guard");
    const auto bash = Card("Bash");
    const auto sword = Relic("Sword");
    const auto loaded = Relic("Loaded");
    loaded->NotApplyIfRaidLoaded = true;
    const auto helmet = Relic("Helmet");
    auto info = [](auto item, std::int32_t upgrade) {
        auto made = Sys::MakeShared<typename Raid::PlayerItemInfoOf<typename decltype(item)::element_type>::Type>();
        made->Item = item;
        made->UpgradeStarting = upgrade;
        made->UpgradeAllowed = upgrade + 1;
        return made;
    };
    data.DeckCards = Sys::Array<std::shared_ptr<Raid::PlayerCardInfo>>{info(strike, 0), info(guard, 1), info(bash, 0)};
    data.DeckRelics = Sys::Array<std::shared_ptr<Raid::PlayerRelicInfo>>{info(sword, 2), info(loaded, 0)};
    data.DeckPotions = Sys::Array<std::shared_ptr<Raid::PlayerPotionInfo>>{info(Potion("Flask"), 1)};
    data.Equipments = Sys::Array<std::shared_ptr<Raid::PlayerRelicInfo>>{info(helmet, 0)};
    data.Flags = Raid::EPlayerCreationFlag::RaidLoaded;

    // Three cards: two draws, Next(3) then Next(2); each swaps from the end.
    rng->bounded = {0, 0};
    const auto player = Make(data);
    EXPECT_EQ(rng->calls, (std::vector<std::string>{"Next(3)", "Next(2)"}));
    std::vector<std::shared_ptr<Res::Card>> deck;
    for (const auto& card : player->Cards())
        deck.push_back(card->Data());
    EXPECT_EQ(deck, (std::vector<std::shared_ptr<Res::Card>>{guard, bash, strike}));
    EXPECT_EQ(player->Cards()[0]->Upgrade(), 1);
    EXPECT_EQ(player->Cards()[0]->UpgradeAllowed(), 2);

    ASSERT_EQ(player->Relics().size(), 2u);
    EXPECT_EQ(player->Relics()[0]->Upgrade(), 2);
    ASSERT_EQ(player->Equipments().size(), 1u);
    ASSERT_EQ(player->Potions().size(), 1u);
    EXPECT_EQ(player->Potions()[0]->Upgrade(), 1);
    // Applied on pickup: the relic and the equipment, not the relic a loaded raid brings back.
    EXPECT_EQ(Applied(), (std::vector<std::string>{"relic", "relic"}));
}

TEST_F(ItemsFixture, DeckCardUpgradesPrioritiesAndCosts)
{
    const auto player = Make();
    struct Case {
        std::int32_t maxUpgrade;
        std::int32_t allowed;
        ECardFlag flags;
        bool normal;
        bool forced;
        bool beyondMax;
    };
    const Case cases[] = {
        {1, 0, ECardFlag::None, false, true, false},
        {1, 1, ECardFlag::None, true, true, false},
        {1, 0, ECardFlag::UnlimRaidUpgrades, true, true, true},
    };
    for (const auto& c : cases) {
        auto data = Creation();
        const auto card = Card("Strike", c.maxUpgrade);
        card->Flags = c.flags;
        auto info = Sys::MakeShared<Raid::PlayerCardInfo>();
        info->Item = card;
        info->UpgradeAllowed = c.allowed;
        data.LootCards = Sys::Array<std::shared_ptr<Raid::PlayerCardInfo>>{info};
        const auto owner = Make(data);
        const auto deckCard = owner->Give(card, 0, ECardPriority::NotSet, false);
        EXPECT_EQ(deckCard->CanUpgrade(), c.normal);
        EXPECT_EQ(deckCard->CanUpgradeForced(), c.forced);
        EXPECT_TRUE(deckCard->AddUpgrade(true));
        EXPECT_TRUE(deckCard->IsUpgraded());
        EXPECT_EQ(deckCard->CanUpgradeForced(), c.beyondMax);
    }

    // No priority set and not innate: Default (3); innate wins over any priority.
    const auto plain = player->Give(Card("Plain"), 0, ECardPriority::NotSet, false);
    EXPECT_EQ(plain->Priority(), ECardPriority::Default);
    const auto innateData = Card("Opening");
    innateData->Innate = "1";
    const auto innate = player->Give(innateData, 0, ECardPriority::High, false);
    EXPECT_EQ(innate->Priority(), ECardPriority::Innate);
    plain->Priority(ECardPriority::High);
    EXPECT_EQ(plain->Priority(), ECardPriority::High);

    // A cost below 0 counts as 0 and as modified against its own base.
    const auto cheap = player->Give(Card("Cheap", 1, "-1"), 0, ECardPriority::NotSet, false);
    EXPECT_EQ(cheap->EnergyCost(), 0);
    EXPECT_EQ(cheap->EnergyCostBase(), -1);
    EXPECT_TRUE(cheap->IsEnergyCostModified());
    const auto scaled = player->Give(Card("Scaled", 2, "card.upgrade + 1"), 1, ECardPriority::NotSet, false);
    EXPECT_EQ(scaled->EnergyCost(), 2);
    scaled->SetEnergyCost("5");
    EXPECT_EQ(scaled->EnergyCost(), 5);
    EXPECT_EQ(scaled->EnergyCostParamObject()->ValueBaseModified(), "5");
    scaled->ResetEnergyCost();
    EXPECT_EQ(scaled->EnergyCost(), 2);

    // Exhaust by its formula or by the hidden variable; the card's variables as formulas see them.
    const auto burnt = Card("Burnt");
    burnt->Variables = Sys::MakeShared<Common::ScriptVars>(Sys::Array<std::shared_ptr<Common::ScriptVar>>{
        Common::ScriptVar::MakeFormula(std::string(Res::Card::ExhaustVariableName), "card.upgrade > 0"),
        Common::ScriptVar::MakeInt("dmg", 6)});
    const auto burning = player->Give(burnt, 1, ECardPriority::NotSet, false);
    EXPECT_TRUE(burning->IsExhaust());
    const std::pair<const char*, std::int32_t> variables[] = {{"card.upgrade", 1}, {"deckcard.cost", 1}, {"dmg", 6},
                                                              {"owner.health", 20}};
    for (const auto& [name, expected] : variables)
        EXPECT_EQ(burning->Eval(name).ToInt32(), expected) << name;
    EXPECT_TRUE(burning->Eval("card.exhaust").ToBoolean());
    EXPECT_TRUE(burning->Eval("card.is_max_upgrade").ToBoolean());
    EXPECT_FALSE(burning->Eval("card.innate").ToBoolean());
}

// A deck card's cost is built when the card is made: read before anything asks it to be built,
// its text, plainness and number are those of the same text built at a read, also for texts
// that are not plain numbers and with a cost given at the gift.
TEST_F(ItemsFixture, ADeckCardsCostIsBuiltWithTheCard)
{
    struct Case {
        const char* text;
        const char* given;
        const char* built;
        bool plain;
        std::int32_t value;
    };
    const Case cases[] = {
        {"", "", "0", true, 0},         {"2", "", "2", true, 2},           {"12345", "", "12345", true, 12345},
        {"-1", "", "-1", false, 0},      {"card.upgrade + 1", "", "card.upgrade + 1", false, 0},
        {"2", "4", "4", true, 4},       {"1", "card.upgrade", "card.upgrade", false, 0},
    };
    const auto player = Make();
    for (const Case& c : cases) {
        const auto deckCard =
            Tidewell::MakeObject<Raid::DeckCard>(world(), Card("Priced", 1, c.text), 0, player, std::string(c.given));
        auto& param = *deckCard->EnergyCostParamObject();
        std::int32_t value = -7;
        EXPECT_EQ(param.Value(), c.built) << c.text << " / " << c.given;
        EXPECT_EQ(param.PlainValue(value), c.plain) << c.text << " / " << c.given;
        EXPECT_EQ(value, c.plain ? c.value : -7) << c.text << " / " << c.given;
        // Built again at a read, the same.
        param.Initialize();
        std::int32_t again = -7;
        EXPECT_EQ(param.Value(), c.built) << c.text << " / " << c.given;
        EXPECT_EQ(param.PlainValue(again), c.plain) << c.text << " / " << c.given;
        EXPECT_EQ(again, value) << c.text << " / " << c.given;
    }
}

// A card evaluates below its owner's context of the moment: one rebuilt (as after a load) or
// gone is what the next formula sees, though the card keeps its context between evaluations.
TEST_F(ItemsFixture, ADeckCardEvaluatesBelowItsOwnersCurrentContext)
{
    const auto player = Make();
    const auto card = player->Give(Card("Strike", 1, "player.health - 18"), 0, ECardPriority::NotSet, false);
    const auto bcontext = player->BContext();
    ASSERT_TRUE(bcontext);
    EXPECT_EQ(card->EnergyCost(), 2);
    EXPECT_EQ(card->Eval("player.health + card.cost").ToInt32(), 22);

    player->Initialize(nullptr, nullptr); // no battle context: no player context either
    EXPECT_ANY_THROW((void)card->Eval("player.health"));
    EXPECT_EQ(card->Eval("card.upgrade + 3").ToInt32(), 3);

    player->Initialize(bcontext, nullptr);
    EXPECT_EQ(card->Eval("player.health + card.cost").ToInt32(), 22);
}

TEST_F(ItemsFixture, RemovingAndUpgradingDeckCards)
{
    const auto player = Make();
    const auto removed = Listen<Raid::CardRemovedEvent>();
    const auto upgraded = Listen<Raid::CardUpgradedEvent>();
    const auto card = player->Give(Card("Strike"), 0, ECardPriority::NotSet, false);
    const auto other = player->Give(Card("Guard"), 0, ECardPriority::NotSet, false);

    EXPECT_TRUE(player->UpgradeCard(card, true));
    ASSERT_EQ(upgraded->size(), 1u);
    EXPECT_EQ(player->Stats()->Value().GetCardUpgradedAmount(card->Data()), 1);
    EXPECT_FALSE(player->UpgradeCard(card, true)); // beyond its maximum
    EXPECT_FALSE(player->RemoveCard(999999));
    EXPECT_TRUE(removed->empty());

    // In a battle the card dealt from the deck card goes to Thrash; the deck card is destroyed and
    // stays a valid object for whoever still refers to it.
    auto fighter = scene.MakePlayerFighter(player, 0);
    auto battle = scene.MakeBattle({fighter});
    auto dealt = scene.Make<RaidDoubles::BattleCard>();
    dealt->deckCard = card;
    fighter->drawable = {dealt};
    ASSERT_TRUE(player->SetActivity(battle, false));
    EXPECT_TRUE(player->RemoveCard(*card));
    ASSERT_EQ(fighter->moves.size(), 1u);
    EXPECT_EQ(fighter->moves[0].card, dealt);
    EXPECT_EQ(fighter->moves[0].to, Res::EDeck::Thrash);
    ASSERT_EQ(removed->size(), 1u);
    EXPECT_EQ(player->Cards(), (std::vector<std::shared_ptr<Raid::DeckCard>>{other}));
    ASSERT_NE(dealt->DeckCard(), nullptr);
    EXPECT_TRUE(dealt->DeckCard()->IsDestroyed());
    EXPECT_TRUE(card->EnergyCostParamObject()->IsDestroyed());
}

TEST_F(ItemsFixture, RelicsCountFindsAndSpendBonusUpgrades)
{
    auto data = Creation();
    const auto starting = Relic("Starting");
    hero->StartingRelics = Sys::Array<std::shared_ptr<Res::Relic>>{starting};
    const auto player = Make(data);
    const auto added = Listen<Raid::RelicAddedEvent>();
    player->Set("relics_with_bonus_upgrades", Sys::Box::From(std::int32_t{1}));
    player->Set("relic_bonus_upgrades", Sys::Box::From(std::int32_t{2}));

    // A dungeon buff relic neither spends the bonus nor counts as found.
    const auto buff = Relic("Blessing");
    buff->Flags = Res::ERelicFlag::DungeonBuff;
    EXPECT_EQ(player->Give(buff, 0, true, false)->Upgrade(), 0);
    EXPECT_EQ(player->Give(Relic("Crown", 1), 0, true, false)->Upgrade(), 1); // +2, capped at 1
    EXPECT_EQ(player->Give(Relic("Ring"), 0, true, false)->Upgrade(), 0);     // the bonus is spent
    EXPECT_EQ(added->size(), 3u);
    EXPECT_TRUE(Applied().empty()); // given without the pick-up effect

    EXPECT_EQ(player->Give(starting, 0, false, true)->Entry()->Item, starting);
    EXPECT_EQ(Applied(), std::vector<std::string>{"relic"});
    EXPECT_EQ(player->Stats()->Value().TotalRelicsFound(), 2); // the crown and the ring, not the hero's own

    EXPECT_TRUE(player->HaveRelic(*starting));
    const auto worn = player->Wear(Relic("Helmet"), 0);
    EXPECT_FALSE(player->HaveRelic(*worn->Data())); // equipment is not among the relics
    const auto ring = player->Relics()[2];
    player->RemoveRelic(ring);
    EXPECT_TRUE(ring->IsDestroyed());
    EXPECT_EQ(ring->Script(), nullptr);
    EXPECT_EQ(player->Relics().size(), 3u);

    // A relic's own variables and flags.
    EXPECT_TRUE(worn->SetFlag(Raid::ERelicStatusFlags::Depleted, true));
    EXPECT_FALSE(worn->SetFlag(Raid::ERelicStatusFlags::Depleted, true));
    EXPECT_TRUE(worn->IsDepleted());
    worn->Value(4);
    EXPECT_EQ(worn->Eval("relic.value + relic.upgrade").ToInt32(), 4);
    EXPECT_FALSE(worn->Eval("relic.is_max_upgrade").ToBoolean());
    EXPECT_EQ(worn->Eval("owner.Id").ToInt32(), static_cast<std::int32_t>(player->Id()));
}

// A hit's hooks walk the relics held when it came, a few or many: a hook that takes a relic away
// leaves the walk whole, the relic gone hooks no more and the ones after it still do.
TEST_F(ItemsFixture, AHitWalksTheRelicsHeldWhenItCameThoughAHookRemovesOne)
{
    for (const std::size_t count : {std::size_t{3}, std::size_t{12}})
        for (const bool income : {true, false}) {
            const auto player = Make(Creation());
            for (std::size_t i = 0; i < count; ++i)
                player->Give(scene.Item<Res::Relic>("Hit" + std::to_string(count) + (income ? "i" : "o") +
                                                        std::to_string(i),
                                                    "HitRelic"),
                             0, false, false);
            ASSERT_EQ(player->Relics().size(), count);
            const auto second = player->Relics()[1];
            HitRelic::OnHit() = [&] { player->RemoveRelic(second); };
            Raid::Damage damage(0, true, 1.5f);
            if (income)
                player->ModifyIncomeDamage(nullptr, damage, nullptr, Raid::EDamageModifier::Standard);
            else
                player->ModifyOutcomeDamage(nullptr, damage, nullptr, Raid::EDamageModifier::Standard);
            EXPECT_EQ(damage.Amount, static_cast<std::int32_t>(count) - 1) << count << income;
            EXPECT_TRUE(second->IsDestroyed());
            EXPECT_EQ(player->Relics().size(), count - 1);
        }
}

TEST_F(ItemsFixture, PotionsNeedASlotUnlessInstantAndAreUsedWhereTheyWork)
{
    const auto player = Make();
    const auto instant = Potion("Spark", ELocationFilter::Dungeon);
    instant->Flags = Res::EPotionFlag::Instant;
    ASSERT_TRUE(player->Give(Potion("Any"), 0, true));
    ASSERT_TRUE(player->Give(Potion("Dungeon", ELocationFilter::Dungeon), 0, true));
    EXPECT_FALSE(player->Give(Potion("Third"), 0, true)); // both slots taken
    EXPECT_TRUE(player->Give(instant, 0, true));          // used at once, no slot
    EXPECT_EQ(Applied(), std::vector<std::string>{"potion"});
    EXPECT_EQ(player->Potions().size(), 2u);

    const auto any = player->Potions()[0];
    const auto dungeonOnly = player->Potions()[1];
    // Outside a battle a potion for battles (Any included) cannot be used; a dungeon one can.
    EXPECT_FALSE(player->CanUsePotion(any));
    EXPECT_TRUE(player->CanUsePotion(dungeonOnly));
    EXPECT_EQ(player->FindPotion(*dungeonOnly->Entry()), dungeonOnly);

    // A use that cannot start spends nothing: a target outside any battle.
    auto stranger = scene.MakeFighter(1);
    EXPECT_FALSE(player->UsePotion(dungeonOnly, stranger));
    EXPECT_EQ(player->Potions().size(), 2u);

    const auto used = Listen<Raid::PotionUsedFinalEvent>();
    static_cast<NotePotion&>(*dungeonOnly->Script()->Script()).Count = "2";
    EXPECT_TRUE(player->UsePotion(dungeonOnly, nullptr));
    EXPECT_EQ(Applied(), (std::vector<std::string>{"potion", "potion", "potion"}));
    ASSERT_EQ(used->size(), 1u);
    EXPECT_EQ((*used)[0]->Potion, dungeonOnly);
    EXPECT_EQ(player->PotionsUsed(), (std::vector<std::shared_ptr<Raid::Potion>>{dungeonOnly}));
    EXPECT_EQ(player->Stats()->Value().TotalPotionsUsed(), 2); // the instant one and this one

    // In a battle that allows it, a battle potion is usable on a fighter of that battle.
    auto fighter = scene.MakePlayerFighter(player, 0);
    auto battle = scene.MakeBattle({fighter, stranger});
    battle->targets = {stranger};
    ASSERT_TRUE(player->SetActivity(battle, false));
    EXPECT_TRUE(player->CanUsePotion(any));
    battle->potionsAllowed = false;
    EXPECT_FALSE(player->CanUsePotion(any));
    EXPECT_TRUE(player->UsePotion(any, stranger));
    EXPECT_EQ(any->Targets().ToVector(), std::vector<Raid::FighterPtr>{stranger});
    EXPECT_TRUE(player->Potions().empty());
    EXPECT_FALSE(player->MarkPotionUsed(any)); // already out of the slots
}

} // namespace
} // namespace PlayerTest
