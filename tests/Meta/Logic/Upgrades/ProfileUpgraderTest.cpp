/*
 * Drives the profile upgrade chain with small hand-written profiles and two fixture files and
 * compares what comes out. A profile starts in type notation, gets its CRCs from FromNotation,
 * becomes bytes through ToBytes, passes through the upgrader and is parsed back into a tree.
 * ProfileUpgrader::Upgrade takes an explicit source and target and lets a missing step's error out
 * as it is. Meta::UpgradeStoredProfile takes only the stored major, aims at 71, calls a converter
 * for major 22 and wraps failures in MetaUpgradeException. Upgraders here are built with or
 * without static data, because one step reads a number from it.
 */
#include "Meta/Logic/Upgrades/ProfileUpgrader.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Upgrades/ProfileVersions.h"
#include "Platform/Logic/Resources/Manager/SubResourceManager.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Meta/Logic/Upgrades/ProfileFixtures.h"

namespace {

using Json = Meta::ProfileUpgrader::JsonValue;
using Bytes = std::vector<std::uint8_t>;
using TestSupport::Profiles::FromNotation;
using TestSupport::Profiles::Text;
using TestSupport::Profiles::ToBytes;

// Static data with just enough in it for the step that reads it. With the flag off the root exists
// but its DailyDungeon stays null, which is a different case from an upgrader built with no
// manager at all; LiveOpsEnergyStartsFromTheDataOrNull covers both.
std::shared_ptr<Meta::ProfileUpgrader::MetaResources> MetaData(bool withDailyDungeon)
{
    auto data = std::make_shared<Meta::Resources::DataRoot>();
    if (withDailyDungeon) {
        data->DailyDungeon = std::make_shared<Meta::Resources::DailyDungeon>();
        // This number comes back as both _energyLiveOps and _energyLiveOpsMax after step 28 -> 29,
        // so changing it means changing those expectations.
        data->DailyDungeon->EnergyInitial = 40;
    }
    return std::make_shared<Platform::Logic::Resources::SubResourceManager<Meta::Resources::DataRoot>>(nullptr, data);
}

// Runs the steps from `from` up to `to` with a fresh upgrader and returns the parsed result, so no
// call depends on an earlier one. The source major is the caller's word: the same tree may be
// passed as major 26 or as major 54, which the repeated-step test uses.
Json UpgradeTree(std::int32_t from, std::int32_t to, const Json& profile, bool withDailyDungeon = true)
{
    const Meta::ProfileUpgrader upgrader(MetaData(withDailyDungeon));
    return Json::parse(Text(upgrader.Upgrade(from, to, ToBytes(profile))));
}

// A profile of the objects given in the type notation of the fixtures.
Json Profile(const std::string& objects)
{
    // The text is spliced in as the value of "c", so it must be a complete JSON array or the parse
    // throws. Expected profiles go through here as well, so a step that lost "step" or "flags"
    // would fail the comparison.
    return FromNotation(Json::parse(R"({"step":1,"flags":0,"c":)" + objects + "}"));
}

// The size and the loop work together: sources 22 to 70 make 71 - 22 = 49 pairs, each found once,
// so a table of 49 entries has no room for a skipping or stray step. A new major moves the 49 and
// the 71 here.
TEST(ProfileUpgrader, TableHasEveryStepFromTheOldestToTheCurrentMajor)
{
    const Meta::ProfileUpgrader upgrader(nullptr);
    EXPECT_EQ(upgrader.Steps().size(), 49u);
    for (std::int32_t v = 22; v < 71; ++v)
        EXPECT_EQ(upgrader.Steps().count({v, v + 1}), 1u) << v;
}

TEST(ProfileUpgrader, HandMadeMajor26ProfileReachesTheCurrentForm)
{
    // Both files are in type notation, so both are converted before comparing; 26 to 71 then runs
    // 45 steps in one call.
    const Json stored = FromNotation(TestSupport::Profiles::Load("profiles/major-26.json"));
    const Json expected = FromNotation(TestSupport::Profiles::Load("profiles/major-71.json"));
    const Json upgraded = UpgradeTree(26, 71, stored);
    // Key order is compared too: the steps keep the fields they do not touch where they were.
    EXPECT_EQ(upgraded, expected) << "actual: " << upgraded.dump(1);
}

TEST(ProfileUpgrader, Major70PassesThroughUnchangedButCompact)
{
    // The tree is already in the current form and is passed as major 70, because the last step has
    // no field to change in it. Input indented by 2 must come back equal to dump() without
    // indentation, which shows that the upgrader writes its result anew even when nothing changed.
    const Json current = FromNotation(TestSupport::Profiles::Load("profiles/major-71.json"));
    const Meta::ProfileUpgrader upgrader(nullptr);
    const Bytes out = upgrader.Upgrade(70, 71, ToBytes(current, 2));
    EXPECT_EQ(Text(out), current.dump());
}

TEST(ProfileUpgrader, RepeatedStepsChangeNothingTheSecondTime)
{
    const Json stored = FromNotation(TestSupport::Profiles::Load("profiles/major-26.json"));
    // Each pair: the profile entering the step that runs once more, and entering the first run.
    const std::vector<std::pair<std::int32_t, std::int32_t>> repeated = {{27, 26}, {33, 32}, {34, 33}, {55, 54}};
    // For {27, 26} the fixture first goes 26 -> 27, and then 27 -> 28 must return the same tree.
    // The fixture enters directly at `first`, without the steps that would normally come before
    // it.
    for (const auto& [second, first] : repeated) {
        const Json once = UpgradeTree(first, second, stored);
        EXPECT_EQ(UpgradeTree(second, second + 1, once), once) << first << " -> " << second + 1;
    }
    // Major 32: the wallet's values become protected numbers, the dragon heart goes.
    const Json at35 = UpgradeTree(32, 35, stored);
    // The path relies on the fixture keeping the wallet as the second object of "c". On a const
    // tree operator[] does not create missing keys, so each part of the path has to exist.
    const Json wallet = at35["c"][1]["items_"]["vtype"];
    EXPECT_EQ(wallet, FromNotation(Json::parse(R"({"__code":33,"__type":"Platform.Logic.PInt"})")));
    // The dragon heart is the object with id 3 in the fixture. Each object must carry "__id",
    // since it is read through a const reference.
    for (const Json& obj : at35["c"])
        EXPECT_NE(obj["__id"], 3) << "the dragon heart is left";
}

// One step per case, from `from` to from + 1, so a failure points at a single converter and not at
// the whole chain.
TEST(ProfileUpgrader, SingleStepsOnSmallProfiles)
{
    struct Case {
        const char* name;
        std::int32_t from;
        std::string objects;
        std::string expected;
    };
    // Key order in the expected text counts. In the first case _isCleared goes, _step stays in
    // place and _wins is appended after it. In the pass case 15 becomes 615, while a 0 and an
    // absent field are left alone, so a missing value is not turned into a number. A _data that is
    // no GUID must be kept and not raise an error. In the standalone case _dungeon 3 names a
    // Dungeon and changes its type, while _dungeon 2 names an arena state and changes nothing.
    const std::vector<Case> cases = {
        {"cleared dungeon counts one win", 58,
         R"([{"__id":5,"__type":"Vorlenmark.Meta.Dungeon","_isCleared":true,"_step":3}])",
         R"([{"__id":5,"__type":"Vorlenmark.Meta.Dungeon","_step":3,"_wins":1}])"},
        {"pass points move to the new scale, none stay none", 65,
         R"([{"__id":2,"__type":"Vorlenmark.Meta.PvpArenaPass","_currentPoints":15},
             {"__id":3,"__type":"Vorlenmark.Meta.PvpArenaPass","_currentPoints":0},
             {"__id":4,"__type":"Vorlenmark.Meta.PvpArenaPass"}])",
         R"([{"__id":2,"__type":"Vorlenmark.Meta.PvpArenaPass","_currentPoints":615},
             {"__id":3,"__type":"Vorlenmark.Meta.PvpArenaPass","_currentPoints":0},
             {"__id":4,"__type":"Vorlenmark.Meta.PvpArenaPass"}])"},
        {"a root without energy fields gets pools of zeros", 52,
         R"([{"__id":1,"__type":"Vorlenmark.Meta.Root","_userId":"u"}])",
         R"([{"__id":1,"__type":"Vorlenmark.Meta.Root","_userId":"u","_energyParams":
              {"ktype":{"__code":41,"__type":"Vorlenmark.Common.Resources.ECurrency"},
               "vtype":{"__code":2,"__type":"Vorlenmark.Meta.EnergyParams"},
               "v":[[2,{"Value":0,"Max":0,"TickTmLast":0}],[6,{"Value":0,"Max":0,"TickTmLast":0}]]}}])"},
        {"retired dungeons go in any GUID notation, others stay", 68,
         R"([{"__id":2,"__type":"Vorlenmark.Meta.Dungeon","_data":"6896B86E-A0B2-A844-5A08-412D638DFD46"},
             {"__id":3,"__type":"Vorlenmark.Meta.Dungeon","_data":"867dfe0112f82ab4da9999310d8f4deb"},
             {"__id":4,"__type":"Vorlenmark.Meta.Dungeon","_data":"not a guid"},
             {"__id":5,"__type":"Vorlenmark.Meta.StandaloneDungeon","_data":"1bfe1bb0614b2d34fb500d2e7840d83a"}])",
         R"([{"__id":4,"__type":"Vorlenmark.Meta.Dungeon","_data":"not a guid"},
             {"__id":5,"__type":"Vorlenmark.Meta.StandaloneDungeon","_data":"1bfe1bb0614b2d34fb500d2e7840d83a"}])"},
        {"a mode's dungeon becomes standalone only when it is a dungeon", 68,
         R"([{"__id":2,"__type":"Vorlenmark.Meta.PvpArenaState","_dungeon":3},
             {"__id":3,"__type":"Vorlenmark.Meta.Dungeon"},
             {"__id":4,"__type":"Vorlenmark.Meta.DragonHeartState","_dungeon":2}])",
         R"([{"__id":2,"__type":"Vorlenmark.Meta.PvpArenaState","_dungeon":3},
             {"__id":3,"__type":"Vorlenmark.Meta.StandaloneDungeon"},
             {"__id":4,"__type":"Vorlenmark.Meta.DragonHeartState","_dungeon":2}])"},
        {"a group state keeps its type outside the two modes", 50,
         R"([{"__id":2,"__type":"Vorlenmark.Meta.PvpArenaState",
              "_groupState":{"__type":"Vorlenmark.Meta.LiveOpsState+GroupState"}},
             {"__id":3,"__type":"Vorlenmark.Meta.DragonHeartState",
              "_prev":{"__type":"Vorlenmark.Meta.LiveOpsState+GroupState"}}])",
         R"([{"__id":2,"__type":"Vorlenmark.Meta.PvpArenaState",
              "_groupState":{"__type":"Vorlenmark.Meta.LiveOpsState+GroupState"}},
             {"__id":3,"__type":"Vorlenmark.Meta.DragonHeartState",
              "_prev":{"__type":"Vorlenmark.Meta.DragonHeartState+GroupState"}}])"},
    };
    for (const Case& c : cases) {
        // Both sides are built by Profile, so they share the same header and CRC conversion and
        // differ only in what the step did.
        const Json upgraded = UpgradeTree(c.from, c.from + 1, Profile(c.objects));
        EXPECT_EQ(upgraded, Profile(c.expected)) << c.name << "\nactual: " << upgraded.dump();
    }
}

