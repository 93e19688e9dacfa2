// The device's preferences file. A file the store reads is saved again and must load to a store
// that saves the very same file.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "FuzzSupport.h"
#include "Platform/Utils/Storage/PreferencesStore.h"

namespace {

namespace fs = std::filesystem;
using Platform::Utils::Storage::PreferencesStore;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, std::string_view content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(content.data(), static_cast<std::streamsize>(content.size()));
}

// Saves the store's values to its file (a key set and removed marks them changed; they are not).
std::string Resave(PreferencesStore& store)
{
    store.SetInt("\x01", 0);
    store.DeleteKey("\x01");
    store.Save();
    return ReadFile(store.FilePath());
}

struct Folders {
    fs::path root = fs::temp_directory_path() / ("vm_fuzz_preferences_" + std::to_string(::getpid()));
    fs::path first = root / "first";
    fs::path second = root / "second";
    ~Folders()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Folders folders;
    for (const auto& folder : {folders.first, folders.second}) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        fs::create_directories(folder);
    }
    WriteFile(folders.first / PreferencesStore::FileName, Fuzz::Text({data, size}));
    PreferencesStore loaded(folders.first.string());
    const std::string saved = Resave(loaded);

    WriteFile(folders.second / PreferencesStore::FileName, saved);
    PreferencesStore again(folders.second.string());
    FUZZ_CHECK(Resave(again) == saved, saved);
    return 0;
}
