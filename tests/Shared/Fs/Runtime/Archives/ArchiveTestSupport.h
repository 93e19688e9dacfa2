#pragma once
// Builders of the archive fixtures the archive-driver tests read: raw DEFLATE ".gz" content, the
// ".fsgz" layout (well-formed or deliberately damaged) and small zip archives written with the
// zip library's own writer. Nothing binary is kept in the tree.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include <zip.h>
#include <zlib.h>

#include "Shared/Fs/Runtime/FsTestSupport.h"
#include "Shared/Base/Sys/IO/DeflateStream.h"

namespace ArchiveTest {

using Core::Fs::ByteVector;

inline std::string Str(const ByteVector& bytes) { return {bytes.begin(), bytes.end()}; }

// Raw DEFLATE, as ".gz" files, ".fsgz" archives and their compressed entries hold it.
inline ByteVector Packed(std::string_view text) { return Sys::Deflate::Compress(FsTest::Bytes(text)); }
inline ByteVector Packed(const ByteVector& bytes) { return Sys::Deflate::Compress(bytes); }

// A real gzip file (header 1F 8B, trailer), which this file system does not accept.
inline ByteVector Gzipped(std::string_view text)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    ByteVector out(deflateBound(&z, static_cast<uLong>(text.size())) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Content that does not compress away, so that unpacking it takes the asynchronous copy path.
inline std::string LargeText(std::size_t size)
{
    std::string text(size, '\0');
    std::uint32_t state = 12345;
    for (auto& c : text) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>('a' + (state >> 16) % 26);
    }
    return text;
}

// Little-endian writer of the ".fsgz" layout, free to write what a well-formed archive never has.
class FsgzWriter {
public:
    FsgzWriter& Int32(std::int32_t value)
    {
        const auto u = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    FsgzWriter& Byte(std::uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    FsgzWriter& Length7Bit(std::uint32_t value)
    {
        while (value >= 0x80) {
            bytes.push_back(static_cast<std::uint8_t>(value | 0x80));
            value >>= 7;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }
    FsgzWriter& Raw(std::string_view data)
    {
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    FsgzWriter& Raw(const ByteVector& data)
    {
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    // magic, count, guard
    FsgzWriter& Head(std::int32_t count, std::int32_t guard = 0x00C0FFEE)
    {
        return Int32(0x7A677366).Int32(count).Int32(guard);
    }
    FsgzWriter& Header(std::string_view name, bool compressed, std::int32_t length)
    {
        return Length7Bit(static_cast<std::uint32_t>(name.size())).Raw(name).Byte(compressed ? 1 : 0).Int32(length);
    }
    FsgzWriter& Body(const ByteVector& data, std::int32_t guard = 0x00C0FFEE) { return Int32(guard).Raw(data); }

    ByteVector bytes;
};

struct FsgzEntry {
    std::string name;
    std::string content;
    bool compressed = false;
};

// The decompressed layout of a well-formed archive.
inline ByteVector FsgzContent(const std::vector<FsgzEntry>& entries)
{
    FsgzWriter w;
    w.Head(static_cast<std::int32_t>(entries.size()));
    std::vector<ByteVector> data;
    for (const auto& e : entries) {
        data.push_back(e.compressed ? Packed(e.content) : FsTest::Bytes(e.content));
        w.Header(e.name, e.compressed, static_cast<std::int32_t>(data.back().size()));
    }
    for (const auto& d : data)
        w.Body(d);
    return w.bytes;
}

// The file as it lies on a host.
inline std::string Fsgz(const std::vector<FsgzEntry>& entries) { return Str(Packed(FsgzContent(entries))); }

// A zip archive written in memory by the zip library.
class ZipBuilder {
public:
    ZipBuilder()
    {
        zip_error_t error;
        zip_error_init(&error);
        _source = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_source_keep(_source);
        _zip = zip_open_from_source(_source, ZIP_TRUNCATE, &error);
        EXPECT_NE(_zip, nullptr) << zip_error_strerror(&error);
        zip_error_fini(&error);
    }
    ~ZipBuilder()
    {
        if (_zip)
            zip_discard(_zip);
        zip_source_free(_source);
    }
    ZipBuilder& File(const std::string& name, const std::string& content, bool stored = false)
    {
        _contents.push_back(content);
        zip_source_t* data = zip_source_buffer(_zip, _contents.back().data(), _contents.back().size(), 0);
        const zip_int64_t index = zip_file_add(_zip, name.c_str(), data, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(index, 0) << zip_strerror(_zip);
        if (stored)
            zip_set_file_compression(_zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        return *this;
    }
    ZipBuilder& Dir(const std::string& name)
    {
        EXPECT_GE(zip_dir_add(_zip, name.c_str(), ZIP_FL_ENC_UTF_8), 0) << zip_strerror(_zip);
        return *this;
    }
    std::string Build()
    {
        EXPECT_EQ(zip_close(_zip), 0) << zip_strerror(_zip);
        _zip = nullptr;
        zip_stat_t stat;
        zip_stat_init(&stat);
        EXPECT_EQ(zip_source_stat(_source, &stat), 0);
        std::string bytes(stat.size, '\0');
        EXPECT_EQ(zip_source_open(_source), 0);
        EXPECT_EQ(zip_source_read(_source, bytes.data(), bytes.size()), static_cast<zip_int64_t>(bytes.size()));
        zip_source_close(_source);
        return bytes;
    }

private:
    zip_source_t* _source = nullptr;
    zip_t* _zip = nullptr;
    std::list<std::string> _contents; // the writer reads them at Build; a list never moves them
};

// Rewrites the uncompressed size recorded for one entry, in its local and its central header.
inline std::string WithRecordedSize(std::string zip, std::string_view entry, std::uint32_t size)
{
    auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(std::uint8_t(zip[at]) | std::uint8_t(zip[at + 1]) << 8); };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            zip[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    int patched = 0;
    for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
        if (zip.compare(at, 4, "PK\x03\x04", 4) == 0 && zip.compare(at + 30, entry.size(), entry) == 0 &&
            u16(at + 26) == entry.size()) {
            put32(at + 22, size);
            ++patched;
        } else if (zip.compare(at, 4, "PK\x01\x02", 4) == 0 && zip.compare(at + 46, entry.size(), entry) == 0 &&
                   u16(at + 28) == entry.size()) {
            put32(at + 24, size);
            ++patched;
        }
    }
    EXPECT_EQ(patched, 2) << "entry " << entry << " not found in both headers";
    return zip;
}

} // namespace ArchiveTest
