// The game's main program. Until the raid world exists it reports what the build holds and runs
// each finished layer once, so the README's run command exercises real code end to end.

#include <cstdio>
#include <memory>
#include <string>

#include "Shared/Base/Rt/Core/NumberFormat.h"
#include "Shared/Base/Rt/Random/Random.h"
#include "Shared/Base/Rt/Time/Guid.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"
#include "Shared/Base/Runtime/Expressions/ParseHost.h"
#include "Shared/Base/Runtime/Log/Log.h"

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

int main()
{
    Core::Log::AddLogger(std::make_shared<ConsoleLogger>());
    Core::Log::Message("Vorlenmark client (headless build): runtime layer and core utilities");

    Rt::Random random(42);
    std::string draws;
    for (int i = 0; i < 4; ++i)
        draws += Rt::ToString(random.Next(100)) + " ";
    Core::Log::Message("seeded draws (seed 42): " + draws);

    Core::Log::Message("one third as single: " + Rt::ToString(1.0f / 3.0f));
    Core::Log::Message("guid: " + Rt::Guid("00112233-4455-6677-8899-aabbccddeeff").ToString("N"));

    const std::string name = "Vorlenmark.Meta.Root";
    Core::Log::Message("type id of " + name + ": " +
                       Rt::ToString(Platform::Security::Cryptography::Crc32::Compute(name), "X8"));

    {
        auto scope = Core::Log::KeyScope("formula", "(1 + 2) * 3 / 2");
        Core::Log::Message("evaluates to " + Platform::Expressions::ParseHost::Eval("(1 + 2) * 3 / 2").ToString());
    }
    return 0;
}
