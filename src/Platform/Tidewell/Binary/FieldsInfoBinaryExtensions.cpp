/*
 * Walks a field table over one instance, calling each entry's own write or read function with the
 * object that declares the field. Through the interfaces, the walk happens here, with the
 * declaring object remembered between fields. For the concrete binary writer it is handed to the
 * table's WriteFields. The overloads taking an object check its exact type, and most first turn it
 * into the raw instance pointer that the others work on.
 */
#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"

#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/ISerializer.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell::Binary::FieldsInfoBinaryExtensions {

namespace {

// An object's fields are declared on several levels of its class; the cast to a level is made
// once per run of fields of that level.
template <class P>
class Owners {
public:
    Owners(const FieldsInfo& info, P instance) : _info(info), _instance(instance) {}
    P Of(const FieldMetaInfo& field)
    {
        const Sys::TypeInfo* level = &field.Field->DeclaringType();
        // _level starts null, so the first field always resolves its owner. With levels Base,
        // Base, Own, where Own is the table's type, OwnerOf runs once: the second field reuses the
        // owner and the third takes the instance itself.
        if (level != _level) {
            _level = level;
            // Most fields are declared by the type itself, which needs no cast.
            _owner = level == &_info.Type() ? _instance : _info.OwnerOf(_instance, field);
            SYS_ASSERT(_owner, "a field table's instance is an instance of its type");
        }
        return _owner;
    }

private:
    const FieldsInfo& _info;
    P _instance;
    const Sys::TypeInfo* _level = nullptr;
    P _owner = nullptr;
};

// Drops const so that reading and writing can share it; the writing caller puts const back on the
// result.
void* InstanceOf(const FieldsInfo& info, const Sys::Object& object)
{
    SYS_ASSERT(Detail::IsExactInstance(object, info.Type()), "an object is written with the table of its exact type");
    return info.Type().FromObject(const_cast<Sys::Object*>(&object));
}


} // namespace

void Serialize(const FieldsInfo& info, const void* instance, ISerializer& writer)
{
    Owners<const void*> owners(info, instance);
    for (const FieldMetaInfo& field : info.Fields()) {
        writer.Field = field.Field;
        field.Write(field, owners.Of(field), writer);
    }
}

void Serialize(const FieldsInfo& info, const Sys::Object& instance, ISerializer& writer)
{
    Serialize(info, static_cast<const void*>(InstanceOf(info, instance)), writer);
}

void Serialize(const FieldsInfo& info, const void* instance, Serializer& writer)
{
    info.WriteFields(instance, writer);
}

void Serialize(const FieldsInfo& info, const Sys::Object& instance, Serializer& writer)
{
    SYS_ASSERT(Detail::IsExactInstance(instance, info.Type()), "an object is written with the table of its exact type");
    info.WriteFields(instance, writer);
}

// A failed read is not rolled back: fields read before the failure keep their new values.
bool Deserialize(const FieldsInfo& info, void* instance, IDeserializer& reader, bool isDiff)
{
    Owners<void*> owners(info, instance);
    const auto fields = info.Fields();
    if (!isDiff) {
        for (const FieldMetaInfo& field : fields) {
            reader.Field = field.Field;
            if (!field.Read(field, owners.Of(field), reader))
                return false;
        }
        return true;
    }
    // A count of 0 succeeds and leaves the instance unchanged.
    std::int32_t count = 0;
    if (!reader.ReadByte(count))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t index = 0;
        // The index must be checked before it selects an entry: with 3 fields, 2 is the last one
        // accepted and 3 ends the read.
        if (!reader.ReadByte(index) || index >= info.FieldsCount())
            return false;
        const FieldMetaInfo& field = fields[static_cast<std::size_t>(index)];
        // Indexes may come in any order or repeat; a repeated field is simply read again.
        if (!field.Read(field, owners.Of(field), reader))
            return false;
    }
    return true;
}

bool Deserialize(const FieldsInfo& info, Sys::Object& instance, IDeserializer& reader, bool isDiff)
{
    return Deserialize(info, InstanceOf(info, instance), reader, isDiff);
}

} // namespace Tidewell::Binary::FieldsInfoBinaryExtensions
