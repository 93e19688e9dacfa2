/*
 * Checks analytics records through what they expose: the destination markers a record converts to,
 * the keys of its parameter views in order, when it counts as valid, and how single values turn
 * into text and JSON. One record can hand different dictionaries to different destinations,
 * because a marker's Parameters is called with a view tag such as FirebaseView. Keys and
 * Destinations reduce a dictionary or a record to a plain list or string, so a single comparison
 * covers both content and order.
 */
#include <gtest/gtest.h>

#include "Platform/Analytics/Records.h"

namespace {

using namespace Vorlenmark::Analytics;
namespace PA = Platform::Analytics;

// A null dictionary gives an empty list, so an expected key that is missing fails the comparison
// instead of crashing the test. The order is the dictionary's own iteration order, which the tests
// compare exactly.
std::vector<std::string> Keys(const Core::Params& params)
{
    std::vector<std::string> keys;
    if (params)
        for (const auto& [key, value] : *params)
            keys.push_back(key);
    return keys;
}

// Gives one character per marker at a fixed position, with a dash where the record does not
// convert to it. A record for Firebase alone therefore reads "-F-----".
std::string Destinations(const Core::IAnalyticsEvent& e)
{
    std::string out;
    out += PA::As<PA::IVorlenmarkAnalyticsEvent>(e) ? "V" : "-";
    out += PA::As<PA::IFirebaseEvent>(e) ? "F" : "-";
    out += PA::As<PA::IByteBrewEvent>(e) ? "B" : "-";
    out += PA::As<PA::IAppsFlyerEvent>(e) ? "A" : "-";
    out += PA::As<PA::ISingularEvent>(e) ? "S" : "-";
    out += PA::As<PA::IMycomEvent>(e) ? "M" : "-";
    out += PA::As<PA::ILocalAnalyticsEvent>(e) ? "L" : "-";
    return out;
}

TEST(AnalyticsRecords, EachRecordReachesExactlyTheDestinationsOfItsMarkers)
{
    auto params = Core::MakeParams({{"k", 1}});
    // The strings differ by record, not by parameters: AppOpen takes none and still matches
    // InstallEvent. AdWatched lacks the first marker, and ConversionEvent lacks both that and the
    // Mycom one, hence "-FBAS-L".
    const std::vector<std::pair<std::shared_ptr<Core::IAnalyticsEvent>, std::string>> cases = {
        {std::make_shared<InstallEvent>(params), "VFB--ML"},
        {std::make_shared<AppOpen>(), "VFB--ML"},
        {std::make_shared<CustomEvent>("c", params), "VFB---L"},
        {std::make_shared<VorlenmarkEvent>("v", params), "V-----L"},
        {std::make_shared<Progression>("raid", "d", Core::EProgressionEventState::Started), "VFB---L"},
        {std::make_shared<AdWatched>("p", Core::EAdType::Rewarded, "loc", "", "", 1.0, "de"), "-FBASML"},
        {std::make_shared<InAppPurchase>("s", "USD", 1, "i", "c", 1, "t"), "VFBASML"},
        {std::make_shared<ConversionEvent>("conv", params), "-FBAS-L"},
        {std::make_shared<SimpleClientEvent>("auth_failed", ""), "-F-----"},
    };
    for (const auto& [event, expected] : cases)
        EXPECT_EQ(Destinations(*event), expected) << event->TypeName();
}

TEST(AnalyticsRecords, ParameterViewsKeepTheirKeyOrderAndOptionalKeys)
{
    Progression progression("raid", "Dungeon", Core::EProgressionEventState::Completed);
    EXPECT_EQ(Keys(progression.Params()), (std::vector<std::string>{"Environment", "Step", "State"}));
    // Value is optional: while it is unset its key is absent, and once set the key comes last. The
    // view follows the record's current fields, so the next Params() call already shows it.
    progression.Value = std::uint32_t{3};
    EXPECT_EQ(Keys(progression.Params()), (std::vector<std::string>{"Environment", "Step", "State", "Value"}));
    EXPECT_EQ(progression.Params()->operator[]("State").ToText(), "Completed");

    AdWatched ad("max", Core::EAdType::Interstitial, "Shop", "", "", 0.5, "de");
    EXPECT_EQ(Keys(ad.Params()), (std::vector<std::string>{"AdPlatform", "Location", "AdType", "Revenue"}));
    // The Firebase marker yields a different dictionary from Params(), with its own key names plus
    // currency and country. Its keys are present even for the two empty texts passed above, with
    // "unknown" as the source, whereas Params() leaves AdId and Network out while they are empty.
    const auto cloud = static_cast<const PA::IFirebaseEvent&>(ad).Parameters(PA::FirebaseView{});
    EXPECT_EQ(Keys(cloud), (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                                     "currency", "value", "countryCode"}));
    EXPECT_EQ((*cloud)["ad_source"].ToText(), "unknown");
    EXPECT_EQ((*cloud)["ad_format"].ToText(), "Interstitial");
    ad.AdId = "id";
    ad.Network = "net";
    EXPECT_EQ(Keys(ad.Params()),
              (std::vector<std::string>{"AdPlatform", "Location", "AdType", "Revenue", "AdId", "Network"}));

