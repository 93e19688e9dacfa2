#include <gtest/gtest.h>

#include <thread>

#include "FsTestSupport.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Shared/Fs/Runtime/DriverExtensions.h"
#include "Shared/Fs/Runtime/Json.h"
#include "Support/LogCapture.h"

using namespace Core::Fs;
using namespace FsTest;

TEST(ReadOptionsTest, RequestIdsModesAndDerivations)
{
    const ReadOptions first = Options();
    const ReadOptions second = Options();
    EXPECT_EQ(second.RequestId(), first.RequestId() + 1);
    EXPECT_GE(first.RequestId(), 1);

    auto stream = std::make_shared<Sys::MemoryStream>();
    const ReadOptions derived = ReadOptionsHelpers::WithStream(second, stream);
    EXPECT_EQ(derived.RequestId(), second.RequestId());
    EXPECT_EQ(derived.RemoteDriverOnlyWriteStream(), stream);
    EXPECT_TRUE(derived.HasForwardingStream());
    EXPECT_FALSE(second.HasForwardingStream());
    EXPECT_EQ(&second.Validator(), GenericContentValidator::DefaultValidator().get());

    const ReadOptions both = Options(ReadMode::NoBytes | ReadMode::SkipLocalHashCheck);
    EXPECT_FALSE(both.ReadBytes());
    EXPECT_FALSE(both.CheckLocalFileHash());
    EXPECT_TRUE(first.ReadBytes());
    EXPECT_TRUE(first.CheckLocalFileHash());
    EXPECT_EQ(ToString(ReadMode::Default), "Default");
    EXPECT_EQ(ToString(ReadMode::NoBytes | ReadMode::SkipLocalHashCheck), "NoBytes, SkipLocalHashCheck");

    // An empty hex text is filled from the bytes; an absent one stays absent.
    const ByteVector hash = Sha("abc");
    const ReadOptions filled(ReadMode::Default, 32, hash, std::string(), 0);
    EXPECT_EQ(filled.ExpectedHashHex(), Core::Util::HexUtils::ToHumanReadable(hash));
    const ReadOptions absent(ReadMode::Default, 32, hash, std::nullopt, 0);
    EXPECT_FALSE(absent.ExpectedHashHex().has_value());
    EXPECT_THROW(ReadOptions(ReadMode::Default, 32, std::nullopt, std::string(), 0), Sys::ArgumentNullException);

    const ReadOptions seven(ReadMode::Default, 32, std::nullopt, std::nullopt, 0, nullptr, nullptr, 7);
    EXPECT_EQ(FsLogger::FormatHitEvent("a.json", seven), "hit: a.json, id=7, p=32, f=Default");
}

TEST(GenericContentValidatorTest, HashAndSizeChecks)
{
    auto& validator = *GenericContentValidator::DefaultValidator();
    const ByteVector good = Sha("abc");
    const ByteVector bad = Sha("abd");
    EXPECT_TRUE(validator.IsValidOrThrow("p", nullptr, nullptr, nullptr, 0, 12345, true));
    EXPECT_TRUE(validator.IsValidOrThrow("p", nullptr, nullptr, nullptr, -3, 9, true));
    EXPECT_TRUE(validator.IsValidOrThrow("p", nullptr, &good, &good, 3, 3, true));
    EXPECT_FALSE(validator.IsValidOrThrow("p", nullptr, nullptr, nullptr, 10, 9, false));
    EXPECT_FALSE(validator.IsValidOrThrow("p", nullptr, &good, &bad, 0, 3, false));
    EXPECT_THROW(validator.IsValidOrThrow("p", nullptr, &good, &bad, 0, 3, true), Core::Util::HashException);
    try {
        validator.IsValidOrThrow("p", nullptr, nullptr, nullptr, 10, 9, true);
        ADD_FAILURE();
    } catch (const InvalidContentSizeException& e) {
        EXPECT_EQ(e.Message(), "Invalid content size of received data 10 (expect) != 9 (calc), path: p");
        EXPECT_EQ(e.ExpectedSize(), 10);
        EXPECT_EQ(e.ReadSize(), 9);
        EXPECT_EQ(e.Path(), "p");
    }
    const InvalidSignatureException signature("tag/latest", "{}", "ab");
    EXPECT_EQ(signature.Message(), "Invalid signature for data:{}, signature:ab, path: tag/latest");
}

