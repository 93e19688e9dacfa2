// Reading content through the standard stack (tag store over layers over the disk cache over a
// local store folder) against a plain file read of the same bytes: 1,000 small files and one
// 50 MiB file, cold (every file downloaded into the cache) and warm (every read a cache hit).
// Large reads hash and copy on the worker pool, so the rates are of wall time, not of the calling
// thread.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Shared/Base/Sys/IO/DeflateStream.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Runtime/Hashing/Hash.h"
#include "Shared/Fs/Runtime/BuildInfo.h"
#include "Shared/Fs/Runtime/CacheDriver.h"
#include "Shared/Fs/Runtime/LayersDriver.h"
#include "Shared/Fs/Runtime/LocalDriver.h"
#include "Shared/Fs/Runtime/TagDriver.h"

namespace {

using Core::Fs::ByteVector;

// 1,000 files of 2,048 bytes make 2,048,000 bytes a pass, against 52,428,800 for the large file.
constexpr int kSmallFiles = 1000;
constexpr std::size_t kSmallSize = 2048;
constexpr std::size_t kLargeSize = 50u * 1024 * 1024;

// The hash serves twice for each stored item: it goes into the item's path and into its entry in
// the list, so both must come from the same bytes.
std::string HexOf(const ByteVector& bytes)
{
    return Core::Util::HexUtils::ToHumanReadable(Core::Util::Hash::CalculateHash(*Core::Util::Hash::GetHasher(), bytes));
}

// Creates the missing parent folders first; folders that already exist are no error.
void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Sys::File::WriteAllBytes(path, bytes);
}

// A tag store on disk, built once for the whole run and removed at exit.
struct Store {
    // The process id and a random name keep runs at the same time in separate folders. Below it,
    // "store" holds the content and "cache" what the stack downloads.
    std::string root;
    // Runs parallel to smallStored: the same index gives the name asked of the stack and the path
    // of the same bytes on disk.
    std::vector<std::string> smallNames;
    std::vector<std::string> smallStored; // paths of the stored small files
    std::string largeName = "bundles/large.bundle";
    std::string largeStored;
    std::int64_t smallBytes = 0;

    // Works from the bottom up because each level names the hash of the one below: first the
    // files, then the list with their hashes, then the tag record with the hash of the list.
    Store()
        : root((std::filesystem::temp_directory_path() /
                ("fs_bench_" + std::to_string(::getpid()) + "_" + Sys::Path::GetRandomFileName()))
                   .string())
    {
        std::string items;
        // Stores one file, appends its entry to the list and returns its path. The names hold only
        // letters, digits, slashes and dots, so they go into the JSON without escaping.
        const auto add = [&](const std::string& name, const ByteVector& content) {
            const std::string hash = HexOf(content);
            const std::string stored = root + "/store/" + Core::Fs::TagDriver::GetItemPath(name, hash, false);
            WriteFile(stored, content);
            if (!items.empty())
                items += ',';
            items += "{\"Name\":\"" + name + "\",\"Size\":" + std::to_string(content.size()) + ",\"Hash\":\"" +
                     hash + "\"}";
            return stored;
        };
        for (int i = 0; i < kSmallFiles; ++i) {
            ByteVector content(kSmallSize);
            for (std::size_t j = 0; j < content.size(); ++j)
                content[j] = static_cast<std::uint8_t>((i * 131 + j * 7) & 0xFF);
            smallNames.push_back("data/file" + std::to_string(i) + ".json");
            smallStored.push_back(add(smallNames.back(), content));
            smallBytes += static_cast<std::int64_t>(content.size());
        }
        ByteVector large(kLargeSize);
        for (std::size_t j = 0; j < large.size(); ++j)
            large[j] = static_cast<std::uint8_t>((j * 2654435761u) >> 24);
        largeStored = add(largeName, large);

        const std::string listJson = "{\"Items\":[" + items + "]}";
        const ByteVector list = Sys::Deflate::Compress(std::span(reinterpret_cast<const std::uint8_t*>(listJson.data()),
                                                                listJson.size()));
        // The hash is taken over the compressed bytes, as they lie on disk, and becomes both the
        // file name and the record's payload.
        const std::string listHash = HexOf(list);
        WriteFile(root + "/store/ls/" + listHash, list);

        const std::string blank = "{\n  \"Ci\": true,\n  \"Sha\": \"0123456789abcdef\",\n  \"Branch\": \"main\",\n"
                                  "  \"Id\": 1,\n  \"Payload\": \"" +
                                  listHash + "\",\n  \"Signature\": \"\"\n}\n";
        // Computed over the record before the signature is filled in, so the other fields must not
        // change afterwards.
        const std::string signature = Core::Aux::BuildInfo::CalculateJsonSignature(blank).second;
        std::string record = blank;
        // 15 is the length of the text searched for, including its one space. It has to match the
        // spelling in blank exactly: if nothing were found, replace would throw.
        record.replace(record.find("\"Signature\": \"\""), 15, "\"Signature\": \"" + signature + "\"");
        WriteFile(root + "/store/tag/latest",
                  std::span(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()));
    }
    ~Store()
    {
        // The error_code form reports failure without throwing, which matters in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::string CacheFolder() const { return root + "/cache"; }
    // A cache folder that does not exist yet is fine: remove_all then removes nothing. The callers
    // clear it before they create a stack, so no live stack loses its files.
    void ClearCache() const
    {
        std::error_code ec;
        std::filesystem::remove_all(CacheFolder(), ec);
    }
};

const Store& TheStore()
{
    // Built by the first benchmark that asks, ahead of its timed loop, then shared by the rest and
    // destroyed at normal exit.
    static const Store store;
    return store;
}

// The standard stack over the store folder, with the cache as the tag store's cleaner.
struct Stack {
    // Must stay declared before tags: members are initialised in this order, and tags takes the
    // cache both as the base of its layers and as its cleaner.
    std::shared_ptr<Core::Fs::CacheDriver> cache;
    std::shared_ptr<Core::Fs::TagDriver> tags;

