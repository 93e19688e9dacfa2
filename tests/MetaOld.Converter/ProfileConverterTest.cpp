// The oldest profile form: a major-22 village saved in the binary world form, as committed in
// tests/data/profiles/major-22.hex, converted into the JSON form and carried up the upgrade chain.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Scripts/VariableHosts.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Root/TownHall.h"
#include "Meta/Logic/Upgrades/ProfileUpgrader.h"
#include "Meta/Logic/Upgrades/ProfileVersions.h"
#include "MetaOld.Converter/OldWorld.h"
#include "MetaOld.Converter/ProfileConverter.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Platform/Tidewell/World/World.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Support/LogCapture.h"
#include "Support/TestData.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::json;
using Platform::Logic::Resources::Resource;
using Tidewell::Binary::TypeUtils;
namespace L = Meta22::Logic;
namespace R = Meta22::Resources;

// Relative to the test data folder. The same path with ".actual" added receives the writer's bytes
// when they differ.
constexpr const char* kFixture = "profiles/major-22.hex";
// A GUID no static data holds: it must come out of the conversion as it went in.
constexpr const char* kUnknownGuid = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

// Makes a placeholder that carries a GUID and no content, which is enough here because a profile
// refers to its static data by GUID. No data has to be loaded to build the old village.
template <class T>
std::shared_ptr<T> Asset(const char* guid)
{
    return Resource::CreateFakeInstance<T>(Sys::Guid::Parse(guid), "");
}

