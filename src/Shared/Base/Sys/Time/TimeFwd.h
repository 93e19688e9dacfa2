#pragma once
// Forward declarations of the runtime layer's time and identity types, for headers that only pass
// them around.

#include <cstdint>

namespace Sys {

class TimeSpan;
class DateTime;
class Guid;
enum class DateTimeKind : std::uint8_t;
enum class DayOfWeek : std::uint8_t;

} // namespace Sys
