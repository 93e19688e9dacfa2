/*
 * Writes data assets with DataAssetWriter, reads them back with DataAssetReader, and compares the
 * objects, the exact document text or the exact failure messages. Most inputs for a single card
 * are built by CardDoc, which supplies the header, and bad inputs go through ReadFailure, which
 * turns a DataAssetFormatException into a string. The static Read call handles one text in a
 * single step, while a reader object collects documents with AddDocument and resolves the
 * references between them in Load. Several tests therefore depend on the order of AddDocument and
 * Load calls on one reader.
 */
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigsTestTypes.h"
#include "Platform/Configs/AltData.h"
#include "Platform/Configs/DataAssetFormat.h"
#include "Platform/Logic/Resources/Manager/ResourceManager.h"

namespace {

using namespace ConfigsTest;
using Platform::Configs::DataAssetFormatException;
using Platform::Configs::DataAssetReader;
using Platform::Configs::DataAssetWriter;
using Platform::Logic::Resources::Resource;
using Assets = std::vector<std::shared_ptr<Resource>>;

// The form with 32 digits and no hyphens is also what GuidStr() and ToString("N") give, so it can
// be compared directly with values of a loaded card.
const std::string kGuid = "0f8fad5bd9cb469fa16570867728950e";

// A card document with the given fields after its header.
std::string CardDoc(const std::string& fields, const std::string& guid = kGuid)
{
    // The comma is added only when there are fields, since a trailing one would break the JSON.
    // The fields are pasted in as they are, so callers pass complete members such as "Cost": 5
    // with their own quoting.
    return "{\"$type\": \"ConfigsTest.Card\", \"$guid\": \"" + guid + "\"" + (fields.empty() ? "" : ", " + fields) + "}";
}

// Reads the text under the name "card.asset", which is why the expected messages begin with it. A
// read that succeeds returns a marker text, so a bad document that loads shows up as a mismatch.
// Exceptions of other types are not caught here and fail the test.
std::string ReadFailure(const std::string& text)
{
    try {
        DataAssetReader::Read(text, "card.asset");
    } catch (const DataAssetFormatException& e) {
        return e.what();
    }
    return "<no failure>";
}

// Casts a loaded asset to the class the test expects. EXPECT_NE records a failure without
// returning, so a wrong class still hands null to the caller.
template <class T>
std::shared_ptr<T> As(const std::shared_ptr<Resource>& asset)
{
    auto typed = std::dynamic_pointer_cast<T>(asset);
    EXPECT_NE(typed, nullptr);
    return typed;
}

// Fills one card with many kinds of field, writes it in a pack with a second card, reads the pack
// and compares field by field. The cards refer to each other, so whichever is read first names one
// that is not there yet.
TEST(DataAssetFormat, EveryFieldKindRoundTrips)
{
    auto strike = MakeAsset<Card>("Strike");
    auto upgraded = MakeAsset<Card>("Strike+");
    strike->Cost = 2;
    // 0.1 has no exact binary form, so it shows whether the short text written for a float reads
    // back as the same float.
    strike->Weight = 0.1f;
    strike->Hidden = true;
    // The quotes must be escaped in JSON, and the bytes C3 A9 are one non-ASCII character in
    // UTF-8, so this covers both escaping and encoding.
    strike->Title = "Strike \"quoted\" \xC3\xA9";
    strike->Rank = ERank::Rare;
    strike->Flags = static_cast<EFlags>(5);
    strike->Energy = Platform::Logic::PInt(3);
    strike->Chance = Platform::Logic::PFloat(0.25f);
    // Too large for 32 bits, so narrowing to int anywhere on the way would change it. Big tests
    // the same on the negative side, and Huge is the largest unsigned 64-bit value, which neither
    // a signed 64-bit integer nor a double can hold exactly.
    strike->Score = Platform::Logic::PLong(std::int64_t{9000000000});
    // The largest value of a byte; the table of problems below shows 300 being refused for this
    // field.
    strike->Small = 255;
    strike->Big = -9000000000;
    strike->Huge = 18446744073709551615ull;
    strike->Ratio = 1.0 / 3.0;
    strike->Key = Sys::Guid::Parse(kGuid);
    strike->Cooldown = Sys::TimeSpan::FromSeconds(90);
    strike->Offer = {ERank::Common, 4};
    strike->Levels = Sys::Array<std::int32_t>{1, 2, 3};
    // The empty string must survive as an element of its own.
    strike->Tags = {"attack", ""};
    strike->Toggles = {true, false, true};
    strike->Upgrade = upgraded;
    // Three cases in one array: another asset of the pack, a null that must keep its place, and
    // the card itself.
    strike->Related = Sys::Array<std::shared_ptr<Card>>{upgraded, nullptr, strike};
    // The field is also able to hold a plain Effect, so the document has to record the concrete
    // class for a BoostEffect to come back. The second card holds a plain Effect as the
    // counterpart.
    auto boost = Sys::MakeShared<BoostEffect>();
    boost->Script = "Boost";
    boost->Power = 3;
    boost->Factor = 1.5f;
    strike->OnPlay = boost;
    strike->Prices = Sys::Array<Price>{{ERank::Rare, 10}, {ERank::None, 0}};
    strike->Limits.Add("daily", 3);
    strike->Limits.Add("weekly", 9);
    strike->ByRank.Add(ERank::Rare, 2);
    // Added out of numeric order on purpose: the check below expects 7 before 5, so insertion
    // order must be kept.
    strike->Ids.Add(7);
    strike->Ids.Add(5);
    strike->Bonus = 4;
    // Reached through accessors here, while a document names the field "_secret". A leading
    // underscore alone therefore does not keep a field out of documents, although "_cache" and
    // "_guid" are left out.
    strike->SetSecret(11);
    // Origin is a weak reference, read with lock() below, so this link back adds no ownership
    // cycle between the two cards.
    upgraded->Origin = strike;
    upgraded->OnPlay = Sys::MakeShared<Effect>();
    upgraded->OnPlay->Script = "Hit";

    const auto text = DataAssetWriter::WritePack(Assets{strike, upgraded});
    const auto assets = DataAssetReader::Read(text, "cards.asset");
    // Assets come back in the order they were packed, so index 0 is strike and index 1 the
    // upgraded card. ASSERT ends the test here because indexing a shorter vector would be
    // undefined behaviour.
    ASSERT_EQ(assets.size(), 2u);
    const auto a = As<Card>(assets[0]);
    const auto b = As<Card>(assets[1]);
    ASSERT_TRUE(a && b);

    EXPECT_EQ(a->Guid(), strike->Guid());
    EXPECT_EQ(a->Name(), "Strike");
    EXPECT_EQ(a->Cost, 2);
    // Compared without a tolerance, because a round trip has to restore exactly the same float.
    EXPECT_EQ(a->Weight, 0.1f);
    EXPECT_TRUE(a->Hidden);
    EXPECT_EQ(a->Title, strike->Title);
    EXPECT_EQ(a->Rank, ERank::Rare);
    EXPECT_EQ(a->Flags, static_cast<EFlags>(5));
    EXPECT_EQ(a->Energy.Value(), 3);
    EXPECT_EQ(a->Chance.Value(), 0.25f);
    EXPECT_EQ(a->Score.Value(), 9000000000);
    EXPECT_EQ(a->Small, 255);
    EXPECT_EQ(a->Big, -9000000000);
    EXPECT_EQ(a->Huge, 18446744073709551615ull);
    EXPECT_EQ(a->Ratio, 1.0 / 3.0);
    EXPECT_EQ(a->Key, strike->Key);
    EXPECT_EQ(a->Cooldown, strike->Cooldown);
    EXPECT_EQ(a->Offer.Rank, ERank::Common);
    EXPECT_EQ(a->Offer.Amount, 4);
    EXPECT_EQ(a->Levels, strike->Levels);
    EXPECT_EQ(a->Tags, strike->Tags);
    EXPECT_EQ(a->Toggles, strike->Toggles);
    // This compares pointers: the reference must lead to the one loaded card, not to an equal copy
    // of it.
    EXPECT_EQ(a->Upgrade, b);
    ASSERT_EQ(a->Related.Length(), 3u);
    EXPECT_EQ(a->Related[0], b);
    EXPECT_EQ(a->Related[1], nullptr);
    EXPECT_EQ(a->Related[2], a);
    const auto onPlay = std::dynamic_pointer_cast<BoostEffect>(a->OnPlay);
    ASSERT_NE(onPlay, nullptr);
    EXPECT_EQ(onPlay->Script, "Boost");
    EXPECT_EQ(onPlay->Power, 3);
    EXPECT_EQ(onPlay->Factor, 1.5f);
    ASSERT_EQ(a->Prices.Length(), 2u);
    EXPECT_EQ(a->Prices[0].Rank, ERank::Rare);
    EXPECT_EQ(a->Prices[0].Amount, 10);
    EXPECT_EQ(a->Limits.Keys().ToVector(), (std::vector<std::string>{"daily", "weekly"}));
    EXPECT_EQ(a->Limits["weekly"], 9);
    EXPECT_EQ(a->ByRank[ERank::Rare], 2);
    EXPECT_EQ(std::vector<std::int32_t>(a->Ids.begin(), a->Ids.end()), (std::vector<std::int32_t>{7, 5}));
    EXPECT_EQ(a->Bonus, 4);
    EXPECT_EQ(a->Secret(), 11);
    EXPECT_EQ(b->Origin.lock(), a);
    EXPECT_EQ(b->Bonus, std::nullopt);
    // For a polymorphic object typeid gives the dynamic type, so the check demands exactly Effect,
    // where a dynamic cast would accept a BoostEffect too.
    const auto& bOnPlay = *b->OnPlay;
    EXPECT_EQ(typeid(bOnPlay), typeid(Effect));
    EXPECT_EQ(b->OnPlay->Script, "Hit");

    // The non-serialized fields are not written at all.
    EXPECT_EQ(text.find("Ignored"), std::string::npos);
    EXPECT_EQ(text.find("_cache"), std::string::npos);
    EXPECT_EQ(text.find("_guid"), std::string::npos);
    // The float is written as its shortest text.
    EXPECT_NE(text.find("\"Weight\": 0.1,"), std::string::npos) << text;

    // The card refers to itself; the cycle is cut so the test frees what it made.
    a->Related = {};
    strike->Related = {};
}

// Compares the whole text with a literal, so a change in key order, indentation, enum names or the
// writing of null fails here. The GUIDs are set by hand so that the literal can spell them out.
TEST(DataAssetFormat, DocumentFormIsStable)
{
    auto cave = MakeAsset<Dungeon>("Cave");
    cave->SetGuid(Sys::Guid::Parse("11111111111111111111111111111111"));
    // This field belongs to Dungeon and is separate from the asset name passed to MakeAsset, which
    // is why the text has both "$name" and "Name".
    cave->Name = "Cave";
    cave->Rewards = Sys::Array<std::int32_t>{10, 20};
    // A Level is written in place as an object, whereas the Card in Prize below appears only as
    // its GUID.
    cave->Levels = Sys::Array<std::shared_ptr<Level>>{Sys::MakeShared<Level>()};
    cave->Levels[0]->Reward = 1;
    cave->Entry = {ERank::Rare, 5};
    cave->Prize = MakeAsset<Card>("Gem");
    cave->Prize->SetGuid(Sys::Guid::Parse("22222222222222222222222222222222"));
    cave->Bonus = 7;
    EXPECT_EQ(DataAssetWriter::WriteDocument(cave), R"({
  "$format": 1,
  "$type": "ConfigsTest.Dungeon",
  "$guid": "11111111111111111111111111111111",
  "$name": "Cave",
  "Name": "Cave",
  "Rewards": [
    10,
    20
  ],
  "Levels": [
    {
      "Reward": 1,
      "Loot": null
    }
  ],
  "Entry": {
    "Rank": "Rare",
    "Amount": 5
  },
  "Boss": null,
  "Prize": "22222222222222222222222222222222",
  "Bonus": 7
})");
}

