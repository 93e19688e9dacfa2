// A ".fsgz" archive (many files in one raw DEFLATE stream). Every entry of an archive that reads
// is written again in the same layout and must read back with the same names and contents.

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Shared/Base/Sys/IO/DeflateStream.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Fs/Runtime/Archives/CompressibleMemoryDataDict.h"

namespace {

using Core::Fs::Utils::CompressibleMemoryDataDict;

// Appends the value as four bytes, lowest first: 0x01020304 becomes 04 03 02 01, and -2 becomes FE
// FF FF FF.
void Int32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

// The archive's layout before compression, entries stored as they were read.
std::vector<std::uint8_t> Write(const CompressibleMemoryDataDict& dict)
{
    std::vector<std::uint8_t> out;
    Int32(out, CompressibleMemoryDataDict::kMagic);
    Int32(out, static_cast<std::int32_t>(dict.Entries().Count()));
    Int32(out, CompressibleMemoryDataDict::kGuard);
    for (const auto& [name, entry] : dict.Entries()) {
        // The name's length goes out seven bits at a time, lowest first, with the high bit set
        // while more follow: 300 becomes AC 02. The loop tests for its end after writing, so an
        // empty name still gets its one zero byte.
        for (auto length = static_cast<std::uint32_t>(name.size()); ; length >>= 7) {
            out.push_back(static_cast<std::uint8_t>(length >= 0x80 ? (length & 0x7F) | 0x80 : length));
            if (length < 0x80)
                break;
        }
        out.insert(out.end(), name.begin(), name.end());
        // The flag and size describe the stored bytes, which are copied without being inflated or
        // compressed anew.
        out.push_back(entry.Compressed ? 1 : 0);
        Int32(out, static_cast<std::int32_t>(entry.Data->size()));
    }
    // Contents follow the complete table and carry no names, so this pass must visit the entries
    // in the same order as the first.
    for (const auto& [name, entry] : dict.Entries()) {
        Int32(out, CompressibleMemoryDataDict::kGuard);
        out.insert(out.end(), entry.Data->begin(), entry.Data->end());
    }
    return Sys::Deflate::Compress(out);
}

// Returns null when the archive is refused with a runtime layer error; any other exception escapes
// and ends the run.
std::unique_ptr<CompressibleMemoryDataDict> Read(std::span<const std::uint8_t> bytes)
{
    Sys::MemoryStream stream(bytes);
    try {
        return CompressibleMemoryDataDict::Deserialize(stream, "fuzz.fsgz");
    } catch (const Sys::Exception&) {
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto dict = Read({data, size});
    if (!dict)
        return 0;
    // Extracts each entry only to exercise the decoding. An entry may fail here with a runtime
    // layer error and must still survive the rewrite below.
    for (const std::string& key : dict->Keys()) {
        Core::Fs::BytesPtr content;
        try {
            dict->TryGetData(key, false, content);
        } catch (const Sys::Exception&) {
        }
    }
    const auto again = Read(Write(*dict));
    FUZZ_CHECK(again != nullptr, "rewritten archive does not read");
    FUZZ_CHECK(again->Keys() == dict->Keys(), "names differ");
    for (const auto& [name, entry] : dict->Entries()) {
        const auto* copy = again->Entries().Find(name);
        // Compares stored bytes and the flag, not extracted contents; a name that is not found
        // fails the check too.
        FUZZ_CHECK(copy && copy->Compressed == entry.Compressed && *copy->Data == *entry.Data, name);
    }
    return 0;
}
