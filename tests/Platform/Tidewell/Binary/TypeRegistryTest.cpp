#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "BinaryTestSupport.h"
#include "Platform/Tidewell/World/World.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"

using namespace BinaryTest;
using Sys::TypeOf;
using Tidewell::Binary::FieldsInfo;
using Tidewell::Binary::TypeRegistry;
using Tidewell::Binary::TypeUtils;

namespace {

std::vector<std::string> FieldNames(const FieldsInfo* info)
{
    std::vector<std::string> names;
    if (info)
        for (const auto& f : info->Fields())
            names.push_back(f.Field->Name());
    return names;
}

const Tidewell::Binary::FieldMetaInfo& FieldOf(const FieldsInfo& info, const std::string& name)
{
    for (const auto& f : info.Fields())
        if (f.Field->Name() == name)
            return f;
    throw std::runtime_error("no field " + name);
}

} // namespace

TEST(BinaryTypes, RegistrationTablesAreSound)
{
    // Every table of this library and of these tests (other libraries check their own).
    std::vector<std::string> problems;
    for (const std::string& line : Sys::TypeCatalog::Validate()) {
        if (line.starts_with("BinaryTest.") || line.starts_with("Tidewell.Binary.") || line.starts_with("Engine."))
            problems.push_back(line);
    }
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_NE(Sys::TypeCatalog::FindByName("Engine.Vector3"), nullptr);
}

TEST(BinaryTypeNames, CanonicalNamesAndIds)
{
    using Pair = Outer::Pair<std::int32_t, std::string>;
    const struct {
        const Sys::TypeInfo& type;
        const char* name;
        std::uint32_t crc;
    } cases[] = {
        // Namespace, "/", the declaring type in brackets, the name with its arity, then both
        // arguments in one pair of brackets with nothing between them.
        {TypeOf<Pair>(), "BinaryTest/[BinaryTest.Outer]Pair`2[System.Int32System.String]", 0xea389115u},
        {TypeOf<std::vector<std::int32_t>>(), "System.Collections.Generic/List`1[System.Int32]", 0x242ce97eu},
        {TypeOf<Unit>(), "BinaryTest.Unit", 0xa56fdc5bu},
        {TypeOf<std::int32_t>(), "System.Int32", 0xabfc272fu},
        {TypeOf<Platform::Logic::PInt>(), "Platform.Logic.PInt", 0xa9cbc94du},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypeUtils::GetTypeName(c.type), c.name);
        EXPECT_EQ(TypeUtils::ComputeTypeCrc(c.type), c.crc) << c.name;
        EXPECT_EQ(TypeUtils::ComputeTypeCrc(std::string_view(c.name)), c.crc) << c.name;
    }
}