// Reads alternative spellings of values: enums by number, GUIDs with braces, hyphens and capitals,
// a whole number for a float, and objects that leave members out.
TEST(DataAssetFormat, HandWrittenDocumentsUseTheLenientForms)
{
    // Rank 3 loads as Rare, "00:01:30" as 90 seconds and Weight 2 as 2.0f. Offer may omit its
    // Rank, a dictionary may be an empty object and an array may be null. OnPlay has no "$type",
    // so it becomes a plain Effect.
    const auto assets = DataAssetReader::Read(CardDoc(R"("Flags": 5, "Rank": 3, "Cooldown": "00:01:30",
        "Key": "{0F8FAD5B-D9CB-469F-A165-70867728950E}", "Offer": {"Amount": 4}, "Weight": 2,
        "OnPlay": {"Power": 2}, "ByRank": {"Common": 1}, "Limits": {}, "Levels": null, "_secret": 3)",
                                                      "{0F8FAD5B-D9CB-469F-A165-70867728950E}"),
                                              "card.asset");
    ASSERT_EQ(assets.size(), 1u);
    const auto card = As<Card>(assets[0]);
    // Without "$name" the asset is named by its GUID; fields not given keep their defaults.
    EXPECT_EQ(card->Name(), kGuid);
    EXPECT_EQ(card->GuidStr(), kGuid);
    EXPECT_EQ(card->Cost, 1);
    EXPECT_EQ(card->Flags, static_cast<EFlags>(5));
    EXPECT_EQ(card->Rank, ERank::Rare);
    EXPECT_EQ(card->Cooldown, Sys::TimeSpan::FromSeconds(90));
    EXPECT_EQ(card->Key.ToString("N"), kGuid);
    EXPECT_EQ(card->Offer.Amount, 4);
    EXPECT_EQ(card->Weight, 2.0f);
    const auto& cardOnPlay = *card->OnPlay;
    EXPECT_EQ(typeid(cardOnPlay), typeid(Effect));
    EXPECT_EQ(card->OnPlay->Power, 2);
    EXPECT_EQ(card->ByRank[ERank::Common], 1);
    EXPECT_EQ(card->Secret(), 3);

    // A flags enumeration may list several names separated by commas: A and C together give the
    // same 5 as the number above.
    auto flags = As<Card>(DataAssetReader::Read(CardDoc(R"("Flags": "A, C")"), "card.asset")[0]);
    EXPECT_EQ(flags->Flags, static_cast<EFlags>(5));
}

