/*
 * Gives each test its own folder: the constructor picks a fresh name and creates it, the writers
 * fill it, and the destructor deletes the tree.
 */
#include "Support/TempFolder.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace TestSupport {

namespace {

// Test executables run in parallel, and a folder left by a crashed run must not be reused.
std::string FreshPath()
{
    std::random_device device;
    const std::string name = "vm_test_" + std::to_string(::getpid()) + "_" + std::to_string(device()) +
                             std::to_string(device());
    return (std::filesystem::temp_directory_path() / name).string();
}

} // namespace

TempFolder::TempFolder() : _path(FreshPath())
{
    // This call accepts a folder that already exists, so freshness rests on the name alone.
    std::filesystem::create_directories(_path);
}

TempFolder::~TempFolder()
{
    // With an error_code remove_all reports failure without throwing; a filesystem error escaping
    // a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

std::string TempFolder::Write(std::string_view name, std::span<const std::uint8_t> content) const
{
    const std::string path = *this / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    // A failed open also ends here, since writing to an unopened stream leaves it failed.
    if (!out)
        throw std::runtime_error("cannot write the test file " + path);
    return path;
}

std::string TempFolder::Write(std::string_view name, std::string_view content) const
{
    return Write(name, std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
}

std::vector<std::string> TempFolder::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(_path))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order. It is not recursive either: after writing "a/b.txt"
    // the list holds just "a".
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace TestSupport
