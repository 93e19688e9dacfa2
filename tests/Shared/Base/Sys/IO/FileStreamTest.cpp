/*
 * Runs FileStream against real files in a TempFolder and compares the outcome with what File's
 * path-based calls see, so content checks look at what reached the file and not at what the stream
 * believes. Refused opens and operations are caught and matched by exception type, often by exact
 * message too. When a stream is closed matters throughout: pending bytes, sharing locks and
 * delete-on-close all depend on it. The longest test replays a fixed pseudo-random sequence on a
 * FileStream and a MemoryStream side by side and demands agreement after every step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/FileStream.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Support/TempFolder.h"

using namespace Sys;
using TestSupport::TempFolder;

namespace {

std::vector<uint8_t> Text(const std::string& s)
{
    return {s.begin(), s.end()};
}

std::string ReadText(const std::string& path)
{
    return File::ReadAllText(path);
}

} // namespace

TEST(FileStream, OpenModesCreateOpenAndFailAsTheRuntime)
{
    TempFolder dir;
    const std::string existing = dir / "existing.txt";
    const std::string missing = dir / "missing.txt";
    File::WriteAllText(existing, "old content");

    struct Case {
        const char* name;
        FileMode mode;
        bool onExisting;
        std::string expectedContent; // after writing "new" and closing; "" = must fail
        std::string error;
    };
    // The loop takes the failing path when error is non-empty, so expectedContent is not looked at
    // in those rows. The in-place row shows how Open differs from truncation: "new" covers the
    // first three bytes of "old content" and the remaining " content" stays, giving "new content".
    const std::vector<Case> cases = {
        {"CreateNew on existing", FileMode::CreateNew, true, "", "The file '" + existing + "' already exists."},
        {"CreateNew on missing", FileMode::CreateNew, false, "new", ""},
        {"Create truncates", FileMode::Create, true, "new", ""},
        {"Open overwrites in place", FileMode::Open, true, "new content", ""},
        {"Open on missing", FileMode::Open, false, "", "Could not find file '" + missing + "'."},
        {"OpenOrCreate on missing", FileMode::OpenOrCreate, false, "new", ""},
        {"Truncate on existing", FileMode::Truncate, true, "new", ""},
        {"Truncate on missing", FileMode::Truncate, false, "", "Could not find file '" + missing + "'."},
        {"Append", FileMode::Append, true, "old contentnew", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are reset for every row, because rows rewrite the existing file and create
        // the missing one; without this a row would start from its predecessor's result.
        File::WriteAllText(existing, "old content");
        File::Delete(missing);
        const std::string& path = c.onExisting ? existing : missing;
        // Append is opened write-only because combining it with ReadWrite is itself an argument
        // error, as the next test checks.
        const FileAccess access = c.mode == FileMode::Append ? FileAccess::Write : FileAccess::ReadWrite;
        if (!c.error.empty()) {
            try {
                FileStream stream(path, c.mode, access);
                // ADD_FAILURE records the failure and carries on, so the remaining rows still run;
                // FAIL would leave the whole test.
                ADD_FAILURE() << "expected a failure";
            } catch (const IOException& e) {
                EXPECT_EQ(e.Message(), c.error);
            }
            continue;
        }
        FileStream stream(path, c.mode, access);
        stream.Write(Text("new"));
        // The stream must be closed before the file is read back, since written bytes may still be
        // waiting in its buffer.
        stream.Close();
        EXPECT_EQ(ReadText(path), c.expectedContent);
    }
}

TEST(FileStream, MissingFolderAndBadArgumentsFail)
{
    TempFolder dir;
    const std::string inMissingFolder = dir / "no/such/file.txt";
    try {
        FileStream stream(inMissingFolder, FileMode::Create);
        FAIL();
    } catch (const DirectoryNotFoundException& e) {
        // The message carries the whole requested path, not just the folder that is missing.
        EXPECT_EQ(e.Message(), "Could not find a part of the path '" + inMissingFolder + "'.");
    }
    try {
        // The file "x" does not exist, so this also fixes the order of checks: mode and access are
        // judged before the file is looked for, or Truncate would report a missing file instead.
        FileStream stream(dir / "x", FileMode::Truncate, FileAccess::Read);
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.BareMessage(), "Combining FileMode: Truncate with FileAccess: Read is invalid.");
        EXPECT_EQ(e.ParamName(), "access");
    }
    EXPECT_THROW(FileStream(dir / "x", FileMode::Append, FileAccess::ReadWrite), ArgumentException);
    // The explicit length of 3 keeps the NUL inside the string; built from the literal alone it
    // would end after "a".
    EXPECT_THROW(FileStream(std::string("a\0b", 3), FileMode::Create), ArgumentException);
    EXPECT_THROW(FileStream(dir.Path(), FileMode::Open, FileAccess::Read), IOException); // a folder
}

TEST(FileStream, ExclusiveShareKeepsEveryOtherOpenOut)
{
    TempFolder dir;
    const std::string path = dir / "download.tmp";
    const std::string busy = "The process cannot access the file '" + path +
                             "' because it is being used by another process.";
    {
        // The inner block bounds the holder's lifetime: its exclusive hold has to last through the
        // refused opens and end before the content is read back.
        FileStream holder(path, FileMode::Create, FileAccess::Write, FileShare::None, 1);
        holder.Write(Text("partial"));
        for (const FileMode mode : {FileMode::Open, FileMode::Create, FileMode::Truncate}) {
            try {
                // The second open offers full sharing, so the refusal can only come from the
                // holder's FileShare::None.
                FileStream second(path, mode, mode == FileMode::Open ? FileAccess::Read : FileAccess::Write,
                                  FileShare::ReadWrite);
                ADD_FAILURE() << "a second open must fail";
            } catch (const IOException& e) {
                EXPECT_EQ(e.Message(), busy);
            }
        }
        EXPECT_THROW(File::ReadAllBytes(path), IOException);
        // The holder goes on writing after the refusals, at the position it had, so its two writes
        // must join up as "partial more".
        holder.Write(Text(" more"));
    }
    // The refused Create and Truncate did not cut the holder's file.
    EXPECT_EQ(ReadText(path), "partial more");

    // Shared readers coexist, and keep an exclusive open out.
    FileStream a(path, FileMode::Open, FileAccess::Read, FileShare::Read);
    FileStream b(path, FileMode::Open, FileAccess::Read, FileShare::Read);
    // This open only wants to read, yet FileShare::None demands that nobody else has the file
    // open, so the two readers block it.
    EXPECT_THROW(FileStream(path, FileMode::Open, FileAccess::Read, FileShare::None), IOException);
    a.Close();
    b.Close();
    // No expectation is needed here: the constructor would throw, and fail the test, if closing a
    // and b had not released their shares.
    FileStream exclusive(path, FileMode::Open, FileAccess::Read, FileShare::None);
}

TEST(FileStream, UnbufferedWritesReachTheFileAtOnce)
{
    TempFolder dir;
    const std::string path = dir / "f.bin";
    // A buffer size of 1 means no buffering, so all four bytes show in the file's length while the
    // stream is still open.
    FileStream unbuffered(path, FileMode::Create, FileAccess::Write, FileShare::Read, 1);
    unbuffered.Write(Text("abc"));
    unbuffered.WriteByte('d');
    EXPECT_EQ(File::GetLength(path), 4);

    FileStream buffered(dir / "g.bin", FileMode::Create, FileAccess::Write, FileShare::Read, 4096);
    buffered.Write(Text("abc"));
    // Three bytes fit easily in the 4096-byte buffer, so the file stays empty until Flush,
    // although the stream's own Length includes them.
    EXPECT_EQ(File::GetLength(dir / "g.bin"), 0);
    EXPECT_EQ(buffered.Length(), 3); // pending bytes count already
    buffered.Flush();
    EXPECT_EQ(File::GetLength(dir / "g.bin"), 3);
}

TEST(FileStream, BufferedReadsWritesAndSeeksMatchAMemoryModel)
{
    // The same operation sequence on a small-buffer file and on a memory stream must agree at
    // every step: buffer bookkeeping errors show up as a diverging position or content.
    TempFolder dir;
    // Size 1 runs unbuffered. Sizes 3 and 8 are both smaller than the longest write (12) and the
    // longest read (9), so operations regularly straddle the buffer's edge.
    for (const int32_t bufferSize : {1, 3, 8}) {
        SCOPED_TRACE("buffer " + std::to_string(bufferSize));
        FileStream file(dir / ("m" + std::to_string(bufferSize)), FileMode::Create, FileAccess::ReadWrite,
                        FileShare::None, bufferSize);
        MemoryStream model;
        // The seed restarts for each buffer size, so all three replay the same operations and a
        // failing step can be reproduced.
        uint32_t state = 12345;
        // A linear congruential generator on uint32_t, where overflow wraps by definition. The
        // upper half of the state is used because the low bits of such a generator repeat after
        // short periods. The result lies in 0..n-1 and n must not be zero, which is why the
        // length-based calls below add a constant.
        const auto next = [&](uint32_t n) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % n;
        };
        for (int step = 0; step < 1000; ++step) {
            switch (next(8)) {
            case 0:
            case 1:
            case 2: {
                // Never empty: an empty write at a position past the end extends a memory stream
                // (the runtime's quirk) but not a file.
                std::vector<uint8_t> data(1 + next(12));
                for (auto& b : data)
                    b = static_cast<uint8_t>(next(256));
                file.Write(data);
                model.Write(data);
                break;
            }
            case 3:
            case 4: {
                // Mostly shorter than the buffer, so the read-ahead holds bytes not yet taken.
                std::vector<uint8_t> a(next(10)), b(a.size());
                int32_t na = 0, nb = 0;
                // A file read may return less than asked; gather to compare like for like.
                while (true) {
                    // Each further read starts behind the bytes already gathered; a return of 0
                    // means the end of the file, or a buffer of size 0.
                    const int32_t n = file.Read(std::span<uint8_t>(a).subspan(static_cast<size_t>(na)));
                    na += n;
                    if (n == 0 || na == static_cast<int32_t>(a.size()))
                        break;
                }
                nb = model.Read(b);
                ASSERT_EQ(na, nb);
                ASSERT_EQ(a, b);
                break;
            }
            case 5:
            case 6: {
                // Small relative moves land inside the read-ahead; absolute ones anywhere.
                if (next(2) == 0) {
                    // Targets range from 0 to three past the end, so a later write sometimes has
                    // to fill a gap.
                    const auto target = static_cast<int64_t>(next(static_cast<uint32_t>(model.Length()) + 4));
                    ASSERT_EQ(file.Seek(target, SeekOrigin::Begin), model.Seek(target, SeekOrigin::Begin));
                } else {
                    // The draw gives -5 to 2 and is raised to -Position where needed, so the move
                    // never goes before the start: at position 2, a draw of -5 becomes -2.
                    const auto offset = std::max<int64_t>(static_cast<int64_t>(next(8)) - 5, -model.Position());
                    ASSERT_EQ(file.Seek(offset, SeekOrigin::Current), model.Seek(offset, SeekOrigin::Current));
                }
                break;
            }
            case 7: {
                // The new length is anything from 0 to the current length plus two, so this cuts
                // as well as grows, often below the current position.
                const auto length = static_cast<int64_t>(next(static_cast<uint32_t>(model.Length()) + 3));
                file.SetLength(length);
                model.SetLength(length);
                break;
            }
            }
            ASSERT_EQ(file.Position(), model.Position()) << "step " << step;
            ASSERT_EQ(file.Length(), model.Length()) << "step " << step;
        }
        file.Close();
        // Closing first writes out pending bytes and ends the FileShare::None hold, which would
        // otherwise refuse this read.
        EXPECT_EQ(File::ReadAllBytes(dir / ("m" + std::to_string(bufferSize))), model.ToArray());
    }
}

TEST(FileStream, AppendProtectsExistingContent)
{
    TempFolder dir;
    const std::string path = dir / "log.txt";
    File::WriteAllText(path, "12345");
    // No access is given, and the checks below show that Append then means write-only, starting at
    // the end.
    FileStream stream(path, FileMode::Append);
    EXPECT_EQ(stream.Position(), 5);
    EXPECT_FALSE(stream.CanRead());
    // The length at opening, 5, is the floor: position 4 and length 3 would both reach into the
    // old content.
    EXPECT_THROW(stream.Seek(4, SeekOrigin::Begin), IOException);
    EXPECT_THROW(stream.SetLength(3), IOException);
    stream.Write(Text("67"));
    // Position 5 is allowed because only bytes written by this stream lie from there on. The file
    // holds "1234567" at this point, and "x" replaces the "6", giving "12345x7".
    EXPECT_EQ(stream.Seek(5, SeekOrigin::Begin), 5);
    stream.Write(Text("x"));
    stream.Close();
    EXPECT_EQ(ReadText(path), "12345x7");
}

TEST(FileStream, ClosedAndDeleteOnClose)
{
    TempFolder dir;
    const std::string path = dir / "scratch";
    FileStream stream(path, FileMode::Create, FileAccess::ReadWrite, FileShare::None, 16, FileOptions::DeleteOnClose);
    stream.Write(Text("data"));
    EXPECT_EQ(stream.Name(), path);
    stream.Close();
    // A second Close must do nothing, even though the first one already removed the file.
    stream.Close();
    EXPECT_FALSE(File::Exists(path));
    EXPECT_FALSE(stream.CanRead() || stream.CanWrite() || stream.CanSeek());
    try {
        stream.WriteByte(1);
        FAIL();
    } catch (const ObjectDisposedException& e) {
        EXPECT_EQ(e.Message(), "Cannot access a closed file.");
    }
    EXPECT_THROW((void)stream.Position(), ObjectDisposedException);

    // Writing through a read-only stream is refused as unsupported, not as closed.
    File::WriteAllText(path, "x");
    FileStream reader(path, FileMode::Open, FileAccess::Read);
    EXPECT_THROW(reader.WriteByte(1), NotSupportedException);
    EXPECT_EQ(reader.ReadByte(), 'x');
    // The end of the file is reported as -1, a value no byte can have.
    EXPECT_EQ(reader.ReadByte(), -1);
}
