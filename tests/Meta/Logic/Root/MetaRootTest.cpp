/*
 * Exercises a whole meta profile through construction, stepping, saving and loading, using a
 * MetaWorld that holds the content, the stepped world and the root. Tests change state through the
 * root, its wallet or a sent command, call Step to close the step, and read back the root or the
 * events of that step. Save tests go through Reload, whose optional callback edits the JSON text
 * before it is loaded, so a profile can start in a state the test chooses. Expected random values
 * are worked out separately from seed 7, which ties them to the order in which construction draws.
 */
#include <gtest/gtest.h>

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Scripts/VariableHosts.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Root/MetaRegistry.h"
#include "Meta/Logic/Root/TownHall.h"
#include "Platform/Tidewell/Binary/TypeSerializer.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Support/LogCapture.h"

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Meta::ERootFlags;
using MetaTest::MetaWorld;

namespace {

// Works out the seed without the root's help: a CRC-32 over the fingerprint's bytes, with the step
// as the first argument, XORed with the profile seed. With seed 0 the checksum would come through
// unchanged. The XOR is done unsigned, and the cast then wraps a result with the top bit set to a
// negative number: 0xFFFFFFFF becomes -1.
std::int32_t ExpectedPseudoSeed(const std::string& fingerPrint, std::uint32_t step, std::int32_t seed)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(fingerPrint.data());
    return static_cast<std::int32_t>(
        Platform::Security::Cryptography::Crc32::Compute(step, std::span<const std::uint8_t>(bytes, fingerPrint.size())) ^
        static_cast<std::uint32_t>(seed));
}

} // namespace


TEST(MetaRoot, ConstructMakesANewProfile)
{
    auto& log = TestSupport::LogCapture::Instance();
    // The log is a shared instance, so it is emptied before the world is built; the first entry
    // read below then comes from this construction.
    log.Clear();
    MetaWorld village(0.5f);
    const auto& root = village.Root();
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines()[0].content, "Creating new user (userId='user')");

    // A second generator with the world's seed repeats the draw made for the fingerprint. The
    // fingerprint has to be the first thing construction draws, since an earlier draw would shift
    // the sequence and give other characters.
    Sys::Random construction(7);
    EXPECT_EQ(root.FingerPrint(), Platform::MathUtils::RandomExtensions::RandomString(construction, 8));
    EXPECT_EQ(root.FingerPrint().size(), 8u);
    EXPECT_EQ(root.FingerPrint().find_first_not_of(Meta::Root::FingerPrintAlphabet), std::string::npos);
    EXPECT_EQ(root.UserFingerPrint(), "user_" + root.FingerPrint());
    EXPECT_EQ(root.Seed(), 7);
    EXPECT_EQ(root.Hero(), village.data.MetaRoot->AllHeroes[0]);
    EXPECT_EQ(root.TutorialStage(), Meta::ETutorialStage::Dungeon1);

    // Each pool at its maximum times the coefficient, truncated: 25 x 0.5 = 12.5 -> 12.
    const auto& pools = root.EnergyPools();
    // The comparison covers the order of the keys as well as their presence, and it stops the test
    // before the pools are indexed.
    ASSERT_EQ(pools.Keys().ToVector(),
              (std::vector<ECurrency>{ECurrency::Energy, ECurrency::EnergyDailyDungeon, ECurrency::EnergyPvpArena}));
    EXPECT_EQ(pools[ECurrency::Energy].Value, 12);
    EXPECT_EQ(pools[ECurrency::Energy].Max, 25);
    EXPECT_EQ(pools[ECurrency::Energy].TickTmLast, 0);

    // The starting dungeon tokens, once, with the flag that says so.
    EXPECT_EQ(root.Wallet()->DungeonTokens(), 1000);
    EXPECT_TRUE(Meta::IsAnySet(root.Flags(), ERootFlags::IsDungeonTokensGiven));
    const auto reports = village.Events<Meta::WalletChangedEvent>();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]->Location, "Construct");
    EXPECT_EQ(reports[0]->Target, nullptr);
}