// Checks the full message for each bad document: its name, the path to the place, then the reason.
// Paths grow with nesting: a member follows a dot as in Offer.Bogus, an array element has its
// index from zero as in Levels[1], and a dictionary entry uses its key. A problem of the whole
// asset, such as a missing "$guid", has no path.
TEST(DataAssetFormat, ProblemsNameTheDocumentAndThePlace)
{
    struct Case {
        std::string text;
        std::string message;
    };
    // Well formed, but defined by no document in the table, so the failure comes from the lookup
    // and not from parsing the GUID.
    const std::string other = "22222222222222222222222222222222";
    // Numbers are refused, not adjusted: 1.5 is not rounded for an integer, and 1e300 does not
    // become infinity in a float. Keys starting with "$" are reserved, so an unexpected one is an
    // "unknown key", while another name is reported as a missing serialized field, even if the
    // class has a non-serialized field called that. "$type" is accepted in OnPlay, whose class may
    // vary, but not in Offer.
    const std::vector<Case> cases{
        {CardDoc(R"("Cost": "x")"), "card.asset: Cost: expected an integer, found a text"},
        {CardDoc(R"("Cost": 1.5)"), "card.asset: Cost: expected an integer, found a number"},
        {CardDoc(R"("Small": 300)"), "card.asset: Small: 300 is out of the range of System.Byte"},
        {CardDoc(R"("Weight": 1e300)"), "card.asset: Weight: 1e+300 is out of the range of System.Single"},
        {CardDoc(R"("Rank": "Legendary")"), "card.asset: Rank: 'Legendary' is not a value of ConfigsTest.ERank"},
        // Names combine only for flags: "Common,Rare" would load as a member no one wrote.
        {CardDoc(R"("Rank": "Common,Rare")"),
         "card.asset: Rank: 'Common,Rare' lists several names, but ConfigsTest.ERank is not a flags enumeration"},
        {CardDoc(R"("ByRank": {"Common, Rare": 1})"),
         "card.asset: ByRank.Common, Rare: 'Common, Rare' lists several names, but ConfigsTest.ERank is not a flags "
         "enumeration"},
        {CardDoc(R"("Nope": 1)"), "card.asset: Nope: ConfigsTest.Card has no serialized field 'Nope'"},
        {CardDoc(R"("_cache": 1)"), "card.asset: _cache: ConfigsTest.Card has no serialized field '_cache'"},
        {CardDoc(R"("Ignored": 1)"), "card.asset: Ignored: ConfigsTest.Card has no serialized field 'Ignored'"},
        {CardDoc(R"("_guid": "x")"), "card.asset: _guid: ConfigsTest.Card has no serialized field '_guid'"},
        {CardDoc(R"("Levels": [1, "two"])"), "card.asset: Levels[1]: expected an integer, found a text"},
        {CardDoc(R"("Offer": {"Amount": 1, "Bogus": 2})"),
         "card.asset: Offer.Bogus: ConfigsTest.Price has no serialized field 'Bogus'"},
        {CardDoc(R"("Ids": [1, 1])"), "card.asset: Ids[1]: repeats an element of the set"},
        {CardDoc(R"("Upgrade": ")" + other + "\""), "card.asset: Upgrade: no asset has the GUID " + other},
        {CardDoc(R"("Upgrade": "nope")"), "card.asset: Upgrade: 'nope' is not a GUID"},
        {CardDoc(R"("Upgrade": {"Cost": 2})"),
         "card.asset: Upgrade: data assets are documents of their own: refer to the ConfigsTest.Card by its GUID"},
        {CardDoc(R"("Upgrade": 5)"), "card.asset: Upgrade: expected an asset GUID, an object or null, found an integer"},
        {CardDoc(R"("Origin": {})"), "card.asset: Origin: a weak reference names an asset by its GUID"},
        {CardDoc(R"("OnPlay": {"$type": "ConfigsTest.Card"})"),
         "card.asset: OnPlay.$type: 'ConfigsTest.Card' is not a ConfigsTest.Effect"},
        {CardDoc(R"("OnPlay": {"$type": "Nowhere.Effect"})"), "card.asset: OnPlay.$type: unknown type 'Nowhere.Effect'"},
        {CardDoc(R"("OnPlay": {"$guid": "x"})"), "card.asset: OnPlay.$guid: unknown key"},
        {CardDoc(R"("$extra": 1)"), "card.asset: $extra: unknown key"},
        {CardDoc(R"("Offer": {"$type": "ConfigsTest.Price"})"), "card.asset: Offer.$type: unknown key"},
        {CardDoc(R"("$format": 2)"), "card.asset: $format: unsupported format version 2 (this program reads version 1)"},
        {R"({"$type": "Nowhere.Card", "$guid": ")" + kGuid + "\"}", "card.asset: $type: unknown type 'Nowhere.Card'"},
        {R"({"$type": "ConfigsTest.Effect", "$guid": ")" + kGuid + "\"}",
         "card.asset: $type: 'ConfigsTest.Effect' is not a data asset (a Resource)"},
        {R"({"$type": "ConfigsTest.Card"})", "card.asset: an asset needs \"$guid\""},
        {CardDoc("", "xyz"), "card.asset: $guid: 'xyz' is not a GUID"},
        {CardDoc("", std::string(32, '0')), "card.asset: $guid: the empty GUID names no asset"},
        {R"([1, 2])", "card.asset: an asset is an object, found an array"},
        {R"({"$assets": [)" + CardDoc("") + ", " + CardDoc("") + "]}",
         "card.asset: $assets[1].$guid: the GUID " + kGuid + " is already used by '" + kGuid + "' in this document"},
        {R"({"$assets": [], "extra": 1})", "card.asset: extra: unknown key of an asset pack"},
    };
    // EXPECT lets the remaining cases run after a failure, and the printed text shows which row it
    // was.
    for (const auto& c : cases)
        EXPECT_EQ(ReadFailure(c.text), c.message) << c.text;
    // Text that is not JSON must also end in a DataAssetFormatException naming the document. Only
    // that part is compared, not the rest of the wording.
    EXPECT_NE(ReadFailure("{not json").find("card.asset: "), std::string::npos);
}

