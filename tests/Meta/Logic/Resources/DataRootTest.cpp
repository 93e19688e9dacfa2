/*
 * Tests for the meta data root, which pairs research items (cards, potions, relics, equipment,
 * buildings) with the raid items they wrap, and for the static data managers that index the whole
 * graph. Tests build a content graph with the builder, change it in place and then compare answers
 * by object identity, since a lookup must return the very research item of that root. The first
 * tests cover the availability rule, conversion of assets and currency entries, upgrade steps and
 * default card selection. Later ones cover the memory behind the lookups, including its use from
 * several threads. The static data tests mostly work on a graph that was written out and read
 * back, so originals and loaded objects must not be mixed up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Common/Logic/Rewards/Customization.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Meta/Logic/Resources/StaticDataRoot.h"
#include "Meta/Logic/MetaContentBuilder.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Support/LogCapture.h"

using namespace Meta::Resources;
using MetaTest::CurrencyEntry;
using MetaTest::ECurrency;
using MetaTest::ERarity;
using MetaTest::MetaContentBuilder;
using Platform::Logic::Resources::Resource;

namespace {

// An empty entry becomes "-" instead of being dropped, so a filter that lets a null through shows
// up as a mismatch in the name list and not as a crash. The order is kept, which lets the tests
// check order as well as content.
std::vector<std::string> Names(const auto& items)
{
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back(item ? item->Name() : "-");
    return names;
}

} // namespace

TEST(MetaDataRoot, AvailabilityRuleFiltersEveryItemKind)
{
    // Each addition below breaks one condition of the rule: no upgrade configuration, an empty
    // slot, no raid item, a destroyed raid item, a hidden raid item. The expected lists must
    // therefore hold only the items the village came with.
    auto b = MetaContentBuilder::Village();
    b.Card("Unconfigured", ERarity::Common, -1);
    b.MetaRoot->AllCards.Resize(b.MetaRoot->AllCards.size() + 1); // an empty entry
    b.Card("Orphan", ERarity::Common)->Item = nullptr;
    // Destroying leaves the potion's pointer to the raid item non-null, so a plain null check
    // would still let this potion through; the rule has to treat a destroyed item as missing.
    b.Potion("Gone", ERarity::Common)->Item->Destroy();
    b.Relic("Veiled", ERarity::Common)->Item->State = Raid::Resources::EItemState::Hidden;
    const auto& m = *b.MetaRoot;

    EXPECT_EQ(Names(m.AvailableCards()), (std::vector<std::string>{"MetaStrike", "MetaBash", "MetaInferno"}));
    EXPECT_EQ(Names(m.AvailablePotions()), (std::vector<std::string>{"MetaHealing", "MetaFire"}));
    EXPECT_EQ(Names(m.AvailableRelics()), (std::vector<std::string>{"MetaAmulet", "MetaCrown"}));
    EXPECT_EQ(Names(m.AvailableEquipments()), (std::vector<std::string>{"MetaSword"}));
    EXPECT_EQ(Names(m.AvailableBuildings()), (std::vector<std::string>{"MetaTownHall", "MetaLaboratory",
                                                                        "MetaMagicTower", "MetaForge", "MetaMerchant"}));
    // The unfiltered list holds three more buildings than the available one, and the arena comes
    // last at index 7.
    EXPECT_EQ(Names(m.Buildings()).size(), 8u);
    EXPECT_EQ(Names(m.Buildings())[7], "MetaPvpArena");

    // A raid item whose research item fails the rule has no counterpart anywhere.
    for (const auto& card : m.AllCards) {
        // Cards without a raid item have no key to look up, so the empty entry and the orphan are
        // skipped here.
        if (!card || !card->Item)
            continue;
        // The rule is worked out again from the raw fields, so the lookups are not checked against
        // the filter they may share. For an unavailable card the two checks below only demand that
        // the result is not that card.
        const bool available = card->UpgradeConfig && card->Item->State == Raid::Resources::EItemState::Active;
        EXPECT_EQ(m.FindCard(card->Item) == card, available) << card->Name();
        EXPECT_EQ(m.ConvertEntity(card->Item) == card, available) << card->Name();
    }
    // Five inputs give two results: the hidden card, the card at index 4 and the null are dropped
    // without leaving gaps. The output follows the order of the input, so Inferno precedes Strike
    // although Strike comes first in the root's own list.
    const std::vector<std::shared_ptr<Raid::Resources::Card>> loot{m.AllCards[3]->Item, m.AllCards[2]->Item,
                                                                   m.AllCards[4]->Item, nullptr, m.AllCards[0]->Item};
    // The inner parentheses are needed: without them the preprocessor would split the macro
    // argument at the comma between the template arguments.
    EXPECT_EQ(Names((m.ConvertItems<Raid::Resources::Card, Card>(loot))),
              (std::vector<std::string>{"MetaInferno", "MetaStrike"}));
    EXPECT_TRUE((m.ConvertItems<Raid::Resources::Card, Card>(std::vector<std::shared_ptr<Raid::Resources::Card>>{}).empty()));
    // Buildings are not filtered: all eight are found, the mode buildings among them.
    EXPECT_EQ(m.FindBuilding(m.PvpArena->Item), m.PvpArena);
    EXPECT_EQ(m.ConvertEntity(m.Forge->Item), m.Forge);
}

TEST(MetaDataRoot, ConvertEntityDispatchesOnTheRaidType)
{
    auto b = MetaContentBuilder::Village();
    auto& m = *b.MetaRoot;
    const auto sword = m.AllEquipments[0];
    // A research relic over the same raid relic: equipment still wins, by the relic's flag.
    auto twin = b.Research<Relic>(sword->Item, 2);
    // The twin has to be in the root's list, or the relic lookup could not find it and the
    // preference for equipment would not be put to the test.
    MetaTest::Append(m.AllRelics, twin);
    const auto event = b.Add<Raid::Resources::Event>("Merchant");
    const auto strike = m.AllCards[0];

    // Three outcomes are covered: a raid item gives its research item, an asset that is already a
    // meta item or is no convertible item comes back unchanged, and null stays null.
    const struct {
        const char* name;
        std::shared_ptr<Resource> asset;
        std::shared_ptr<Resource> expected;
    } cases[] = {
        {"raid card", strike->Item, strike},
        {"raid relic", m.AllRelics[0]->Item, m.AllRelics[0]},
        {"raid equipment", sword->Item, sword},
        {"raid potion", m.AllPotions[1]->Item, m.AllPotions[1]},
        {"raid building", m.Merchant->Item, m.Merchant},
        {"meta item", strike, strike},
        {"other asset", event, event},
        {"nothing", nullptr, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m.ConvertEntity(c.asset), c.expected) << c.name;
    // The same raid relic gives two answers: the relic lookup searches only relics and finds the
    // twin, while the general lookup follows the equipment flag and finds the sword.
    EXPECT_EQ(m.FindRelic(sword->Item), twin);
    EXPECT_EQ(m.FindEntity(m.AllRelics[0]->Item), m.AllRelics[0]);
    EXPECT_EQ(m.FindEntity(sword->Item), sword);

    // Convert*: the raid item of the matching type, or the meta item of that kind itself.
    EXPECT_EQ(m.ConvertCard(strike->Item), strike);
    EXPECT_EQ(m.ConvertCard(strike), strike);
    // Unlike ConvertEntity, which passes unrelated assets through, a typed conversion returns null
    // for an item of another kind, be it a raid item or a meta item.
    EXPECT_EQ(m.ConvertCard(m.AllRelics[0]->Item), nullptr);
    EXPECT_EQ(m.ConvertCard(m.AllRelics[0]), nullptr);
    EXPECT_EQ(m.ConvertRelic(sword->Item), twin);
    EXPECT_EQ(m.ConvertEquipment(sword->Item), sword);
    EXPECT_EQ(m.ConvertPotion(m.AllPotions[0]), m.AllPotions[0]);
    EXPECT_EQ(m.ConvertBuilding(m.TownHall->Item), m.TownHall);
    EXPECT_EQ(m.ConvertBuilding(nullptr), nullptr);
}

// Conversion replaces the raid item of a token entry with its research item and turns the context
// variants of the token types into the plain ones. Slots and customizations keep their binding
// untouched.
TEST(MetaDataRoot, CurrencyEntriesOfRaidItemsBecomeMetaEntries)
{
    auto b = MetaContentBuilder::Village();
    const auto& m = *b.MetaRoot;
    const auto strike = m.AllCards[0];
    const auto secret = m.AllCards[3]; // hidden raid card: no counterpart
    const auto avatar = b.Add<Common::Resources::CustomizationItemData>("Avatar");

    // The two failures differ in what they leave behind. A token without a counterpart keeps its
    // type but loses its binding, while gold bound to a card gives a default entry.
    const struct {
        const char* name;
        CurrencyEntry entry;
        bool answer;
        CurrencyEntry expected;
    } cases[] = {
        {"contexted card token", {ECurrency::TokenCardContext, strike->Item}, true, {ECurrency::TokenCard, strike}},
        {"card token without counterpart", {ECurrency::TokenCard, secret->Item}, false, {ECurrency::TokenCard}},
        {"potion token", {ECurrency::TokenPotionContext, m.AllPotions[0]->Item}, true, {ECurrency::TokenPotion, m.AllPotions[0]}},
        {"relic token", {ECurrency::TokenRelic, m.AllRelics[1]->Item}, true, {ECurrency::TokenRelic, m.AllRelics[1]}},
        {"building token", {ECurrency::TokenBuildingContext, m.Forge->Item}, true, {ECurrency::TokenBuilding, m.Forge}},
        {"equipment token", {ECurrency::TokenEquipment, m.AllEquipments[0]->Item}, true,
         {ECurrency::TokenEquipment, m.AllEquipments[0]}},
        {"meta-bound token", {ECurrency::TokenCard, strike}, true, {ECurrency::TokenCard, strike}},
        {"slot", {ECurrency::CardSlot, strike->Item}, true, {ECurrency::CardSlot, strike->Item}},
        {"customization", {ECurrency::Customization, avatar}, true, {ECurrency::Customization, avatar}},
        {"plain silver", {ECurrency::Silver}, true, {ECurrency::Silver}},
        {"bound gold", {ECurrency::Gold, strike->Item}, false, {}},
    };
    auto& log = TestSupport::LogCapture::Instance();
    for (const auto& c : cases) {
        // The log capture is one shared instance, so it is cleared for each case; otherwise lines
        // of an earlier case would be counted here.
        log.Clear();
        // Starting from Energy, which no case expects, reveals a conversion that returns without
        // writing its result.
        CurrencyEntry result(ECurrency::Energy);
        EXPECT_EQ(m.TryConvertCurrencyEntry(c.entry, result), c.answer) << c.name;
        EXPECT_EQ(result, c.expected) << c.name << ": " << result.ToString();
        const auto lines = log.Lines();
        // Only a currency type that cannot carry a binding is reported. A missing counterpart also
        // returns false but stays silent, so callers must look at the return value and not rely on
        // the log.
        if (std::string(c.name) == "bound gold") {
            // The fatal form of the check stops the test before an empty list is indexed below.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].level, Core::ELogLevel::Warning);
            EXPECT_EQ(lines[0].content, "Unknown currency type (type=Gold bind='Strike')");
        } else {
            EXPECT_TRUE(lines.empty()) << c.name;
        }
    }
}

TEST(MetaDataRoot, UpgradeConfigurationAndTokenKinds)
{
    auto b = MetaContentBuilder::Village();
    auto& m = *b.MetaRoot;
    const auto bash = m.AllCards[1];
    const auto& config = *bash->UpgradeConfig;
    // This must hold before the table below is built, because it indexes the third upgrade.
    ASSERT_EQ(config.UpgradeMax(), 3);
    EXPECT_EQ(bash->MaxUpgrade(), 3);
    // Upgrade levels count from 1 while the array counts from 0: level 1 gives Upgrades[0] and
    // level 3 gives Upgrades[2]. Level 0, negative levels and level 4, one past the maximum of 3,
    // give null.
    const struct {
        std::int32_t upgrade;
        std::shared_ptr<Common::Resources::UpgradeInfo> expected;
    } steps[] = {{-1, nullptr}, {0, nullptr}, {1, config.Upgrades[0]}, {3, config.Upgrades[2]}, {4, nullptr}};
    for (const auto& c : steps) {
        EXPECT_EQ(config.GetNextUpgradeInfo(c.upgrade), c.expected) << c.upgrade;
        EXPECT_EQ(bash->GetNextUpgradeInfo(c.upgrade), c.expected) << c.upgrade;
    }
    // The price of a step is bound to the research card itself, not to its raid card, which
    // matches what the currency conversion produces.
    EXPECT_EQ(config.Upgrades[0]->Items[0].Currency, CurrencyEntry(ECurrency::TokenCard, bash));
    EXPECT_EQ(config.Upgrades[0]->Items[0].Amount, 10);

    // An item without a configuration reports a maximum of 0 and no next step, so callers need no
    // null check of their own before asking.
    const auto bare = b.Card("Bare", ERarity::Common, -1);
    EXPECT_EQ(bare->MaxUpgrade(), 0);
    EXPECT_EQ(bare->GetNextUpgradeInfo(1), nullptr);
    EXPECT_EQ(m.GetItemMaxUpgrade(bare), 0);
    EXPECT_EQ(m.GetItemMaxUpgrade(bare->Item), 0);
    EXPECT_EQ(m.GetItemMaxUpgrade(bash->Item), 3);
    EXPECT_EQ(m.GetItemMaxUpgrade(bash), 3);
    EXPECT_EQ(m.GetUpgradeConfig(m.Forge->Item), m.Forge->UpgradeConfig);
    // A resource that is no upgradable item is accepted and answered with null.
    EXPECT_EQ(m.GetUpgradeConfig(b.RaidRoot), nullptr);

    // Only research items have a token kind. The raid card gives None, so a raid item has to be
    // converted before its token can be found this way; null is accepted too.
    const struct {
        const char* name;
        std::shared_ptr<Resource> item;
        ECurrency token;
    } kinds[] = {
        {"card", bash, ECurrency::TokenCard},         {"potion", m.AllPotions[0], ECurrency::TokenPotion},
        {"relic", m.AllRelics[0], ECurrency::TokenRelic}, {"equipment", m.AllEquipments[0], ECurrency::TokenEquipment},
        {"building", m.TownHall, ECurrency::TokenBuilding}, {"mode building", m.DailyDungeon, ECurrency::TokenBuilding},
        {"raid card", bash->Item, ECurrency::None},     {"nothing", nullptr, ECurrency::None},
    };
    for (const auto& c : kinds)
        EXPECT_EQ(DataRoot::GetCurrencyByResource(c.item.get()), c.token) << c.name;
}

// Only common cards qualify as defaults, and status and curse cards do not, even when common. Each
// chosen card starts at upgrade 0.
TEST(MetaDataRoot, DefaultInitialCardsAndEligibleRelics)
{
    MetaContentBuilder b;
    using Raid::Resources::ECardType;
    b.Card("Strike", ERarity::Common);
    b.Card("Dodge", ERarity::Uncommon);
    b.Card("Bash", ERarity::Rare);
    b.Card("Inferno", ERarity::Epic);
    b.Card("Wound", ERarity::Common, 1, ECardType::Status);
    b.Card("Clumsy", ERarity::Common, 1, ECardType::Curse)->Item->Flags = Raid::Resources::ECardFlag::Unplayable;
    // Zero upgrades is not the same as no configuration: this card still counts as available and
    // is expected among the defaults.
    b.Card("Defend", ERarity::Common, 0, ECardType::Skill);
    const auto defaults = b.MetaRoot->InitialCardsDefault();
    std::vector<std::string> names;
    for (const auto& entry : defaults) {
        names.push_back(entry.Item->Name());
        EXPECT_EQ(entry.Upgrade, 0);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"MetaStrike", "MetaDefend"}));

    using Raid::Resources::ERelicFlag;
    // The Equipment flag decides which of the two checks may accept an item, so no row expects
    // both. Event, Special, DungeonBuff, DungeonDebuff or a hidden state rule an item out of both,
    // whatever else is set, whereas Boss, IsStart and DungeonStall change nothing.
    const struct {
        ERelicFlag flags;
        bool hidden;
        bool relic;
        bool equipment;
    } relics[] = {
        {ERelicFlag::None, false, true, false},
        {ERelicFlag::Boss | ERelicFlag::IsStart, false, true, false},
        {ERelicFlag::Equipment, false, false, true},
        {ERelicFlag::Equipment | ERelicFlag::DungeonStall, false, false, true},
        {ERelicFlag::Event, false, false, false},
        {ERelicFlag::Special | ERelicFlag::Equipment, false, false, false},
        {ERelicFlag::DungeonBuff, false, false, false},
        {ERelicFlag::DungeonDebuff | ERelicFlag::Equipment, false, false, false},
        {ERelicFlag::None, true, false, false},
        {ERelicFlag::Equipment, true, false, false},
    };
    for (const auto& c : relics) {
        // The checks are static and need only flags and state, so a bare relic outside any data
        // root is enough.
        Raid::Resources::Relic relic;
        relic.Flags = c.flags;
        relic.State = c.hidden ? Raid::Resources::EItemState::Hidden : Raid::Resources::EItemState::Active;
        EXPECT_EQ(DataRoot::IsEligibleRelic(relic), c.relic) << static_cast<unsigned>(c.flags) << c.hidden;
        EXPECT_EQ(DataRoot::IsEligibleEquipment(relic), c.equipment) << static_cast<unsigned>(c.flags) << c.hidden;
    }
}

TEST(MetaDataRoot, LookupsBelongToTheirDataRoot)
{
    // Two data sets over the very same raid card, as after a reload of the meta data: each root
    // answers with its own research card, however the other was asked first. A cache shared by
    // every root would hand the second root the first root's item.
    auto first = MetaContentBuilder::Village();
    auto second = MetaContentBuilder::Village();
    const auto raid = first.MetaRoot->AllCards[0]->Item;
    // The rebinding comes before the first lookup on either root; since found pairs are
    // remembered, a later change could be hidden by an earlier answer.
    second.MetaRoot->AllCards[0]->Item = raid;
    EXPECT_EQ(first.MetaRoot->FindCard(raid), first.MetaRoot->AllCards[0]);
    EXPECT_EQ(second.MetaRoot->FindCard(raid), second.MetaRoot->AllCards[0]);
    EXPECT_EQ(first.MetaRoot->FindCard(raid), first.MetaRoot->AllCards[0]);

    // A found pair is remembered; a miss is not, so data completed later is still found.
    const auto late = first.Research<Card>(first.RaidCard("Late", ERarity::Common), 1);
    EXPECT_EQ(first.MetaRoot->FindCard(late->Item), nullptr);
    MetaTest::Append(first.MetaRoot->AllCards, late);
    EXPECT_EQ(first.MetaRoot->FindCard(late->Item), late);
    // With the link cut, a fresh scan could no longer match the raid card. The answer below can
    // only come from the remembered pair, which means that changing an item's link after a lookup
    // does not update the result.
    first.MetaRoot->AllCards[0]->Item = nullptr;
    EXPECT_EQ(first.MetaRoot->FindCard(raid), first.MetaRoot->AllCards[0]);
}

TEST(MetaDataRoot, LookupsFromSeveralThreadsAgree)
{
    auto b = MetaContentBuilder::Village();
    // The root is const, yet its lookups remember what they find, so concurrent readers may write
    // to shared state. No lookup is made here before the threads start, which leaves the first
    // filling to them.
    const auto& m = *b.MetaRoot;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // Four threads make 200 passes each over the available cards, mixing card and equipment
    // lookups. Mismatches go into an atomic counter, as the threads share it.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                for (const auto& card : m.AvailableCards())
                    if (m.FindCard(card->Item) != card || m.FindEquipment(m.AllEquipments[0]->Item) != m.AllEquipments[0])
                        ++wrong;
        });
    // All threads are joined before the counter is read and before the captured locals go out of
    // scope.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// All three managers must answer for the whole graph, so a meta item can be fetched through the
// raid manager and the other way round. Asset references are gathered by mask from the same loaded
// data.
TEST(MetaStaticData, ManagersShareOneIndexAndTheAssetMasks)
{
    using Platform::Logic::Resources::ResourceAssetMask;
    auto b = MetaContentBuilder::Village();
    auto& m = *b.MetaRoot;
    const auto asset = [](const char* key) { return Sys::MakeShared<Platform::Logic::Resources::AssetReference>(key); };
    // Each asset gets its own key, so the key lists below show exactly which field a mask picked
    // up. They are set before the round trip because the managers work on the loaded copy.
    m.PrefabsDb = asset("meta-db");
    m.Forge->Asset = asset("forge");
    m.AllEquipments[0]->Asset = asset("sword");
    auto skin = b.Add<VillageSkinCustomizationItemData>("Winter");
    skin->PrefabAsset = asset("winter-village");
    m.Customization = b.Add<Common::Resources::CustomizationData>("Customization");
    m.Customization->Items = MetaTest::ArrayOf<Common::Resources::CustomizationData::ItemsByType>(
        {{Common::Resources::ECustomizationType::VillageSkin, MetaTest::ArrayOf<std::shared_ptr<Common::Resources::CustomizationItemData>>({skin})}});

    const auto loaded = b.RoundTrip();
    const auto managers = StaticDataManagers::Create(loaded->Root);
    EXPECT_EQ(managers.All->Root(), loaded->Root);
    EXPECT_EQ(managers.Meta->Root(), loaded->Root->Meta);
    EXPECT_EQ(managers.Raid->Root(), loaded->Root->Raid);
    // Every GUID through every manager: a meta item, a raid item, the two roots.
    const auto& meta = loaded->Meta();
    for (const auto& resource : std::vector<std::shared_ptr<Resource>>{meta.AllCards[0], meta.AllCards[0]->Item, loaded->Root->Raid,
                                                                       loaded->Root->Meta, meta.Forge->UpgradeConfig}) {
        // Asking with the base type accepts every kind of resource, and comparing pointers shows
        // that both managers hand out the same object and not a copy each.
        EXPECT_EQ(managers.Meta->GetResource(resource->Guid(), Sys::TypeOf<Resource>()), resource) << resource->Name();
        EXPECT_EQ(managers.Raid->GetResource(resource->Guid(), Sys::TypeOf<Resource>()), resource) << resource->Name();
    }
    EXPECT_EQ(managers.Meta->GetResourceByName("MetaBash", Sys::TypeOf<Card>()), meta.AllCards[1]);

    // Keys are sorted because the order of the references is not part of what is checked.
    const auto keys = [&](ResourceAssetMask mask) {
        std::vector<std::string> found;
        for (const auto& reference : managers.Meta->GetAssetReferences(mask))
            found.push_back(reference->AssetKey());
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(keys(ResourceAssetMask::MetaDb), (std::vector<std::string>{"meta-db"}));
    EXPECT_EQ(keys(ResourceAssetMask::MetaBuilding), (std::vector<std::string>{"forge"}));
    EXPECT_EQ(keys(ResourceAssetMask::MetaEquipment), (std::vector<std::string>{"sword"}));
    EXPECT_EQ(keys(ResourceAssetMask::MetaAll), (std::vector<std::string>{"forge", "meta-db", "sword"}));
    // The skin's prefab appears only here and is absent from the MetaAll list above, so loading
    // everything under MetaAll does not bring in the on-demand villages.
    EXPECT_EQ(keys(ResourceAssetMask::OnDemand), (std::vector<std::string>{"winter-village"}));

    // Read back, the lookups work on the new graph.
    EXPECT_EQ(meta.FindCard(meta.AllCards[2]->Item), meta.AllCards[2]);
    // The raid card of the graph that was written out is no key for the loaded one, although it
    // describes the same card: lookups go by object, not by GUID or name.
    EXPECT_EQ(meta.FindCard(m.AllCards[2]->Item), nullptr);
    EXPECT_EQ(meta.AllPotions[1]->LaboratoryLevel, 1);
    // References inside the data must resolve to the one loaded object and not to a second copy,
    // here within the meta data and below from a meta hero to the raid data.
    EXPECT_EQ(meta.AllRelics[1]->PreviousRelic, meta.AllRelics[0]);
    EXPECT_EQ(meta.Conversions._tokensByRarity.size(), 4u);
    EXPECT_EQ(meta.Conversions.GoldForMaxLevel, 10);
    EXPECT_EQ(meta.AllHeroes[0]->Proto, loaded->Root->Raid->AllHeroes[0]);
}

// The daily dungeon's chest for starting equipment is a shop item whose reward is the chest.
TEST(MetaStaticData, TheDailyDungeonsEquipmentChestReadsBack)
{
    auto b = MetaContentBuilder::Village();
    auto reward = b.Add<Meta::Resources::ChestRewardData>("EquipChestReward");
    reward->Rarity = ERarity::Rare;
    auto chest = b.Add<Meta::Resources::ChestData>("EquipChest");
    chest->Type = Common::Resources::PurchasableItemType::Chest;
    chest->Reward = reward;
    b.MetaRoot->DailyDungeon->EquipChest = chest;

    const auto loaded = b.RoundTrip();
    const auto& read = loaded->Meta().DailyDungeon->EquipChest;
    ASSERT_NE(read, nullptr);
    // A different object proves that the chest was really read back and not carried over from the
    // builder.
    EXPECT_NE(read, chest);
    EXPECT_EQ(read->Name(), "EquipChest");
    EXPECT_EQ(read->Type, Common::Resources::PurchasableItemType::Chest);
    // The item holds its reward through a more general type, so the cast checks that the concrete
    // type survived reading; otherwise the rarity would be out of reach.
    const auto readReward = std::dynamic_pointer_cast<Meta::Resources::ChestRewardData>(read->Reward);
    ASSERT_NE(readReward, nullptr);
    EXPECT_EQ(readReward->Rarity, ERarity::Rare);
}

TEST(MetaStaticData, ManagersRefuseHalfARoot)
{
    EXPECT_THROW(StaticDataManagers::Create(nullptr), Sys::ArgumentNullException);
    // One half is set to null and the other is destroyed, as both have to count as absent. The
    // error must name the half that is missing.
    for (const char* field : {"Raid", "Meta"}) {
        MetaContentBuilder b;
        if (std::string(field) == "Raid")
            b.StaticRoot->Raid = nullptr;
        else
            b.StaticRoot->Meta->Destroy();
        try {
            StaticDataManagers::Create(b.StaticRoot);
            // Reached only if nothing was thrown. An exception of another type is not caught below
            // and fails the test as well.
            ADD_FAILURE() << field;
        } catch (const Sys::InvalidOperationException& e) {
            EXPECT_EQ(std::string(e.what()), "Static data root has no " + std::string(field) + " data (name='StaticData')");
        }
    }
}