namespace {

// Validation held open by a gate, counting how often it runs and failing as often as asked.
class GatedDriver final : public ValidatingDriver {
public:
    explicit GatedDriver(std::shared_ptr<IDriver> host) : ValidatingDriver(std::move(host)) {}

    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override
    {
        if (!IsValidated())
            co_await Validate(token);
        co_return co_await WrapDriver::Read(std::move(name), std::move(options), std::move(token));
    }
    std::string_view TypeName() const noexcept override { return "Tests.GatedDriver"; }

    Sys::TaskCompletionSource<> gate;
    std::atomic<int> validations{0};
    std::atomic<int> failuresLeft{0};

protected:
    Sys::Task<> OnValidate(Sys::CancellationToken) override
    {
        ++validations;
        co_await gate.Task();
        if (failuresLeft.fetch_sub(1) > 0)
            throw Sys::IOException("validation failed");
    }
};

} // namespace

TEST(ValidatingDriverTest, ConcurrentFirstReadsValidateOnce)
{
    auto host = std::make_shared<FakeDriver>();
    host->Add("a", "A");
    GatedDriver driver(host);
    std::vector<Sys::Task<ReadResult>> reads;
    for (int i = 0; i < 10; ++i)
        reads.push_back(Sys::Run([&driver] { return driver.Read("a", Options(), {}); }));
    while (driver.validations.load() == 0)
        std::this_thread::yield();
    driver.gate.SetResult();
    for (auto& read : reads)
        EXPECT_EQ(Text(read.GetResult().Bytes), "A");
    EXPECT_EQ(driver.validations.load(), 1);
    EXPECT_TRUE(driver.IsValidated());
}

TEST(ValidatingDriverTest, FailedValidationRunsAgainNextTime)
{
    auto host = std::make_shared<FakeDriver>();
    host->Add("a", "A");
    GatedDriver driver(host);
    driver.failuresLeft = 1;
    driver.gate.SetResult();
    const auto failure = FailureOf(driver.Read("a", Options(), {}));
    EXPECT_EQ(failure.message, "validation failed");
    EXPECT_FALSE(driver.IsValidated());
    EXPECT_EQ(Text(driver.Read("a", Options(), {}).GetResult().Bytes), "A");
    EXPECT_EQ(driver.validations.load(), 2);

    // A cancelled wait for the gate ends the call without holding the gate.
    GatedDriver cancelled(host);
    EXPECT_TRUE(FailureOf(cancelled.Validate(Sys::CancellationToken::Canceled())));
    cancelled.gate.SetResult();
    EXPECT_EQ(Text(cancelled.Read("a", Options(), {}).GetResult().Bytes), "A");
}

TEST(WrapDriverTest, ForwardsAndDisposesHostOnlyWhenOwner)
{
    struct Plain final : WrapDriver {
        using WrapDriver::WrapDriver;
        std::string_view TypeName() const noexcept override { return "Tests.Plain"; }
    };
    auto host = std::make_shared<FakeDriver>();
    host->Add("a", "A");
    Plain notOwner(host);
    EXPECT_EQ(Text(notOwner.Read("a", Options(), {}).GetResult().Bytes), "A");
    EXPECT_TRUE(notOwner.GetNames({}).GetResult()->Contains("a"));
    notOwner.Dispose();
    EXPECT_EQ(host->disposals.load(), 0);
    // Once disposed the driver refuses to reach a host that may be gone.
    EXPECT_EQ(FailureOf(notOwner.Read("a", Options(), {})).type, "System.ObjectDisposedException");
    EXPECT_EQ(FailureOf(notOwner.GetNames({})).type, "System.ObjectDisposedException");

    Plain owner(host);
    owner.SetOwner(true);
    owner.Dispose();
    EXPECT_EQ(host->disposals.load(), 1);
}

