#pragma once
// Builds small tag stores for the tests: items stored raw under db/<name>.<sha256>.db, the tag list
// as raw DEFLATE under ls/<sha256>, and a build information record under tag/latest whose
// signature is computed here, independently of the code under test: the record is written with
// "Signature": "" and LF line ends, hashed, and the hex put into the value.

#include <map>
#include <string>
#include <vector>

#include "FsTestSupport.h"
#include "Shared/Base/Sys/IO/DeflateStream.h"

namespace FsTest {

inline std::string Hex(const ByteVector& bytes) { return Core::Util::HexUtils::ToHumanReadable(bytes); }
inline std::string AsText(const ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct RecordFields {
    bool ci = true;
    std::string sha = "0123456789abcdef0123456789abcdef01234567";
    std::string branch = "main";
    int id = 7;
};

// The record text with its signature filled in. payload is written as given.
inline std::string SignedRecord(const std::string& payload, const RecordFields& fields = {})
{
    const std::string unsigned_ = "{\n  \"Ci\": " + std::string(fields.ci ? "true" : "false") + ",\n  \"Sha\": \"" +
                                  fields.sha + "\",\n  \"Branch\": \"" + fields.branch + "\",\n  \"Id\": " +
                                  std::to_string(fields.id) + ",\n  \"Payload\": \"" + payload +
                                  "\",\n  \"Signature\": \"\"\n}\n";
    const std::string signature = Hex(Sha(unsigned_));
    std::string text = unsigned_;
    const std::string blank = "\"Signature\": \"\"";
    text.replace(text.find(blank), blank.size(), "\"Signature\": \"" + signature + "\"");
    return text;
}

inline std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

struct TagStore {
    struct Item {
        std::string name;
        ByteVector stored;
    };

    std::vector<Item> items;

    TagStore& Add(std::string name, std::string_view content)
    {
        items.push_back({std::move(name), Bytes(content)});
        return *this;
    }

    std::string ListJson() const
    {
        std::string json = "{\"Items\":[";
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i)
                json += ',';
            json += "{\"Name\":\"" + items[i].name + "\",\"Size\":" + std::to_string(items[i].stored.size()) +
                    ",\"Hash\":\"" + Hex(Sha(items[i].stored)) + "\"}";
        }
        return json + "]}";
    }
    ByteVector ListBytes() const { return Sys::Deflate::Compress(Bytes(ListJson())); }
    std::string ListHash() const { return Hex(Sha(ListBytes())); }
    std::string ItemPath(std::size_t i) const { return "db/" + items[i].name + "." + Hex(Sha(items[i].stored)) + ".db"; }

    // Every stored file by its name in the store, the record under tag/latest.
    std::map<std::string, ByteVector> Files(const RecordFields& fields = {}) const
    {
        std::map<std::string, ByteVector> files;
        for (std::size_t i = 0; i < items.size(); ++i)
            files[ItemPath(i)] = items[i].stored;
        files["ls/" + ListHash()] = ListBytes();
        files["tag/latest"] = Bytes(SignedRecord(ListHash(), fields));
        return files;
    }

    void WriteTo(const TempFolder& folder, const RecordFields& fields = {}) const
    {
        for (const auto& [name, content] : Files(fields))
            folder.Write(name, content);
    }
    void AddTo(FakeDriver& driver, const RecordFields& fields = {}) const
    {
        for (const auto& [name, content] : Files(fields))
            driver.Add(name, AsText(content));
    }
};

} // namespace FsTest