// The old village the fixture holds, built with the old classes and written with the project's
// binary writer under the converter's type ids.
Bytes WriteOldProfile()
{
    // The override table goes in before the registry is created, because the registry's callback
    // gets each type id from ComputeOverridenTypeCrc. Ids computed without the table would not
    // match what the converter reads.
    Meta22::ProfileConverter::Init(Meta::ProfileConverter::TypeOverrides());
    const auto registry = Tidewell::Binary::TypeRegistry::Create<L::RootOld>(
        {}, false, [](const Sys::TypeInfo& type) { return Meta22::ProfileConverter::ComputeOverridenTypeCrc(type); });
    Tidewell::World<L::RootOld> world(0.0f, Tidewell::EWorldFlags::FullMask);
    // Each world object below is made through this stub, so all of them belong to this one world
    // and can refer to each other when it is saved.
    auto& w = world.Stub();
    L::RootOld& root = *world.Root();
    root._userId = "user";
    root._fingerPrint = "AbCdEfGh";
    root._seed = 7;
    root._nickname = "Nick";
    root._tutorialStage = L::ETutorialStage::Quests;
    root._mdata = Asset<R::DataRootOld>("00000000000000000000000000000001");

    auto act = Tidewell::MakeObject<L::ActOld>(w);
    act->_data = Asset<R::ActOld>("00000000000000000000000000000002");
    for (const char* guid : {"00000000000000000000000000000003", "00000000000000000000000000000004"}) {
        auto dungeon = Tidewell::MakeObject<L::DungeonOld>(w);
        // The dungeon points back at its act while the act lists the dungeon, so the saved form
        // contains a reference cycle.
        dungeon->_owner = act;
        dungeon->_data = Asset<R::DungeonOld>(guid);
        act->_dungeons.push_back(dungeon);
    }
    // The two dungeons get different fields set: the first is cleared with 2 retries, the second
    // is at step 9. The tests can then tell them apart and notice swapped values.
    act->_dungeons[0]->_isCleared = true;
    act->_dungeons[0]->_retries = 2;
    act->_dungeons[1]->_step = 9;
    root._acts.push_back(act);
    // The same object as the act's second dungeon, not a copy. The converted document must still
    // hold two dungeons and not three.
    root._raid = act->_dungeons[1];

    root._hall = Tidewell::MakeObject<L::TownHallOld>(w);
    root._hall->_upgrade = 2;
    root._hall->_total.LevelMaxReached = 3;
    root._hall->_total.SilverSpent = 120;
    // The town hall's statistics use assets as dictionary keys. The dungeon entry reuses the first
    // dungeon's data as its key, with 1 win and 2 deaths.
    root._hall->_total.Kills.Add(Asset<Raid::Resources::Creature>("00000000000000000000000000000005"), 4);
    root._hall->_total.Dungeons.Add(act->_dungeons[0]->_data, L::DungeonInfoOld{1, 2});
    root._tower = Tidewell::MakeObject<L::MagicTowerOld>(w);
    root._tower->_unlocked.Add(Asset<Raid::Resources::Card>("00000000000000000000000000000006"), 1);
    // The first of two places for the unknown GUID; the second is the token's bind in the wallet.
    // The conversion test counts exactly these two.
    root._tower->_locked.push_back(Asset<Raid::Resources::Card>(kUnknownGuid));
    // A boxed value in the variables of the base class, so that inherited fields and boxed numbers
    // are part of the fixture too.
    root._tower->vars_.Add("seen", Sys::Box::From(std::int32_t{1}));
    root._forge = Tidewell::MakeObject<L::ForgeOld>(w);
    root._forge->_equipment.Add(static_cast<Raid::Resources::EEquipment>(1), 2);
    root._temple = Tidewell::MakeObject<L::TempleOld>(w);
    root._temple->_upgrade = 1;
    root._laboratory = Tidewell::MakeObject<L::LaboratoryOld>(w);
    root._merchant = Tidewell::MakeObject<L::MerchantOld>(w);
    root._wallet = Tidewell::MakeObject<Common22::Logic::WalletOld>(w);
    // A wallet key is a currency together with a bind: silver has none, while the card token is
    // tied to a card.
    root._wallet->items_.Add({Common22::Resources::ECurrency::Silver, nullptr}, 50);
    root._wallet->items_.Add({Common22::Resources::ECurrency::TokenCard, Asset<R::CardOld>(kUnknownGuid)}, 3);
    root._energy = 12;
    root._energyMax = 25;
    root._hero = Asset<R::HeroOld>("00000000000000000000000000000007");
    root._tickTmEnergyLast = 1600000000;
    // Later than the energy tick by 3600, so the two fields cannot be exchanged unnoticed.
    root._tickTmDailyOffersLast = 1600003600;

    root._quests = Tidewell::MakeObject<L::QuestsOld>(w);
    auto quest = Tidewell::MakeObject<L::QuestOld>(w);
    quest->_data = Asset<R::QuestOld>("00000000000000000000000000000008");
    quest->_value = 5;
    // An active quest is stored under its own static data, and its object holds the progress. A
    // finished quest leaves only its data with `true`.
    root._quests->_questsActive.Add(quest->_data, quest);
    root._quests->_questsDone.Add(Asset<R::QuestOld>("00000000000000000000000000000009"), true);
    root._offers = Tidewell::MakeObject<L::OffersOld>(w);
    auto offer = Tidewell::MakeObject<L::OfferOld>(w);
    offer->_data = Asset<Common22::Resources::GameShopItemDataOld>("0000000000000000000000000000000a");
    offer->_level = 1;
    offer->_predefinedRewards.push_back({{Common22::Resources::ECurrency::Gold, nullptr}, "15"});
    root._offers->_dailyOffers.Add(offer->_data, offer);
    auto special = Tidewell::MakeObject<L::SpecialOfferOld>(w);
    special->_data = Asset<Common22::Resources::SpecialOfferDataOld>("0000000000000000000000000000000b");
    special->_lifeTime = 3600;
    special->_startDateTime = Sys::DateTime(637000000000000000, Sys::DateTimeKind::Utc);
    // The key needs the special offer's data type, while _data is declared with the type of an
    // ordinary offer. The cast is valid because the data was created as SpecialOfferDataOld just
    // above.
    root._offers->_specialOffers.Add(std::static_pointer_cast<Common22::Resources::SpecialOfferDataOld>(special->_data),
                                     special);
    // Comes after the last change and before saving, so that the world takes in the objects made
    // above.
    world.Sync();

    // The options major 22 wrote with, which the converter reads with.
    Tidewell::Binary::WorldSerializerHelpers::Options options;
    // All three are set explicitly, so a changed default in the current code does not change the
    // fixture's bytes.
    options.EnableIsDirtyCheck = true;
    options.HalfFloatPrecision = false;
    options.SupportDefaultReferenceValuesInContainers = false;
    const auto saved = Tidewell::Binary::WorldSerializerHelpers::SerializeRoot(world, registry, nullptr, &options);
    // The span only views the buffer of `saved`, so the bytes are copied out before the function
    // returns.
    const auto span = saved.AsSpan();
    return Bytes(span.begin(), span.end());
}

