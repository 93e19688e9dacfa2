#pragma once
// An integer rectangle that tells its owner how much an update changed, so layout code can skip
// work when nothing moved. (Not the engine's float Sys::Rect.)

#include <cstdint>

namespace Platform::MathUtils {

struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    constexpr Rect() noexcept = default;
    constexpr Rect(std::int32_t x_, std::int32_t y_, std::int32_t width_, std::int32_t height_) noexcept
        : x(x_), y(y_), width(width_), height(height_)
    {
    }

    // Stores the new values and returns how many of the four differed (0 to 4).
    constexpr std::int32_t Update(std::int32_t newX, std::int32_t newY, std::int32_t newWidth,
                                  std::int32_t newHeight) noexcept
    {
        std::int32_t changed = 0;
        changed += Store(x, newX);
        changed += Store(y, newY);
        changed += Store(width, newWidth);
        changed += Store(height, newHeight);
        return changed;
    }

    friend constexpr bool operator==(const Rect&, const Rect&) noexcept = default;

private:
    static constexpr std::int32_t Store(std::int32_t& field, std::int32_t value) noexcept
    {
        if (field == value)
            return 0;
        field = value;
        return 1;
    }
};

} // namespace Platform::MathUtils
