// Behaviour both device persistences share, run over each of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Utils/Storage/CustomPlayerPrefsPersistence.h"
#include "Platform/Utils/Storage/PersistenceObjects.h"
#include "Platform/Utils/Storage/PlayerPrefsPersistence.h"
#include "Platform/Utils/Storage/PreferencesStore.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "StorageTestSupport.h"
#include "Support/DeepJson.h"
#include "Support/LogCapture.h"

namespace StorageTest {

// The defaults matter: the macro keeps them for members missing from the JSON, and an unreadable
// or absent object is returned as a default Profile.
struct Profile {
    std::string Name = "nobody";
    std::int32_t Count = 0;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Profile, Name, Count)
    friend bool operator==(const Profile&, const Profile&) = default;
};

} // namespace StorageTest

namespace {

using namespace Platform::Utils::Storage;
using StorageTest::Profile;
using StorageTest::TempFolder;
using TestSupport::LogCapture;

// Two interfaces onto one persistence, so a value written through one can be checked through the
// other.
struct Store {
    std::shared_ptr<IPersistence> sync;
    std::shared_ptr<IAsyncPersistence> async;
};

// One persistence to test: the name labels its tests, and open builds it over a given folder.
struct Kind {
    const char* name;
    std::function<Store(const std::string& folder)> open;
};

// Adding an entry here runs the whole suite over another persistence.
const Kind kKinds[] = {
    {"PlayerPrefs",
     [](const std::string& folder) {
         auto p = std::make_shared<PlayerPrefsPersistence>(std::make_shared<PreferencesStore>(folder));
         return Store{p, p->AsAsync()};
     }},
    {"Custom",
     [](const std::string& folder) {
         auto p = std::make_shared<CustomPlayerPrefsPersistence>(folder);
         return Store{p, p->AsAsync()};
     }},
};

// Found by GoogleTest through the argument's namespace; without it a failing test would print the
// parameter as raw bytes.
void PrintTo(const Kind& kind, std::ostream* os)
{
    *os << kind.name;
}

class Persistence : public testing::TestWithParam<Kind> {
protected:
    // Builds a new persistence on each call, over the folder of this test. Calling it twice
    // therefore imitates a restart of the program.
    Store Open() const { return GetParam().open(folder.Path()); }
    TempFolder folder;
};

TEST_P(Persistence, AMissingKeyReadsAsNothingInEveryForm)
{
    auto store = Open();
    EXPECT_EQ(store.sync->GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(store.sync->GetString("missing", std::nullopt), std::nullopt);
    // The asynchronous string read takes no default and gives an empty text, so it cannot tell a
    // missing key from an empty one.
    EXPECT_EQ(store.async->GetString("missing").GetResult(), "");
    EXPECT_EQ(store.sync->GetRevisioned("missing"), RevisionedText{});
    EXPECT_EQ(store.async->GetRevisioned("missing", EStorageType::All).GetResult(), RevisionedText{});
    EXPECT_EQ(store.sync->GetRawInt("missing", -3), -3);
    EXPECT_EQ(GetObject<Profile>(*store.async, "missing").GetResult(), Profile{});
}

TEST_P(Persistence, ReadsBackWhatWasWrittenInEveryForm)
{
    auto store = Open();
    store.sync->SetRevisioned("rev", 5, 7, "abc");
    // The header is 5 and then 7, each as four little-endian bytes, in 12 Base64 characters; the
    // content follows as it is.
    EXPECT_EQ(store.sync->GetString("rev", std::nullopt), "BQAAAAcAAAA=abc");
    EXPECT_EQ(store.sync->GetRevisioned("rev"), (RevisionedText{5, 7, "abc", std::nullopt, EStorageType::Local}));

    // The asynchronous forms finish their work within the call.
    auto written = store.async->SetRevisioned("rev2", -1, 4294967295u, "xyz", EStorageType::Remote);
    EXPECT_TRUE(written.IsCompletedSuccessfully());
    auto read = store.async->GetRevisioned("rev2", EStorageType::Remote);
    ASSERT_TRUE(read.IsCompletedSuccessfully());
    // Remote was requested for both calls, yet the result says Local: a device persistence reports
    // where the value really lives. The values -1 and 4294967295 share a bit pattern, so mixing up
    // signed and unsigned would show.
    EXPECT_EQ(read.GetResult(), (RevisionedText{-1, 4294967295u, "xyz", std::nullopt, EStorageType::Local}));

    store.sync->SetRawInt("min", std::numeric_limits<std::int32_t>::min());
    store.sync->SetRawInt("max", std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.sync->GetRawInt("min", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.sync->GetRawInt("max", 0), std::numeric_limits<std::int32_t>::max());

    EXPECT_TRUE(store.async->SetString("text", "hello").IsCompletedSuccessfully());
    EXPECT_EQ(store.sync->GetString("text", std::nullopt), "hello");
    // One key is deleted through each interface, and both are then read synchronously to show that
    // they act on the same data.
    EXPECT_TRUE(store.async->Delete("text").IsCompletedSuccessfully());
    store.sync->Delete("min");
    EXPECT_EQ(store.sync->GetString("text", "gone"), "gone");
    EXPECT_EQ(store.sync->GetRawInt("min", 9), 9);

    // Flush makes it durable: a new instance over the same folder sees it.
    store.async->Flush();
    auto reopened = Open();
    EXPECT_EQ(reopened.sync->GetRevisioned("rev").Content, "abc");
    EXPECT_EQ(reopened.sync->GetRawInt("max", 0), std::numeric_limits<std::int32_t>::max());
    // The deletion must be durable as well: the text was written and removed before the flush and
    // must not come back.
    EXPECT_EQ(reopened.sync->GetString("text", "gone"), "gone");
}

TEST_P(Persistence, ObjectsAreStoredAsCompactJson)
{
    auto store = Open();
    SetObject(*store.async, "profile", Profile{"Ann", 3}, true).GetResult();
    // Count precedes Name although the struct declares them the other way round, because the JSON
    // library keeps object members sorted by key.
    EXPECT_EQ(store.sync->GetString("profile", std::nullopt), R"({"Count":3,"Name":"Ann"})");
    EXPECT_EQ(GetObject<Profile>(*store.async, "profile").GetResult(), (Profile{"Ann", 3}));

    // Members fill the fields by name; a missing member keeps its default.
    store.sync->SetString("partial", R"({"Count":4,"Other":1})");
    // The unknown member Other is ignored rather than treated as an error.
    EXPECT_EQ(GetObject<Profile>(*store.async, "partial").GetResult(), (Profile{"nobody", 4}));
}

TEST_P(Persistence, AnObjectThatDoesNotReadIsLoggedAndReadsAsTheDefault)
{
    auto store = Open();
    // Three ways to fail: text that is no JSON, a member of the wrong type, and valid JSON that is
    // not an object. Deeply nested documents are added below.
    std::vector<std::string> unreadable = {"{oops", R"({"Count":"three"})", "[1,2]"};
    for (const auto& deep : TestSupport::DeepJsonValues())
        unreadable.push_back(deep.text);
    for (const std::string& text : unreadable) {
        store.sync->SetString("bad", text);
        LogCapture::Instance().Clear();
        auto read = GetObject<Profile>(*store.async, "bad");
        // The failure must not reach the caller: the task succeeds and the log line is the only
        // trace of it.
        ASSERT_TRUE(read.IsCompletedSuccessfully()) << text.substr(0, 80);
        EXPECT_EQ(read.GetResult(), Profile{});
        const auto lines = LogCapture::Instance().Lines();
        // Exactly one line for each bad value, which also shows that the error is not reported
        // twice on its way up.
        ASSERT_EQ(lines.size(), 1u) << text.substr(0, 80);
        EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
        EXPECT_TRUE(lines[0].hasException);
    }
}

TEST_P(Persistence, ErrorsOfTheAsynchronousFormsLeaveTheCallItself)
{
    auto store = Open();
    // 13 or more characters without "=" at index 11 must be one Base64 text.
    store.sync->SetString("old", "plain text that is long");
    // Index 11 of this text is the t that starts "that", so it is not split into header and
    // content and fails as a single Base64 text.
    EXPECT_THROW(store.sync->GetRevisioned("old"), Sys::FormatException);
    // The exception leaves before a task exists, so callers must guard the call and not only the
    // result. EncryptedStorage relies on catching it there.
    EXPECT_THROW((void)store.async->GetRevisioned("old", EStorageType::Local), Sys::FormatException);
    EXPECT_THROW((void)store.async->Push("list", IAsyncPersistence::Json::object(), false),
                 Sys::NotImplementedException);
    // The typed helper converts the object to JSON and forwards it, so the same exception passes
    // through.
    EXPECT_THROW((void)Push(*store.async, "list", Profile{}, false), Sys::NotImplementedException);
}

// The lambda names each run after its persistence instead of a number. GoogleTest accepts only
// letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(Stores, Persistence, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

} // namespace
