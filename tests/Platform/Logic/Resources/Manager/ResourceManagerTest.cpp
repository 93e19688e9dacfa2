/*
 * Builds small graphs of test resources and checks how a resource manager walks, indexes and
 * queries them. The test types are described to the reflection system, and those registrations
 * supply the field names and the masks the expectations rely on. Manager tests link instances from
 * Make, construct a manager from a root, then look up resources by GUID or name and asset
 * references by mask. Links must be set before the construction or the AddResource call, because a
 * resource that is already indexed is not walked again. Further tests cover GUID text, references
 * held as GUID text, a forwarding sub-manager and the type tables.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Logic/Resources/AssetReference.h"
#include "Platform/Logic/Resources/Manager/ResourceManager.h"
#include "Platform/Logic/Resources/Manager/SubResourceManager.h"
#include "Platform/Logic/Resources/MyStructResource.h"
#include "Platform/Logic/Resources/RefGuid.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Platform/Logic/Resources/ResourceAssetAttribute.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Support/LogCapture.h"

namespace ResourcesTest {

using namespace Platform::Logic::Resources;

// A value record inside a data asset.
struct Slot {
    SYS_TYPE(Slot)
    std::shared_ptr<Resource> Target;
};

// A value record whose first field is an array: both share one address.
struct Shelf {
    SYS_TYPE(Shelf)
    Sys::Array<std::shared_ptr<Resource>> Entries;
};

// A non-resource data asset whose fields the walk enters.
class Bundle : public MyStructResource {
    SYS_OBJECT(Bundle)

public:
    Bundle() = default;
    explicit Bundle(Sys::Blank b) : MyStructResource(b) {}
    Sys::Array<std::shared_ptr<Resource>> Entries;
};

// One field for each shape the walk can meet: a single link, an array, asset references under
// different masks, a list, a nested record and a nested data asset. A new shape needs both a
// member here and a Field line in the registration below.
class Item : public Resource {
    SYS_OBJECT(Item)

public:
    Item() = default;
    explicit Item(Sys::Blank b) : Resource(b) {}

    std::shared_ptr<Resource> Link;
    Sys::Array<std::shared_ptr<Resource>> Links;
    std::shared_ptr<AssetReference> Icon;    // MetaAct
    std::shared_ptr<AssetReference> Prefab;  // OnDemand
    std::shared_ptr<AssetReference> Plain;   // no mask
    Sys::Array<std::shared_ptr<AssetReference>> Sprites; // RaidHero
    std::vector<std::shared_ptr<Resource>> Listed;      // lists are not entered
    Slot Place;
    std::shared_ptr<Bundle> Pack;
    Shelf Row;
};

// Derives from Item so that a lookup by name can ask for the base or for the exact type when two
// resources share a name.
class SpecialItem : public Item {
    SYS_OBJECT(SpecialItem)

public:
    SpecialItem() = default;
    explicit SpecialItem(Sys::Blank b) : Item(b) {}
};

// A sibling of Item under Resource: an Item is never an Other, which makes this the type for
// lookups that must miss.
class Other : public Resource {
    SYS_OBJECT(Other)

public:
    Other() = default;
    explicit Other(Sys::Blank b) : Resource(b) {}
};

} // namespace ResourcesTest

SYS_DEFINE_TYPE(ResourcesTest::Slot, "ResourcesTest.Slot")
{
    t.Module("ResourcesTest").Serializable();
    t.Field("Target", &Slot::Target);
}

SYS_DEFINE_TYPE(ResourcesTest::Shelf, "ResourcesTest.Shelf")
{
    t.Module("ResourcesTest").Serializable();
    t.Field("Entries", &Shelf::Entries);
}

// Bundle is registered under MyStructResource, not Resource, so it has no GUID entry of its own to
// look up here; only what its Entries hold is expected in the index.
SYS_DEFINE_TYPE(ResourcesTest::Bundle, "ResourcesTest.Bundle")
{
    t.Module("ResourcesTest").Base<MyStructResource>();
    t.Field("Entries", &Bundle::Entries);
}

// The masks are attached here, not on the C++ members, so this table decides which query finds a
// reference. Expected reference lists in the tests follow the order of these lines: Icon, then
// Prefab, then Sprites.
SYS_DEFINE_TYPE(ResourcesTest::Item, "ResourcesTest.Item")
{
    t.Module("ResourcesTest").Base<Resource>();
    t.Field("Link", &Item::Link);
    t.Field("Links", &Item::Links);
    t.Field("Icon", &Item::Icon).WithAttribute(std::make_shared<ResourceAssetAttribute>(ResourceAssetMask::MetaAct));
    t.Field("Prefab", &Item::Prefab)
        .WithAttribute(std::make_shared<ResourceAssetAttribute>(ResourceAssetMask::OnDemand));
    // Registered without an attribute, so a reference held here counts as mask 0 and no mask query
    // yields it, not even All.
    t.Field("Plain", &Item::Plain);
    t.Field("Sprites", &Item::Sprites)
        .WithAttribute(std::make_shared<ResourceAssetAttribute>(ResourceAssetMask::RaidHero));
    // Registered like the other fields, so a resource missing from the index because it sits here
    // shows that the walk passes over std::vector, not that the field is unknown.
    t.Field("Listed", &Item::Listed);
    t.Field("Place", &Item::Place);
    t.Field("Pack", &Item::Pack);
    t.Field("Row", &Item::Row);
}

// Naming Item as the base is what relates the two types for reflection; the C++ inheritance alone
// does not tell the catalog.
SYS_DEFINE_TYPE(ResourcesTest::SpecialItem, "ResourcesTest.SpecialItem")
{
    t.Module("ResourcesTest").Base<Item>();
}

SYS_DEFINE_TYPE(ResourcesTest::Other, "ResourcesTest.Other")
{
    t.Module("ResourcesTest").Base<Resource>();
}

namespace ResourcesTest {
namespace {

using Refs = std::vector<std::shared_ptr<AssetReference>>;

// Shared by the tests of this file, so the GUID a resource gets depends on which tests ran before.
// Compare against Guid() of the instance, never against a literal. Starting at 1 keeps the
// all-zero GUID out of use.
int g_next = 1;

// Creates a named resource with a fresh GUID. The counter is printed as 32 hex digits, for example
// 10 becomes 31 characters of leading zeros followed by "a", which is the undashed form
// Guid::Parse accepts.
template <class T = Item>
std::shared_ptr<T> Make(const std::string& name)
{
    // 32 digits plus the terminating null.
    char text[33];
    std::snprintf(text, sizeof text, "%032x", g_next++);
    return Resource::CreateFakeInstance<T>(Sys::Guid::Parse(text), name);
}

std::shared_ptr<AssetReference> Ref(const std::string& key) { return Sys::MakeShared<AssetReference>(key); }

// Lets a test mix Item, SpecialItem and Other in one call: each pointer is cast to the common base
// before the array is built. The argument order is kept, and it matters for which resource is
// registered first and for the index in error messages.
template <class... R>
Sys::Array<std::shared_ptr<Resource>> Links(const std::shared_ptr<R>&... items)
{
    return {std::static_pointer_cast<Resource>(items)...};
}

// Turns both a missing sequence and an empty one into an empty vector. Tests that care about the
// difference must call GetAssetReferences themselves and look at has_value().
Refs Of(const IResourceManager& manager, const std::shared_ptr<Resource>& resource, ResourceAssetMask mask)
{
    auto sequence = manager.GetAssetReferences(resource, mask);
    return sequence ? sequence->ToVector() : Refs{};
}

TEST(ResourceManager, IndexesTheGraphByGuidAndName)
{
    auto root = Make("Root");
    auto first = Make("Twin");
    auto second = Make<SpecialItem>("Twin");
    auto other = Make<Other>("Other");
    auto inSlot = Make("InSlot");
    auto inPack = Make("InPack");
    auto listed = Make("Listed");
    auto onShelf = Make("OnShelf");
    auto pack = Sys::MakeShared<Bundle>();
    // The bundle is no resource, so InPack can be found only if the walk goes through Pack into
    // its Entries.
    pack->Entries = Links(inPack);
    // First stands before second, so first is the earlier registration of the name "Twin"; the
    // lookups by name below depend on it.
    root->Links = Links(first, second, other);
    root->Place.Target = inSlot;
    root->Pack = pack;
    root->Listed = {listed};
    // Row and its Entries begin at the same address. A walk that recognised visited values by
    // address alone would take the array for the record it has just entered and never reach
    // OnShelf.
    root->Row.Entries = Links(onShelf);

    ResourceManagerOf<Item> manager(root);
    EXPECT_EQ(manager.Root(), root);
    // The type argument is an expectation only: a card asked for as a relic is still the card.
    EXPECT_EQ(manager.GetResource(first->Guid(), Sys::TypeOf<Other>()), first);
    // The typed form does check: the same GUID gives null when the resource found is not of the
    // requested class.
    EXPECT_EQ(manager.GetResource<Other>(first->Guid()), nullptr);
    EXPECT_EQ(manager.GetResource<Item>(inSlot->Guid()), inSlot);
    EXPECT_EQ(manager.GetResource<Item>(inPack->Guid()), inPack);
    EXPECT_EQ(manager.GetResource<Item>(onShelf->Guid()), onShelf);
    // Held only by the std::vector field, hence never indexed, although the same type in an Array
    // would be.
    EXPECT_EQ(manager.GetResource<Item>(listed->Guid()), nullptr);
    EXPECT_EQ(manager.GetResource<Item>(Sys::Guid::Empty), nullptr);

    // Two resources answer to "Twin". The first registered one that fits the requested type wins,
    // so Item and Resource both give first, while SpecialItem passes over it and gives second.
    EXPECT_EQ(manager.GetResourceByName("Twin", Sys::TypeOf<Item>()), first);
    EXPECT_EQ(manager.GetResourceByName<SpecialItem>("Twin"), second);
    EXPECT_EQ(manager.GetResourceByName("Twin", Sys::TypeOf<Resource>()), first);
    // The name exists, but neither holder of it is an Other; a name match alone is not enough.
    EXPECT_EQ(manager.GetResourceByName("Twin", Sys::TypeOf<Other>()), nullptr);
    EXPECT_EQ(manager.GetResourceByName("Nobody", Sys::TypeOf<Item>()), nullptr);
    EXPECT_EQ(manager.GetResourceName(other->Guid()), std::optional<std::string>("Other"));
    // An unknown GUID gives no name at all, which differs from an empty string.
    EXPECT_EQ(manager.GetResourceName(listed->Guid()), std::nullopt);
}

// D is reached twice but walked into the index once. Its references still have to be credited to
// B, which meets D after A has already brought it in; a walk that simply stopped at a known
// resource would leave B's list empty.
TEST(ResourceManager, ReferencesAreCollectedForEveryResourceOnThePath)
{
    // Root holds A then B; both hold D; D holds R under mask 4.
    auto root = Make("Root");
    auto a = Make("A");
    auto b = Make("B");
    auto d = Make("D");
    auto r = Ref("r");
    d->Icon = r;
    a->Link = d;
    b->Link = d;
    // A comes first, so B is the holder that meets an already visited D.
    root->Links = Links(a, b);
    ResourceManagerOf<Item> manager(root);

    for (const auto& holder : {a, b, d, root})
        EXPECT_EQ(Of(manager, holder, ResourceAssetMask::All), Refs{r}) << holder->Name();
    // Without a resource argument the query covers the whole manager. Four resources lead to r,
    // yet it is yielded once.
    EXPECT_EQ(manager.GetAssetReferences(ResourceAssetMask::MetaAct).ToVector(), Refs{r});
    EXPECT_EQ(manager.GetAssetReferences(ResourceAssetMask::All).ToVector(), Refs{r});
    // No field with this mask holds anything in the graph. The manager-wide query then returns an
    // empty sequence, whereas the query for one resource returns an optional.
    EXPECT_EQ(manager.GetAssetReferences(ResourceAssetMask::OnDemand).ToVector(), Refs{});
    EXPECT_EQ(manager.GetAssetReferences(ResourceAssetMask::None).ToVector(), Refs{});
}

// The same class of reference is sorted by the field that holds it, not by anything in the
// reference. Item carries one under each of three masks and one under none.
TEST(ResourceManager, MasksComeFromTheHoldingField)
{
    auto root = Make("Root");
    auto item = Make("Item");
    auto bare = Make("Bare");
    auto icon = Ref("icon");
    auto prefab = Ref("prefab");
    auto untagged = Ref("untagged");
    auto sprite = Ref("sprite");
    item->Icon = icon;
    item->Prefab = prefab;
    item->Plain = untagged;
    item->Sprites = {sprite, Ref(""), nullptr}; // an empty key is no reference
    root->Links = Links(item, bare);
    ResourceManagerOf<Item> manager(root);

    // Untagged is missing even under All: a mask query needs at least one bit in common, and mask
    // 0 has none.
    EXPECT_EQ(Of(manager, item, ResourceAssetMask::All), (Refs{icon, prefab, sprite}));
    // Combined masks select references that match either bit, so icon drops out and the other two
    // keep their order.
    EXPECT_EQ(Of(manager, item, ResourceAssetMask::OnDemand | ResourceAssetMask::RaidHero), (Refs{prefab, sprite}));
    // A list holding only a mask-0 reference: a sequence, but an empty one.
    auto plainHolder = Make("PlainHolder");
    plainHolder->Plain = untagged;
    ResourceManagerOf<Item> plainOnly(plainHolder);
    // Asserted separately because Of would hide the difference between an empty sequence and null.
    ASSERT_TRUE(plainOnly.GetAssetReferences(plainHolder, ResourceAssetMask::All).has_value());
    EXPECT_EQ(Of(plainOnly, plainHolder, ResourceAssetMask::All), Refs{});
    // No reference reachable: null, not an empty sequence.
    EXPECT_FALSE(manager.GetAssetReferences(bare, ResourceAssetMask::All).has_value());
}

// The sequence is taken once and read several times, with a registration in between. It must look
// at the manager's state at the time of each read, not at a snapshot from when it was requested.
TEST(ResourceManager, SequencesAreLazyAndStartAfresh)
{
    auto root = Make("Root");
    auto first = Ref("first");
    root->Icon = first;
    ResourceManagerOf<Item> manager(root);
    // Keep this call before AddResource; requesting the sequence afterwards would no longer show
    // that it is lazy.
    const auto all = manager.GetAssetReferences(ResourceAssetMask::All);
    EXPECT_EQ(all.ToVector(), Refs{first});

    auto added = Make("Added");
    auto second = Ref("second");
    added->Prefab = second;
    added->Icon = first; // met again through the new resource: still yielded once
    manager.AddResource(added);
    EXPECT_EQ(all.ToVector(), (Refs{first, second}));
    // A second pass gives the full result again: reading does not use the sequence up, and the
    // record of what was already yielded starts empty each time.
    EXPECT_EQ(all.ToVector(), (Refs{first, second}));
}

// The later resource with a known GUID is dropped as a whole: its name is not indexed and its icon
// is credited neither to the GUID nor to the root that links to it.
TEST(ResourceManager, FirstResourceOfAGuidWins)
{
    auto root = Make("Root");
    auto original = Make("Original");
    auto copy = Make("Copy");
    copy->SetGuid(original->Guid());
    copy->Icon = Ref("copy-icon");
    // The order decides the winner; with copy first, the expectations below would turn around.
    root->Links = Links(original, copy);
    ResourceManagerOf<Item> manager(root);

    EXPECT_EQ(manager.GetResource<Item>(original->Guid()), original);
    EXPECT_EQ(manager.GetResourceByName<Item>("Copy"), nullptr);
    EXPECT_FALSE(manager.GetAssetReferences(copy, ResourceAssetMask::All).has_value());
    EXPECT_EQ(Of(manager, root, ResourceAssetMask::All), Refs{});
}

// A manager is either built from a complete graph or not built at all. The messages are compared
// in full, so their wording and the path format are part of what these checks fix.
TEST(ResourceManager, BrokenGraphsFailTheConstruction)
{
    auto hero = Make("Hero");
    auto dead = Make("Dead");
    // Three intact entries come first, which puts the destroyed one at zero-based index 3 and
    // gives "Links[3]" in the message.
    hero->Links = Links(Make("A"), Make("B"), Make("C"), dead);
    // Destroyed after it was linked: the pointer in the array is still non-null, so a plain null
    // check would not find it.
    dead->Destroy();
    try {
        ResourceManagerOf<Item> manager(hero);
        FAIL() << "a destroyed asset in the graph";
    } catch (const Sys::ArgumentException& e) {
        EXPECT_EQ(e.Message(), "missing referenced asset: Hero.Links[3]");
    }

    auto single = Make("Single");
    // The same dead object behind a single field: the path then ends at the field name, without an
    // index.
    single->Link = dead;
    try {
        ResourceManagerOf<Item> manager(single);
        FAIL() << "a destroyed asset in the graph";
    } catch (const Sys::ArgumentException& e) {
        EXPECT_EQ(e.Message(), "missing referenced asset: Single.Link");
    }

    auto holder = Make("Holder");
    // Created directly instead of through Make, because Make would give it a GUID.
    auto blank = Sys::MakeShared<Item>();
    blank->SetName("Blank");
    holder->Link = blank;
    TestSupport::LogCapture::Instance().Clear();
    try {
        ResourceManagerOf<Item> manager(holder);
        FAIL() << "a resource without GUID in the graph";
    } catch (const Sys::ArgumentException& e) {
        EXPECT_EQ(e.Message(), "empty resource guid: Blank");
    }
}

// Covers the three outcomes of AddResource: a known resource is ignored, a new graph is merged
// into the index, and a failing graph adds nothing.
TEST(ResourceManager, AddResourceIndexesNewGraphsOnly)
{
    auto root = Make("Root");
    auto shared = Make("Shared");
    auto sharedIcon = Ref("shared");
    shared->Icon = sharedIcon;
    root->Link = shared;
    ResourceManagerOf<Item> manager(root);

    // Already registered: nothing changes, even though its graph now holds a new resource.
    auto late = Make("Late");
    root->Links = Links(late);
    manager.AddResource(root);
    EXPECT_EQ(manager.GetResource<Item>(late->Guid()), nullptr);

    auto extra = Make("Extra");
    auto child = Make("Child");
    auto childIcon = Ref("child");
    child->Icon = childIcon;
    // Mixes a new resource with one the manager already holds. The known one is not registered
    // again, but its references still count for extra, behind those of child.
    extra->Links = Links(child, shared);
    manager.AddResource(extra);
    EXPECT_EQ(manager.GetResource<Item>(extra->Guid()), extra);
    EXPECT_EQ(manager.GetResourceByName<Item>("Child"), child);
    EXPECT_EQ(Of(manager, extra, ResourceAssetMask::All), (Refs{childIcon, sharedIcon}));
    // The list a resource already had is kept as it was.
    EXPECT_EQ(Of(manager, shared, ResourceAssetMask::All), Refs{sharedIcon});
    // Late was linked to the root after the construction and extra is not linked to it, so the
    // root's list stays at the one reference collected at first.
    EXPECT_EQ(Of(manager, root, ResourceAssetMask::All), Refs{sharedIcon});

    // A failing walk leaves the manager as it was.
    auto broken = Make("Broken");
    auto dead = Make("Dead");
    auto fresh = Make("Fresh");
    // Fresh stands before the dead entry, so the walk has already met it when it fails. Finding it
    // afterwards would mean that entries are written during the walk instead of after it
    // succeeded.
    broken->Links = Links(fresh, dead);
    dead->Destroy();
    EXPECT_THROW(manager.AddResource(broken), Sys::ArgumentException);
    EXPECT_EQ(manager.GetResource<Item>(fresh->Guid()), nullptr);
    EXPECT_EQ(manager.GetResource<Item>(broken->Guid()), nullptr);
}

// Register takes exactly one resource and does not follow its links. Unlike AddResource, which
// ignores a known resource, it throws on a second registration.
TEST(ResourceManager, DirectRegistration)
{
    auto root = Make("Root");
    ResourceManagerOf<Item> manager(root);
    auto loose = Make("Loose");
    loose->Link = Make("NotWalked");
    manager.Register(loose);
    EXPECT_EQ(manager.GetResourceByName<Item>("Loose"), loose);
    EXPECT_EQ(manager.GetResourceByName<Item>("NotWalked"), nullptr);
    EXPECT_THROW(manager.Register(loose), Sys::ArgumentException);

    // Without a name the GUID's "D" text is the name, and no name is reported for the GUID.
    auto nameless = Make("Nameless");
    // This overload takes the GUID and an optional name explicitly, so the name passed here counts
    // and not the "Nameless" the resource itself carries.
    manager.AddResource(nameless->Guid(), nameless, std::nullopt);
    EXPECT_EQ(manager.GetResourceName(nameless->Guid()), std::nullopt);
    EXPECT_EQ(manager.GetResourceByName<Item>(nameless->Guid().ToString("D")), nameless);
}

// GUIDs that differ in one byte only, at either end or in the middle, and enough of them that the
// index grows several times while they are registered: each finds its own resource, and a GUID
// with the same bytes in another order finds none.
TEST(ResourceManager, GuidsDifferingInOneByteAreEachFound)
{
    ResourceManagerOf<Item> manager(Make("Root"));
    // Fills 16 bytes with one value and replaces a single byte.
    const auto guidWith = [](std::size_t at, std::uint8_t value, std::uint8_t filler) {
        std::array<std::uint8_t, 16> bytes{};
        bytes.fill(filler);
        bytes[at] = value;
        return Sys::Guid(bytes);
    };
    std::vector<std::pair<Sys::Guid, std::shared_ptr<Item>>> registered;
    // Both ends and the two bytes around the middle, with 99 values each, make 396 GUIDs. The
    // filler depends on the position (0x4F, 0x40, 0x47, 0x48), so GUIDs of different groups cannot
    // coincide and Register does not throw.
    for (const std::size_t at : {std::size_t{15}, std::size_t{0}, std::size_t{7}, std::size_t{8}}) {
        for (int value = 1; value < 100; ++value) {
            const Sys::Guid guid = guidWith(at, static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(0x40 + at));
            auto item = Resource::CreateFakeInstance<Item>(guid, "Item" + guid.ToString("N"));
            manager.Register(item);
            registered.emplace_back(guid, item);
        }
    }
    // Looked up only after the last registration, so entries made before the index grew are
    // checked in its final state.
    for (const auto& [guid, item] : registered) {
        ASSERT_EQ(manager.GetResource<Item>(guid), item) << guid.ToString();
        auto bytes = guid.ToByteArray();
        std::reverse(bytes.begin(), bytes.end());
        // When the changed byte equals the filler, as with value 0x47 at position 7, all bytes are
        // alike and the reversed GUID is the same one; it would rightly be found, so it is
        // skipped.
        if (Sys::Guid(bytes) != guid) {
            EXPECT_EQ(manager.GetResource<Item>(Sys::Guid(bytes)), nullptr) << guid.ToString();
        }
    }
    // The loop stops at 99, so 100 is a near miss: it differs from registered GUIDs in the last
    // byte only.
    EXPECT_EQ(manager.GetResource<Item>(guidWith(15, 100, 0x40 + 15)), nullptr);
    EXPECT_EQ(manager.GetResource<Item>(Sys::Guid::Empty), nullptr);
}

// The sub-manager has a root of its own but no index of its own. Lookups see the whole parent,
// including resources above its root, and additions land in the parent.
TEST(ResourceManager, SubManagerForwardsToItsParent)
{
    auto root = Make("Root");
    auto raid = Make("Raid");
    auto card = Make("Card");
    raid->Link = card;
    root->Link = raid;
    auto parent = std::make_shared<ResourceManagerOf<Item>>(root);
    SubResourceManager<Item> sub(parent, raid);

    EXPECT_EQ(sub.Root(), raid);
    // The parent's root lies outside the graph below raid, so only forwarding can find it.
    EXPECT_EQ(sub.GetResource<Item>(root->Guid()), root);
    EXPECT_EQ(sub.GetResourceByName<Item>("Card"), card);
    auto added = Make("Added");
    sub.AddResource(added);
    EXPECT_EQ(parent->GetResource<Item>(added->Guid()), added);
    const IResourceManagerOf<Item>& asInterface = *parent;
    EXPECT_EQ(asInterface.Root(), root);
}

// Covers the cached GUID behind the text. A successful parse may be kept until the text changes,
// while bad or empty text yields the empty GUID and logs again on each read.
TEST(Resource, GuidIsParsedOnceAndBadTextLogsOnEveryRead)
{
    auto& log = TestSupport::LogCapture::Instance();
    auto item = Sys::MakeShared<Item>();
    item->SetName("Sword");
    // Braces, parentheses and upper-case digits are accepted on input; the "N" output is lower
    // case without punctuation.
    item->SetGuid(std::string("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
    EXPECT_EQ(item->Guid().ToString("N"), "0123456789abcdef0123456789abcdef");
    item->SetGuid(std::string("(01234567-89ab-cdef-0123-456789abcdef)"));
    EXPECT_EQ(item->Guid().ToString("N"), "0123456789abcdef0123456789abcdef");
    // Each new text is read again, whatever was cached: short GUIDs with leading zero bytes and the
    // all-zero GUID included, and a GUID set as a value gives way to a later text.
    item->SetGuid(Sys::Guid::Parse("00000000000000000000000000000abc"));
    EXPECT_EQ(item->Guid().ToString("N"), "00000000000000000000000000000abc");
    // The last pair repeats the first, so returning to an earlier text after others is covered
    // too. Each GUID is read twice, the second time from the cache, and GuidStr must return the
    // text exactly as it was set.
    for (const auto& [text, n] : {std::pair{"00000000-0000-0000-0000-000000000012", "00000000000000000000000000000012"},
                                  std::pair{"00000000000000000000000000000000", "00000000000000000000000000000000"},
                                  std::pair{"fedcba98-7654-3210-fedc-ba9876543210", "fedcba9876543210fedcba9876543210"},
                                  std::pair{"00000000-0000-0000-0000-000000000012", "00000000000000000000000000000012"}}) {
        item->SetGuid(std::string(text));
        EXPECT_EQ(item->Guid().ToString("N"), n) << text;
        EXPECT_EQ(item->Guid().ToString("N"), n) << text << " (cached)";
        EXPECT_EQ(item->GuidStr(), text);
    }

    // Drops whatever earlier reads logged, so the line count below belongs to the bad texts alone.
    log.Clear();
    item->SetGuid(std::string("not-a-guid"));
    EXPECT_EQ(item->Guid(), Sys::Guid::Empty);
    EXPECT_EQ(item->Guid(), Sys::Guid::Empty);
    item->SetGuid(std::string());
    EXPECT_EQ(item->Guid(), Sys::Guid::Empty);
    const auto lines = log.Lines();
    // Two reads of the bad text and one of the empty text make three lines. The assertion stops
    // the test here, because the lines are indexed next.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].content, "Wrong guid (name='Sword' value='not-a-guid')");
    EXPECT_EQ(lines[1].content, lines[0].content);
    EXPECT_EQ(lines[2].content, "Empty guid (name='Sword')");
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
    EXPECT_EQ(lines[0].module, "Resource");
    EXPECT_EQ(lines[0].member, "Guid");

    // An empty name falls back to the GUID's "N" text, whereas the manager's index uses the "D"
    // form for a resource without a name.
    auto fake = Resource::CreateFakeInstance<Item>(Sys::Guid::Parse("000000000000000000000000000000ff"), "");
    EXPECT_EQ(fake->Name(), "000000000000000000000000000000ff");
    EXPECT_EQ(fake->GuidStr(), "000000000000000000000000000000ff");
    EXPECT_EQ(fake->ToString(), fake->Name());
}

// RefGuid stores only text, so turning it back into an object needs a manager that has the
// resource in its index.
TEST(RefGuid, HoldsTheReferentsGuidText)
{
    auto root = Make("Root");
    auto target = Make("Target");
    root->Link = target;
    ResourceManagerOf<Item> manager(root);

    RefGuid ref;
    ref.SetItem(target);
    EXPECT_EQ(ref.Id, target->Guid().ToString("N"));
    EXPECT_EQ(ref.As<Item>(manager), target);
    // The GUID is found, but the resource has the wrong class, which gives null as in the typed
    // GetResource.
    EXPECT_EQ(ref.As<Other>(manager), nullptr);

    ref.SetItem(nullptr);
    EXPECT_EQ(ref.Id, "00000000000000000000000000000000");
    auto gone = Make("Gone");
    gone->Destroy();
    // A destroyed referent is treated like null, although the pointer itself is not null and the
    // object still had a GUID when it was created.
    ref.SetItem(gone);
    EXPECT_EQ(ref.Id, "00000000000000000000000000000000");

    // Id can be assigned directly and is not checked then; unreadable text shows up only on
    // reading, as the empty GUID, which resolves to nothing.
    ref.Id = "zz";
    EXPECT_EQ(ref.Guid(), Sys::Guid::Empty);
    EXPECT_EQ(ref.As<Item>(manager), nullptr);
}

// Validate returns a list of problems, so comparing with an empty vector makes a failure print
// them.
TEST(ResourceTypes, RegistrationTablesAreSound)
{
    EXPECT_EQ(Sys::TypeCatalog::Validate(), std::vector<std::string>{});
    EXPECT_EQ(Sys::TypeOf<Resource>().FullName(), "Platform.Logic.Resources.Resource");
    // The two bits together have a declared name of their own, and that name is printed instead of
    // a list of the parts.
    EXPECT_EQ(Sys::EnumToString(ResourceAssetMask::MetaQuest | ResourceAssetMask::MetaBuilding), "MetaStart");
    // Pins the numeric value, so that a change to one of the bits behind MetaAll is noticed here.
    EXPECT_EQ(static_cast<std::uint32_t>(ResourceAssetMask::MetaAll), 1310846u);
}

} // namespace
} // namespace ResourcesTest
