/*
 * Tests a progress storage that saves world roots and raw bytes through an IStorage, first against
 * an in-memory recorder and then through encrypted storage over a preference store in a temporary
 * folder. The fixture's storage and the test hold the same recorder: a test plants an answer or an
 * exception in it, calls the storage, and reads back the key, version, revision and bytes that
 * arrived. Log lines gather in one LogCapture instance, so it has to be cleared just before the
 * calls whose lines are counted. Expected contents are not spelled out for worlds; they come from
 * calling the serializers directly.
 */
#include "Platform/Utils/Storage/Progress/BaseProgressStorage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Platform/Tidewell/World/World.h"
#include "Platform/Utils/Storage/EncryptedStorage.h"
#include "Platform/Utils/Storage/EncryptedStorageSettings.h"
#include "Platform/Utils/Storage/PlayerPrefsPersistence.h"
#include "Platform/Utils/Storage/PreferencesStore.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Platform/Utils/Storage/StorageTestSupport.h"
#include "Support/LogCapture.h"
#include "Support/TestVillage.h"

namespace {

using namespace Platform::Utils::Storage;
using Platform::Meta::BaseProgressStorage;
using Bytes = std::vector<std::uint8_t>;
using VillageWorld = Tidewell::World<TestWorld::Village>;
using StorageTest::FailureOf;
using TestSupport::LogCapture;

// Built on the first call and kept for the rest of the process, so the saves, the expected bytes
// and the loads all use the same registry, made with Village as the root type.
const std::shared_ptr<Tidewell::Binary::TypeRegistry>& Registry()
{
    static const auto registry = Tidewell::Binary::TypeRegistry::Create<TestWorld::Village>();
    return registry;
}

// Copies the bytes into a vector, so contents compare by value and the copy does not depend on the
// range's lifetime.
Bytes Of(const ByteRange& range)
{
    return Bytes(range.AsSpan().begin(), range.AsSpan().end());
}

// Takes the characters without a terminator: "abc" gives three bytes.
Bytes Of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Records every call; answers what it is told to.
class RecordingStorage final : public IStorage {
public:
    // The arguments of one successful Store call. The data is copied, since the span is only
    // borrowed while the call runs.
    struct Stored {
        std::string key;
        std::int32_t version;
        std::uint32_t revision;
        Bytes data;
        bool compress;
        EStorageType types;
    };

    std::vector<Stored> stores;
    std::vector<std::string> retrieves;
    std::vector<std::string> deletes;
    int flushes = 0;
    // Returned by Retrieve whatever the key and storage types are.
    RevisionedBytes answer;
    // What Store reports as the written size. The tests look for 777 again in the "->777" of the
    // log line and as the result of the progress storage's own Store.
    std::int32_t encodedLength = 777;
    // While set, Retrieve, Store and Delete fail with it; null means they succeed. Flush ignores
    // it.
    std::exception_ptr failure;

