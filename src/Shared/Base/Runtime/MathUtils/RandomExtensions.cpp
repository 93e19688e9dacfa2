/*
 * Turns raw generator draws into ranges, points, strings and 64-bit values. Overloads taking a
 * generator advance only that one; the two without lock _syncLock and forward to them with the
 * shared generator.
 */
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"

#include <array>
#include <mutex>
#include <optional>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Random/Random.h"

namespace Platform::MathUtils {

namespace Detail {

// Kept out of line so that the NextItem template can throw without its header including the
// exception types.
void ThrowIndexOutOfRange()
{
    throw Sys::IndexOutOfRangeException();
}

} // namespace Detail

namespace {

constexpr float kDeg2Rad = 0.017453292f;

std::mutex _syncLock;
std::optional<Sys::Random> _random; // guarded by _syncLock

// The caller must hold _syncLock, both for the creation here and for as long as it uses the
// returned reference.
Sys::Random& SharedRandom()
{
    if (!_random)
        _random.emplace();
    return *_random;
}

float UnitDraw(Sys::IRandom& rng)
{
    return static_cast<float>(rng.Next()) * RandomExtensions::DrawToUnit;
}

} // namespace

std::int32_t RandomExtensions::Range(Sys::IRandom& rng, std::int32_t min, std::int32_t max)
{
    // Subtracting as unsigned avoids signed overflow, which is undefined. With min 5 and max 2 the
    // range is -3, so a draw of 7 leaves 1 and the result is 6.
    const auto range = static_cast<std::int32_t>(static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min));
    if (range == 0)
        return min;
    // The draw is never negative, so the remainder is not either; INT32_MIN as divisor is fine.
    const std::int32_t offset = rng.Next() % range;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(min) + static_cast<std::uint32_t>(offset));
}

std::int64_t RandomExtensions::Range(Sys::IRandom& rng, std::uint32_t min, std::uint32_t max)
{
    if (max == min)
        return min;
    // With max below min this wraps: 10 and 5 give 4294967291, larger than any draw, so the result
    // is 10 plus the whole draw.
    const std::uint32_t range = max - min;
    return static_cast<std::int64_t>(rng.Next()) % static_cast<std::int64_t>(range) + static_cast<std::int64_t>(min);
}

float RandomExtensions::Range(Sys::IRandom& rng, float min, float max)
{
    return (max - min) * UnitDraw(rng) + min;
}

Sys::Vector2 RandomExtensions::Circle(Sys::IRandom& rng, float radiusMin, float radiusMax)
{
    const float angle = UnitDraw(rng) * 360.0f;
    // The angle must be drawn before the radius, or the same seed gives other points.
    const float radius = radiusMin < radiusMax ? Range(rng, radiusMin, radiusMax) : 1.0f;
    const float radians = angle * kDeg2Rad;
    return {Sys::Mathf::Cos(radians) * radius, Sys::Mathf::Sin(radians) * radius};
}

std::string RandomExtensions::RandomString(Sys::IRandom& rng, std::int32_t length)
{
    // Checked before the cast below, which would turn a negative length into a huge size.
    if (length < 0)
        throw Sys::ArgumentOutOfRangeException("length", "Non-negative number required.");
    std::string text(static_cast<std::size_t>(length), '\0');
    for (auto& c : text)
        c = Chars[rng.Next(CharsCount)];
    return text;
}

std::uint64_t RandomExtensions::RandomUlong(Sys::IRandom& rng)
{
    std::array<std::uint8_t, 8> bytes{};
    rng.NextBytes(bytes);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return value;
}

std::string RandomExtensions::RandomString(std::int32_t length)
{
    // The overload called next takes no lock itself; a std::mutex must not be locked twice by one
    // thread.
    const std::lock_guard lock(_syncLock);
    return RandomString(SharedRandom(), length);
}

std::int32_t RandomExtensions::Range(std::int32_t min, std::int32_t max)
{
    const std::lock_guard lock(_syncLock);
    return Range(SharedRandom(), min, max);
}

} // namespace Platform::MathUtils