// Three sources for the starting value: data with a daily dungeon gives 40, data without one gives
// null, and no data manager at all gives null too. The step must not fail for lack of static data.
TEST(ProfileUpgrader, LiveOpsEnergyStartsFromTheDataOrNull)
{
    const Json profile = Profile(R"([{"__id":1,"__type":"Vorlenmark.Meta.Root"}])");
    EXPECT_EQ(UpgradeTree(28, 29, profile, true)["c"][0]["_energyLiveOps"], 40);
    EXPECT_EQ(UpgradeTree(28, 29, profile, true)["c"][0]["_energyLiveOpsMax"], 40);
    EXPECT_TRUE(UpgradeTree(28, 29, profile, false)["c"][0]["_energyLiveOps"].is_null());
    const Meta::ProfileUpgrader noData(nullptr);
    EXPECT_TRUE(Json::parse(Text(noData.Upgrade(28, 29, ToBytes(profile))))["c"][0]["_energyLiveOpsMax"].is_null());
    // Without a root object the step has nothing to set.
    const Json rootless = Profile(R"([{"__id":2,"__type":"Vorlenmark.Meta.Dungeon"}])");
    // UpgradeTree supplies the data by default, so the unchanged result comes from the missing
    // root and not from missing data.
    EXPECT_EQ(UpgradeTree(28, 29, rootless), rootless);
}