    Sys::Task<RevisionedBytes> Retrieve(const std::string& key, EStorageType) override
    {
        // Noted before the failure check, so a failed retrieval is recorded too, unlike a failed
        // store or delete.
        retrieves.push_back(key);
        if (failure)
            return Sys::Task<RevisionedBytes>::FromException(failure);
        return Sys::Task<RevisionedBytes>::FromResult(answer);
    }
    Sys::Task<std::int32_t> Store(const std::string& key, std::int32_t version, std::uint32_t revision,
                                 std::span<const std::uint8_t> data, bool compress, EStorageType types) override
    {
        if (failure)
            std::rethrow_exception(failure); // from the call itself: the progress storage must still use its task
        stores.push_back({key, version, revision, Bytes(data.begin(), data.end()), compress, types});
        return Sys::Task<std::int32_t>::FromResult(encodedLength);
    }
    Sys::Task<> Delete(const std::string& key) override
    {
        if (failure)
            return Sys::Task<>::FromException(failure);
        deletes.push_back(key);
        return Sys::Task<>::CompletedTask();
    }
    void Flush() override { ++flushes; }
};

// Looking for the prefix from position 0 backwards can match only at the start of the line, so a
// line with the prefix further in is left out.
std::vector<TestSupport::LogLine> LinesStartingWith(const std::string& prefix)
{
    std::vector<TestSupport::LogLine> found;
    for (const auto& line : LogCapture::Instance().Lines())
        if (line.content.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

class BaseProgressStorageTest : public testing::Test {
protected:
    BaseProgressStorageTest() { world.Sync(); }

    // Has to stay above the storage: members are built in declaration order, and the storage's
    // initializer takes this pointer.
    std::shared_ptr<RecordingStorage> fake = std::make_shared<RecordingStorage>();
    BaseProgressStorage storage{fake, "meta", 69};
    VillageWorld world{1.0f, Tidewell::EWorldFlags::FullMask};
};

// Both forms go through the same checks. Saving under "profile" rather than the fixture's own
// "meta" shows that the key argument decides where the root goes.
TEST_F(BaseProgressStorageTest, SaveStoresTheSerializedRootUnderMajorAndStep)
{
    struct Case {
        const char* name;
        std::function<Sys::Task<bool>(BaseProgressStorage&, VillageWorld&)> save;
        std::function<Bytes(VillageWorld&)> serialize;
    };
    const Case cases[] = {
        {"json",
         [](BaseProgressStorage& s, VillageWorld& w) {
             return s.SaveRootJson("profile", w, 69, Registry(), nullptr, nullptr, EStorageType::All);
         },
         [](VillageWorld& w) { return Tidewell::Json::WorldSerializerHelpersJson::SerializeRoot(w, Registry(), nullptr, nullptr); }},
        {"binary",
         [](BaseProgressStorage& s, VillageWorld& w) {
             return s.SaveRootBinary("profile", w, 69, Registry(), nullptr, nullptr, EStorageType::All);
         },
         [](VillageWorld& w) {
             // Held in a variable so that begin and end belong to one serialization and its bytes
             // outlive the copy.
             const auto span = Tidewell::Binary::WorldSerializerHelpers::SerializeRoot(w, Registry(), nullptr, nullptr);
             return Bytes(span.AsSpan().begin(), span.AsSpan().end());
         }},
    };
    world.Root()->buildings[0]->level = 120;
    // The step number is expected back as the stored revision, 1234, while the version is the
    // major, 69.
    world.Step(1234);
    for (const Case& c : cases) {
        // Both cases share the recorder and the log, so each starts empty; otherwise the second
        // case would count two stores.
        fake->stores.clear();
        LogCapture::Instance().Clear();
        const Sys::Task<bool> saved = c.save(storage, world);
        ASSERT_TRUE(saved.IsCompletedSuccessfully()) << c.name;
        EXPECT_TRUE(saved.GetResult()) << c.name;

        ASSERT_EQ(fake->stores.size(), 1u) << c.name;
        const auto& stored = fake->stores[0];
        // Serialized again after the save, so the comparison also fails if saving changed the
        // world or if two runs over the same world gave different bytes.
        const Bytes expected = c.serialize(world);
        EXPECT_EQ(stored.key, "profile");
        EXPECT_EQ(stored.version, 69);
        EXPECT_EQ(stored.revision, 1234u);
        EXPECT_TRUE(stored.compress);
        EXPECT_EQ(stored.types, EStorageType::All);
        EXPECT_EQ(stored.data, expected) << c.name;

        const auto lines = LinesStartingWith("key='profile' size=");
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0].level, Core::ELogLevel::Message);
        EXPECT_EQ(lines[0].member, "SaveRootInternal");
        // Compares only the start of the line, with the raw size before the arrow and the
        // recorder's 777 after it. What follows "serialize=" is left open.
        EXPECT_EQ(lines[0].content.rfind("key='profile' size=" + std::to_string(expected.size()) + "->777 serialize=", 0), 0u)
            << lines[0].content;
    }
}

TEST_F(BaseProgressStorageTest, UnserializableWorldIsNotSavedAndFailuresComeThroughTheTask)
{
    // One object of this type under the root is enough for both forms to answer false. That is a
    // normal result, not a failed task: nothing reaches the recorder and no size line is logged.
    world.Root()->stray = Tidewell::MakeObject<TestWorld::Stray>(world.Stub());
    world.Sync();
    LogCapture::Instance().Clear();
    EXPECT_FALSE(storage.SaveRootJson("meta", world, 69, Registry(), nullptr, nullptr, EStorageType::All).GetResult());
    EXPECT_FALSE(storage.SaveRootBinary("meta", world, 69, Registry(), nullptr, nullptr, EStorageType::All).GetResult());
    EXPECT_TRUE(fake->stores.empty());
    EXPECT_TRUE(LinesStartingWith("key=").empty());

    // A throwing serializer or storage fails the task, never the call.
    Sys::Task<bool> thrown = storage.SaveRootInternal(
        "meta", world, 69, [](Tidewell::ISerializableWorld&) -> ByteRange { throw Sys::InvalidOperationException("boom"); },
        EStorageType::Local);
    EXPECT_EQ(FailureOf(thrown), "System.InvalidOperationException: boom");

    // From here on the recorder fails in two ways: Store throws out of the call itself, while
    // Delete returns a failed task. The caller must see a failed task in both cases.
    fake->failure = std::make_exception_ptr(Sys::IOException("disk full"));
    Sys::Task<bool> refused = storage.SaveRootInternal(
        "meta", world, 69, [](Tidewell::ISerializableWorld&) { return ByteRange::Of({1, 2, 3}); }, EStorageType::Local);
    EXPECT_EQ(FailureOf(refused), "System.IO.IOException: disk full");
    EXPECT_EQ(FailureOf(storage.Store(Of(std::string("x")), 1, EStorageType::Local)), "System.IO.IOException: disk full");
    EXPECT_EQ(FailureOf(storage.Clear()), "System.IO.IOException: disk full");
    // The log was last cleared before the first save, so this covers each attempt above: none of
    // them may log a size.
    EXPECT_TRUE(LinesStartingWith("key=").empty());
}

TEST_F(BaseProgressStorageTest, FetchChecksTheMajorOnlyWhenOneIsExpected)
{
    fake->answer = RevisionedBytes{69, 5, ByteRange::Of(Of(std::string("abc"))), "tok", EStorageType::Remote};

    const RevisionedBytes any = storage.Fetch(EStorageType::All).GetResult();
    EXPECT_EQ(any.Version, 69);
    EXPECT_EQ(Of(any.Content), Of(std::string("abc")));
    EXPECT_EQ(fake->retrieves.back(), "meta");
    // AnyMajor switches the version check off, so the stored 69 is accepted; below, an expected 69
    // passes because it is equal.
    EXPECT_EQ(Of(storage.FetchRoot("other", EStorageType::All, BaseProgressStorage::AnyMajor).GetResult().Content),
              Of(std::string("abc")));
    EXPECT_EQ(fake->retrieves.back(), "other");
    EXPECT_EQ(Of(storage.FetchRoot("meta", EStorageType::All, 69).GetResult().Content), Of(std::string("abc")));

    LogCapture::Instance().Clear();
    // Expecting 71 where 69 is stored empties the content but keeps version, revision, token and
    // source, so the caller can still tell what was found. The task itself succeeds and the
    // refusal is logged as a message, not an error.
    const RevisionedBytes refused = storage.FetchRoot("meta", EStorageType::All, 71).GetResult();
    EXPECT_EQ(refused.Version, 69);
    EXPECT_EQ(refused.Revision, 5u);
    EXPECT_TRUE(refused.Content.IsEmpty());
    EXPECT_EQ(refused.Token, std::optional<std::string>("tok"));
    EXPECT_EQ(refused.Source, EStorageType::Remote);
    const auto lines = LogCapture::Instance().Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Message);
    EXPECT_EQ(lines[0].content, "Content not supported (key='meta' expected=71 actual=69)");

