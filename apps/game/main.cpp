// The game's main program: one seeded raid of the content pack played headless by a built-in
// policy (the client's screens replace the policy later), or `view` for an engine template.

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Raid/Headless/HeadlessRaid.h"
#include "Raid/Headless/RaidTexts.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "View.h"

namespace {

// Warnings and errors of the raid code go to standard error, so the account on standard output
// stays the same from run to run.
class ErrorLogger final : public Core::Log::ILogger {
public:
    // Builds the whole line first (level name, module name, then the item's tail) and hands it to
    // stderr in one call.
    void Write(Core::Log::Item& item) override
    {
        // Lower values are more severe, so this drops whatever ranks below a warning.
        if (item.Level > Core::ELogLevel::Warning)
            return;
        // The mask keeps the table index between 0 and 7 whatever the level holds.
        std::string line(Core::Log::PrettyFormattedLevelName[static_cast<int>(item.Level) & 7]);
        line += ' ';
        line += item.Module->Name;
        Core::Log::AppendLogItemTail(line, item);
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    void Flush() override { std::fflush(stderr); }
};

struct Arguments {
    std::int32_t Seed = 1;
    std::string Content = VM_CONTENT_DIR;
    // The language of the account's names (a table of the pack); empty means English.
    std::string Language;
    // With both flags set, Quiet silences the steps and Json still shapes the summary, so the
    // output is a single JSON line.
    bool Json = false;
    bool Quiet = false;
};

constexpr const char* Usage = "usage: vorlenmark [--seed N] [--content DIR] [--language NAME] [--json] [--quiet] | view TEMPLATE ...";

// The arguments, or the line that says what is wrong with them.
std::optional<Arguments> Parse(int argc, char** argv, std::string& error)
{
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moves i on to the value, so the loop's own increment lands on the next option: in
        // "--seed 5 --json" i goes from 1 to 2 here and then to 3. At the end of the arguments it
        // fills error and returns null, and the caller only has to give up.
        const auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                error = "option " + std::string(arg) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--json") {
            args.Json = true;
        } else if (arg == "--quiet") {
            args.Quiet = true;
        } else if (arg == "--content") {
            const char* folder = value();
            if (!folder)
                return std::nullopt;
            args.Content = folder;
        } else if (arg == "--language") {
            const char* language = value();
            if (!language)
                return std::nullopt;
            args.Language = language;
        } else if (arg == "--seed") {
            const char* text = value();
            if (!text)
                return std::nullopt;
            // stoll throws when there are no digits or the number overflows long long; the throw
            // below joins them, so each bad seed ends in the same message.
            try {
                std::size_t used = 0;
                const long long seed = std::stoll(text, &used);
                // used counts the characters read: "12a" gives 2 of 3 and is refused. The range is
                // checked while the value is still 64 bits wide, so 3000000000 is rejected instead
                // of wrapping in the cast.
                if (used != std::string_view(text).size() || seed < INT32_MIN || seed > INT32_MAX)
                    throw std::out_of_range("seed");
                args.Seed = static_cast<std::int32_t>(seed);
            } catch (const std::exception&) {
                error = "option --seed needs a whole number from -2147483648 to 2147483647, not '" + std::string(text) + "'";
                return std::nullopt;
            }
        } else {
            // "view" is a command only as the first argument; after another option it ends up
            // here.
            error = "unknown option '" + std::string(arg) + "'";
            return std::nullopt;
        }
    }
    return args;
}

// Eight digits padded with zeros, plus the terminator, fill the buffer exactly: 255 becomes
// "000000ff".
std::string HexOf(std::uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    // Checked before Parse, which knows no such option. RunView gets the arguments after "view"
    // and counts them from 0, while Parse above starts at 1 to skip the program name.
    if (argc > 1 && std::string_view(argv[1]) == "view")
        return RunView(argc - 2, argv + 2);
    std::string error;
    const auto args = Parse(argc, argv, error);
    if (!args) {
        std::fprintf(stderr, "vorlenmark: %s (%s)\n", error.c_str(), Usage);
        return 2;
    }
    // Added before the pack is loaded, so warnings from loading reach stderr too. The view command
    // has already returned and runs without this logger.
    Core::Log::AddLogger(std::make_shared<ErrorLogger>());
    try {
        const auto pack = Raid::Headless::LoadPack(args->Content);
        Raid::Headless::RaidOptions options;
        options.Seed = args->Seed;
        // A bad language is a usage error with exit code 2, so it is caught here; other failures
        // pass on to the outer handler and give 1.
        try {
            options.Names = Raid::Headless::TextNames(pack, args->Content, args->Language);
        } catch (const Raid::Headless::LanguageError& e) {
            std::fprintf(stderr, "vorlenmark: %s (%s)\n", e.what(), Usage);
            return 2;
        }
        const auto onStep = [&](const Raid::Headless::StepRecord& step) {
            if (args->Quiet)
                return;
            if (args->Json) {
                // dump() without an indent keeps each object on one line, with line breaks inside
                // strings escaped. The keys come out in alphabetical order, not in the order
                // written here.
                const nlohmann::json line{{"step", step.Index},         {"command", step.Command},
                                          {"accepted", step.Accepted},  {"checksum", HexOf(step.Checksum)},
                                          {"lines", step.Lines}};
                std::cout << line.dump() << '\n';
                return;
            }
            // A step without lines prints nothing here, while the JSON form still writes a record
            // for it with its checksum.
            for (const auto& text : step.Lines)
                std::cout << "[" << step.Index << "] " << text << '\n';
        };
        // Left out in JSON mode so that each line of the output parses as JSON.
        if (!args->Json && !args->Quiet)
            std::cout << "raid of seed " << args->Seed << " on " << args->Content << '\n';
        const auto summary = Raid::Headless::PlayRaid(pack, options, onStep);
        if (args->Json) {
            // The outer "summary" key lets a reader tell this last line from the step lines. Quiet
            // does not suppress it.
            const nlohmann::json line{{"summary",
                                       {{"result", summary.Result},
                                        {"steps", summary.Steps},
                                        {"rooms", summary.RoomsEntered},
                                        {"levels", summary.Levels},
                                        {"battles", summary.Battles},
                                        {"health", summary.Health},
                                        {"silver", summary.Silver},
                                        {"deck", summary.DeckSize},
                                        {"checksum", HexOf(summary.Checksum)}}}};
            std::cout << line.dump() << '\n';
        } else {
            for (const auto& text : Raid::Headless::Describe(summary))
                std::cout << text << '\n';
        }
        std::cout.flush();
        return 0;
    } catch (const std::exception& e) {
        // Pushes out the steps already printed before the error is written, so a shared terminal
        // shows them in order.
        std::cout.flush();
        std::fprintf(stderr, "vorlenmark: %s\n", e.what());
        return 1;
    }
}