TEST(MetaRoot, EnergyPoolsOfTheModes)
{
    // The content is changed before the world is built, because the pools are filled during
    // construction.
    auto content = MetaTest::MetaContentBuilder::Village();
    content.MetaRoot->DailyDungeon->EnergyInitial = 5;
    content.MetaRoot->PvpArena->EnergyInitial = 3;
    MetaWorld village(0.7f, 7, std::move(content));
    const auto& pools = village.Root().EnergyPools();
    const struct {
        // The value is the maximum times 0.7, cut down to a whole number: 25 gives 17.5 and so 17,
        // 5 gives 3.5 and so 3, 3 gives 2.1 and so 2. The maximum itself is not scaled.
        ECurrency pool;
        std::int32_t value, max;
    } cases[] = {{ECurrency::Energy, 17, 25}, {ECurrency::EnergyDailyDungeon, 3, 5}, {ECurrency::EnergyPvpArena, 2, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(pools[c.pool].Value, c.value) << static_cast<int>(c.pool);
        EXPECT_EQ(pools[c.pool].Max, c.max) << static_cast<int>(c.pool);
    }
}

TEST(MetaRoot, PseudoSeedFollowsTheStep)
{
    MetaWorld village;
    auto& root = village.Root();
    const auto first = root.PseudoSeed();
    EXPECT_EQ(first, ExpectedPseudoSeed(root.FingerPrint(), village.world->Step(), 7));
    // Asking again within the same step gives the same number, so reading the seed uses up nothing
    // from the generator.
    EXPECT_EQ(root.PseudoSeed(), first);
    // The generator was seeded with it.
    EXPECT_EQ(root.Random()->Next(), Sys::Random(first).Next());

    village.Step();
    const auto second = root.PseudoSeed();
    EXPECT_NE(second, first);
    EXPECT_EQ(second, ExpectedPseudoSeed(root.FingerPrint(), village.world->Step(), 7));
    // Initialize seeds the generator from the step as it stands now, so the next draw is the first
    // of the sequence that belongs to the second seed.
    root.Initialize();
    EXPECT_EQ(root.Random()->Next(), Sys::Random(second).Next());

    // Same seed, another fingerprint: another sequence.
    MetaWorld other(1.0f, 8);
    EXPECT_NE(other.Root().FingerPrint(), root.FingerPrint());
}

TEST(MetaRoot, WalletChangesBecomeOneEventEach)
{
    MetaWorld village;
    auto wallet = village.Root().Wallet();
    wallet->Add(ECurrency::Silver, 10, "Setup");
    // Closes the step holding the 10 silver, so the "Setup" report is not among the events counted
    // after the next step.
    village.Step();
    wallet->Add(ECurrency::Silver, 5, "Reward");
    village.Step();
    const auto events = village.Events<Meta::WalletChangedEvent>();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->Location, "Reward");
    ASSERT_EQ(events[0]->Changes.size(), 1u);
    EXPECT_EQ(events[0]->Changes[0].Currency, CurrencyEntry(ECurrency::Silver));
    EXPECT_EQ(events[0]->Changes[0].Amount, 5);
    // The event carries only the change of 5, while the balance is the sum of both credits, 10 +
    // 5.
    EXPECT_EQ(village.Root().Silver(), 15);
}

TEST(MetaRoot, StartingDungeonTokensAreCreditedOnce)
{
    MetaWorld village;
    auto& root = village.Root();
    // Construction has already set the flag, so this call credits nothing; without that check the
    // balance would be 2000.
    root.EnsureInitialDungeonTokens();
    EXPECT_EQ(root.Wallet()->DungeonTokens(), 1000);

    // A profile older than the flag: credited once more, then never again.
    MetaWorld older;
    auto& old = older.Root();
    // The saved flags are 2 when the token flag is the one set. Writing 0 over it clears the flag
    // but keeps the 1000 tokens in the saved wallet. The replaced text is 10 characters long,
    // quotes and colon included. A failed assertion in the callback leaves only the callback, not
    // the test.
    const auto loaded = older.Reload([](std::string& text) {
        const auto at = text.find("\"_flags\":2");
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, 10, "\"_flags\":0");
    });
    ASSERT_NE(loaded, nullptr);
    auto& reloaded = *loaded->Root();
    EXPECT_FALSE(Meta::IsAnySet(reloaded.Flags(), ERootFlags::IsDungeonTokensGiven));
    reloaded.EnsureInitialDungeonTokens();
    reloaded.EnsureInitialDungeonTokens();
    // The 1000 tokens from the save plus 1000 from the first call; the second call finds the flag
    // set and adds nothing.
    EXPECT_EQ(reloaded.Wallet()->DungeonTokens(), 2000);
    EXPECT_TRUE(Meta::IsAnySet(reloaded.Flags(), ERootFlags::IsDungeonTokensGiven));
    EXPECT_EQ(old.Wallet()->DungeonTokens(), 1000);
}

