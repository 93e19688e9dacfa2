/*
 * Tests what the Stream base class does for its subclasses: default refusals, copying, exact reads
 * and the shared null stream. Two small subclasses make this visible, one a sink that logs each
 * write and one a source that returns short reads, while MemoryStream plays the ordinary partner.
 * Since the sink leaves Read, Seek and the length calls to the base class, calling them on it
 * reaches the default behaviour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Base/Sys/IO/Stream.h"

using namespace Sys;

namespace {

// Records the size of every write, to see how a copy chunks its data.
class RecordingStream : public Stream {
public:
    bool CanRead() const override { return false; }
    // Turns false once Dispose has run, so that a copy into the closed sink can be told from one
    // into an open stream.
    bool CanWrite() const override { return _open; }
    bool CanSeek() const override { return false; }
    void Write(std::span<const uint8_t> data) override
    {
        // One entry per call keeps the chunk sizes, while the bytes are joined so the content can
        // be compared as a whole.
        writes.push_back(data.size());
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    void Flush() override {}
    // This name is expected in the closed-stream message of the copy test below.
    std::string_view TypeName() const override { return "RecordingStream"; }

    std::vector<size_t> writes;
    std::vector<uint8_t> bytes;

protected:
    void Dispose(bool) override { _open = false; }

private:
    bool _open = true;
};

// A source that hands out at most three bytes per read, as sockets and pipes may.
class TrickleStream : public Stream {
public:
    explicit TrickleStream(std::vector<uint8_t> data) : _data(std::move(data)) {}
    bool CanRead() const override { return true; }
    bool CanWrite() const override { return false; }
    bool CanSeek() const override { return false; }
    int32_t Read(std::span<uint8_t> buffer) override
    {
        // The smallest of the room offered, three, and what is left. _pos never passes the size,
        // so the unsigned subtraction cannot wrap; at the end n becomes 0, which signals the end
        // of the stream.
        const size_t n = std::min({buffer.size(), size_t{3}, _data.size() - _pos});
        std::copy_n(_data.begin() + static_cast<std::ptrdiff_t>(_pos), n, buffer.begin());
        _pos += n;
        return static_cast<int32_t>(n);
    }
    void Flush() override {}

private:
    std::vector<uint8_t> _data;
    size_t _pos = 0;
};

// Neighbouring bytes differ by 7 (1, 8, 15, ...), so a copy that is shifted or repeats a chunk
// does not compare equal.
std::vector<uint8_t> Bytes(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 7 + 1);
    return v;
}

} // namespace

TEST(Stream, UnsupportedOperationsUseTheRuntimeTexts)
{
    RecordingStream s;
    std::vector<uint8_t> buffer(4);
    // The operation comes in as a lambda so that it throws inside this try block. An exception of
    // another type is not caught here and fails the test.
    const auto expectNotSupported = [](auto&& op, const char* message) {
        try {
            op();
            ADD_FAILURE() << "expected not-supported: " << message;
        } catch (const NotSupportedException& e) {
            EXPECT_EQ(e.Message(), message);
        }
    };
    expectNotSupported([&] { s.Read(buffer); }, "Stream does not support reading.");
    expectNotSupported([&] { s.ReadByte(); }, "Stream does not support reading.");
    expectNotSupported([&] { s.Seek(0, SeekOrigin::Begin); }, "Stream does not support seeking.");
    expectNotSupported([&] { (void)s.Length(); }, "Stream does not support seeking.");
    expectNotSupported([&] { (void)s.Position(); }, "Stream does not support seeking.");
    expectNotSupported([&] { s.SetLength(0); }, "Stream does not support seeking.");

    // Given the vector without a writable flag, the memory stream is a read-only view.
    MemoryStream readOnly(buffer);
    expectNotSupported([&] { readOnly.WriteByte(1); }, "Stream does not support writing.");
}

TEST(Stream, CopyToChunksByBufferSizeAndStopsAtTheEnd)
{
    const auto data = Bytes(10);
    MemoryStream source(data);
    source.SetPosition(1);
    RecordingStream sink;
    source.Stream::CopyTo(sink, 4); // the base algorithm, not the memory stream's single write
    // Starting at position 1 of 10 leaves nine bytes, which chunks of four split into 4, 4 and 1.
    EXPECT_EQ(sink.writes, (std::vector<size_t>{4, 4, 1}));
    EXPECT_EQ(sink.bytes, std::vector<uint8_t>(data.begin() + 1, data.end()));
    EXPECT_EQ(source.Position(), 10);

    // Without a size, a seekable source asks for no more than it has left.
    source.SetPosition(7);
    RecordingStream rest;
    source.Stream::CopyTo(rest);
    EXPECT_EQ(rest.writes, (std::vector<size_t>{3}));
}

TEST(Stream, CopyToValidatesItsArguments)
{
    MemoryStream source;
    RecordingStream sink;
    try {
        source.CopyTo(sink, 0);
        FAIL();
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "bufferSize");
    }
    // The braces matter: with empty parentheses in their place this line would declare a function
    // instead of a stream.
    MemoryStream readOnly(std::span<const uint8_t>{});
    // The source is empty, so the destination is checked even when there is nothing to copy.
    EXPECT_THROW(source.CopyTo(readOnly), NotSupportedException);
    sink.Close();
    try {
        source.CopyTo(sink);
        FAIL();
    } catch (const ObjectDisposedException& e) {
        EXPECT_EQ(e.Message(), "Cannot access a closed Stream.\nObject name: 'RecordingStream'.");
    }
}

TEST(Stream, ReadExactlyGathersShortReadsAndFailsAtTheEnd)
{
    const auto data = Bytes(8);
    TrickleStream source(data);
    std::vector<uint8_t> first(7);
    // Seven bytes take three reads here, of 3, 3 and 1. That leaves one byte, so the following
    // request for two gets a single byte, then meets the end and must throw.
    source.ReadExactly(first);
    EXPECT_EQ(first, std::vector<uint8_t>(data.begin(), data.begin() + 7));
    std::vector<uint8_t> more(2);
    try {
        source.ReadExactly(more);
        FAIL();
    } catch (const EndOfStreamException& e) {
        EXPECT_EQ(e.Message(), "Unable to read beyond the end of the stream.");
    }
}

TEST(Stream, NullAcceptsEverythingReadsNothingAndSurvivesClose)
{
    Stream& null = Stream::Null();
    // Every caller gets the same object, which is why Close must leave it usable: one user closing
    // it would otherwise break it for the others.
    EXPECT_EQ(&null, &Stream::Null());
    null.Close();
    EXPECT_TRUE(null.CanRead() && null.CanWrite() && null.CanSeek());
    const auto data = Bytes(5);
    null.Write(data);
    null.WriteByte(1);
    std::vector<uint8_t> buffer(4);
    EXPECT_EQ(null.Read(buffer), 0);
    EXPECT_EQ(null.ReadByte(), -1);
    EXPECT_EQ(null.Length(), 0);
    // The null stream has no position to move, so even a seek to 10 reports 0.
    EXPECT_EQ(null.Seek(10, SeekOrigin::Begin), 0);

    // As a copy source it writes nothing; as a destination it swallows the copy.
    RecordingStream sink;
    null.CopyTo(sink);
    // Not even an empty write may reach the sink.
    EXPECT_TRUE(sink.writes.empty());
    MemoryStream source(data);
    source.CopyTo(null);
    // The position shows that the source was read to its end although nothing was kept.
    EXPECT_EQ(source.Position(), 5);
}