// Writes 32 bytes to a line, which keeps differences between two versions of the file readable.
// The separator after byte 31 is a newline, as 31 % 32 == 31, and the last byte also ends its
// line. The cell has room for two digits and the terminator.
std::string ToHex(const Bytes& bytes)
{
    std::string text;
    char cell[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(cell, sizeof cell, "%02x", bytes[i]);
        text += cell;
        text += (i % 32 == 31 || i + 1 == bytes.size()) ? '\n' : ' ';
    }
    return text;
}

// Reverses ToHex. Cells may be separated by any white space, so the line layout carries no
// meaning; "ff" becomes 255, and a cell that does not start with a hex digit makes stoul throw.
Bytes FromHex(const std::string& text)
{
    Bytes bytes;
    std::istringstream in(text);
    std::string cell;
    while (in >> cell)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(cell, nullptr, 16)));
    return bytes;
}

// A file that cannot be opened gives no bytes and no error. The comparison with the writer then
// fails and leaves the written bytes in the .actual file.
Bytes Fixture()
{
    std::ifstream in(TestSupport::DataPath(kFixture));
    std::stringstream text;
    text << in.rdbuf();
    return FromHex(text.str());
}

std::uint32_t Crc(const std::string& name) { return TypeUtils::ComputeTypeCrc(name); }

// Copies the objects of one type out of "c", in document order. Types are matched by the CRC of
// their full name; an object without "__crc" counts as 0. An unknown name simply gives an empty
// list, which the tests use to show that a type is absent.
std::vector<Json> EntriesOf(const Json& document, const std::string& typeName)
{
    std::vector<Json> found;
    for (const Json& entry : document.at("c"))
        if (entry.value("__crc", 0u) == Crc(typeName))
            found.push_back(entry);
    return found;
}

// The fixture in the form the converter returns, before any upgrade step has run.
Json Converted()
{
    const Bytes json = Meta::ProfileConverter::Convert(Fixture());
    return Json::parse(json.begin(), json.end());
}

} // namespace

// The committed bytes are what the writer makes of the old classes: a change of their field order
// or of the binary layout shows here first (the actual bytes are written next to the fixture).
TEST(OldProfileConverter, TheFixtureIsTheOldVillageInTheBinaryForm)
{
    const Bytes written = WriteOldProfile();
    // Compared with a plain `if` and not with an expectation, so a mismatch writes a file to
    // compare and does not print both byte lists.
    if (written != Fixture()) {
        std::ofstream(TestSupport::DataPath(kFixture).string() + ".actual") << ToHex(written);
        ADD_FAILURE() << "the writer's bytes differ from " << kFixture << " (see the .actual file beside it)";
    }
}