    // A failing retrieval is logged and passed on unchanged.
    fake->failure = std::make_exception_ptr(Sys::InvalidOperationException("decrypt (v=69 rev=5)"));
    LogCapture::Instance().Clear();
    EXPECT_EQ(FailureOf(storage.Fetch(EStorageType::Local)), "System.InvalidOperationException: decrypt (v=69 rev=5)");
    const auto errors = LogCapture::Instance().Lines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].level, Core::ELogLevel::Error);
    // Fetch was called, yet the line names FetchRoot: Fetch goes through it with the storage's own
    // key.
    EXPECT_EQ(errors[0].member, "FetchRoot");
    EXPECT_TRUE(errors[0].hasException);
}

TEST_F(BaseProgressStorageTest, StoreClearAndFlushUseTheOwnKeyAndMajor)
{
    // Only data, revision and storage types are passed; key "meta" and version 69 come from the
    // constructor, and the recorder's 777 is handed back.
    EXPECT_EQ(storage.Store(Of(std::string("abc")), 9, EStorageType::Local).GetResult(), 777);
    ASSERT_EQ(fake->stores.size(), 1u);
    EXPECT_EQ(fake->stores[0].key, "meta");
    EXPECT_EQ(fake->stores[0].version, 69);
    EXPECT_EQ(fake->stores[0].revision, 9u);
    EXPECT_TRUE(fake->stores[0].compress);

    EXPECT_TRUE(storage.Clear().IsCompletedSuccessfully());
    EXPECT_EQ(fake->deletes, std::vector<std::string>{"meta"});
    storage.Flush();
    EXPECT_EQ(fake->flushes, 1);
    // A missing storage is refused at construction, not at the first use.
    EXPECT_THROW(BaseProgressStorage(nullptr, "k", 1), Sys::ArgumentNullException);
}