TEST(BinaryTypeRegistry, FieldTablesFollowTheMarkers)
{
    auto registry = TypeRegistry::Create();
    registry->RegisterComplexType(TypeOf<Hero>());
    // The derived class's marked fields first, then the base's; unmarked fields stay out.
    EXPECT_EQ(FieldNames(registry->GetFieldsByType(TypeOf<Hero>())),
              (std::vector<std::string>{"_level", "_leader", "_hp", "_speed", "_exact", "_name", "_color", "_marks",
                                        "_target", "_gold", "_spot", "_note", "_card", "_tags"}));
    // Reached through fields: Unit (the leader), the nested records, the enumeration and the asset.
    EXPECT_EQ(FieldNames(registry->GetFieldsByType(TypeOf<Point>())), (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(FieldNames(registry->GetFieldsByType(TypeOf<Note>())), (std::vector<std::string>{"Text", "Level"}));
    ASSERT_NE(registry->GetFieldsByType(TypeOf<Unit>()), nullptr);
    // A plain enumeration field names no type on the wire; a list of them does, by id.
    const std::uint32_t colorId = TypeUtils::ComputeTypeCrc(TypeOf<EColor>());
    EXPECT_EQ(registry->GetTypeByCrc(colorId), nullptr);
    EXPECT_EQ(registry->GetTypeByCrc(TypeUtils::ComputeTypeCrc(TypeOf<Card>())), &TypeOf<Card>());
    EXPECT_EQ(registry->GetTypeByCrc(TypeUtils::ComputeTypeCrc(TypeOf<Platform::Logic::PInt>())),
              &TypeOf<Platform::Logic::PInt>());
    EXPECT_EQ(registry->GetTypeByCrc(12345), nullptr);

    // A type reached twice has one table.
    const FieldsInfo* unit = registry->GetFieldsByType(TypeOf<Unit>());
    registry->RegisterComplexType(TypeOf<Unit>());
    EXPECT_EQ(registry->GetFieldsByType(TypeOf<Unit>()), unit);
    EXPECT_EQ(registry->Types().Count(), 4);
    EXPECT_FALSE(registry->HasErrors());
    EXPECT_FALSE(registry->Errors().has_value());

    // Precision and channels per field.
    EXPECT_FALSE(FieldOf(*unit, "_speed").UseFullPrecision);
    EXPECT_TRUE(FieldOf(*unit, "_exact").UseFullPrecision);
    EXPECT_EQ(FieldOf(*unit, "_exact").Channel, 2u);
    EXPECT_EQ(FieldOf(*unit, "_speed").Channel, 0u);
    registry->RegisterComplexType(TypeOf<Bag>());
    EXPECT_EQ(registry->GetTypeByCrc(colorId), &TypeOf<EColor>());
    EXPECT_EQ(registry->GetFieldsByType(TypeOf<EColor>()), nullptr);

    auto full = TypeRegistry::Create({}, false);
    full->RegisterComplexType(TypeOf<Unit>());
    EXPECT_TRUE(FieldOf(*full->GetFieldsByType(TypeOf<Unit>()), "_speed").UseFullPrecision);
}

TEST(BinaryTypeRegistry, CommandsTakeEveryPublicFieldOwnFirst)
{
    auto registry = TypeRegistry::Create();
    const FieldsInfo* move = registry->RegisterSimpleType(TypeOf<MoveCommand>());
    EXPECT_EQ(FieldNames(move), (std::vector<std::string>{"To", "Payload", "Id", "Share", "Player"}));
    EXPECT_EQ(move->Crc(), TypeUtils::ComputeTypeCrc(TypeOf<MoveCommand>()));
    EXPECT_EQ(registry->GetTypeByCrc(move->Crc()), &TypeOf<MoveCommand>());
    EXPECT_EQ(registry->RegisterSimpleType(TypeOf<EColor>()), nullptr);
    EXPECT_FALSE(registry->HasErrors());
}

TEST(BinaryTypeRegistry, UnsupportedFieldsAreLeftOutAndReported)
{
    auto registry = TypeRegistry::Create();
    registry->RegisterComplexType(TypeOf<Odd>());
    EXPECT_EQ(FieldNames(registry->GetFieldsByType(TypeOf<Odd>())), (std::vector<std::string>{"_fine", "_colorSet"}));
    const auto errors = registry->Errors();
    ASSERT_TRUE(errors.has_value());
    EXPECT_EQ(FieldsInfo::GetErrorsText(&*errors),
              "BinaryTest.Odd: System.SByte _signed type not supported\n"
              "BinaryTest.Odd: System.Char _letter type not supported\n");
    EXPECT_EQ(FieldsInfo::GetErrorsText(nullptr), "");
}

TEST(BinaryTypeRegistry, TablesADiffCannotAddressAreErrors)
{
    auto registry = TypeRegistry::Create();
    const FieldsInfo* wide = registry->RegisterSimpleType(TypeOf<Wide>());
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->FieldsCount(), 256);
    const auto errors = registry->Errors();
    ASSERT_TRUE(errors.has_value());
    EXPECT_EQ(FieldsInfo::GetErrorsText(&*errors), "BinaryTest.Wide: too many fields (count=256 limit=255)\n");
}

TEST(BinaryTypeRegistry, CollidingIdsAreErrors)
{
    // Both records get one id: the first keeps it, the second is reported.
    auto registry = TypeRegistry::Create({}, true, [](const Sys::TypeInfo& type) {
        return &type == &TypeOf<Twin1>() || &type == &TypeOf<Twin2>() ? 42u : TypeUtils::ComputeTypeCrc(type);
    });
    registry->RegisterSimpleType(TypeOf<Twin1>());
    EXPECT_FALSE(registry->HasErrors());
    registry->RegisterSimpleType(TypeOf<Twin2>());
    EXPECT_EQ(registry->GetTypeByCrc(42), &TypeOf<Twin1>());
    EXPECT_NE(registry->GetFieldsByType(TypeOf<Twin2>()), nullptr);
    const auto errors = registry->Errors();
    ASSERT_TRUE(errors.has_value());
    EXPECT_EQ(FieldsInfo::GetErrorsText(&*errors), "BinaryTest.Twin2: type id collision (crc=42 type='BinaryTest.Twin1')\n");
}

TEST(BinaryTypeRegistry, WorldRegistryCoversRootCommandsAndEvents)
{
    auto registry = TypeRegistry::Create<TestRoot>();
    std::vector<std::string> names;
    for (const auto& [type, table] : registry->Types())
        names.push_back(type->FullName());
    ASSERT_GE(names.size(), 7u);
    // Breadth-first from the root (its implicit types before its fields' types), then the
    // commands, then the events.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 7),
              (std::vector<std::string>{"BinaryTest.TestRoot", "BinaryTest.Nothing", "BinaryTest.Unit", "BinaryTest.Point",
                                        "BinaryTest.Note", "BinaryTest.MoveCommand", "BinaryTest.HitEvent"}));
    EXPECT_EQ(FieldNames(registry->GetFieldsByType(TypeOf<HitEvent>())), (std::vector<std::string>{"Damage", "Target"}));
    EXPECT_FALSE(registry->HasErrors());
}

