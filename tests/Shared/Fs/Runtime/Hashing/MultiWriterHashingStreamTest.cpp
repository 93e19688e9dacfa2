/*
 * Exercises a hashing stream that digests what is written to it and passes the same bytes on to a
 * list of destination streams. Plain memory streams show which bytes arrived, while held streams
 * log when an asynchronous call starts and finish it on demand. Releasing them one by one makes
 * visible whether destinations run together or in turn, without timers or threads in the test.
 */
#include <gtest/gtest.h>

#include "../FsTestSupport.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Fs/Runtime/Hashing/MultiWriterHashingStream.h"

using Core::Fs::Util::MultiWriterHashingStream;
using namespace FsTest;

namespace {

// A destination whose asynchronous writes and flushes stay pending until the test releases them,
// recording the order in which they were started.
class HeldStream final : public Sys::MemoryStream {
public:
    // Keeps a reference to the caller's log, so the log must outlive the stream. Sharing one log
    // between streams is what exposes the order across destinations.
    HeldStream(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}

    // Stores the bytes before returning, so the span isn't needed once the call is back; only
    // completion is held. The qualified base call bypasses the Write override below, so failSync
    // has no effect here.
    Sys::Task<> WriteAsync(std::span<const std::uint8_t> data, Sys::CancellationToken) override
    {
        _log.push_back(_name + " write");
        Sys::MemoryStream::Write(data);
        return pending.Task();
    }
    Sys::Task<> FlushAsync(Sys::CancellationToken) override
    {
        _log.push_back(_name + " flush");
        return pending.Task();
    }
    void Write(std::span<const std::uint8_t> data) override
    {
        if (failSync)
            throw Sys::IOException(_name + " refused");
        Sys::MemoryStream::Write(data);
    }

    // One source backs both writes and flushes: after it is completed, later calls get a finished
    // task. Each scenario therefore builds new streams.
    Sys::TaskCompletionSource<> pending;
    bool failSync = false;

private:
    std::vector<std::string>& _log;
    std::string _name;
};

std::string Content(const Sys::MemoryStream& stream)
{
    const auto bytes = stream.ToArray();
    return {bytes.begin(), bytes.end()};
}

} // namespace

TEST(MultiWriterHashingStreamTest, EveryWriteFormGivesTheSameDigestAndCopies)
{
    const ByteVector abc = Bytes("abc");
    const ByteVector expected = Sha("abc");

    auto hasher = Core::Util::Hash::GetHasher();
    MultiWriterHashingStream alone(*hasher);
    alone.Write(abc);
    EXPECT_EQ(alone.FinalizeStreamAndCalcHash(), expected);
    alone.Close();

    // The same hasher now serves a second stream. "a" comes from the range form, "b" from
    // WriteByte and "c" from the span form, so length 3 and an equal digest show that the forms
    // feed one running hash.
    Sys::MemoryStream a;
    Sys::MemoryStream b;
    MultiWriterHashingStream mixed(*hasher, {&a, &b});
    mixed.Write(abc, 0, 1);
    mixed.WriteByte('b');
    mixed.WriteAsync(std::span<const std::uint8_t>(abc).subspan(2, 1), {}).GetResult();
    EXPECT_EQ(mixed.Length(), 3);
    EXPECT_EQ(mixed.FinalizeStreamAndCalcHash(), expected);
    mixed.Close();
    EXPECT_EQ(Content(a), "abc");
    EXPECT_EQ(Content(b), "abc");
    // Closing leaves the destinations open and readable.
    EXPECT_TRUE(a.CanRead());
    // Writing left the position at the end, so it must go back to 0 before a byte can be read.
    a.SetPosition(0);
    EXPECT_EQ(a.ReadByte(), 'a');
}

