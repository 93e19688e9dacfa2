// The math value types in the type system. Their names and field lists are stored forms: a
// replicated list of vectors carries the vector's type id (the CRC-32 of its name), and data
// assets store curves field by field.

#include <gtest/gtest.h>

#include <string>

#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"

namespace {

// "name:type" of each field, in table order.
std::string Fields(const Sys::TypeInfo& type)
{
    std::string text;
    for (const auto& f : type.Fields())
        text += (text.empty() ? "" : " ") + f.Name() + ":" + f.FieldType().FullName();
    return text;
}

} // namespace

TEST(MathTypes, NamesAndFieldsAreTheStoredOnes)
{
    const std::string f = "System.Single";
    struct Row {
        const Sys::TypeInfo& type;
        std::string fullName;
        std::string fields;
        bool serializable;
    };
    const Row rows[] = {
        {Sys::TypeOf<Sys::Vector2>(), "Engine.Vector2", "x:" + f + " y:" + f, false},
        {Sys::TypeOf<Sys::Vector3>(), "Engine.Vector3", "x:" + f + " y:" + f + " z:" + f, false},
        {Sys::TypeOf<Sys::Vector4>(), "Engine.Vector4", "x:" + f + " y:" + f + " z:" + f + " w:" + f, false},
        {Sys::TypeOf<Sys::Quaternion>(), "Engine.Quaternion", "x:" + f + " y:" + f + " z:" + f + " w:" + f, false},
        {Sys::TypeOf<Sys::Vector2Int>(), "Engine.Vector2Int", "x:System.Int32 y:System.Int32", false},
        {Sys::TypeOf<Sys::Color>(), "Engine.Color", "r:" + f + " g:" + f + " b:" + f + " a:" + f, false},
        {Sys::TypeOf<Sys::Color32>(), "Engine.Color32", "r:System.Byte g:System.Byte b:System.Byte a:System.Byte", false},
        {Sys::TypeOf<Sys::Rect>(), "Engine.Rect", "x:" + f + " y:" + f + " width:" + f + " height:" + f, false},
        {Sys::TypeOf<Sys::Keyframe>(), "Engine.Keyframe",
         "time:" + f + " value:" + f + " inTangent:" + f + " outTangent:" + f, true},
        {Sys::TypeOf<Sys::AnimationCurve>(), "Engine.AnimationCurve", "keys:Engine.Keyframe[]", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fullName);
        EXPECT_EQ(row.type.FullName(), row.fullName);
        EXPECT_EQ(row.type.Module(), "Engine");
        EXPECT_TRUE(row.type.IsValueType());
        EXPECT_EQ(row.type.IsSerializable(), row.serializable);
        EXPECT_EQ(Fields(row.type), row.fields);
        // One registration per name: the catalog answers the name with this very type.
        EXPECT_EQ(Sys::TypeCatalog::FindByName(row.fullName), &row.type);
    }
}
