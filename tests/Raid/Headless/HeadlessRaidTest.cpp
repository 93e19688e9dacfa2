// The headless raid on the sample content: the program's account is the same from run to run and
// ends with a finished raid, raids on two threads at once play as they do alone, and bad options
// or content folders end the program with one line on standard error.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

#include "Platform/Logic/Resources/Manager/ResourceManager.h"
#include "Raid/Headless/HeadlessRaid.h"
#include "Raid/Headless/RaidTexts.h"
#include "Raid/Logic/Resources/RaidAssets.h"

namespace {

const std::string Content = std::string(VM_SOURCE_DIR) + "/content";

struct Output {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the main program with the arguments; standard error goes to a file in the test's folder.
Output RunProgram(const std::string& arguments)
{
    const auto errFile = std::filesystem::temp_directory_path() /
                         ("headless-raid-test-" + std::to_string(::getpid()) + ".err");
    const std::string command = std::string(VM_GAME_PROGRAM) + " " + arguments + " 2>" + errFile.string();
    Output result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), read);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    result.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::filesystem::remove(errFile);
    return result;
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// A whole raid as its account: every step's lines with the step's number and checksum, then
// the summary.
std::vector<std::string> AccountOn(const Raid::Headless::Pack& pack, std::int32_t seed, bool replicate = true,
                                   std::int32_t reloadAt = 0,
                                   Raid::Headless::SaveForm form = Raid::Headless::SaveForm::Binary)
{
    Raid::Headless::RaidOptions options;
    options.Seed = seed;
    options.Replicate = replicate;
    options.ReloadAtStep = reloadAt;
    options.Reload = form;
    std::vector<std::string> lines;
    const auto summary = Raid::Headless::PlayRaid(pack, options, [&lines](const Raid::Headless::StepRecord& step) {
        lines.push_back("step " + std::to_string(step.Index) + " " + step.Command);
        lines.push_back("checksum " + std::to_string(step.Checksum));
        lines.insert(lines.end(), step.Lines.begin(), step.Lines.end());
    });
    const auto described = Raid::Headless::Describe(summary);
    lines.insert(lines.end(), described.begin(), described.end());
    return lines;
}

// The account of a raid on a pack of its own.
std::vector<std::string> Account(std::int32_t seed, bool replicate = true, std::int32_t reloadAt = 0,
                                 Raid::Headless::SaveForm form = Raid::Headless::SaveForm::Binary)
{
    return AccountOn(Raid::Headless::LoadPack(Content), seed, replicate, reloadAt, form);
}

TEST(HeadlessRaid, TheProgramPrintsTheSameAccountTwiceAndTheRaidFinishes)
{
    for (const char* mode : {"", "--json"}) {
        SCOPED_TRACE(mode);
        const auto first = RunProgram(std::string("--seed 7 ") + mode);
        ASSERT_EQ(first.status, 0) << first.err;
        const auto second = RunProgram(std::string("--seed 7 ") + mode);
        EXPECT_EQ(second.status, 0);
        EXPECT_EQ(second.out, first.out);
        const auto lines = LinesOf(first.out);
        ASSERT_GT(lines.size(), 10u);
        // Joined, walked at least one level, descended and finished.
        const std::string all = first.out;
        EXPECT_NE(all.find("level 1: "), std::string::npos);
        EXPECT_NE(all.find("takes the way down"), std::string::npos);
        EXPECT_NE(all.find("level 2: "), std::string::npos);
        if (std::string(mode).empty()) {
            EXPECT_EQ(lines[lines.size() - 4], "result: finished");
            EXPECT_EQ(lines.back().rfind("world checksum ", 0), 0u) << lines.back();
        } else {
            EXPECT_EQ(lines.front().rfind("{\"accepted\":true,\"checksum\":", 0), 0u) << lines.front();
            EXPECT_NE(lines.back().find("\"result\":\"finished\""), std::string::npos) << lines.back();
        }
    }
    // The summary alone, the same as the full account's.
    const auto quiet = RunProgram("--seed 7 --quiet");
    ASSERT_EQ(quiet.status, 0);
    const auto full = LinesOf(RunProgram("--seed 7").out);
    EXPECT_EQ(LinesOf(quiet.out), std::vector<std::string>(full.end() - 4, full.end()));
    // Another seed, another raid.
    EXPECT_NE(RunProgram("--seed 8 --quiet").out, quiet.out);
}

TEST(HeadlessRaid, ABadOptionOrContentFolderIsOneLineOnStandardError)
{
    const auto empty = std::filesystem::temp_directory_path() / ("headless-raid-empty-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    const struct {
        std::string arguments;
        int status;
        std::string says;
    } cases[] = {
        {"--speed 3", 2, "unknown option '--speed'"},
        {"--seed", 2, "option --seed needs a value"},
        {"--seed 12x", 2, "not '12x'"},
        {"--seed 99999999999", 2, "not '99999999999'"},
        {"--content /no/such/folder", 1, "content folder '/no/such/folder' does not exist"},
        {"--content " + empty.string(), 1, "has no Raid/Config.asset"},
        {"--language", 2, "option --language needs a value"},
        {"--language klingon", 2, "unknown language 'klingon'; available: english, russian"},
        // A name is only ever matched against the tables the pack has, never read as a path.
        {"--language ../Raid/Config", 2, "unknown language '../Raid/Config'; available: english, russian"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto run = RunProgram(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        const auto lines = LinesOf(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
    std::filesystem::remove_all(empty);
}

TEST(HeadlessRaid, TheAccountNamesItemsInTheChosenLanguage)
{
    // The same raid in each language: the same steps, the items by their texts in the table.
    const struct {
        std::string arguments;
        std::vector<std::string> says;
        std::vector<std::string> never;
    } cases[] = {
        {"", {"plays Strike I on ", "buffs Strength 1", "Goblin Brute acts"}, {"GoblinBrute"}},
        {"--language russian",
         {"plays Удар I on ", "buffs Сила 1", "Гоблин-громила acts"},
         {"Strike", "GoblinBrute"}},
        {"--language RUSSIAN", {"plays Удар I on "}, {"Strike"}},
    };
    std::size_t lines = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto run = RunProgram("--seed 7 " + c.arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const auto& text : c.says)
            EXPECT_NE(run.out.find(text), std::string::npos) << text;
        for (const auto& text : c.never)
            EXPECT_EQ(run.out.find(text), std::string::npos) << text;
        // Rich text never reaches the account.
        EXPECT_EQ(run.out.find("<style"), std::string::npos);
        EXPECT_EQ(run.out.find("\u00A0"), std::string::npos);
        if (lines == 0)
            lines = LinesOf(run.out).size();
        EXPECT_EQ(LinesOf(run.out).size(), lines);
    }
}

TEST(HeadlessRaid, PlainTextDropsMarkupOnly)
{
    const struct {
        const char* rich;
        const char* plain;
    } cases[] = {
        {"Strike\u00A0<style=\"level_raw\">II</style>", "Strike II"},
        {"<color=red>NOT_LOADED</color>", "NOT_LOADED"},
        {"a < b > c", "a < b > c"},
        {"1<2", "1<2"},
        {"open <tag", "open <tag"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Raid::Headless::PlainText(c.rich), c.plain) << c.rich;
}

TEST(HeadlessRaid, TheFixedSeedsUseEveryCardFamilyPotionAndRelicGroupOfThePack)
{
    // The script classes of the pack's cards and relics by their family in the catalogues; a
    // class the pack starts to use must be placed here.
    const std::map<std::string, std::vector<std::string>> cardFamilies{
        {"strikes", {"BaseStrike", "BaseStrikeAndBaseBuff", "Bite"}},
        {"buff starters", {"BaseBuffStarter", "Blind", "IronSkin"}},
        {"stat changers and dialogs", {"StatChanger", "Trick", "Duplicator"}},
        {"own effects", {"Nostalgia", "Tremor", "StealLife"}},
        {"held", {"Burn", "Disrupted"}},
    };
    const std::map<std::string, std::vector<std::string>> relicGroups{
        {"equipment and battle start", {"Helmet"}}, {"turn cycle", {"Lantern"}}, {"card play", {"InkBottle"}},
        {"damage", {"Whetstone"}},                  {"run", {"StoneDragon"}},
    };
    const auto pack = Raid::Headless::LoadPack(Content);
    using Families = std::map<std::string, std::vector<std::string>>;
    const auto familyOf = [](const Families& families, const std::string& script) {
        for (const auto& [family, scripts] : families)
            if (std::find(scripts.begin(), scripts.end(), script) != scripts.end())
                return family;
        return std::string();
    };
    std::map<std::string, std::string> cards;  // asset name -> family
    std::map<std::string, std::string> relics; // asset name -> group
    std::set<std::string> potions;
    for (const auto& asset : pack.Assets) {
        if (const auto card = std::dynamic_pointer_cast<Raid::Resources::Card>(asset)) {
            cards[card->Name()] = familyOf(cardFamilies, card->ScriptType);
            EXPECT_NE(cards[card->Name()], "")
                << card->Name() << " of class " << card->ScriptType << " has no family";
        } else if (const auto relic = std::dynamic_pointer_cast<Raid::Resources::Relic>(asset)) {
            relics[relic->Name()] = familyOf(relicGroups, relic->ScriptType);
            EXPECT_NE(relics[relic->Name()], "")
                << relic->Name() << " of class " << relic->ScriptType << " has no group";
        } else if (const auto potion = std::dynamic_pointer_cast<Raid::Resources::Potion>(asset)) {
            potions.insert(potion->Name());
        }
    }
    std::set<std::string> familiesUsed;
    std::set<std::string> groupsUsed;
    std::set<std::string> potionsUsed;
    std::set<std::string> results;
    for (std::int32_t seed = 1; seed <= 20; ++seed) {
        Raid::Headless::RaidOptions options;
        options.Seed = seed;
        const auto summary = Raid::Headless::PlayRaid(pack, options);
        results.insert(summary.Result);
        for (const auto& [name, count] : summary.CardsPlayed)
            familiesUsed.insert(cards.at(name));
        // A held card acts from the hand; one that is never played counts when it was held.
        for (const auto& [name, count] : summary.CardsHeld)
            if (cards.at(name) == "held")
                familiesUsed.insert("held");
        for (const auto& [name, count] : summary.RelicsInBattle)
            groupsUsed.insert(relics.at(name));
        for (const auto& [name, count] : summary.PotionsUsed)
            potionsUsed.insert(name);
    }
    for (const auto& [family, scripts] : cardFamilies)
        EXPECT_TRUE(familiesUsed.contains(family)) << "no card of the family " << family << " was used";
    for (const auto& [group, scripts] : relicGroups)
        EXPECT_TRUE(groupsUsed.contains(group)) << "no relic of the group " << group << " was used";
    EXPECT_EQ(potionsUsed, potions);
    EXPECT_TRUE(results.contains("finished"));
}

TEST(HeadlessRaid, TwoRaidsOnTwoThreadsPlayAsTheyDoAlone)
{
    const auto alone7 = Account(7);
    const auto alone11 = Account(11);
    ASSERT_NE(alone7, alone11);
    std::vector<std::string> together7;
    std::vector<std::string> together11;
    std::thread a([&] { together7 = Account(7); });
    std::thread b([&] { together11 = Account(11); });
    a.join();
    b.join();
    EXPECT_EQ(together7, alone7);
    EXPECT_EQ(together11, alone11);
}

TEST(HeadlessRaid, WithoutAReplicaTheRaidPlaysTheSame)
{
    // The same steps and lines; only the checksums (none without replication) differ. A world
    // saved in the middle of the raid has the same checksum either way: without a replica the
    // step's changes are settled unreported, and that leaves the world as reporting them does.
    const auto withoutChecksums = [](std::vector<std::string> lines) {
        std::erase_if(lines, [](const std::string& line) {
            return line.rfind("checksum ", 0) == 0 || line.rfind("world checksum ", 0) == 0;
        });
        return lines;
    };
    struct Case {
        std::int32_t Seed;
        std::int32_t ReloadAt;
    };
    for (const Case c : {Case{5, 0}, Case{2, 37}, Case{11, 90}}) {
        SCOPED_TRACE(c.Seed);
        const auto replicated = Account(c.Seed, true, c.ReloadAt);
        EXPECT_EQ(withoutChecksums(Account(c.Seed, false, c.ReloadAt)), withoutChecksums(replicated));
        EXPECT_LT(withoutChecksums(replicated).size(), replicated.size());
        if (c.ReloadAt > 0) {
            const auto saved = std::ranges::count_if(replicated, [](const std::string& line) {
                return line.find("saved and loaded again") != std::string::npos;
            });
            EXPECT_EQ(saved, 1);
        }
    }
}

// Without a listener the steps' text is not built at all; the policy must still choose alike and
// count alike (rooms, levels, battles, the items played and held), also across a reload.
TEST(HeadlessRaid, ARaidNobodyListensToPlaysAsAHeardOne)
{
    const auto pack = Raid::Headless::LoadPack(Content);
    const auto facts = [](const Raid::Headless::RaidSummary& summary) {
        auto lines = Raid::Headless::Describe(summary);
        lines.push_back("battle steps " + std::to_string(summary.BattleSteps));
        for (const auto* counts : {&summary.CardsPlayed, &summary.CardsHeld, &summary.PotionsUsed,
                                   &summary.RelicsInBattle}) {
            lines.emplace_back("--");
            for (const auto& [name, count] : *counts)
                lines.push_back(name + " " + std::to_string(count));
        }
        return lines;
    };
    struct Case {
        std::int32_t Seed;
        bool Replicate;
        std::int32_t ReloadAt;
    };
    for (const Case c : {Case{1, false, 0}, Case{3, false, 0}, Case{40, false, 0}, Case{5, true, 40}}) {
        SCOPED_TRACE(c.Seed);
        Raid::Headless::RaidOptions options;
        options.Seed = c.Seed;
        options.Replicate = c.Replicate;
        options.ReloadAtStep = c.ReloadAt;
        std::size_t heard = 0;
        const auto listened = Raid::Headless::PlayRaid(pack, options, [&heard](const Raid::Headless::StepRecord& step) {
            heard += step.Lines.size();
        });
        ASSERT_GT(heard, 0u);
        EXPECT_EQ(facts(Raid::Headless::PlayRaid(pack, options)), facts(listened));
    }
}

// What a step tells of the damage it did is read after the step from the fighters it named: a
// creature's turn that costs the hero health says so, by as much as the player's health fell in
// it, and an enemy is said to take damage only in an accepted use of a card or a potion.
TEST(HeadlessRaid, TheDamageAStepTellsIsWhatItDid)
{
    const auto pack = Raid::Headless::LoadPack(Content);
    struct Case {
        std::int32_t Seed;
        bool Replicate;
    };
    for (const Case c : {Case{1, true}, Case{3, false}, Case{7, false}, Case{12, true}}) {
        SCOPED_TRACE(c.Seed);
        Raid::Headless::RaidOptions options;
        options.Seed = c.Seed;
        options.Replicate = c.Replicate;
        std::int32_t heroHits = 0;
        std::int32_t enemyHits = 0;
        Raid::Headless::PlayRaid(pack, options, [&](const Raid::Headless::StepRecord& step) {
            SCOPED_TRACE(step.Index);
            std::optional<std::int32_t> told;
            std::optional<std::int32_t> fell;
            std::int32_t enemyLines = 0;
            for (const auto& line : step.Lines) {
                int before = 0;
                int after = 0;
                int taken = 0;
                char name[64] = {};
                if (std::sscanf(line.c_str(), "  the hero takes %d", &taken) == 1)
                    told = taken;
                else if (std::sscanf(line.c_str(), "health %d -> %d", &before, &after) == 2)
                    fell = before - after;
                else if (std::sscanf(line.c_str(), "  %63s takes %d", name, &taken) == 2)
                    ++enemyLines;
            }
            const bool creatureTurn = step.Command.ends_with(" acts");
            if (creatureTurn && step.Accepted && fell) {
                EXPECT_EQ(told, fell);
            }
            if (told) {
                EXPECT_TRUE(creatureTurn && step.Accepted) << step.Command;
                EXPECT_EQ(fell, told);
                ++heroHits;
            }
            if (enemyLines > 0) {
                EXPECT_EQ(enemyLines, 1);
                EXPECT_TRUE(step.Accepted && (step.Command.starts_with("plays ") || step.Command.starts_with("uses ")))
                    << step.Command;
                ++enemyHits;
            }
        });
        EXPECT_GT(heroHits, 0);
        EXPECT_GT(enemyHits, 0);
    }
}

// Saved whole and loaded into a new world in the middle of a raid (before a battle, inside one,
// after it), the raid plays on to its end with the replica following. The loaded world equals the
// saved one (the reload compares whole-world checksums and stops the raid otherwise), the binary
// and the JSON form load the same world (the raids go on alike), and the same save loaded again
// plays the same. The raid's generators are run-time bindings, not saved state: every load seeds
// them again from the raid's seed, so after a load the draws start over and the raid goes on
// differently from the one that was never saved.
TEST(HeadlessRaid, ARaidSavedAndLoadedMidwayPlaysOnAlikeInBothForms)
{
    using Raid::Headless::SaveForm;
    const auto whole = Account(7);
    const auto firstPlay = std::find_if(whole.begin(), whole.end(),
                                        [](const std::string& line) { return line.find(" plays ") != std::string::npos; });
    ASSERT_NE(firstPlay, whole.end()) << "the raid has a battle with a card played";
    const std::int32_t battle = std::stoi(firstPlay->substr(5));
    ASSERT_GT(battle, 2);
    // Where the step after the reload begins (the reload's line is among that step's lines), and
    // the lines from there on without the one that names the form and its size.
    const auto after = [](const std::vector<std::string>& account) {
        const auto saved = std::find_if(account.begin(), account.end(), [](const std::string& line) {
            return line.rfind("saved and loaded again (", 0) == 0;
        });
        EXPECT_NE(saved, account.end());
        auto step = saved;
        while (step != account.begin() && step->rfind("step ", 0) != 0)
            --step;
        std::vector<std::string> rest(step, account.end());
        std::erase_if(rest, [](const std::string& line) { return line.rfind("saved and loaded again (", 0) == 0; });
        return std::pair(static_cast<std::size_t>(step - account.begin()), rest);
    };
    for (const std::int32_t at : {battle - 2, battle, battle + 6}) {
        SCOPED_TRACE("at step " + std::to_string(at));
        const auto binary = Account(7, true, at, SaveForm::Binary);
        const auto json = Account(7, true, at, SaveForm::Json);
        const auto [before, binaryAfter] = after(binary);
        EXPECT_EQ(std::vector<std::string>(binary.begin(), binary.begin() + static_cast<std::ptrdiff_t>(before)),
                  std::vector<std::string>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(before)));
        EXPECT_EQ(after(json).second, binaryAfter);
        ASSERT_GE(binaryAfter.size(), 4u);
        EXPECT_EQ(binaryAfter[binaryAfter.size() - 4].rfind("result: ", 0), 0u) << "the raid ends";
        EXPECT_EQ(Account(7, true, at, SaveForm::Binary), binary);
    }
}

TEST(HeadlessRaid, ARaidStopsAfterItsFirstBattleWhenAsked)
{
    const auto pack = Raid::Headless::LoadPack(Content);
    Raid::Headless::RaidOptions options;
    options.Seed = 7;
    options.StopAfterBattles = 1;
    const auto summary = Raid::Headless::PlayRaid(pack, options);
    EXPECT_FALSE(summary.Ended);
    EXPECT_EQ(summary.Result, "stopped");
    EXPECT_EQ(summary.Battles, 1);
    EXPECT_GT(summary.BattleSteps, 2);
    EXPECT_LT(summary.BattleSteps, summary.Steps);
}

// A pack's raids share its resource index; none may leave a trace in it that a later raid sees.
TEST(HeadlessRaid, RaidsSharingAPackPlayAsRaidsOnPacksOfTheirOwn)
{
    const auto pack = Raid::Headless::LoadPack(Content);
    for (const std::int32_t seed : {7, 3, 7}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(AccountOn(pack, seed, false), Account(seed, false));
    }
}

// The shared index serves only the root and assets it was made from: a pack given other data
// after loading (as a reload into the same pack would) or put together by hand gets an index of
// its own, which finds the pack's present assets.
TEST(HeadlessRaid, APackIsIndexedAfreshWhenItsDataIsNotWhatItsIndexWasMadeFrom)
{
    auto pack = Raid::Headless::LoadPack(Content);
    const auto loaded = Raid::Headless::ResourcesOf(pack);
    EXPECT_EQ(Raid::Headless::ResourcesOf(pack), loaded);
    const auto copy = pack;
    EXPECT_EQ(Raid::Headless::ResourcesOf(copy), loaded);

    const auto reloaded = Raid::Headless::LoadPack(Content);
    Raid::Headless::Pack byHand{reloaded.Assets, reloaded.Root, reloaded.Levels, nullptr};
    pack.Root = reloaded.Root;
    pack.Assets = reloaded.Assets;
    for (const auto* changed : {&pack, &byHand}) {
        const auto index = Raid::Headless::ResourcesOf(*changed);
        EXPECT_NE(index, loaded);
        EXPECT_EQ(index->Root(), reloaded.Root);
        for (const auto& asset : reloaded.Assets)
            ASSERT_EQ(index->GetResource(asset->Guid(), asset->GetType()), asset) << asset->Name();
    }
    auto appended = copy;
    appended.Assets.push_back(reloaded.Assets.back());
    EXPECT_NE(Raid::Headless::ResourcesOf(appended), loaded);
}

// Fixed seeds played to the end: each raid's summary, its final world checksum and a hash of its
// whole account, against the checked-in list. A change in behaviour (or in the sample content)
// changes the list: the actual one is written next to the test's binary, and
// VM_UPDATE_GOLDEN=1 writes it over the checked-in file, to be reviewed as a change.
TEST(HeadlessRaid, FixedSeedsPlayAsTheCheckedInListSays)
{
    const std::string golden = std::string(VM_SOURCE_DIR) + "/tests/data/headless/seeds.txt";
    std::string actual;
    for (std::int32_t seed = 1; seed <= 12; ++seed) {
        const auto account = Account(seed);
        std::uint64_t hash = 14695981039346656037ull; // FNV-1a over the lines, each ended by a newline
        for (const auto& line : account)
            for (const char c : line + "\n")
                hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
        actual += "seed " + std::to_string(seed) + ": " + account[account.size() - 4] + "; " +
                  account[account.size() - 3] + "; " + account.back() + "; account " + hex + "\n";
    }
    if (const char* update = std::getenv("VM_UPDATE_GOLDEN"); update && std::string(update) == "1")
        std::ofstream(golden) << actual;
    std::ifstream in(golden);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (expected != actual) {
        const auto written = std::filesystem::current_path() / "headless-seeds.actual.txt";
        std::ofstream(written) << actual;
        ADD_FAILURE() << "the fixed seeds play differently from " << golden << "; the actual list is in "
                      << written.string();
    }
}

// Many seeds, without the replica (the policy and the raid, not the replication, are what varies):
// every raid plays to its end. A card that draws cards while it is played once invalidated the
// policy's view of the hand (seed 40).
TEST(HeadlessRaid, SixtyFourSeedsPlayToTheirEnd)
{
    const auto pack = Raid::Headless::LoadPack(Content);
    Raid::Headless::RaidOptions options;
    options.Replicate = false;
    for (std::int32_t seed = 1; seed <= 64; ++seed) {
        SCOPED_TRACE(seed);
        options.Seed = seed;
        EXPECT_TRUE(Raid::Headless::PlayRaid(pack, options).Ended);
    }
}

TEST(HeadlessRaid, AStepBoundStopsARaidThatDoesNotEnd)
{
    const auto pack = Raid::Headless::LoadPack(Content);
    Raid::Headless::RaidOptions options;
    options.Seed = 7;
    options.MaxSteps = 3;
    try {
        (void)Raid::Headless::PlayRaid(pack, options);
        ADD_FAILURE() << "no error";
    } catch (const Raid::Headless::RaidError& e) {
        EXPECT_STREQ(e.what(), "step 3: the raid did not end within 3 steps");
    }
}

} // namespace