// Checks both layers of the error: the outer exception tells which upgrade failed, the inner one
// what in the profile was wrong.
TEST(ProfileUpgrader, DamagedOrForeignProfilesAreRefusedNamingWhatIsWrong)
{
    struct Case {
        const char* name;
        std::int32_t from;
        std::string content;
        std::string message; // a part of the error's text
    };
    // Each damaged value sits in a field that the step starting at `from` reads: vtype is a number
    // where an object belongs, _isCleared is 1 and not a boolean, and 4294967296 is 2^32, one more
    // than 32 bits can hold. The field name is expected in quotes in the error text.
    const std::vector<Case> cases = {
        {"not JSON", 40, "{\"c\": [", ""},
        {"not an object", 40, "[1, 2]", "not a JSON object"},
        {"wallet dictionary without a value type", 32,
         Profile(R"([{"__id":2,"__type":"Vorlenmark.Common.Wallet","items_":{"vtype":7}}])").dump(), "'vtype'"},
        {"cleared flag that is a number", 58,
         Profile(R"([{"__id":2,"__type":"Vorlenmark.Meta.Dungeon","_isCleared":1}])").dump(), "'_isCleared'"},
        {"energy beyond 32 bits", 52,
         Profile(R"([{"__id":1,"__type":"Vorlenmark.Meta.Root","_energy":4294967296}])").dump(), "'_energy'"},
    };
    const Meta::ProfileUpgrader upgrader(nullptr);
    for (const Case& c : cases) {
        const Bytes stored(c.content.begin(), c.content.end());
        const Bytes copy = stored;
        try {
            // No converter is passed, which is enough here because only major 22 asks for one.
            Meta::UpgradeStoredProfile(c.from, stored, upgrader, nullptr);
            ADD_FAILURE() << c.name << ": upgraded";
        } catch (const Meta::MetaUpgradeException& e) {
            // The target is 71 even when the failing step is an early one, such as 32 -> 33; the
            // place of the failure has to be read from the inner exception.
            EXPECT_EQ(e.Message(), "Upgrade meta failed (source=" + std::to_string(c.from) + " target=71)") << c.name;
            EXPECT_EQ(e.MajorSource, c.from);
            EXPECT_EQ(e.MajorTarget, 71);
            // An assertion and not an expectation, as the next check takes text from the inner
            // exception.
            ASSERT_TRUE(e.InnerException()) << c.name;
            EXPECT_NE(Sys::ExceptionFullText(e.InnerException()).find(c.message), std::string::npos)
                << c.name << ": " << Sys::ExceptionFullText(e.InnerException());
        }
        // A failed upgrade leaves the caller's bytes as they were, so the stored profile can still
        // be kept.
        EXPECT_EQ(stored, copy) << c.name;
    }
}