// References are resolved in Load and not in AddDocument, so a.asset can name b.asset before it
// has been added. GUIDs are looked up among the documents of the reader and in the manager passed
// to it.
TEST(DataAssetFormat, DocumentsReferToEachOtherInAnyOrderAndToAnExternalManager)
{
    // A root known to a manager already, outside the documents.
    auto external = MakeAsset<Root>("External");
    auto gem = MakeAsset<Card>("Gem");
    external->Cards = Sys::Array<std::shared_ptr<Card>>{gem};
    // Declared before the reader, which is given its address, so it is destroyed after the reader.
    const Platform::Logic::Resources::ResourceManagerOf<Root> manager(external);

    const std::string first = "11111111111111111111111111111111";
    const std::string second = "22222222222222222222222222222222";
    DataAssetReader reader(&manager);
    reader.AddDocument(CardDoc(R"("Upgrade": ")" + second + "\"", first), "a.asset");
    // The chain runs from first to second to gem. No document defines the GUID of gem, so only the
    // manager can supply it.
    reader.AddDocument(CardDoc(R"("Upgrade": ")" + gem->GuidStr() + "\"", second), "b.asset");
    const auto assets = reader.Load();
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(As<Card>(assets[0])->Upgrade, assets[1]);
    EXPECT_EQ(As<Card>(assets[1])->Upgrade, gem);
    EXPECT_EQ(reader.RootOf("b.asset"), assets[1]);
    EXPECT_EQ(reader.Find(Sys::Guid::Parse(first)), assets[0]);

    // A later load may refer to earlier ones; a GUID may not be taken twice.
    reader.AddDocument(CardDoc(R"("Upgrade": ")" + first + "\"", "33333333333333333333333333333333"), "c.asset");
    // Load returns just the assets added since the previous load, so index 0 is the card of
    // c.asset, although its reference reaches back to an earlier one.
    EXPECT_EQ(As<Card>(reader.Load()[0])->Upgrade, assets[0]);
    // The clash is reported by AddDocument, before any load, and the refused document plays no
    // part in the load that follows.
    EXPECT_THROW(reader.AddDocument(CardDoc("", first), "d.asset"), DataAssetFormatException);

    // A reference to an asset of the wrong class.
    reader.AddDocument(R"({"$type": "ConfigsTest.Dungeon", "$guid": "44444444444444444444444444444444", "$name": "Cave"})",
                       "e.asset");
    // The GUID belongs to a dungeon of the same batch, so the lookup succeeds and the class check
    // is what fails. The message names f.asset, which holds the reference, and not e.asset, which
    // defines the dungeon.
    reader.AddDocument(CardDoc(R"("Upgrade": "44444444444444444444444444444444")", "55555555555555555555555555555555"),
                       "f.asset");
    try {
        reader.Load();
        // Without this line the test would pass when Load does not throw.
        ADD_FAILURE() << "no failure";
    } catch (const DataAssetFormatException& e) {
        EXPECT_STREQ(e.what(), "f.asset: Upgrade: the asset 'Cave' (ConfigsTest.Dungeon) is not a ConfigsTest.Card");
    }
}

