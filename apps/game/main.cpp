// The game's main program. Until the raid world exists it reports what the build holds and runs
// each finished layer once, so the README's run command exercises real code end to end.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Configs/DataAssetFormat.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Time/Guid.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"
#include "Shared/Base/Runtime/Expressions/ParseHost.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "View.h"

namespace {

// Writes log lines to standard output with the level tag as the line's head.
class ConsoleLogger final : public Core::Log::ILogger {
public:
    void Write(Core::Log::Item& item) override
    {
        std::string line(Core::Log::PrettyFormattedLevelName[static_cast<int>(item.Level) & 7]);
        line += ' ';
        line += item.Module->Name;
        Core::Log::AppendLogItemTail(line, item);
        std::puts(line.c_str());
    }
    void Flush() override { std::fflush(stdout); }
};

} // namespace

// Loads the raid's static data from the content pack and reports what it holds.
void ShowContent(const std::string& folder)
{
    const std::string file = Sys::Path::Combine(folder, "Raid/Config.asset");
    const std::string text = Sys::File::ReadAllText(file);
    Platform::Configs::DataAssetReader reader;
    reader.AddDocument(text, "Config.asset");
    const auto assets = reader.Load();
    const auto root = assets.empty() ? nullptr : std::dynamic_pointer_cast<Raid::Resources::DataRoot>(assets.front());
    if (!root) {
        Core::Log::Error("content pack has no data root: " + file);
        return;
    }
    std::string heroes;
    for (const auto& hero : root->AllHeroes)
        heroes += hero->Name() + " ";
    Core::Log::Message("content pack: " + Sys::ToString(static_cast<int>(assets.size())) + " assets, heroes: " + heroes +
                       "creatures: " + Sys::ToString(static_cast<int>(root->AllCreatures.size())));
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "view")
        return RunView(argc - 2, argv + 2);
    Core::Log::AddLogger(std::make_shared<ConsoleLogger>());
    Core::Log::Message("Vorlenmark client (headless build): runtime layer and core utilities");

    Sys::Random random(42);
    std::string draws;
    for (int i = 0; i < 4; ++i)
        draws += Sys::ToString(random.Next(100)) + " ";
    Core::Log::Message("seeded draws (seed 42): " + draws);

    Core::Log::Message("one third as single: " + Sys::ToString(1.0f / 3.0f));
    Core::Log::Message("guid: " + Sys::Guid("00112233-4455-6677-8899-aabbccddeeff").ToString("N"));

    const std::string name = "Vorlenmark.Meta.Root";
    Core::Log::Message("type id of " + name + ": " +
                       Sys::ToString(Platform::Security::Cryptography::Crc32::Compute(name), "X8"));

    {
        auto scope = Core::Log::KeyScope("formula", "(1 + 2) * 3 / 2");
        Core::Log::Message("evaluates to " + Platform::Expressions::ParseHost::Eval("(1 + 2) * 3 / 2").ToString());
    }
    try {
        ShowContent(argc > 1 ? argv[1] : VM_CONTENT_DIR);
    } catch (...) {
        Core::Log::Error(std::current_exception(), "loading the content pack failed");
        return 1;
    }
    return 0;
}