    explicit Stack(const Store& store)
        : cache(std::make_shared<Core::Fs::CacheDriver>(std::make_shared<Core::Fs::LocalDriver>(store.root + "/store"),
                                                        store.CacheFolder())),
          tags(std::make_shared<Core::Fs::TagDriver>(
              std::make_shared<Core::Fs::LayersDriver>(cache, std::vector<std::shared_ptr<Core::Fs::IDriver>>{}),
              "tag/latest", cache))
    {
    }

    // GetResult waits for the read to finish, so the time of a call covers work done on other
    // threads.
    std::size_t Read(const std::string& name) const
    {
        const auto result = tags->Read(name,
                                       Core::Fs::ReadOptions(Core::Fs::ReadMode::Default, 32, std::nullopt,
                                                             std::nullopt, 0),
                                       {})
                                .GetResult();
        return result.Bytes->size();
    }
};

// The baseline: the same bytes in the same order as the stack reads them, without hashing or
// caching.
void PlainSmall(benchmark::State& state)
{
    const Store& store = TheStore();
    for (auto _ : state)
        for (const auto& path : store.smallStored)
            benchmark::DoNotOptimize(Sys::File::ReadAllBytes(path).size());
    state.SetBytesProcessed(state.iterations() * store.smallBytes);
}

void StackSmallCold(benchmark::State& state)
{
    const Store& store = TheStore();
    // Each pass starts with an empty cache and a new stack, both prepared while the clock is
    // stopped. Whatever the stack loads on its first read is timed.
    for (auto _ : state) {
        state.PauseTiming();
        store.ClearCache();
        auto stack = std::make_unique<Stack>(store);
        state.ResumeTiming();
        for (const auto& name : store.smallNames)
            benchmark::DoNotOptimize(stack->Read(name));
    }
    state.SetBytesProcessed(state.iterations() * store.smallBytes);
}

void StackSmallWarm(benchmark::State& state)
{
    const Store& store = TheStore();
    store.ClearCache();
    const Stack stack(store);
    // One untimed pass fills the cache, and the same stack is kept for the loop, so the timed
    // reads find everything in place.
    for (const auto& name : store.smallNames)
        stack.Read(name);
    for (auto _ : state)
        for (const auto& name : store.smallNames)
            benchmark::DoNotOptimize(stack.Read(name));
    state.SetBytesProcessed(state.iterations() * store.smallBytes);
}

void PlainLarge(benchmark::State& state)
{
    const Store& store = TheStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(Sys::File::ReadAllBytes(store.largeStored).size());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kLargeSize));
}

void StackLargeCold(benchmark::State& state)
{
    const Store& store = TheStore();
    // Clearing inside the loop is what keeps it cold; done once before it, only the first read
    // would download.
    for (auto _ : state) {
        state.PauseTiming();
        store.ClearCache();
        auto stack = std::make_unique<Stack>(store);
        state.ResumeTiming();
        benchmark::DoNotOptimize(stack->Read(store.largeName));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kLargeSize));
}

void StackLargeWarm(benchmark::State& state)
{
    const Store& store = TheStore();
    store.ClearCache();
    const Stack stack(store);
    // The untimed read that brings the large file into the cache.
    stack.Read(store.largeName);
    for (auto _ : state)
        benchmark::DoNotOptimize(stack.Read(store.largeName));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kLargeSize));
}

} // namespace

// All six share one store and one cache folder. The four that use the stack clear the cache
// themselves, so their order or a filter on the command line does not change what they measure.
BENCHMARK(PlainSmall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StackSmallCold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StackSmallWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainLarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StackLargeCold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StackLargeWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
