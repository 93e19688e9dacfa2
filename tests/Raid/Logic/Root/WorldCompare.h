#pragma once
// Two raid worlds compared object by object: the same live objects under the same ids, each with
// the same stored fields (its binary stored form, references as ids).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/World/World.h"
#include "Raid/Logic/Root/RaidRegistry.h"

namespace RaidWorld {

// The object's stored form, references as ids.
inline std::vector<std::uint8_t> StoredForm(const Tidewell::WorldObject& obj)
{
    const auto& registry = ::Raid::Registry::Instance();
    const Tidewell::Binary::FieldsInfo* info = registry->GetFieldsByType(obj.GetType());
    EXPECT_NE(info, nullptr) << obj.GetType().FullName();
    if (!info)
        return {};
    Tidewell::Binary::Serializer writer(registry->FieldsFunc(), registry->CrcFunc(), 1 << 20);
    Tidewell::Binary::FieldsInfoBinaryExtensions::Serialize(*info, obj, writer);
    const auto written = writer.Written();
    return std::vector<std::uint8_t>(written.begin(), written.end());
}

// Both worlds hold the same live objects under the same ids with the same stored fields.
inline void ExpectSameObjects(const Tidewell::ISerializableWorld& expected, const Tidewell::ISerializableWorld& actual)
{
    std::int32_t live = 0;
    for (const auto& [id, entry] : expected.Objects()) {
        const auto obj = entry.lock();
        if (!obj)
            continue;
        ++live;
        const std::weak_ptr<Tidewell::WorldObject>* other = actual.Objects().Find(id);
        ASSERT_NE(other, nullptr) << obj->GetType().Name() << " " << id;
        const auto copy = other->lock();
        ASSERT_NE(copy, nullptr) << obj->GetType().Name() << " " << id;
        EXPECT_EQ(&copy->GetType(), &obj->GetType()) << id;
        EXPECT_EQ(StoredForm(*copy), StoredForm(*obj)) << obj->GetType().Name() << " " << id;
    }
    std::int32_t copies = 0;
    for (const auto& [id, entry] : actual.Objects())
        copies += entry.lock() ? 1 : 0;
    EXPECT_EQ(copies, live);
}

} // namespace RaidWorld