TEST(MetaRoot, AJsonSaveLoadsBackBound)
{
    MetaWorld village;
    village.Root().Wallet()->Add(ECurrency::Gold, 7, "Setup");
    std::dynamic_pointer_cast<Common::LocalPlayerPrefs>(village.Root().PlayerPrefs())->SetInt("sound", 1);
    village.Step();
    village.Step();

    const auto& registry = Meta::Registry::Instance();
    const auto document = Tidewell::Json::WorldSerializerHelpersJson::SerializeRoot(*village.world, registry,
                                                                                    village.managers.All.get(), nullptr);
    ASSERT_FALSE(document.empty());
    // The document comes as bytes and is copied into a string for the substring search. The keys
    // looked for contain no spaces, so the writer's compact form matters here.
    const std::string text(document.begin(), document.end());
    for (const char* key : {"\"_userId\":\"user\"", "\"_energyParams\"", "\"TickTmLast\"", "\"items_\""})
        EXPECT_NE(text.find(key), std::string::npos) << key << " in " << text;

    TestSupport::LogCapture::Instance().Clear();
    const auto loaded = village.Reload();
    ASSERT_NE(loaded, nullptr);
    const auto& original = village.Root();
    auto& copy = *loaded->Root();
    EXPECT_EQ(copy.UserId(), "user");
    EXPECT_EQ(copy.FingerPrint(), original.FingerPrint());
    EXPECT_EQ(copy.Seed(), 7);
    EXPECT_EQ(copy.Hero(), original.Hero());
    // The loaded root refers to the very content object of the saved world, so references in the
    // save resolve to existing resources and not to copies.
    EXPECT_EQ(copy.Data(), village.data.MetaRoot);
    EXPECT_EQ(copy.Gold(), 7);
    EXPECT_EQ(copy.Wallet()->DungeonTokens(), 1000);
    EXPECT_EQ(copy.EnergyPools()[ECurrency::Energy].Max, 25);
    EXPECT_EQ(copy.Flags(), original.Flags());
    EXPECT_EQ(copy.PlayerPrefs()->GetInt("sound", 0), 1);
    // The generator starts over from the seed of the loaded step.
    EXPECT_EQ(copy.Random()->Next(), Sys::Random(copy.PseudoSeed()).Next());

    // The wallet reports to the loaded root.
    Tidewell::WorldChanges changes;
    // Changes handed over by the first Sync are thrown away, which leaves just those of the step
    // below to be counted.
    loaded->Sync(&changes);
    changes.Clear();
    copy.Wallet()->Add(ECurrency::Silver, 4, "Loaded");
    loaded->DoStep(&changes);
    std::vector<std::string> locations;
    for (const Tidewell::Change& change : changes)
        if (auto evt = std::dynamic_pointer_cast<Meta::WalletChangedEvent>(change.Event))
            locations.push_back(evt->Location);
    // One entry means the loaded wallet is bound to its root exactly once: an unbound wallet would
    // give an empty list, a doubly bound one two entries.
    EXPECT_EQ(locations, std::vector<std::string>{"Loaded"});
}

// The client sends a preference as a command in the binary command form; the value keeps its kind
// on the way and is stored in the profile, which carries it through a save.
TEST(MetaRoot, APreferenceCommandTravelsInTheCommandFormAndIsStored)
{
    MetaWorld village;
    Tidewell::Binary::TypeSerializer commands(Meta::Registry::Instance(), {});
    // The command type has to be known to the registry before it can be written or read, so this
    // is settled before the round trips.
    ASSERT_NE(commands.GetFieldsByType(Sys::TypeOf<Common::SetPlayerPrefsVarCommand>()), nullptr);
    // The empty box comes last on purpose of the check after the loop, which relies on "music"
    // ending up null.
    for (const Sys::Box& value : {Sys::Box::From(std::int32_t{3}), Sys::Box::From(std::string("loud")), Sys::Box()}) {
        SCOPED_TRACE(value ? value.Type()->FullName() : "null");
        auto sent = Sys::MakeShared<Common::SetPlayerPrefsVarCommand>();
        sent->Name = "music";
        sent->Value = value;
        Tidewell::Binary::Serializer writer = commands.CreateSerializer(256);
        commands.Serialize(*sent, writer);
        Tidewell::Binary::Deserializer reader = commands.CreateDeserializer({});
        // The reader gets the written length, not the 256 the writer was created with.
        reader.Fill(writer.Written(), 0, writer.Length());
        const auto record = commands.Deserialize(reader);
        auto received = std::dynamic_pointer_cast<Common::SetPlayerPrefsVarCommand>(record.Instance);
        ASSERT_NE(received, nullptr);
        EXPECT_EQ(received->Name, "music");
        // Compares only whether there is a value, since an empty box has no type to ask for; the
        // type is compared further down, and only for a value that is set.
        ASSERT_EQ(static_cast<bool>(received->Value), static_cast<bool>(value));
        EXPECT_TRUE(village.Send(received));
        village.Step();
        const auto& stored = std::dynamic_pointer_cast<Common::LocalPlayerPrefs>(village.Root().PlayerPrefs())->Values();
        // Holds for the null value too: storing null keeps the key and does not remove the entry.
        ASSERT_TRUE(stored.ContainsKey("music"));
        if (value) {
            EXPECT_EQ(stored["music"].Type(), value.Type());
        }
    }
    // The last value stored was null, so GetInt falls back to the default of 9. After the integer
    // 1 is sent below, the same question gives 1.
    EXPECT_EQ(village.Reload()->Root()->PlayerPrefs()->GetInt("music", 9), 9);
    EXPECT_TRUE(village.Send([] {
        auto cmd = Sys::MakeShared<Common::SetPlayerPrefsVarCommand>();
        cmd->Name = "music";
        cmd->Value = Sys::Box::From(std::int32_t{1});
        return cmd;
    }()));
    village.Step();
    EXPECT_EQ(village.Reload()->Root()->PlayerPrefs()->GetInt("music", 9), 1);
}

