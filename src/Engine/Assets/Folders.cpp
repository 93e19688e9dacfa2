/*
 * Works out the absolute paths of the persistent-data and packaged-files folders. For each, a
 * command-line option beats an environment variable, which beats a default. The main Resolve takes
 * the environment as a function and the installed path as an argument, so it can run without the
 * real process settings; the shorter overloads supply those. Current and SetCurrent share one
 * process-wide value under a mutex.
 */
#include "Engine/Assets/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Engine {

namespace {

constexpr std::string_view kPersistentOption = "--persistent-data";
constexpr std::string_view kPackagedOption = "--packaged-files";

std::string Absolute(const std::string& path)
{
    // Relative paths are taken from the working directory. Normalising works on the text alone, so
    // the folder need not exist: /a/b/../c becomes /a/c.
    return std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
}

// The option's value from the command line: the last occurrence wins, as with most tools.
std::optional<std::string> FindOption(std::span<const std::string_view> args, std::string_view option)
{
    std::optional<std::string> value;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view text;
        if (arg == option) {
            if (i + 1 >= args.size())
                throw Sys::ArgumentException("The option " + std::string(option) + " needs a folder.", std::string(option));
            // Takes the next argument as the value whatever it looks like, and steps over it so
            // that it is not examined as an option.
            text = args[++i];
        }
        else if (arg.size() > option.size() && arg.starts_with(option) && arg[option.size()] == '=') {
            text = arg.substr(option.size() + 1);
        }
        else {
            continue;
        }
        if (text.empty())
            throw Sys::ArgumentException("The option " + std::string(option) + " needs a folder.", std::string(option));
        value = std::string(text);
    }
    return value;
}

std::optional<std::string> NonEmpty(std::optional<std::string> value)
{
    // A variable set to an empty string counts as unset, so the next source is tried.
    if (value && value->empty())
        return std::nullopt;
    return value;
}

std::mutex g_currentMutex;
std::optional<Folders> g_current;

} // namespace

Folders Folders::Resolve(std::span<const std::string_view> args, const Environment& environment,
                         std::string_view installedContentPath)
{
    Folders folders;

    auto persistent = FindOption(args, kPersistentOption);
    if (!persistent)
        persistent = NonEmpty(environment("VORLENMARK_PERSISTENT_DATA"));
    if (!persistent) {
        std::filesystem::path dataHome;
        // The base directory convention ignores a relative XDG_DATA_HOME.
        if (auto xdg = NonEmpty(environment("XDG_DATA_HOME")); xdg && std::filesystem::path(*xdg).is_absolute())
            dataHome = *xdg;
        else if (auto home = NonEmpty(environment("HOME")))
            dataHome = std::filesystem::path(*home) / ".local" / "share";
        else
            throw Sys::InvalidOperationException(
                "No persistent-data folder: neither --persistent-data, VORLENMARK_PERSISTENT_DATA, XDG_DATA_HOME nor HOME is set.");
        persistent = (dataHome / "vorlenmark").string();
    }
    folders.persistentDataPath = Absolute(*persistent);

    auto packaged = FindOption(args, kPackagedOption);
    if (!packaged)
        packaged = NonEmpty(environment("VORLENMARK_PACKAGED_FILES"));
    if (!packaged)
        packaged = std::string(installedContentPath);
    folders.packagedFilesPath = Absolute(*packaged);
    return folders;
}

Folders Folders::Resolve(std::span<const std::string_view> args)
{
    return Resolve(args, &ProcessEnvironment, InstalledContentPath());
}

Folders Folders::FromCommandLine(int argc, const char* const* argv)
{
    std::vector<std::string_view> args;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return Resolve(args);
}

std::optional<std::string> Folders::ProcessEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::string Folders::InstalledContentPath()
{
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // An executable in /opt/app/bin leads to a folder under /opt/app/share. If the link cannot be
    // read, the working directory stands in for the executable's folder.
    std::filesystem::path base = error ? std::filesystem::current_path() : exe.parent_path();
    return (base / ".." / "share" / "vorlenmark" / "content").lexically_normal().string();
}

Folders Folders::Current()
{
    std::lock_guard lock(g_currentMutex);
    // Resolved on first use, without command-line options, unless SetCurrent came earlier. If
    // Resolve throws, nothing is stored and the next call tries again.
    if (!g_current)
        g_current = Resolve({});
    // Returned as a copy made under the lock, so a later SetCurrent does not change what the
    // caller holds.
    return *g_current;
}

void Folders::SetCurrent(Folders folders)
{
    std::lock_guard lock(g_currentMutex);
    g_current = std::move(folders);
}

} // namespace Engine
