/*
 * Checks SHA-256 hashing of bytes, text and streams, the conversion of digests to and from hex,
 * and the comparison of two digests. A hasher keeps state between calls, so much of the checking
 * is about when that state is cleared. HashingStream writes into a hasher it is given and keeps
 * process-wide counters, which the tests compare with values taken beforehand. Expected digests
 * are either the two constants or a second calculation with a fresh hasher.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Base/Runtime/Hashing/Hash.h"
#include "Support/LogCapture.h"

using namespace Core::Util;

namespace {

// SHA-256 of no input at all, in the lower-case form that ToHumanReadable prints.
constexpr const char* kEmpty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
// SHA-256 of the three bytes "abc".
constexpr const char* kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Copies the characters byte for byte, without a terminator, so UTF-8 text stays UTF-8.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string Hex(const Digest& d) { return HexUtils::ToHumanReadable(d); }

} // namespace

TEST(HashTest, DigestsOfBytesAndText)
{
    auto hasher = Hash::GetHasher();
    EXPECT_EQ(Hex(Hash::CalculateHash(*hasher, std::span<const std::uint8_t>())), kEmpty);
    EXPECT_EQ(Hex(Hash::CalculateHash(*hasher, std::vector<std::uint8_t>())), kEmpty);
    EXPECT_EQ(Hex(Hash::CalculateHash(*hasher, std::string_view("abc"))), kAbc);
    // Text is hashed as UTF-8, not as the runtime's UTF-16 units.
    const std::vector<std::uint8_t> utf16{0x68, 0x00, 0xE9, 0x00};
    // In UTF-8 the text is three bytes, 68 C3 A9, while the UTF-16 array holds four, so the two
    // digests must differ.
    EXPECT_EQ(Hash::CalculateHash(*hasher, std::string_view("h\xC3\xA9")), Hash::CalculateHash(*hasher, Bytes("h\xC3\xA9")));
    EXPECT_NE(Hash::CalculateHash(*hasher, std::string_view("h\xC3\xA9")), Hash::CalculateHash(*hasher, utf16));
}

TEST(HashTest, HasherResetRules)
{
    ManagedSha256Hasher hasher;
    // Input given in pieces, "a" and then "bc", has to yield the same digest as "abc" in one go.
    hasher.AppendData(Bytes("a"));
    hasher.AppendData(Bytes("bc"));
    EXPECT_EQ(Hex(hasher.GetHashAndReset()), kAbc);
    EXPECT_EQ(Hex(hasher.GetHashAndReset()), kEmpty); // empty again after the digest

    hasher.AppendData(Bytes("pending"));
    EXPECT_EQ(Hex(hasher.ComputeHashAndReset(Bytes("abc"))), kAbc); // pending input is discarded
    hasher.AppendData(Bytes("pending"));
    hasher.Reset();
    EXPECT_EQ(Hex(hasher.GetHashAndReset()), kEmpty);

    hasher.Dispose();
    EXPECT_THROW(hasher.AppendData(Bytes("x")), Sys::ObjectDisposedException);
}

TEST(HashTest, BytesFromHexStringChecksLengthAndCharacters)
{
    const std::string lower(kAbc);
    std::string upper = lower;
    // The cast matters because toupper is undefined for negative char values.
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Hex(Hash::BytesFromHexStringOrThrow(lower)), lower);
    // Both letter cases decode to the same bytes, and printing them gives lower case again.
    EXPECT_EQ(Hex(Hash::BytesFromHexStringOrThrow(upper)), lower);

    struct Case {
        std::optional<std::string> text;
        std::string message;
    };
    // The two cases with a bad character keep the length at 64, so they pass the length check and
    // reach the character check. The reported index is zero-based: replacing the character after
    // the first ten gives 10.
    const std::vector<Case> cases{
        {std::nullopt, "hex string is null or invalid length: null"},
        {lower.substr(1), "hex string is null or invalid length: actual lenght 63, expected 64"},
        {lower + "0", "hex string is null or invalid length: actual lenght 65, expected 64"},
        {lower.substr(0, 10) + "g" + lower.substr(11), "hex string has an invalid character at 10"},
        {lower.substr(0, 63) + " ", "hex string has an invalid character at 63"},
    };
    for (const auto& c : cases) {
        try {
            Hash::BytesFromHexStringOrThrow(c.text);
            // Non-fatal, so the remaining cases still run when one fails to throw.
            ADD_FAILURE() << c.message;
        } catch (const Sys::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "hex");
            EXPECT_EQ(e.BareMessage(), c.message);
        }
    }
}

TEST(HashTest, IsEqualHashOrThrow)
{
    const Digest a = Hash::BytesFromHexStringOrThrow(kAbc);
    // A copy at another address, so equality has to come from the content and not from the
    // pointer.
    const Digest sameContent = a;
    const Digest b = Hash::BytesFromHexStringOrThrow(kEmpty);
    EXPECT_TRUE(Hash::IsEqualHashOrThrow(&a, &a, "p", true));
    // Two null digests count as equal; a single null is an error, tested below.
    EXPECT_TRUE(Hash::IsEqualHashOrThrow(nullptr, nullptr, "p", true));
    EXPECT_TRUE(Hash::IsEqualHashOrThrow(&a, &sameContent, "p", true));
    // The last argument decides what a mismatch does: false returns false, true throws
    // HashException.
    EXPECT_FALSE(Hash::IsEqualHashOrThrow(&a, &b, "p", false));
    try {
        Hash::IsEqualHashOrThrow(&a, &b, "dir/file.db", true);
        ADD_FAILURE();
    } catch (const HashException& e) {
        // The first argument is the calculated digest and the second the expected one, so b, made
        // from kEmpty, is printed as the expected value.
        EXPECT_EQ(e.Message(), std::string("HashException  ") + kEmpty + " (expect) != " + kAbc + " (calc)");
        EXPECT_EQ(e.FileName(), "dir/file.db");
        EXPECT_EQ(e.TypeName(), "Core.Util.HashException");
    }

    auto& sink = TestSupport::LogCapture::Instance();
    // The sink is shared, so lines logged earlier are dropped before exactly one is counted.
    sink.Clear();
    // A single null throws even though the flag asks for no exception on a mismatch, and it is
    // logged as fatal.
    EXPECT_THROW(Hash::IsEqualHashOrThrow(&a, nullptr, "p", false), Sys::ArgumentNullException);
    const auto lines = sink.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Fatal);
    EXPECT_EQ(lines[0].content, "Called with expectedHash:is null, calculatedHash:is not null");
}

TEST(HashTest, HexUtils)
{
    // Each byte takes two digits, so the leading zero byte is kept as "00".
    EXPECT_EQ(HexUtils::ToHumanReadable(std::vector<std::uint8_t>{0x00, 0xAB}), "00ab");
    EXPECT_EQ(HexUtils::ToHumanReadableSafe(nullptr), "[null]");
    const std::vector<std::uint8_t> bytes{0x0a, 0xff};
    EXPECT_EQ(HexUtils::ToHumanReadableSafe(&bytes), "0aff");
    EXPECT_EQ(HexUtils::ToBytes("0aFf1"), bytes); // the odd last digit is ignored
    EXPECT_EQ(Hash::HashRegexStr(), "[0-9a-fA-F]{64}");
}

TEST(HashingStreamTest, CountsAdvancedBytesButHashesOnlyWritten)
{
    auto hasher = Hash::GetHasher();
    hasher->AppendData(Bytes("stale")); // the stream starts from a reset hasher
    // The counters are shared by all hashing streams, so the test compares differences and not
    // absolute values.
    const auto openBefore = Hash::HashingStream::OpenStreamCount();
    const auto hashedBefore = Hash::HashingStream::HashedByteCount();
    Hash::HashingStream stream(*hasher);
    EXPECT_EQ(Hash::HashingStream::OpenStreamCount(), openBefore + 1);

    const auto ten = Bytes("0123456789");
    // The three writes cover bytes 0 to 3, 4 to 8 and the last one, together all ten.
    stream.Write(ten, 0, 4);
    stream.Write(std::span<const std::uint8_t>(ten).subspan(4, 5));
    stream.WriteByte('9');
    // Raises the length without passing anything to the hasher: 10 + 5 = 15, while the digest
    // stays that of the ten bytes.
    stream.AdvanceBytesWritten(5);
    EXPECT_EQ(stream.Length(), 15);
    EXPECT_EQ(Hash::HashingStream::HashedByteCount(), hashedBefore + 15);
    EXPECT_EQ(stream.FinalizeStreamAndCalcHash(), Hash::CalculateHash(*Hash::GetHasher(), ten));
    EXPECT_EQ(Hash::HashingStream::OpenStreamCount(), openBefore);
    // Finalizing has already taken the stream off the open count, so Close must not lower it a
    // second time.
    stream.Close();
    EXPECT_EQ(Hash::HashingStream::OpenStreamCount(), openBefore);
    EXPECT_THROW(stream.Write(ten), Sys::ObjectDisposedException);
}

TEST(HashingStreamTest, WriteOnlyOperationsFailWithTheirTexts)
{
    auto hasher = Hash::GetHasher();
    Hash::HashingStream stream(*hasher);
    std::uint8_t buffer[4];
    // Takes the operation as a callable so that it runs inside the try block.
    auto expectText = [](auto&& op, const std::string& text) {
        try {
            op();
            ADD_FAILURE() << text;
        } catch (const Sys::NotSupportedException& e) {
            EXPECT_EQ(e.Message(), text);
        }
    };
    expectText([&] { (void)stream.Position(); }, "HashingStream: $Position get is not supported");
    expectText([&] { stream.SetPosition(0); }, "HashingStream: $Position set is not supported");
    expectText([&] { (void)stream.Read(buffer); }, "HashingStream: $Read get is not supported");
    // The exception comes from the call itself; no result is taken from a task here.
    expectText([&] { (void)stream.ReadAsync(buffer, {}); }, "HashingStream: $Read get is not supported");
    expectText([&] { (void)stream.Seek(0, Sys::SeekOrigin::Begin); }, "HashingStream: $Seek get is not supported");
    expectText([&] { stream.SetLength(0); }, "HashingStream: $SetLength get is not supported");
    EXPECT_FALSE(stream.CanRead());
    EXPECT_FALSE(stream.CanSeek());
    EXPECT_TRUE(stream.CanWrite());

    // A range outside the array is refused before anything is hashed.
    EXPECT_THROW(stream.Write(std::span<const std::uint8_t>(buffer), 2, 3), Sys::ArgumentOutOfRangeException);
    // The range before this one ends past the buffer, 2 + 3 > 4; this one starts before it.
    EXPECT_THROW(stream.WriteAsync(std::span<const std::uint8_t>(buffer), -1, 1, {}).GetResult(),
                 Sys::ArgumentOutOfRangeException);
    stream.Write(std::span<const std::uint8_t>(), 0, 0); // no array, empty range
    // The refused writes must not have counted any bytes either.
    EXPECT_EQ(stream.Length(), 0);
}

TEST(HashingStreamTest, StreamDigestOverSeveralChunks)
{
    std::vector<std::uint8_t> content(200000);
    // The cast keeps the low eight bits, so the values wrap: index 37 gives 259, stored as 3.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<std::uint8_t>(i * 7);
    Sys::MemoryStream source{std::span<const std::uint8_t>(content)};
    auto hasher = Hash::GetHasher();
    const auto openBefore = Hash::HashingStream::OpenStreamCount();
    // GetResult returns the digest together with the number of bytes read from the source.
    const auto [digest, count] = Hash::CalculateHash(*hasher, source, {}).GetResult();
    EXPECT_EQ(count, 200000);
    EXPECT_EQ(digest, Hash::CalculateHash(*Hash::GetHasher(), content));

    // A cancelled copy propagates and still releases its hashing stream.
    Sys::MemoryStream again{std::span<const std::uint8_t>(content)};
    // The token is cancelled before the copy starts, and the exception surfaces through GetResult.
    EXPECT_THROW(Hash::CalculateHash(*hasher, again, Sys::CancellationToken::Canceled()).GetResult(),
                 Sys::OperationCanceledException);
    EXPECT_EQ(Hash::HashingStream::OpenStreamCount(), openBefore);
}
