#pragma once
// An object's fields through its field table, in the full form (every field in table order) or,
// for reading, the diff form (a count byte, then for each field its index byte and its value).

#include "Platform/Tidewell/Binary/BinaryFwd.h"

namespace Tidewell::Binary::FieldsInfoBinaryExtensions {

// Writes every field of `instance` (an instance of exactly info.Type(), as Sys::Box::Data() gives
// it) in table order, setting the writer's Field before each.
void Serialize(const FieldsInfo& info, const void* instance, ISerializer& writer);
// The same for a class instance.
void Serialize(const FieldsInfo& info, const Sys::Object& instance, ISerializer& writer);
// The same through the binary writer's own field writers (the same bytes, without the calls
// through the writer interface).
void Serialize(const FieldsInfo& info, const void* instance, Serializer& writer);
void Serialize(const FieldsInfo& info, const Sys::Object& instance, Serializer& writer);

// Reads the full form (setting the reader's Field before each field) or the diff form into
// `instance`; false at the first field that fails, or for a diff index beyond the table.
bool Deserialize(const FieldsInfo& info, void* instance, IDeserializer& reader, bool isDiff);
bool Deserialize(const FieldsInfo& info, Sys::Object& instance, IDeserializer& reader, bool isDiff);

} // namespace Tidewell::Binary::FieldsInfoBinaryExtensions