    InAppPurchase iap("s", "USD", 1, "i", "c", 2, "t");
    EXPECT_EQ(Keys(iap.Params()), (std::vector<std::string>{"Store", "Currency", "Value", "IapName", "Category",
                                                            "ItemPrice", "TransactionId"}));
}

TEST(AnalyticsRecords, ValidityFollowsTheRequiredTextsAndAmounts)
{
    EXPECT_TRUE(Progression("raid", "d", Core::EProgressionEventState::Started).IsValid());
    // Text made of nothing but white space counts as missing, just like the empty string in the
    // next case.
    EXPECT_FALSE(Progression(" \t", "d", Core::EProgressionEventState::Started).IsValid());
    EXPECT_FALSE(Progression("raid", "", Core::EProgressionEventState::Started).IsValid());
    EXPECT_FALSE(AdWatched("p", Core::EAdType::Banner, " ", "", "", 1, "").IsValid());
    // The transaction id may be empty. Both amounts must be non-zero, though, and the currency
    // must be given, as the three cases below change one argument each.
    EXPECT_TRUE(InAppPurchase("s", "USD", 1, "i", "c", 1, "").IsValid());
    EXPECT_FALSE(InAppPurchase("s", "USD", 0, "i", "c", 1, "").IsValid());
    EXPECT_FALSE(InAppPurchase("s", "USD", 1, "i", "c", 0, "").IsValid());
    EXPECT_FALSE(InAppPurchase("s", "", 1, "i", "c", 1, "").IsValid());
}

TEST(AnalyticsRecords, CloudViewIsACopyMadeOnceWithTheRecordNameUnlessTheCallerSetIt)
{
    auto params = Core::MakeParams({{"gold", 5}});
    CustomEvent custom("raid_started", params);
    const auto& marker = static_cast<const PA::IFirebaseEvent&>(custom);
    const auto first = marker.Parameters(PA::FirebaseView{});
    // This change has to come between the two reads. If the view were built again, "late" would
    // show up in it; the same pointer and the unchanged keys prove that the first copy is kept.
    params->Set("late", true);
    const auto second = marker.Parameters(PA::FirebaseView{});
    EXPECT_EQ(first.get(), second.get());
    // The caller's entries come first and the record's name is appended after them.
    EXPECT_EQ(Keys(second), (std::vector<std::string>{"gold", "custom_event_name"}));
    EXPECT_EQ((*second)["custom_event_name"].ToText(), "raid_started");
    // The other destinations see the caller's dictionary itself.
    EXPECT_EQ(static_cast<const PA::IByteBrewEvent&>(custom).Parameters(PA::ByteBrewView{}).get(), params.get());

    // The caller already uses the key that would carry the record's name, so "mine" stays, "conv"
    // is not written and no second entry appears.
    ConversionEvent conversion("conv", Core::MakeParams({{"conversion_name", "mine"}}));
    const auto view = static_cast<const PA::IFirebaseEvent&>(conversion).Parameters(PA::FirebaseView{});
    EXPECT_EQ(Keys(view), (std::vector<std::string>{"conversion_name"}));
    EXPECT_EQ((*view)["conversion_name"].ToText(), "mine");

    // No name key is added for this record: its Firebase view holds the error code alone.
    SimpleClientEvent simple("login_failed", "E42");
    EXPECT_EQ(Keys(static_cast<const PA::IFirebaseEvent&>(simple).Parameters(PA::FirebaseView{})),
              (std::vector<std::string>{"ErrorCode"}));
}

TEST(AnalyticsValues, TextAndJsonFormsFollowTheRuntime)
{
    struct Case {
        Core::AnalyticsValue value;
        std::string text;
        std::string json;
    };
    // Text and JSON differ on purpose in several rows: a whole float is "1" as text but "1.0" in
    // JSON, and an enum gives its name as text but its number in JSON. The largest unsigned 64-bit
    // value must not pass through a signed or floating type, and 0.1f must print in its short form
    // rather than with the digits of its double value.
    const std::vector<Case> cases = {
        {{}, "", "null"},
        {true, "True", "true"},
        {std::int32_t{-3}, "-3", "-3"},
        {std::uint64_t{18446744073709551615u}, "18446744073709551615", "18446744073709551615"},
        {0.1f, "0.1", "0.1"},
        {1.0f, "1", "1.0"},
        {1e-5, "1E-05", "1E-05"},
        {"a\"b", "a\"b", R"("a\"b")"},
        {"t\n\x01\xff\u00e9", "t\n\x01\xff\u00e9", "\"t\\n\\u0001\uFFFD\u00e9\""}, // bad UTF-8 is replaced
        {Core::ToValue(Core::EAdType::Rewarded), "Rewarded", "2"},
        {Sys::DateTime(2024, 5, 1, 12, 0, 7, Sys::DateTimeKind::Utc), "05/01/2024 12:00:07", R"("2024-05-01T12:00:07Z")"},
    };
    for (const auto& c : cases) {
        // AppendJson adds to the end of the string it is given, so each case needs a fresh one.
        std::string json;
        c.value.AppendJson(json);
        EXPECT_EQ(c.value.ToText(), c.text);
        EXPECT_EQ(json, c.json) << c.text;
    }
}

} // namespace