TEST(ProfileUpgrader, StoredMajorsOutsideTheChain)
{
    const Meta::ProfileUpgrader upgrader(nullptr);
    // Indented by 1 on purpose: a re-written profile would come back compact and differ from this
    // content.
    const Bytes content = ToBytes(Profile(R"([{"__id":1,"__type":"Vorlenmark.Meta.Root"}])"), 1);
    // The current major is read as it is, not even re-written.
    EXPECT_EQ(Meta::UpgradeStoredProfile(71, content, upgrader, nullptr), content);

    // Older than the oldest: refused before any step, towards the oldest major.
    try {
        Meta::UpgradeStoredProfile(21, content, upgrader, nullptr);
        ADD_FAILURE() << "major 21 upgraded";
    } catch (const Meta::MetaUpgradeException& e) {
        // The target named is 22, not 71, and there is no inner exception, since no step was
        // tried.
        EXPECT_EQ(e.Message(), "Upgrade meta failed (source=21 target=22)");
        EXPECT_FALSE(e.InnerException());
    }

    // Newer than this game: the step out of the current major is missing.
    try {
        // Called directly, the upgrader throws the plain exception whose whole message is the
        // missing pair; UpgradeStoredProfile below wraps the same kind of error.
        upgrader.Upgrade(71, 72, content);
        ADD_FAILURE() << "major 71 went on to 72";
    } catch (const Sys::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(), "71 -> 72");
    }
    try {
        Meta::UpgradeStoredProfile(72, content, upgrader, nullptr);
        ADD_FAILURE() << "major 72 upgraded";
    } catch (const Meta::MetaUpgradeException& e) {
        EXPECT_EQ(e.Message(), "Upgrade meta failed (source=72 target=71)");
        // The chain looks for the next step upwards even though 72 is already past the target, so
        // the inner text names 72 -> 73 and not a way down.
        EXPECT_EQ(Sys::ExceptionFullText(e.InnerException()).find("72 -> 73") != std::string::npos, true);
    }

    // The oldest major needs its converter; its output enters the chain at that major.
    EXPECT_THROW(Meta::UpgradeStoredProfile(22, content, upgrader, nullptr), Meta::MetaUpgradeException);
    Bytes seen;
    // The converter gets the stored bytes untouched and must return JSON in the form of major 22.
    const Bytes out = Meta::UpgradeStoredProfile(22, content, upgrader, [&](std::span<const std::uint8_t> in) {
        // The span only views the bytes, so they are copied for the comparison after the call.
        seen.assign(in.begin(), in.end());
        return ToBytes(Profile(R"([{"__id":1,"__type":"Vorlenmark.Meta.Root","_energy":3}])"));
    });
    EXPECT_EQ(seen, content);
    // The 3 given by the converter as _energy ends up in the first pool: v[0] is the pair of
    // currency and pool, and [1] is the pool itself. This shows that the chain ran on the
    // converter's output.
    EXPECT_EQ(Json::parse(Text(out))["c"][0]["_energyParams"]["v"][0][1]["Value"], 3);
}

} // namespace
