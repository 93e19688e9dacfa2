#pragma once
// The runtime layer's time and identity values in the type system: "System.DateTime" (type code
// DateTime), "System.TimeSpan", "System.Guid" and "System.DateTimeKind". Include this header
// wherever TypeOf of one of them is used; code using it links sys_time.

#include "Shared/Base/Sys/Time/DateTime.h"
#include "Shared/Base/Sys/Time/Guid.h"
#include "Shared/Base/Sys/Time/TimeSpan.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Sys {

namespace Detail {
inline void DescribeDateTime(TypeBuilder<DateTime>& t) { t.BaseLibrary().Module("System").Code(TypeCode::DateTime); }
inline void DescribeTimeSpan(TypeBuilder<TimeSpan>& t) { t.BaseLibrary().Module("System"); }
inline void DescribeGuid(TypeBuilder<Guid>& t) { t.BaseLibrary().Module("System"); }
inline void DescribeDateTimeKind(TypeBuilder<DateTimeKind>& t)
{
    t.BaseLibrary().Module("System");
    t.Member("Unspecified", DateTimeKind::Unspecified).Member("Utc", DateTimeKind::Utc).Member("Local", DateTimeKind::Local);
}
} // namespace Detail

inline const TypeInfo& SysTypeOf(TypeTag<DateTime>)
{
    return Detail::Registration<DateTime>::Info("System.DateTime", &Detail::DescribeDateTime);
}
inline const TypeInfo& SysTypeOf(TypeTag<TimeSpan>)
{
    return Detail::Registration<TimeSpan>::Info("System.TimeSpan", &Detail::DescribeTimeSpan);
}
inline const TypeInfo& SysTypeOf(TypeTag<Guid>)
{
    return Detail::Registration<Guid>::Info("System.Guid", &Detail::DescribeGuid);
}
inline const TypeInfo& SysTypeOf(TypeTag<DateTimeKind>)
{
    return Detail::Registration<DateTimeKind>::Info("System.DateTimeKind", &Detail::DescribeDateTimeKind);
}

} // namespace Sys