// The whole road through the encrypted storage and the preference store, in both forms.
TEST(BaseProgressStorage, SavedWorldsComeBackThroughEncryptedStorage)
{
    // Declared first so that it is destroyed last, after the storages that work in it.
    StorageTest::TempFolder folder;
    auto prefs = std::make_shared<PlayerPrefsPersistence>(std::make_shared<PreferencesStore>(folder.Path()));
    auto encrypted = std::make_shared<EncryptedStorage>(EncryptedStorageSettings{}.PassPhrase, prefs->AsAsync());
    // Two progress storages share one encrypted storage and differ in key and major, so each must
    // find its own world.
    BaseProgressStorage meta(encrypted, "meta", 3);
    BaseProgressStorage raid(encrypted, "raid", 7);

    VillageWorld source(1.0f, Tidewell::EWorldFlags::FullMask);
    source.Root()->buildings[0]->level = 55;
    // The quotes must survive escaping in the JSON form.
    source.Root()->buildings[1]->name = "smith's \"big\" mill";
    // Two steps, so the saved revision and the loaded worlds' step are both expected to be 2.
    source.DoStep(nullptr);
    source.DoStep(nullptr);
    ASSERT_TRUE(meta.SaveRootJson(meta.Key(), source, meta.Major(), Registry(), nullptr, nullptr, EStorageType::All)
                    .GetResult());
    ASSERT_TRUE(raid.SaveRootBinary(raid.Key(), source, raid.Major(), Registry(), nullptr, nullptr, EStorageType::All)
                    .GetResult());

    const RevisionedBytes json = meta.Fetch(EStorageType::Local).GetResult();
    EXPECT_EQ(json.Version, 3);
    EXPECT_EQ(json.Revision, 2u);
    const auto fromJson = Tidewell::Json::WorldSerializerHelpersJson::LoadRoot<TestWorld::Village>(
        Registry(), nullptr, json.Content.AsSpan(), nullptr, {}, false);

    const RevisionedBytes binary = raid.FetchRoot(raid.Key(), EStorageType::Local, 7).GetResult();
    EXPECT_EQ(binary.Version, 7);
    const auto fromBinary = Tidewell::Binary::WorldSerializerHelpers::LoadRoot<TestWorld::Village>(
        Registry(), nullptr, Tidewell::Binary::SerializableByteSpan::CopyOf(binary.Content.AsSpan()), nullptr, {},
        false);

    // Both forms must give the same world. The second building's level was not set above, so its 2
    // shows that untouched values come back too.
    for (const auto* loaded : {fromJson.get(), fromBinary.get()}) {
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->Step(), 2u);
        ASSERT_EQ(loaded->Root()->buildings.size(), 2u);
        EXPECT_EQ(loaded->Root()->buildings[0]->level, 55);
        EXPECT_EQ(loaded->Root()->buildings[1]->name, "smith's \"big\" mill");
        EXPECT_EQ(loaded->Root()->buildings[1]->level, 2);
    }

    // After clearing, a fetch gives empty content instead of failing, and the other key's world
    // stays.
    meta.Clear().GetResult();
    EXPECT_TRUE(meta.Fetch(EStorageType::Local).GetResult().Content.IsEmpty());
    EXPECT_FALSE(raid.Fetch(EStorageType::Local).GetResult().Content.IsEmpty());
}

TEST(StaticDataException, KeepsTheDataHashAndTheReason)
{
    // The one string serves as both message and data hash. The cause is kept as an exception
    // pointer, so rethrowing it gives back the original FormatException type.
    const Platform::Meta::StaticDataException e("9f86d08", std::make_exception_ptr(Sys::FormatException("bad")));
    EXPECT_EQ(e.Message(), "9f86d08");
    EXPECT_EQ(e.DataSha, "9f86d08");
    ASSERT_TRUE(e.InnerException());
    EXPECT_THROW(std::rethrow_exception(e.InnerException()), Sys::FormatException);
}

} // namespace
