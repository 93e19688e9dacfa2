/*
 * Takes a small data set through its whole life: exported to files, loaded back through a driver
 * stack, changed by variants and indexed by guid. Each test gets its own data set and temporary
 * folders from the fixture, exports into a folder, in some cases alters the files there, and then
 * loads. The loaded objects are new ones, so they are matched with the exported ones by guid and
 * not by address. Failure tests check that a wrong version, schema, root type or missing file each
 * ends in its own exception.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigsTestTypes.h"
#include "Platform/Configs/AltData.h"
#include "Platform/Configs/DataAssetFormat.h"
#include "Platform/Configs/DataDriver.h"
#include "Platform/Configs/StaticData.h"
#include "Platform/Configs/TypeTree.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Fs/Runtime/Driver.h"
#include "Shared/Fs/Runtime/TagDriverTestSupport.h"
#include "Support/LogCapture.h"

namespace {

using namespace ConfigsTest;
using namespace Platform::Configs;
using Platform::Logic::Resources::Resource;
using Platform::Resources::AltData;

// A small data set: two cards, a dungeon with a hard variant whose values live in a second
// dungeon, and the variants asset; one more card is a document of its own, outside the root.
struct DataSet {
    std::shared_ptr<Root> root = MakeAsset<Root>("Config");
    std::shared_ptr<Card> strike = MakeAsset<Card>("Strike");
    std::shared_ptr<Card> gem = MakeAsset<Card>("Gem");
    std::shared_ptr<Dungeon> cave = MakeAsset<Dungeon>("Cave");
    std::shared_ptr<Dungeon> hardCave = MakeAsset<Dungeon>("HardCave");
    std::shared_ptr<AltData> alts = MakeAsset<AltData>("Alts");
    std::shared_ptr<Card> loose = MakeAsset<Card>("Loose");

    // Links the assets into one graph. The loose card is put into no field, so it cannot be
    // reached from the root.
    DataSet()
    {
        strike->Cost = 2;
        cave->Bonus = 7;
        cave->Prize = strike;
        hardCave->Bonus = 70;
        hardCave->Prize = gem;
        root->Cards = Sys::Array<std::shared_ptr<Card>>{strike, gem};
        root->Dungeons = Sys::Array<std::shared_ptr<Dungeon>>{cave, hardCave};
        root->Alts = alts;
        auto variant = Sys::MakeShared<Platform::Resources::AltVariant>();
        variant->Name = "Hard";
        variant->Replaces = Sys::Array<std::shared_ptr<Platform::Resources::AltReplace>>(2);
        // Adds one replacement that takes a field of hardCave and puts it into the field of the
        // same path in cave. With "Bonus", cave gets 70 in place of its 7; with "Prize", it gets
        // gem in place of strike. The array starts with empty slots, so each replacement and its
        // two entries are created here before they are filled.
        const auto replace = [&](std::size_t i, const std::string& path) {
            variant->Replaces[i] = Sys::MakeShared<Platform::Resources::AltReplace>();
            variant->Replaces[i]->Target = Sys::MakeShared<Platform::Resources::AltEntry>();
            variant->Replaces[i]->Target->Obj = cave;
            variant->Replaces[i]->Target->Path = path;
            variant->Replaces[i]->Source = Sys::MakeShared<Platform::Resources::AltEntry>();
            variant->Replaces[i]->Source->Obj = hardCave;
            variant->Replaces[i]->Source->Path = path;
        };
        replace(0, "Bonus");
        replace(1, "Prize");
        alts->Variants = Sys::Array<std::shared_ptr<Platform::Resources::AltVariant>>{variant};
    }

    // The assets exported next to the root, which is passed separately. The loose card is left
    // out, as WriteTo writes it to a file of its own.
    std::vector<std::shared_ptr<Resource>> Others() const { return {strike, gem, cave, hardCave, alts}; }

    // The exported files in the folder, with the loose card as a document of its own.
    void WriteTo(const FsTest::TempFolder& folder, const std::string& version = "1.2") const
    {
        StaticData::ExportTo(folder.Path(), root, Others(), DataVersion::Parse(version));
        folder.Write("more/loose.asset", DataAssetWriter::WriteDocument(loose));
    }
};

// The runtime version is 1.0, so the default export version 1.2 is compatible and 2.0 is not.
// Leaving out the variants asks for the plain configuration, which is how the option tells "none
// given" from a list of names.
StaticDataOptions Options(std::optional<std::vector<std::string>> variants = std::nullopt)
{
    StaticDataOptions options;
    options.RuntimeVersion = DataVersion::Parse("1.0");
    options.Variants = std::move(variants);
    return options;
}

// Loads a folder and waits for the result. The stack is a local that outlives the wait, so the
// driver stays valid for the whole load. A failed load comes out of GetResult as its own exception
// type, which the tests below catch.
StaticDataSet LoadFolder(const std::string& folder, StaticDataOptions options, const Sys::TypeInfo& root = Sys::TypeOf<Root>())
{
    const auto stack = DataDriver::CreateForConfigs(folder);
    return StaticData::Load(stack.Driver, root, std::move(options), Sys::CancellationToken::None()).GetResult();
}

class StaticDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The persistent path has to be set before a test creates its driver stack. Pointing it at
        // a fresh folder keeps files kept by one test from reaching another.
        DataDriver::SetPersistentDataPath(persistent.Path());
        // The log capture is one shared instance, so lines from earlier tests are dropped first.
        TestSupport::LogCapture::Instance().Clear();
    }
    // Runs before the fixture's members are destroyed, so the queues are ended while the temporary
    // folders still exist.
    void TearDown() override { DataDriver::TerminateQueues(); }

    FsTest::TempFolder persistent;
    FsTest::TempFolder folder;
    DataSet data;
};

TEST_F(StaticDataTest, ExportedSetLoadsIndexedWithTheNamedVariant)
{
    data.WriteTo(folder);
    const auto set = LoadFolder(folder.Path(), Options(std::vector<std::string>{"Hard"}));
    EXPECT_EQ(set.Data.Version, "1.2");
    // Seven assets: the root, the five from Others() and the loose card.
    ASSERT_EQ(set.Assets.size(), 7u);
    // The root document comes first and separate documents follow it, which is why the loose card
    // is last.
    EXPECT_EQ(set.Assets[0], set.Root);
    EXPECT_EQ(set.Assets.back()->Name(), "Loose");

    const auto manager = StaticData::Index<Root>(set);
    const auto cave = manager->GetResource<Dungeon>(data.cave->Guid());
    ASSERT_NE(cave, nullptr);
    EXPECT_EQ(cave->Bonus, 70);
    // The replaced reference must lead to the loaded Gem itself, the same object that the index
    // returns for its guid.
    EXPECT_EQ(cave->Prize, manager->GetResource<Card>(data.gem->Guid()));
    EXPECT_EQ(manager->GetResource<Card>(data.strike->Guid())->Cost, 2);
    // The loose card is found by guid although nothing in the root refers to it.
    EXPECT_NE(manager->GetResource<Card>(data.loose->Guid()), nullptr);
    EXPECT_EQ(manager->Root()->Alts->AppliedAlts(), std::vector<std::string>{"Hard"});
}

// A field that a variant targets does not keep its own value when no variant is chosen. Cave was
// built with Bonus 7 and Strike as its prize, yet it loads with 0 and null.
TEST_F(StaticDataTest, PlainConfigurationClearsTheVariantTargets)
{
    data.WriteTo(folder);
    const auto set = LoadFolder(folder.Path(), Options());
    const auto cave = std::dynamic_pointer_cast<Root>(set.Root)->Dungeons[0];
    EXPECT_EQ(cave->Bonus, 0);
    EXPECT_EQ(cave->Prize, nullptr);
}

TEST_F(StaticDataTest, ManifestNamesTheReferencedTypesAndTheirHash)
{
    const auto files = StaticData::Export(data.root, data.Others(), DataVersion::Parse("1.2.3"));
    // The order of the files is fixed: the assets, the manifest, then the stored schema. The
    // checks below index into it, so a wrong count stops the test here.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].first, "Config.asset");
    const auto manifest = Manifest::ManifestData::Deserialize(files[1].second);
    const std::vector<std::string> names(manifest.ReferencedTypes.begin(), manifest.ReferencedTypes.end());
    // Everything reachable from the assets' classes through declared field types (the protected
    // numbers and the resource base are structures and classes of their own), in culture order.
    EXPECT_EQ(names, (std::vector<std::string>{"ConfigsTest.Card", "ConfigsTest.Dungeon", "ConfigsTest.Effect",
                                               "ConfigsTest.Level", "ConfigsTest.Price", "ConfigsTest.Root",
                                               "Platform.Logic.PFloat", "Platform.Logic.PInt", "Platform.Logic.PLong",
                                               "Platform.Logic.Resources.Resource", "Platform.Resources.AltData",
                                               "Platform.Resources.AltEntry", "Platform.Resources.AltReplace",
                                               "Platform.Resources.AltVariant"}));
    // Turns the names in the manifest back into the program's own types and hashes them again. The
    // result must equal the stored hash, because a load compares the two in the same way; text
    // receives the schema that was hashed.
    auto types = StaticData::RuntimeTypes(manifest);
    std::string text;
    EXPECT_EQ(manifest.TypeTreeHash, TypeTreeUtils::GetTypeTreeHash(types, text));
    EXPECT_NE(text.find("ConfigsTest.Level=>Loot:Card,Reward:Int32,\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Platform.Logic.Resources.Resource=>_guid:String,\r\n"), std::string::npos) << text;
    EXPECT_EQ(manifest.Version, "1.2.3");
    // The stored schema has one record for each referenced type, so both lists have 14 entries.
    EXPECT_EQ(TypeTreeData::Deserialize(files[2].second).types.size(), names.size());
}

TEST_F(StaticDataTest, AnotherMajorVersionIsRefused)
{
    data.WriteTo(folder, "2.0");
    // A try block instead of EXPECT_THROW, because the message is checked as well. ADD_FAILURE is
    // reached only if the load succeeds.
    try {
        LoadFolder(folder.Path(), Options());
        ADD_FAILURE() << "no failure";
    } catch (const IncompatibleVersionException& e) {
        EXPECT_STREQ(e.what(), "IncompatibleVersionException Incompatible versions: runtimeVersion: 1.0, configVersion: 2.0");
    }
}

TEST_F(StaticDataTest, SchemaMismatchIsExplainedByTheStoredSchema)
{
    data.WriteTo(folder);
    // The exporter's Level had a field "Gold" where this program has "Reward".
    auto manifest = Manifest::ManifestData::Deserialize(Sys::File::ReadAllText(folder / "Manifest.json"));
    // The hash no longer equals the one computed from the program's types. This is what makes the
    // load fail; the schema edited below only serves to explain the difference.
    manifest.TypeTreeHash = std::string(64, '0');
    folder.Write("Manifest.json", Manifest::ManifestData::Serialize(manifest));
    auto stored = TypeTreeData::Deserialize(Sys::File::ReadAllText(folder / "StaticDataTypes.json"));
    // Both loops go by reference, so the rename changes the stored records in place.
    for (auto& type : stored.types)
        for (auto& field : type.fields)
            if (type.typeName == "ConfigsTest.Level" && field.name == "Reward")
                field.name = "Gold";
    folder.Write("StaticDataTypes.json", TypeTreeData::Serialize(stored));

    try {
        LoadFolder(folder.Path(), Options());
        ADD_FAILURE() << "no failure";
    } catch (const IncompatibleTypeTreeException& e) {
        EXPECT_EQ(e.ConfigTypeHash(), std::string(64, '0'));
        EXPECT_EQ(std::string(e.what()), "IncompatibleTypeTreeException runtimeTypeHash: " + e.RuntimeTypeHash() +
                                             " != configTypeHash: " + std::string(64, '0'));
        // Renaming one field leaves the set of types alone: no type is missing, and Level is the
        // single entry with differing fields.
        EXPECT_TRUE(e.Difference().missingTypes.empty());
        ASSERT_EQ(e.Difference().fieldsDiff.size(), 1u);
        // The explanation goes to the log and not into the exception's message, which has just the
        // two hashes. It must be the last line, at error level, with the configuration's side on
        // the left.
        const auto lines = TestSupport::LogCapture::Instance().Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().level, Core::ELogLevel::Error);
        EXPECT_NE(lines.back().content.find("Type fields diff: <config> <=> <runtime>:\n"
                                            "ConfigsTest.Level: Gold:Int32 != Reward:Int32\n"),
                  std::string::npos)
            << lines.back().content;
    }
}

// The same exported files, now published through a tag store instead of lying in a plain folder.
// The stack is created here and not in LoadFolder, so that the test can see that the tag/latest
// path really gave it a tag driver.
TEST_F(StaticDataTest, DeployedTagStoreIsReadThroughTheDriverStack)
{
    FsTest::TagStore store;
    for (const auto& [name, text] : StaticData::Export(data.root, data.Others(), DataVersion::Parse("1.0")))
        store.Add(name, text);
    store.WriteTo(folder);
    const auto stack = DataDriver::CreateForConfigs(folder / "tag/latest");
    ASSERT_NE(stack.Tag, nullptr);
    const auto set = StaticData::Load(stack.Driver, Sys::TypeOf<Root>(), Options(), Sys::CancellationToken::None()).GetResult();
    EXPECT_EQ(std::dynamic_pointer_cast<Root>(set.Root)->Cards.Length(), 2u);
}

TEST_F(StaticDataTest, WrongRootOrMissingRootDocumentFails)
{
    data.WriteTo(folder);
    EXPECT_THROW(LoadFolder(folder.Path(), Options(), Sys::TypeOf<Dungeon>()), Sys::InvalidCastException);
    // Deleted only after the first check, which needs the document to be there for its root to
    // turn out to be the wrong class.
    Sys::File::Delete(folder / "Config.asset");
    EXPECT_THROW(LoadFolder(folder.Path(), Options()), Sys::FileNotFoundException);
}

} // namespace