namespace {

// Records on which kind of thread it was written.
class ThreadProbe final : public Sys::MemoryStream {
public:
    void Write(std::span<const std::uint8_t> data) override
    {
        onPool = Sys::ThreadPool::Shared().IsPoolThread();
        MemoryStream::Write(data);
    }
    Sys::Task<> WriteAsync(std::span<const std::uint8_t> data, Sys::CancellationToken token) override
    {
        onPool = Sys::ThreadPool::Shared().IsPoolThread();
        return MemoryStream::WriteAsync(data, std::move(token));
    }
    std::atomic<bool> onPool{false};
};

ByteVector Pattern(std::size_t size)
{
    ByteVector bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return bytes;
}

} // namespace

TEST(DriverExtensionsTest, CopyChoosesSyncOrAsyncBySize)
{
    using DriverExtensions::AsyncMode;
    const ByteVector content = Pattern(70000);
    struct Case {
        std::int64_t size;
        AsyncMode mode;
        bool onPool;
    };
    for (const auto& c : {Case{65536, AsyncMode::Auto, false}, Case{65537, AsyncMode::Auto, true},
                          Case{0, AsyncMode::Auto, false}, Case{1, AsyncMode::ForceAsync, true},
                          Case{1000000, AsyncMode::ForceSync, false}}) {
        Sys::MemoryStream source{std::span<const std::uint8_t>(content)};
        ThreadProbe destination;
        DriverExtensions::CopyStreamOrThrowIfCancelled(source, c.size, destination, {}, c.mode, 65536, 81920)
            .GetResult();
        EXPECT_EQ(destination.onPool.load(), c.onPool) << c.size;
        EXPECT_EQ(destination.ToArray(), content);
    }

    Sys::MemoryStream source{std::span<const std::uint8_t>(content)};
    Sys::MemoryStream destination;
    try {
        DriverExtensions::CopyStreamOrThrowIfCancelled(source, 0, destination, {}, static_cast<AsyncMode>(7), 1, 1)
            .GetResult();
        ADD_FAILURE();
    } catch (const Sys::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "asyncMode");
    }
    EXPECT_THROW(DriverExtensions::CopyStreamOrThrowIfCancelled(source, 0, destination,
                                                                Sys::CancellationToken::Canceled(), AsyncMode::Auto, 1, 1)
                     .GetResult(),
                 Sys::OperationCanceledException);
    EXPECT_EQ(destination.Length(), 0);
}

TEST(DriverExtensionsTest, HashWhileCopying)
{
    const ByteVector content = Pattern(100000);
    for (const std::int32_t expectedSize : {0, 100000}) {
        const auto options = Options(ReadMode::Default, std::nullopt, expectedSize);
        Sys::MemoryStream source{std::span<const std::uint8_t>(content)};
        const auto hashed = DriverExtensions::CalculateHashOrThrowIfCancelled(source, options, {},
                                                                             DriverExtensions::AsyncMode::Auto)
                                .GetResult();
        EXPECT_EQ(hashed.Hash, Sha(content));
        EXPECT_EQ(hashed.Length, 100000);

        Sys::MemoryStream again{std::span<const std::uint8_t>(content)};
        Sys::MemoryStream copyA;
        Sys::MemoryStream copyB;
        const auto digest = DriverExtensions::CalculateHashAndCopyOrThrowIfCancelled(
                                again, options, DriverExtensions::AsyncMode::Auto, {}, {&copyA, &copyB})
                                .GetResult();
        EXPECT_EQ(digest, Sha(content));
        EXPECT_EQ(copyA.ToArray(), content);
        EXPECT_EQ(copyB.ToArray(), content);
    }
}

TEST(DriverExtensionsTest, ReadGivesTheBytes)
{
    FakeDriver driver;
    driver.Add("x.json", "{}");
    EXPECT_EQ(Text(DriverExtensions::Read(driver, "x.json", {}).GetResult()), "{}");
}

