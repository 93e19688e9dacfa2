#pragma once
// What the data-asset reader and writer share: which fields of a type a document holds, and the
// reserved keys of the format.

#include <string_view>
#include <vector>

namespace Sys {
class FieldInfo;
class TypeInfo;
} // namespace Sys

namespace Platform::Configs::Detail {

inline constexpr std::string_view kFormatKey = "$format";
inline constexpr std::string_view kAssetsKey = "$assets";
inline constexpr std::string_view kTypeKey = "$type";
inline constexpr std::string_view kGuidKey = "$guid";
inline constexpr std::string_view kNameKey = "$name";

// The serialized instance fields of the type and its bases (public, or marked serialize-field, and
// not marked non-serialized), the most basic type's first, each type's in declaration order. The
// resource's own GUID field is left out: a document gives it as "$guid". Built once per type.
const std::vector<const Sys::FieldInfo*>& DataFields(const Sys::TypeInfo& type);
// The data field of that name, or null.
const Sys::FieldInfo* FindDataField(const Sys::TypeInfo& type, std::string_view name);
// The type is Resource or derives from it.
bool IsResourceType(const Sys::TypeInfo& type);

} // namespace Platform::Configs::Detail
