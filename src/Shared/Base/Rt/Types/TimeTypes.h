#pragma once
// The runtime layer's time and identity values in the type system: "System.DateTime" (type code
// DateTime), "System.TimeSpan", "System.Guid" and "System.DateTimeKind". Include this header
// wherever TypeOf of one of them is used; code using it links rt_time.

#include "Shared/Base/Rt/Time/DateTime.h"
#include "Shared/Base/Rt/Time/Guid.h"
#include "Shared/Base/Rt/Time/TimeSpan.h"
#include "Shared/Base/Rt/Types/TypeBuilder.h"

namespace Rt {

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

inline const TypeInfo& RtTypeOf(TypeTag<DateTime>)
{
    return Detail::Registration<DateTime>::Info("System.DateTime", &Detail::DescribeDateTime);
}
inline const TypeInfo& RtTypeOf(TypeTag<TimeSpan>)
{
    return Detail::Registration<TimeSpan>::Info("System.TimeSpan", &Detail::DescribeTimeSpan);
}
inline const TypeInfo& RtTypeOf(TypeTag<Guid>)
{
    return Detail::Registration<Guid>::Info("System.Guid", &Detail::DescribeGuid);
}
inline const TypeInfo& RtTypeOf(TypeTag<DateTimeKind>)
{
    return Detail::Registration<DateTimeKind>::Info("System.DateTimeKind", &Detail::DescribeDateTimeKind);
}

} // namespace Rt