TEST(FsLoggerTest, LevelsAndTheHook)
{
    auto& sink = TestSupport::LogCapture::Instance();
    {
        HookScope hook;
        const auto options = Options();
        FsLogger::Debug(nullptr, DriverEvent::Ctor, "d");
        FsLogger::Message(nullptr, DriverEvent::Generic, "m");
        FsLogger::Error(nullptr, DriverEvent::Validate, std::nullopt);
        FsLogger::ReadMessage(nullptr, DriverReadEvent::ReadHit, "n", options, "rm");
        FsLogger::ReadWarning(nullptr, DriverReadEvent::Generic, "n", options, "rw");
        FsLogger::ReadError(nullptr, DriverReadEvent::Exception, "n", options, "re");
        FsLogger::QueueDebug(nullptr, QueueEvent::Queued, "q", "qd");
        FsLogger::QueueError(nullptr, QueueEvent::Error, "q", "qe");
        using L = Core::ELogLevel;
        const std::vector<L> levels{L::Debug, L::Message, L::Error, L::Message, L::Warning, L::Debug, L::Debug, L::Error};
        const auto events = hook->Events();
        ASSERT_EQ(events.size(), levels.size());
        for (std::size_t i = 0; i < levels.size(); ++i)
            EXPECT_EQ(events[i].level, levels[i]) << i;
        EXPECT_FALSE(events[2].message.has_value());
    }

    // A hook that lets the line through may rewrite it; the line carries the caller's position.
    struct Rewriter final : ILogger {
        bool ProcessEvent(const IDriver*, DriverEvent, Core::ELogLevel, std::optional<std::string>& message,
                          std::string_view, std::string_view, std::int32_t) override
        {
            message = "rewritten " + message.value_or("");
            return true;
        }
        bool ProcessReadEvent(const IDriver*, DriverReadEvent, Core::ELogLevel, std::string_view, const ReadOptions&,
                              std::optional<std::string>&, std::string_view, std::string_view, std::int32_t) override
        {
            return true;
        }
        bool ProcessQueueEvent(const void*, QueueEvent, Core::ELogLevel, std::string_view,
                               std::optional<std::string>&, std::string_view, std::string_view, std::int32_t) override
        {
            return true;
        }
    };
    FsLogger::SetInstance(std::make_shared<Rewriter>());
    sink.Clear();
    FsLogger::Message(nullptr, DriverEvent::Generic, "through");
    FsLogger::SetInstance(nullptr);
    FsLogger::Error(nullptr, DriverEvent::Generic, "no hook");
    const auto lines = sink.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].content, "rewritten through");
    EXPECT_EQ(lines[0].module, "DriverTest");
    EXPECT_EQ(lines[1].content, "no hook");
    EXPECT_EQ(lines[1].level, Core::ELogLevel::Error);
}

namespace JsonTypes {

struct Item {
    std::string Name;
    int Size = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Item, Name, Size)

std::atomic<int> lookups{0};

struct List {
    std::vector<Item> Items;
    int total = 0; // filled by the hook
    int hookCalls = 0;

private:
    friend class Core::Json;
    void OnDeserialized()
    {
        ++hookCalls;
        for (const auto& item : Items)
            total += item.Size;
    }
    static std::vector<void (List::*)()> JsonDeserializedHooks()
    {
        ++lookups;
        return {&List::OnDeserialized};
    }
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(List, Items)

} // namespace JsonTypes

TEST(JsonTest, HooksRunOncePerObjectAndAreLookedUpOnce)
{
    using JsonTypes::List;
    const auto a = Core::Json::Deserialize<List>(R"({"Items":[{"Name":"a","Size":2},{"Name":"b","Size":3}]})");
    const auto b = Core::Json::Deserialize<List>(R"({"Items":[]})");
    EXPECT_EQ(a.total, 5);
    EXPECT_EQ(a.hookCalls, 1);
    EXPECT_EQ(b.hookCalls, 1);
    EXPECT_EQ(JsonTypes::lookups.load(), 1);
    EXPECT_EQ(Core::Json::Serialize(JsonTypes::Item{"x", 4}), R"({"Name":"x","Size":4})");
    EXPECT_THROW(Core::Json::Deserialize<List>("{\"Items\":"), Sys::FormatException);
    EXPECT_THROW(Core::Json::Deserialize<List>(R"({"Items":[{"Name":1}]})"), Sys::FormatException);
}