// The load check takes the signed-in user (naming the player after the old and the new id when
// asked), the store and the live-ops admin flag; a check with nothing new leaves the profile as it
// was, unchanged for the save.
// A stored profile without its daily dungeon (one from before the live-ops modes): the load check
// makes it, as construction does.
TEST(MetaRoot, TheLoadCheckEnsuresTheLiveOpsModes)
{
    MetaWorld village;
    auto loaded = village.Reload([](std::string& text) {
        const std::size_t at = text.find("\"_dailyDungeon\":");
        ASSERT_NE(at, std::string::npos);
        // Swaps the value after the key for 0, up to but not including the comma or brace that
        // ends it, so the JSON stays well formed. A value such as 12 followed by a comma becomes 0
        // followed by that comma. The root then loads with a null daily dungeon.
        const std::size_t end = text.find_first_of(",}", at);
        text.replace(at, end - at, "\"_dailyDungeon\":0");
    });
    ASSERT_NE(loaded, nullptr);
    loaded->Sync();
    Meta::Root& root = *loaded->Root();
    EXPECT_EQ(root.DailyDungeon(), nullptr);
    // User and store are the ones the profile already has, so the daily dungeon is what this call
    // has to supply.
    root.CheckItems("user", root.StoreName(), false, false);
    EXPECT_NE(root.DailyDungeon(), nullptr);
}

TEST(MetaRoot, TheLoadCheckTakesTheUserTheStoreAndTheAdminFlag)
{
    struct Case {
        const char* stored;
        const char* given;
        bool resetNickname;
        const char* nickname; // nullptr: unchanged
        const char* userId;
    };
    // An empty or equal given id keeps the stored one and the nickname. Otherwise the new nickname
    // joins the first six characters of the old and the new id with an underscore: "abcdefgh" and
    // "xy" give "abcdef_xy". An empty old id is written as "null". Without the reset the id
    // changes and the nickname stays.
    const Case cases[] = {
        {"user", "user", true, nullptr, "user"},
        {"user", "", true, nullptr, "user"},
        {"", "newuser123", true, "null_newuse", "newuser123"},
        {"abcdefgh", "xy", true, "abcdef_xy", "xy"},
        {"abcdefgh", "xy", false, nullptr, "xy"},
    };
    MetaWorld village;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " -> " + c.given);
        auto loaded = village.Reload([&](std::string& text) {
            const std::string from = "\"_userId\":\"user\"";
            // If the saved text ever stops containing this key and value, find returns npos and
            // replace throws, so the case cannot pass on an unedited save.
            text.replace(text.find(from), from.size(), "\"_userId\":\"" + std::string(c.stored) + "\"");
        });
        ASSERT_NE(loaded, nullptr);
        loaded->Sync();
        Meta::Root& root = *loaded->Root();
        // Copied before the check runs, because the cases with a null nickname expect this value
        // to survive it.
        const std::string nickname = root.Nickname();
        root.CheckItems(c.given, root.StoreName(), c.resetNickname, false);
        EXPECT_EQ(root.UserId(), c.userId);
        EXPECT_EQ(root.Nickname(), c.nickname ? std::string(c.nickname) : nickname);
        // The profile is dirty exactly when its id changed: going from "user" to an empty given id
        // leaves it as it was, going from an empty id to "newuser123" does not.
        EXPECT_EQ(root.IsDirty(), std::string(c.stored) != c.userId);
    }

    auto loaded = village.Reload();
    loaded->Sync();
    Meta::Root& root = *loaded->Root();
    root.CheckItems("user", root.StoreName(), true, true);
    EXPECT_TRUE(root.IsLiveOpsAdmin());
    // Gaining the admin flag alone does not mark the profile for saving. The call with another
    // store name below does.
    EXPECT_FALSE(root.IsDirty());
    EXPECT_NE(root.TownHall()->Total().FirstLaunchTimeInSecondsUtc, 0);
    root.CheckItems("user", "store", true, false);
    EXPECT_FALSE(root.IsLiveOpsAdmin());
    EXPECT_EQ(root.StoreName(), "store");
    EXPECT_TRUE(root.IsDirty());
}