TEST(BinaryTypeRegistry, EveryKindAndEveryTypeANestedContainerNamesHasAnId)
{
    // A list of lists names its element's element type by id; a list of lists of lists names a
    // list. Without those ids a replica could not read back what the master wrote.
    auto registry = TypeRegistry::Create<FormsRoot>();
    std::vector<const Sys::TypeInfo*> named;
    Sys::ForEachValueKind([&]<class K>(K) { named.push_back(&TypeOf<typename K::Type>()); });
    named.push_back(&TypeOf<std::vector<std::int32_t>>());  // FormsRoot._deep
    named.push_back(&TypeOf<EColor>());                     // FormsRoot._colorRows
    named.push_back(&TypeOf<Sys::Array<double>>());         // FormsRoot._curves
    for (const Sys::TypeInfo* type : named)
        EXPECT_EQ(registry->GetTypeByCrc(registry->GetCrcByType(*type)), type) << type->FullName();
    EXPECT_FALSE(registry->HasErrors());
}

TEST(BinaryTypeRegistry, ContainersWhoseElementsNoReaderCanFollowAreRefusedWhenBuilt)
{
    auto registry = TypeRegistry::Create();
    registry->RegisterComplexType(TypeOf<Unreadable>());
    EXPECT_EQ(FieldNames(registry->GetFieldsByType(TypeOf<Unreadable>())), (std::vector<std::string>{"_fine"}));
    std::vector<std::string> refused;
    for (const auto& error : registry->Errors().value_or(std::vector<Tidewell::Binary::TypeError>{})) {
        EXPECT_EQ(error.Reason, FieldsInfo::ErrorTypeNotSupported);
        refused.push_back(error.Field ? error.Field->Name() : error.Reason);
    }
    EXPECT_EQ(refused, (std::vector<std::string>{"_sets", "_signed", "_maps", "_maybes"}));
}

TEST(BinaryTypeRegistry, DictionaryFieldsOfOneTypeShareAHomeAndNoOtherTypeTakesIt)
{
    // A reader's table of dictionary types starts each look-up at the field's home: the
    // registry's tables place every type they hold apart, whatever the types' addresses, and a
    // type held by fields of several tables at one home.
    using Tidewell::Binary::Deserializer;
    auto registry = TypeRegistry::Create();
    registry->RegisterComplexType(TypeOf<Ledger>());
    registry->RegisterComplexType(TypeOf<Cupboard>());
    registry->RegisterComplexType(TypeOf<Figures>());
    std::map<const Sys::TypeInfo*, std::uint8_t> homes;
    for (const auto& [type, table] : registry->Types()) {
        for (const auto& field : table->Fields()) {
            const Sys::ContainerInfo* c = field.Field->FieldType().Container();
            if (!c || c->Kind() != Sys::ContainerKind::Dictionary)
                continue;
            EXPECT_LT(field.ScratchHome, Deserializer::PlacedScratchHomes) << field.Field->Name();
            const auto [at, added] = homes.try_emplace(&field.Field->FieldType(), field.ScratchHome);
            EXPECT_EQ(at->second, field.ScratchHome) << field.Field->Name();
        }
    }
    std::set<std::uint8_t> distinct;
    for (const auto& [type, home] : homes)
        distinct.insert(home);
    EXPECT_EQ(distinct.size(), homes.size());
    // Tally.Uses and Figures._byCard, Spent.ByColor and Shelf.HighColors are of one type each.
    const auto homeOf = [&](const Sys::TypeInfo& type, const std::string& name) {
        return FieldOf(*registry->GetFieldsByType(type), name).ScratchHome;
    };
    EXPECT_EQ(homeOf(TypeOf<Tally>(), "Uses"), homeOf(TypeOf<Figures>(), "_byCard"));
    EXPECT_EQ(homeOf(TypeOf<Spent>(), "ByColor"), homeOf(TypeOf<Shelf>(), "HighColors"));
    EXPECT_GE(homes.size(), 5u);
}
