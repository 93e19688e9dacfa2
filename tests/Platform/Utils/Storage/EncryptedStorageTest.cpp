/*
 * Drives EncryptedStorage from both ends: values go in through Store and come back through
 * Retrieve, while the tests also inspect or plant the text held by the persistence underneath. The
 * fixture stacks the storage on a PlayerPrefsPersistence over a temporary folder, so the stored
 * text can be checked byte by byte. MemoryPersistence replaces that stack where a token, a remote
 * source or a refused write is needed. Failures are expected inside the returned task, so the
 * tests start the call under EXPECT_NO_THROW or on its own line and then read the error with
 * FailureOf.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Shared/Base/Sys/Core/Base64.h"
#include "Platform/Utils/Storage/EncryptedStorage.h"
#include "Platform/Utils/Storage/EncryptedStorageSettings.h"
#include "Platform/Utils/Storage/PlayerPrefsPersistence.h"
#include "Platform/Utils/Storage/PreferencesStore.h"
#include "Platform/Utils/Storage/StorageUtils.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/DeflateStream.h"
#include "Shared/Base/Runtime/Ciphers/StringCipher.h"
#include "StorageTestSupport.h"
#include "Support/LogCapture.h"

namespace {

using namespace Platform::Utils::Storage;
using Bytes = std::vector<std::uint8_t>;
using StorageTest::FailureOf;
using StorageTest::TempFolder;
using TestSupport::LogCapture;

// A remote-like persistence: keeps the triple as fields and hands back a token beside it.
class MemoryPersistence final : public IAsyncPersistence {
public:
    // Public so that a test can plant a record that Store would not produce, such as one with
    // empty content.
    std::map<std::string, RevisionedText> values;
    // While set, SetRevisioned throws before it touches values, so an earlier record under the
    // same key survives the refused write.
    bool failWrites = false;
    int deletes = 0;
    int flushes = 0;

    // The object, plain string and push calls are inert: they complete at once and leave values
    // alone. Only the revisioned calls, Delete and Flush have an effect a test can observe.
    Sys::Task<Json> GetObject(const std::string&) override { return Sys::Task<Json>::FromResult(Json()); }
    Sys::Task<> SetObject(const std::string&, const Json&, bool) override { return Sys::Task<>::CompletedTask(); }
    Sys::Task<std::string> GetString(const std::string&) override { return Sys::Task<std::string>::FromResult(""); }
    Sys::Task<> SetString(const std::string&, const std::string&) override { return Sys::Task<>::CompletedTask(); }
    Sys::Task<> Push(const std::string&, const Json&, bool) override { return Sys::Task<>::CompletedTask(); }
    Sys::Task<> Delete(const std::string& key) override
    {
        ++deletes;
        values.erase(key);
        return Sys::Task<>::CompletedTask();
    }
    void Flush() override { ++flushes; }
    Sys::Task<> SetRevisioned(const std::string& key, std::int32_t version, std::uint32_t revision,
                             const std::string& content, EStorageType) override
    {
        if (failWrites)
            throw Sys::IOException("remote write refused"); // from the call itself, not the task
        // The token and the Remote source are fixed here whatever storage type the caller asked
        // for, so a test that sees them knows they came from the persistence.
        values[key] = RevisionedText{version, revision, content, "tok", EStorageType::Remote};
        return Sys::Task<>::CompletedTask();
    }
    Sys::Task<RevisionedText> GetRevisioned(const std::string& key, EStorageType) override
    {
        const auto it = values.find(key);
        // An unknown key gives a default record in a completed task, not an error.
        return Sys::Task<RevisionedText>::FromResult(it == values.end() ? RevisionedText{} : it->second);
    }
};

class EncryptedStorageTest : public testing::Test {
protected:
    // Members are built in declaration order, not in the order written here: folder and settings
    // must stay declared before prefs and storage, which read them. Destruction runs the other
    // way, so the folder outlives the store that uses its path.
    EncryptedStorageTest()
        : prefs(std::make_shared<PlayerPrefsPersistence>(std::make_shared<PreferencesStore>(folder.Path()))),
          storage(settings.PassPhrase, prefs->AsAsync())
    {
    }

    // The encoded bytes as the persistence holds them.
    Bytes Encoded(const std::string& key) const
    {
        // Content is dereferenced without a check, so the key must have been stored first. The
        // result starts with the flag byte; the version and revision header has already been split
        // off.
        return Sys::Base64::Decode(*prefs->GetRevisioned(key).Content);
    }

    TempFolder folder;
    EncryptedStorageSettings settings;
    std::shared_ptr<PlayerPrefsPersistence> prefs;
    EncryptedStorage storage;
};

// Copies the viewed bytes into an owning vector, which compares by value and stays valid after the
// temporary result that held the range is gone.
Bytes Range(const ByteRange& range) { return {range.AsSpan().begin(), range.AsSpan().end()}; }

TEST_F(EncryptedStorageTest, EncodedLengthIsFlagSaltVectorAndWholeBlocks)
{
    // encodedLength counts raw bytes as returned by Store; textLength counts the Base64 characters
    // of those bytes, without the header.
    struct Case {
        std::size_t dataLength;
        std::int32_t encodedLength;
        std::size_t textLength;
    };
    // The raw length is 1 flag byte, 16 of salt, 16 of vector and the padded data. Padding adds at
    // least one byte, so 15 bytes fill one block (33 + 16 = 49) but 16 bytes need two (33 + 32 =
    // 65). Base64 turns each started group of 3 bytes into 4 characters: 49 bytes make 17 groups,
    // hence 68.
    for (const Case& c : std::vector<Case>{{0, 49, 68}, {15, 49, 68}, {16, 65, 88}, {100, 145, 196}}) {
        const Bytes data(c.dataLength, 0x5A);
        EXPECT_EQ(storage.Store("k", 1, 2, data, false, EStorageType::Local).GetResult(), c.encodedLength);
        const auto stored = prefs->GetString("k", std::nullopt);
        ASSERT_TRUE(stored);
        // The 12 extra characters are the header: 4 bytes of version and 4 of revision are 8
        // bytes, which Base64 pads to 12 characters.
        EXPECT_EQ(stored->size(), 12 + c.textLength) << c.dataLength;
    }
}

TEST_F(EncryptedStorageTest, WritesTheStoredValueLayout)
{
    const Bytes data = StorageTest::Bytes("hello, stored world");
    // 19 bytes of text pad to 32, and 33 + 32 gives 65.
    ASSERT_EQ(storage.Store("plain", 69, 1234, data, false, EStorageType::All).GetResult(), 65);
    // The expected length comes from a separate encryption under a different pass phrase. That
    // works because the length depends on the compressed size alone, not on the phrase, salt or
    // vector.
    ASSERT_EQ(storage.Store("packed", 69, 1234, data, true, EStorageType::All).GetResult(),
              static_cast<std::int32_t>(StorageUtils::Encrypt("x", StorageUtils::Compress(data), true).size()));

    // Version and revision stay outside the cipher, in the revisioned header.
    const RevisionedText header = prefs->GetRevisioned("plain");
    EXPECT_EQ(header.Version, 69);
    EXPECT_EQ(header.Revision, 1234u);
    // Both numbers are little-endian: 69 is 45 00 00 00 and 1234 is D2 04 00 00, and those eight
    // bytes encode to this text.
    EXPECT_EQ(prefs->GetString("plain", std::nullopt)->substr(0, 12), "RQAAANIEAAA=");

    // Flag byte, then exactly the cipher's record; with compression the plaintext is raw DEFLATE.
    for (const char* key : {"plain", "packed"}) {
        const Bytes encoded = Encoded(key);
        const bool packed = std::string(key) == "packed";
        EXPECT_EQ(encoded[0], packed ? 1 : 0);
        std::int32_t count = 0;
        // The flag byte is skipped because it lies outside the cipher. Decrypt reports the
        // plaintext length through count, and the buffer is cut to it before the comparison.
        Bytes plain = Core::Utils::StringCipher::Decrypt(std::span(encoded).subspan(1), settings.PassPhrase, count);
        plain.resize(static_cast<std::size_t>(count));
        EXPECT_EQ(packed ? Sys::Deflate::Decompress(plain) : plain, data) << key;
    }
}

TEST_F(EncryptedStorageTest, ReadsBackWhatItStored)
{
    const Bytes framed = StorageTest::Bytes("[[payload]]");
    // A view of the 7 bytes between the brackets. If Store looked past the bounds of its span, a
    // bracket would show up in the value read back.
    const auto payload = std::span<const std::uint8_t>(framed).subspan(2, 7);
    // One mebibyte in a pattern that repeats after 251 bytes, so the length is no multiple of the
    // period and a dropped or shifted chunk changes the content.
    Bytes large(1 << 20);
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<std::uint8_t>((i * 7) % 251);

    struct Case {
        const char* key;
        std::span<const std::uint8_t> data;
        bool compress;
    };
    // Empty data is stored both ways because its record is not empty: it still carries flag, salt,
    // vector and one padding block, and must read back as zero bytes.
    for (const Case& c : std::vector<Case>{{"range", payload, false},
                                           {"rangePacked", payload, true},
                                           {"empty", {}, false},
                                           {"emptyPacked", {}, true},
                                           {"large", large, true}}) {
        storage.Store(c.key, 7, 8, c.data, c.compress, EStorageType::Local).GetResult();
        const RevisionedBytes read = storage.Retrieve(c.key, EStorageType::Local).GetResult();
        EXPECT_EQ(read.Version, 7);
        EXPECT_EQ(read.Revision, 8u);
        EXPECT_EQ(read.Source, EStorageType::Local);
        // The device persistence has no token to give, so the field stays without a value instead
        // of becoming an empty string.
        EXPECT_EQ(read.Token, std::nullopt);
        EXPECT_EQ(Range(read.Content), Bytes(c.data.begin(), c.data.end())) << c.key;
    }
}

TEST_F(EncryptedStorageTest, EveryWriteDrawsAFreshSaltAndVector)
{
    const Bytes data = StorageTest::Bytes("same data");
    storage.Store("a", 1, 1, data, false, EStorageType::Local).GetResult();
    storage.Store("b", 1, 1, data, false, EStorageType::Local).GetResult();
    // Version, revision, data and phrase are equal, so the two headers match and the texts can
    // differ only through the random part of the record.
    EXPECT_NE(prefs->GetString("a", std::nullopt), prefs->GetString("b", std::nullopt));
    EXPECT_EQ(Range(storage.Retrieve("a", EStorageType::Local).GetResult().Content), data);
    EXPECT_EQ(Range(storage.Retrieve("b", EStorageType::Local).GetResult().Content), data);
}

TEST_F(EncryptedStorageTest, ReadsValuesWrittenByTheReferenceRuntime)
{
    // Printed by the reference runtime (StoredValueVectors.cs beside this file): the default
    // profile pass phrase, salt 00..0F, vector 10..1F, its own DEFLATE for the packed one.
    prefs->SetString("ProgressMeta_Loop",
                     "RwAAANIEAAA=AQABAgMEBQYHCAkKCwwNDg8QERITFBUWFxgZGhscHR4fUD68M9PjhO5BVouBYpb+oTteRdFvkk/1rLCFak"
                     "SqMLXHamxKXYuJ5/yxgVoFVQBI");
    // Planted as finished text with its header, bypassing Store, so the read path is tested
    // against data this code did not write.
    prefs->SetString("AuthToken", "AwAASQ////0=TTEQJaAJEEQKCNqSBchZPu5GPFBHGNJQNesDJjlqWI0dq6WKAO/LJJ7zydBtZjsbuZ==");

    const RevisionedBytes profile = storage.Retrieve("ProgressMeta_Loop", EStorageType::All).GetResult();
    EXPECT_EQ(profile.Version, 71);
    EXPECT_EQ(profile.Revision, 1234u);
    EXPECT_EQ(Range(profile.Content), StorageTest::Bytes(R"({"step":1234,"flags":0,"c":[]})"));

    const RevisionedBytes token = storage.Retrieve("AuthToken", EStorageType::All).GetResult();
    EXPECT_EQ(token.Version, 3);
    // The largest 32-bit unsigned value; a reader that treated the revision as signed would not
    // return it.
    EXPECT_EQ(token.Revision, 4294967295u);
    EXPECT_EQ(Range(token.Content), StorageTest::Bytes("token-\xC3\xA9"));
}

TEST_F(EncryptedStorageTest, AnyNonZeroFlagMeansCompressed)
{
    const Bytes data = StorageTest::Bytes("flagged");
    storage.Store("k", 1, 2, data, true, EStorageType::Local).GetResult();
    Bytes encoded = Encoded("k");
    // The flag is not encrypted, so it can be changed without redoing the record. A reader that
    // tested for exactly 1 would hand back the compressed bytes here.
    encoded[0] = 2;
    prefs->SetRevisioned("k", 1, 2, Sys::Base64::Encode(encoded));
    EXPECT_EQ(Range(storage.Retrieve("k", EStorageType::Local).GetResult().Content), data);
}

TEST_F(EncryptedStorageTest, ANeverStoredKeyIsNoError)
{
    // A missing key completes normally with zeros, empty content and the source None, so callers
    // tell it from a stored value by Source, not by catching an error.
    const RevisionedBytes read = storage.Retrieve("never", EStorageType::All).GetResult();
    EXPECT_EQ(read.Version, 0);
    EXPECT_EQ(read.Revision, 0u);
    EXPECT_TRUE(read.Content.IsEmpty());
    EXPECT_EQ(read.Token, std::nullopt);
    EXPECT_EQ(read.Source, EStorageType::None);
}

TEST_F(EncryptedStorageTest, ContentThatDoesNotDecodeFailsThroughTheTask)
{
    // The last argument sets the flag byte but compresses nothing. The record therefore decrypts
    // well and fails only when the plain text is inflated.
    const auto cipherTail = StorageUtils::Encrypt(settings.PassPhrase, StorageTest::Bytes("not deflate"), true);
    // failure is compared as a prefix of the reported text; decryptLogged says whether an error
    // line is expected as well, which only the decryption step writes.
    struct Case {
        std::string content;
        std::string failure;
        bool decryptLogged;
    };
    // The cases fail at successive steps: Base64 decoding, a decoded length of zero (blanks are
    // skipped, so four of them give no bytes), decryption, and inflating. Twenty bytes leave 19
    // after the flag, fewer than the 32 that salt and vector take.
    const std::vector<Case> cases = {
        {"!!!!", "System.FormatException: The input is not a valid Base-64 string as it contains a non-base 64 "
                 "character, more than two padding characters, or an illegal character among the padding "
                 "characters.",
         false},
        {"    ", "System.InvalidOperationException: base64 (v=4 rev=9)", false},
        // Too short to hold salt and vector.
        {Sys::Base64::Encode(Bytes(20, 1)), "System.InvalidOperationException: decrypt (v=4 rev=9)", true},
        {Sys::Base64::Encode(cipherTail), "System.IO.InvalidDataException: Found invalid data while decoding.", false},
    };
    for (const auto& c : cases) {
        prefs->SetRevisioned("bad", 4, 9, c.content);
        // The capture is shared by the whole process, so lines from the previous case must go
        // before the count below means anything.
        LogCapture::Instance().Clear();
        // Declared outside the macro because the assignment happens inside its own block and the
        // task is needed afterwards.
        Sys::Task<RevisionedBytes> read;
        EXPECT_NO_THROW(read = storage.Retrieve("bad", EStorageType::Local));
        EXPECT_EQ(FailureOf(read).substr(0, c.failure.size()), c.failure) << c.content;
        const auto lines = LogCapture::Instance().Lines();
        ASSERT_EQ(lines.size(), c.decryptLogged ? 1u : 0u) << c.content;
        if (c.decryptLogged) {
            EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
            EXPECT_EQ(lines[0].content.rfind("Failed to decrypt (message='", 0), 0u);
        }
    }
}

TEST_F(EncryptedStorageTest, AnotherPassPhraseFailsWithTheStoredVersionAndLogsNoPassPhrase)
{
    // The record has no MAC: under a wrong key about one record in 256 passes the padding check and
    // fails later, elsewhere. A record of fixed salt and vector is one that fails here every time.
    const std::array<std::uint8_t, 16> salt{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::array<std::uint8_t, 16> iv{16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    // The flag for compressed data. Braces matter here: they make one byte of value 1, where
    // parentheses would make one byte of value 0.
    Bytes encoded{1};
    const auto record = Core::Utils::Detail::EncryptWith(StorageUtils::Compress(StorageTest::Bytes("secret profile")),
                                                         settings.PassPhrase, salt, iv);
    encoded.insert(encoded.end(), record.begin(), record.end());
    prefs->SetRevisioned("k", 69, 77, Sys::Base64::Encode(encoded));
    // Proves that the hand-built record is valid under the right phrase, so the failure below can
    // come only from the other phrase.
    ASSERT_EQ(Range(storage.Retrieve("k", EStorageType::Local).GetResult().Content),
              StorageTest::Bytes("secret profile"));
    const std::string otherPhrase = "Wrong1Pass2Phrase";
    EncryptedStorage other(otherPhrase, prefs->AsAsync());

    LogCapture::Instance().Clear();
    const auto read = other.Retrieve("k", EStorageType::Local);
    // Version and revision can appear in the message because they are read from the header, which
    // needs no key.
    EXPECT_EQ(FailureOf(read), "System.InvalidOperationException: decrypt (v=69 rev=77)");
    const auto lines = LogCapture::Instance().Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
    EXPECT_EQ(lines[0].content.rfind("Failed to decrypt (message='", 0), 0u) << lines[0].content;
    // Neither the phrase that was tried nor the one that wrote the record may appear in the logged
    // tail.
    EXPECT_EQ(lines[0].tail.find(otherPhrase), std::string::npos);
    EXPECT_EQ(lines[0].tail.find(settings.PassPhrase), std::string::npos);
}

TEST(EncryptedStorage, HandsOverTokenAndPlaceAndDeliversWriteErrorsThroughTheTask)
{
    auto memory = std::make_shared<MemoryPersistence>();
    EncryptedStorage storage(EncryptedStorageSettings{}.PassPhrase, memory);

    storage.Store("k", 3, 4, StorageTest::Bytes("abc"), false, EStorageType::Remote).GetResult();
    // Token and source are carried from the persistence's record to the result unchanged; only the
    // content is decoded.
    const RevisionedBytes read = storage.Retrieve("k", EStorageType::Remote).GetResult();
    EXPECT_EQ(read.Token, "tok");
    EXPECT_EQ(read.Source, EStorageType::Remote);
    EXPECT_EQ(Range(read.Content), StorageTest::Bytes("abc"));

    // An empty content keeps what the persistence knows except the place.
    memory->values["empty"] = RevisionedText{5, 6, "", "tok2", EStorageType::Remote};
    // Empty content skips decoding, which would otherwise fail, and counts as nothing stored: the
    // source becomes None while version, revision and token pass through.
    const RevisionedBytes empty = storage.Retrieve("empty", EStorageType::Remote).GetResult();
    EXPECT_EQ(empty.Version, 5);
    EXPECT_EQ(empty.Revision, 6u);
    EXPECT_EQ(empty.Token, "tok2");
    EXPECT_EQ(empty.Source, EStorageType::None);
    EXPECT_TRUE(empty.Content.IsEmpty());

    memory->failWrites = true;
    Sys::Task<std::int32_t> write;
    // The persistence throws from the call itself, so Store has to catch that and return it as a
    // failed task. Callers then have one place to look for errors.
    EXPECT_NO_THROW(write = storage.Store("k", 1, 1, StorageTest::Bytes("x"), true, EStorageType::All));
    EXPECT_EQ(FailureOf(write), "System.IO.IOException: remote write refused");

    // The refused write left the record from the first Store in place, so this removes a real
    // value and the last read finds nothing.
    storage.Delete("k").GetResult();
    storage.Flush();
    EXPECT_EQ(memory->deletes, 1);
    EXPECT_EQ(memory->flushes, 1);
    EXPECT_TRUE(storage.Retrieve("k", EStorageType::All).GetResult().Content.IsEmpty());
}

} // namespace