TEST(OldProfileConverter, AMajor22ProfileBecomesJsonUnderTheCurrentTypeNames)
{
    const Json document = Converted();
    const Json& entries = document.at("c");
    ASSERT_FALSE(entries.empty());
    // The root is the first object and has id 1; the chain's tests rely on finding it at "c"[0]
    // too.
    const Json& root = entries[0];
    EXPECT_EQ(root.at("__id"), 1);
    EXPECT_EQ(root.at("__crc"), Crc("Vorlenmark.Meta.Root"));
    // The old field names stay: the upgrade chain moves them into the current shapes.
    EXPECT_EQ(root.at("_energy"), 12);
    EXPECT_EQ(root.at("_energyMax"), 25);
    EXPECT_EQ(root.at("_tickTmEnergyLast"), 1600000000);
    // The writer set this through the enum value Quests; in JSON it is the number 4.
    EXPECT_EQ(root.at("_tutorialStage"), 4);
    EXPECT_TRUE(root.contains("_temple") && root.contains("_raid"));

    // The act's dungeons are act dungeons, the only kind an act reads (the old bytes name them by
    // the live-ops dungeon's type id).
    const auto dungeons = EntriesOf(document, "Vorlenmark.Meta.Dungeon");
    // The second dungeon is referred to by the act and by the root's _raid but appears once,
    // because references share one entry. The count is asserted since both entries are read by
    // index below.
    ASSERT_EQ(dungeons.size(), 2u);
    EXPECT_TRUE(EntriesOf(document, "Vorlenmark.Meta.StandaloneDungeon").empty());
    // The list records a type of its own beside the types of its elements, so both have to be
    // renamed; a list left under the old id would disagree with its dungeons.
    EXPECT_EQ(EntriesOf(document, "Vorlenmark.Meta.Act").at(0).at("_dungeons").at("__crc"), Crc("Vorlenmark.Meta.Dungeon"));
    EXPECT_EQ(dungeons[0].at("_isCleared"), true);
    EXPECT_EQ(dungeons[0].at("_retries"), 2);
    // GUIDs are written as 32 lower-case digits without hyphens, the same notation as
    // kUnknownGuid, which lets the text search below find it.
    EXPECT_EQ(dungeons[0].at("_data"), "00000000000000000000000000000003");
    EXPECT_EQ(dungeons[1].at("_step"), 9);

    // One object of each kind under its current name; the temple keeps its own.
    for (const char* name :
         {"Vorlenmark.Meta.Act", "Vorlenmark.Meta.TownHall", "Vorlenmark.Meta.MagicTower", "Vorlenmark.Meta.Forge",
          "Vorlenmark.Meta.Laboratory", "Vorlenmark.Meta.Merchant", "Vorlenmark.Meta.Temple", "Vorlenmark.Common.Wallet",
          "Vorlenmark.Meta.Quests", "Vorlenmark.Meta.Quest", "Vorlenmark.Meta.Offers", "Vorlenmark.Meta.Offer",
          "Vorlenmark.Meta.SpecialOffer"})
        EXPECT_EQ(EntriesOf(document, name).size(), 1u) << name;
    const Json tower = EntriesOf(document, "Vorlenmark.Meta.MagicTower").at(0);
    EXPECT_TRUE(tower.contains("vars_") && tower.contains("_unlocked") && tower.contains("_locked"));
    // The statistics are a value inside the town hall and not an object of "c", so their type id
    // is checked in place.
    EXPECT_EQ(EntriesOf(document, "Vorlenmark.Meta.TownHall").at(0).at("_total").at("__crc"),
              Crc("Vorlenmark.Meta.Statistics"));

    // A reference the current data does not know survives, in the locked list and in a token bind.
    const std::string text = document.dump();
    std::size_t count = 0;
    // Searches the whole text and goes on one character after each match. The expected 2 are the
    // locked card and the card token's bind set in WriteOldProfile; a reference dropped or
    // replaced on the way would lower the count.
    for (std::size_t at = text.find(kUnknownGuid); at != std::string::npos; at = text.find(kUnknownGuid, at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << text;
}

// The names the table writes are the names the current classes are registered under, wherever the
// current class exists in this build.
TEST(OldProfileConverter, TheOverrideTableNamesTheCurrentClasses)
{
    // Both names come from registered types and not from literals, so renaming a current class
    // fails here before profiles are written under a name that no longer exists.
    const std::vector<std::pair<const Sys::TypeInfo*, const Sys::TypeInfo*>> rows = {
        {&Sys::TypeOf<L::RootOld>(), &Sys::TypeOf<Meta::Root>()},
        {&Sys::TypeOf<L::ActOld>(), &Sys::TypeOf<Meta::Act>()},
        {&Sys::TypeOf<L::BuildingOld>(), &Sys::TypeOf<Meta::Building>()},
        {&Sys::TypeOf<L::ForgeOld>(), &Sys::TypeOf<Meta::Forge>()},
        {&Sys::TypeOf<L::LaboratoryOld>(), &Sys::TypeOf<Meta::Laboratory>()},
        {&Sys::TypeOf<L::MagicTowerOld>(), &Sys::TypeOf<Meta::MagicTower>()},
        {&Sys::TypeOf<L::MerchantOld>(), &Sys::TypeOf<Meta::Merchant>()},
        {&Sys::TypeOf<L::StatisticsOld>(), &Sys::TypeOf<Meta::Statistics>()},
        {&Sys::TypeOf<L::DungeonInfoOld>(), &Sys::TypeOf<Meta::DungeonInfo>()},
        {&Sys::TypeOf<L::TownHallOld>(), &Sys::TypeOf<Meta::TownHall>()},
        {&Sys::TypeOf<R::ActOld>(), &Sys::TypeOf<Meta::Resources::Act>()},
        {&Sys::TypeOf<R::BuildingOld>(), &Sys::TypeOf<Meta::Resources::Building>()},
        {&Sys::TypeOf<R::PotionOld>(), &Sys::TypeOf<Meta::Resources::Potion>()},
        {&Sys::TypeOf<R::EquipmentOld>(), &Sys::TypeOf<Meta::Resources::Equipment>()},
        {&Sys::TypeOf<R::CardOld>(), &Sys::TypeOf<Meta::Resources::Card>()},
        {&Sys::TypeOf<R::RelicOld>(), &Sys::TypeOf<Meta::Resources::Relic>()},
        {&Sys::TypeOf<R::DungeonOld>(), &Sys::TypeOf<Meta::Resources::Dungeon>()},
        {&Sys::TypeOf<R::DataRootOld>(), &Sys::TypeOf<Meta::Resources::DataRoot>()},
        {&Sys::TypeOf<R::HeroOld>(), &Sys::TypeOf<Meta::Resources::Hero>()},
        {&Sys::TypeOf<Common22::Logic::WalletOld>(), &Sys::TypeOf<Common::Wallet>()},
        {&Sys::TypeOf<Common22::Logic::WorldVariableHostOld>(), &Sys::TypeOf<Common::WorldVariableHost>()},
        {&Sys::TypeOf<Common22::Resources::CurrencyEntryOld>(), &Sys::TypeOf<Common::Resources::CurrencyEntry>()},
    };
    const auto& table = Meta::ProfileConverter::TypeOverrides();
    // The table has 32 rows and 22 of them are compared here; the other ten are covered by this
    // count alone. Adding or removing an override means changing the number.
    EXPECT_EQ(table.size(), 32u);
    for (const auto& [old, current] : rows) {
        // Rows are keyed by the address of the type's info, so the lookup needs the very object
        // that TypeOf returns. It is asserted because at() would throw for a missing row.
        ASSERT_TRUE(table.contains(old)) << old->FullName();
        EXPECT_EQ(table.at(old), TypeUtils::GetTypeName(*current)) << old->FullName();
    }
}

// The manager invents an asset for whatever GUID it is asked for, which lets a profile be read
// with no static data. The asset has the requested type and takes the hyphenated form of the GUID
// as its name.
TEST(OldProfileConverter, PlaceholderAssetsCarryTheStoredGuid)
{
    Meta22::ProfileConverter::FakeResourceManager resources;
    const Sys::Guid guid = Sys::Guid::Parse(kUnknownGuid);
    const auto asset = resources.GetResource(guid, Sys::TypeOf<Raid::Resources::Card>());
    ASSERT_NE(std::dynamic_pointer_cast<Raid::Resources::Card>(asset), nullptr);
    EXPECT_EQ(asset->Guid(), guid);
    EXPECT_EQ(asset->Name(), "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    // Asking again returns the same object, so two references to one GUID stay equal while the
    // profile is read.
    EXPECT_EQ(resources.GetResource(guid, Sys::TypeOf<Raid::Resources::Card>()), asset);
    EXPECT_EQ(resources.GetResourceName(guid), "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    // Only the GUID leads to a placeholder: its name does not find it, even though the asset
    // exists by now.
    EXPECT_EQ(resources.GetResourceByName(asset->Name(), Sys::TypeOf<Raid::Resources::Card>()), nullptr);
    EXPECT_FALSE(resources.GetAssetReferences(asset, Platform::Logic::Resources::ResourceAssetMask{}).has_value());
}

// Bytes from storage are outside input: whatever they hold, the conversion fails with an error
// that reaches the caller after it is logged, and never reads past the end.
TEST(OldProfileConverter, BytesThatHoldNoOldProfileFailAfterALoggedError)
{
    const Bytes fixture = Fixture();
    // Makes sure that the fixture was read and is long enough for the cut and flipped cases to
    // mean something.
    ASSERT_GT(fixture.size(), 64u);
    Bytes flipped = fixture;
    flipped[fixture.size() / 2] ^= 0xff;
    // The two cuts differ in purpose: half a profile loses whole objects, while one missing byte
    // is the smallest cut and shows that the reader checks the length up to the end.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"text", {'{', '}', '\n'}},
        {"first half", Bytes(fixture.begin(), fixture.begin() + static_cast<std::ptrdiff_t>(fixture.size() / 2))},
        {"all but the last byte", Bytes(fixture.begin(), fixture.end() - 1)},
        {"a raid world's header", Bytes{0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x7f}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Cleared for each case, so an error logged by an earlier one cannot satisfy the check
        // below.
        TestSupport::LogCapture::Instance().Clear();
        EXPECT_THROW(Meta::ProfileConverter::Convert(bytes), Sys::Exception);
        bool logged = false;
        // One line at error level is enough; its wording and any other lines do not matter.
        for (const auto& line : TestSupport::LogCapture::Instance().Lines())
            logged = logged || line.level == Core::ELogLevel::Error;
        EXPECT_TRUE(logged);
    }
    // A flipped byte in the middle either still reads (a value changed) or fails the same way.
    try {
        // Both outcomes are accepted, so nothing is checked about the result. Only Sys::Exception
        // is caught, which means that any other exception type still fails the test.
        Meta::ProfileConverter::Convert(flipped);
    } catch (const Sys::Exception&) {
    }
}

// The meta client's road for the oldest major: converted, then upgraded step by step.
TEST(OldProfileConverter, TheUpgradeChainCarriesAConvertedProfileToTheCurrentMajor)
{
    // Built without static data, so the whole chain from major 22 has to manage on the profile
    // alone.
    const Meta::ProfileUpgrader upgrader(nullptr);
    const Bytes stored = Fixture();
    // Convert is passed as the converter that major 22 requires; the chain then goes on from its
    // output.
    const Bytes current = Meta::UpgradeStoredProfile(22, stored, upgrader, &Meta::ProfileConverter::Convert);
    const Json document = Json::parse(current.begin(), current.end());
    const Json& root = document.at("c").at(0);
    EXPECT_EQ(root.at("__crc"), Crc("Vorlenmark.Meta.Root"));
    // The field has moved into _energyParams and is not kept in both places. The temple, which the
    // conversion still carried over, is dropped on the way up.
    EXPECT_FALSE(root.contains("_energy"));
    EXPECT_TRUE(root.contains("_energyParams"));
    EXPECT_TRUE(EntriesOf(document, "Vorlenmark.Meta.Temple").empty());
    // Compared with a fresh read of the file, so a converter that changed its input would be
    // noticed.
    EXPECT_EQ(stored, Fixture());
}

// The old classes with their own fields in the order major 22 declared them: the binary form reads
// fields by that order, so this table is the format.
TEST(OldProfileConverter, OldClassesKeepTheFieldsOfMajor22InOrder)
{
    using Fields = std::vector<std::string>;
    // Each row lists only the fields a class declares itself. ForgeOld shows just _equipment, and
    // TempleOld shows none, because _upgrade and _data belong to BuildingOld; SpecialOfferOld
    // likewise takes _data from OfferOld. Fields moved between base and derived class therefore
    // fail here even when the total stays the same.
    const std::vector<std::pair<const Sys::TypeInfo*, Fields>> expected = {
        {&Sys::TypeOf<L::RootOld>(),
         {"_userId", "_fingerPrint", "_seed", "_nickname", "_tutorialStage", "_mdata", "_acts", "_actTutorial", "_raid",
          "_hall", "_tower", "_forge", "_temple", "_laboratory", "_merchant", "_wallet", "_energy", "_energyMax", "_hero",
          "_tickTmEnergyLast", "_tickTmDailyOffersLast", "_quests", "_offers"}},
        {&Sys::TypeOf<L::ActOld>(), {"_data", "_dungeons"}},
        {&Sys::TypeOf<L::DungeonOld>(), {"_owner", "_data", "_retries", "_isCleared", "_step"}},
        {&Sys::TypeOf<Common22::Logic::WorldVariableHostOld>(), {"vars_"}},
        {&Sys::TypeOf<L::BuildingOld>(), {"_upgrade", "_data"}},
        {&Sys::TypeOf<L::ResearchBuildingOld<Raid::Resources::Card, R::CardOld>>(), {"_unlocked", "_locked"}},
        {&Sys::TypeOf<L::ForgeOld>(), {"_equipment"}},
        {&Sys::TypeOf<L::TempleOld>(), {}},
        {&Sys::TypeOf<L::TownHallOld>(), {"_total"}},
        {&Sys::TypeOf<Common22::Logic::WalletOld>(), {"items_"}},
        {&Sys::TypeOf<L::QuestsOld>(), {"_questsActive", "_questsDone"}},
        {&Sys::TypeOf<L::QuestOld>(), {"_data", "_value", "_isFinished"}},
        {&Sys::TypeOf<L::OffersOld>(), {"_dailyOffers", "_specialOffers", "_lastRefreshTime"}},
        {&Sys::TypeOf<L::OfferOld>(), {"_data", "_level", "_isPurchased", "_predefinedRewards"}},
        {&Sys::TypeOf<L::SpecialOfferOld>(), {"_startDateTime", "_lifeTime", "_extraLifeTime"}},
        {&Sys::TypeOf<L::DungeonInfoOld>(), {"Wins", "Deaths"}},
        {&Sys::TypeOf<L::StatisticsOld>(),
         {"LevelMaxReached", "EnemiesNormalKilled", "EnemiesEliteKilled", "EnemiesBossKilled", "RoomsExplored",
          "TimeSpentInSeconds", "SilverSpent", "Kills", "Dungeons"}},
        {&Sys::TypeOf<Common22::Resources::CurrencyEntryOld>(), {"Type", "Bind"}},
        {&Sys::TypeOf<Common22::Resources::CurrencyRewardOld>(), {"Item", "Amount"}},
    };
    for (const auto& [type, fields] : expected) {
        ASSERT_NE(type, nullptr);
        Fields own;
        for (const auto& field : type->Fields())
            own.push_back(field.Name());
        // Compares names in order, so two exchanged fields fail as surely as a missing one.
        EXPECT_EQ(own, fields) << type->FullName();
    }
    // The catalogue reports on all registered types, but only lines about the old namespaces or
    // the temple count here; problems of other types do not fail this test.
    for (const std::string& line : Sys::TypeCatalog::Validate())
        EXPECT_TRUE(line.find("22.") == std::string::npos && line.find("Meta.Temple") == std::string::npos) << line;
}