TEST(MultiWriterHashingStreamTest, ArrayRangeWriteAsyncHashesAndForwardsOnlyTheRange)
{
    const ByteVector ten = Bytes("0123456789");
    auto hasher = Core::Util::Hash::GetHasher();
    Sys::MemoryStream a;
    MultiWriterHashingStream stream(*hasher, {&a});
    stream.Write(ten, 0, 1);
    // Offset 2 and count 3 select "234"; after the earlier "0" the total is "0234", four bytes.
    stream.WriteAsync(ten, 2, 3, {}).GetResult();
    EXPECT_EQ(stream.Length(), 4);
    EXPECT_EQ(Content(a), "0234");
    EXPECT_EQ(stream.FinalizeStreamAndCalcHash(), Sha("0234"));
    // Offset 8 plus count 3 ends at 11, past the ten bytes. The unchanged copy shows that the
    // range is checked before anything is forwarded.
    EXPECT_THROW(stream.Write(ten, 8, 3), Sys::ArgumentOutOfRangeException);
    EXPECT_EQ(Content(a), "0234");
}

TEST(MultiWriterHashingStreamTest, ArrayRangeFormsRunDestinationsAtOnceSpanFormInTurn)
{
    const ByteVector abc = Bytes("abc");
    auto hasher = Core::Util::Hash::GetHasher();
    std::vector<std::string> log;
    HeldStream first(log, "first");
    HeldStream second(log, "second");
    {
        MultiWriterHashingStream stream(*hasher, {&first, &second});
        auto together = stream.WriteAsync(abc, 0, 3, {});
        EXPECT_EQ(log, (std::vector<std::string>{"first write", "second write"}));
        // One finished destination isn't enough: the joined task stays open until the second
        // completes too.
        first.pending.SetResult();
        EXPECT_FALSE(together.IsCompleted());
        second.pending.SetResult();
        EXPECT_TRUE(together.IsCompletedSuccessfully());
    }

    log.clear();
    HeldStream one(log, "one");
    HeldStream two(log, "two");
    MultiWriterHashingStream stream(*hasher, {&one, &two});
    auto inTurn = stream.WriteAsync(std::span<const std::uint8_t>(abc), {});
    // The digest has the bytes before any destination finished.
    EXPECT_EQ(stream.Length(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"one write"}));
    // The next check doesn't wait, so it relies on SetResult running the continuation, and with it
    // the second write, before it returns.
    one.pending.SetResult();
    EXPECT_EQ(log, (std::vector<std::string>{"one write", "two write"}));
    two.pending.SetResult();
    EXPECT_TRUE(inTurn.IsCompletedSuccessfully());

    // FlushAsync joins every destination and carries the failures of those that failed.
    log.clear();
    HeldStream x(log, "x");
    HeldStream y(log, "y");
    MultiWriterHashingStream flushing(*hasher, {&x, &y});
    auto flush = flushing.FlushAsync({});
    EXPECT_EQ(log, (std::vector<std::string>{"x flush", "y flush"}));
    // The failure comes first, yet the flush stays pending until y also ends; only then is x's
    // exception reported.
    x.pending.SetException(std::make_exception_ptr(Sys::IOException("x broke")));
    EXPECT_FALSE(flush.IsCompleted());
    y.pending.SetResult();
    EXPECT_EQ(FailureOf(flush).message, "x broke");
}

TEST(MultiWriterHashingStreamTest, FailingDestinationStopsTheSynchronousLoop)
{
    auto hasher = Core::Util::Hash::GetHasher();
    std::vector<std::string> log;
    Sys::MemoryStream before;
    HeldStream failing(log, "failing");
    failing.failSync = true;
    Sys::MemoryStream after;
    // Order matters here: the destination ahead of the failing one has its copy, the one behind it
    // gets nothing.
    MultiWriterHashingStream stream(*hasher, {&before, &failing, &after});
    EXPECT_THROW(stream.Write(Bytes("abc")), Sys::IOException);
    EXPECT_EQ(Content(before), "abc");
    EXPECT_EQ(Content(after), "");
    EXPECT_EQ(stream.Length(), 3); // the hasher had the bytes first
    EXPECT_EQ(stream.FinalizeStreamAndCalcHash(), Sha("abc"));

    // After Close nothing reaches the destinations.
    stream.Close();
    EXPECT_THROW(stream.Write(Bytes("d")), Sys::ObjectDisposedException);
    EXPECT_EQ(Content(before), "abc");
}
