#pragma once
// A fresh folder per test under the system's temporary folder, removed with everything in it
// when the test ends.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const noexcept { return _path; }
    // The path of a name below the folder.
    std::string operator/(std::string_view name) const { return _path + "/" + std::string(name); }
    // Writes a file below the folder, creating its folders; returns its path.
    std::string Write(std::string_view name, std::span<const std::uint8_t> content) const;
    std::string Write(std::string_view name, std::string_view content) const;
    // The names of the folder's own entries, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string _path;
};

} // namespace TestSupport