// AddDocument accepts the bad document and takes its GUID; the wrong field is found only in Load.
// The failed load must release both, or the corrected document with the same GUID would be refused
// as a duplicate.
TEST(DataAssetFormat, AFailedLoadLeavesNothingBehind)
{
    DataAssetReader reader;
    reader.AddDocument(CardDoc(R"("Cost": "bad")"), "bad.asset");
    EXPECT_THROW(reader.Load(), DataAssetFormatException);
    EXPECT_EQ(reader.Find(Sys::Guid::Parse(kGuid)), nullptr);
    EXPECT_EQ(reader.RootOf("bad.asset"), nullptr);
    // The GUID is free again.
    reader.AddDocument(CardDoc(R"("Cost": 5)"), "good.asset");
    // The load succeeds and index 0 is the good card, so the failed document is not tried a second
    // time.
    EXPECT_EQ(As<Card>(reader.Load()[0])->Cost, 5);
}

// AltData finds its variants by name once loaded, so two with the same name must fail the load.
// ReadFailure catches only DataAssetFormatException, so the expected text also shows that the key
// error is passed on as one, with the document name in front.
TEST(DataAssetFormat, AfterLoadCallbacksRunAndTheirFailuresFailTheLoad)
{
    const std::string dungeon = "44444444444444444444444444444444";
    // The variant Hard copies the value at Entry.Amount of the dungeon (Source) over its Bonus
    // (Target). Easy has no "Replaces", which may be left out.
    const std::string alts = R"({"$type": "Platform.Resources.AltData", "$guid": ")" + kGuid + R"(",
        "Variants": [{"Name": "Hard", "Replaces": [{"Target": {"Obj": ")" + dungeon + R"(", "Path": "Bonus"},
                                                    "Source": {"Obj": ")" + dungeon + R"(", "Path": "Entry.Amount"}}]},
                     {"Name": "Easy"}]})";
    DataAssetReader reader;
    reader.AddDocument(alts, "alts.asset");
    reader.AddDocument(R"({"$type": "ConfigsTest.Dungeon", "$guid": ")" + dungeon + R"(", "Entry": {"Amount": 8}})",
                       "dungeon.asset");
    const auto assets = reader.Load();
    const auto data = As<Platform::Resources::AltData>(assets[0]);
    ASSERT_NE(data->Find("Easy"), nullptr);
    // The dungeon document gives 8 for Entry.Amount and nothing for Bonus, so applying Hard has to
    // bring 8 into Bonus.
    data->Apply(std::vector<std::string>{"Hard"});
    EXPECT_EQ(As<Dungeon>(assets[1])->Bonus, 8);

    const std::string twice = R"({"$type": "Platform.Resources.AltData", "$guid": ")" + kGuid +
                              R"(", "Variants": [{"Name": "Hard"}, {"Name": "Hard"}]})";
    EXPECT_EQ(ReadFailure(twice), "card.asset: An item with the same key has already been added. Key: Hard");
}

} // namespace

namespace {

// Covers what needs special treatment on writing: a reference to a destroyed asset, an infinite
// number and an asset without a GUID.
TEST(DataAssetFormat, WriterRefusesWhatCannotBeReadBack)
{
    auto card = MakeAsset<Card>("Strike");
    auto gone = MakeAsset<Card>("Gone");
    // The card still holds a non-null pointer to this asset, yet the writer must put null, because
    // a GUID would name something that is gone.
    gone->Destroy();
    card->Upgrade = gone;
    EXPECT_NE(DataAssetWriter::WriteDocument(card).find("\"Upgrade\": null"), std::string::npos);

    // Non-finite numbers are written as the runtime's texts, which JSON numbers cannot hold.
    card->Weight = -std::numeric_limits<float>::infinity();
    EXPECT_NE(DataAssetWriter::WriteDocument(card).find("\"Weight\": \"-Infinity\""), std::string::npos);

    // The name is set, so the GUID is what this card lacks. The reader refuses an asset without
    // "$guid", so the writer throws instead of producing such a document.
    auto nameless = Sys::MakeShared<Card>();
    nameless->SetName("NoGuid");
    EXPECT_THROW(DataAssetWriter::WriteDocument(nameless), DataAssetFormatException);
}

} // namespace
