#pragma once
// Running means of a series, updated in place per sample (no history is kept), so they can sit in
// per-frame statistics without allocating.

#include <cstdint>

#include "Shared/Base/Sys/Math/Vector.h"

namespace Platform::Stats {

template <class T>
class Averager {
public:
    Averager() noexcept { Reset(); }

    void Reset() noexcept
    {
        n_ = 0;
        value_ = T{};
    }
    // Takes mean and count as given, e.g. to restore saved statistics.
    void Set(const T& value, std::uint32_t count) noexcept
    {
        value_ = value;
        n_ = count;
    }
    // The sample count; beyond the int32 range it wraps as the runtime's unchecked cast does.
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(n_); }
    const T& Value() const noexcept { return value_; }

protected:
    std::uint32_t n_ = 0;
    T value_{};
};

// An averager of a value type whose mean callers may adjust in place.
template <class T>
class AveragerStruct : public Averager<T> {
public:
    using Averager<T>::Value;
    T& Value() noexcept { return this->value_; }
};

// mean += (x - mean) / count, in single precision.
class AveragerFloat : public Averager<float> {
public:
    void Add(float x) noexcept
    {
        ++n_;
        value_ += (x - value_) / static_cast<float>(n_);
    }
};

class AveragerVec2 : public AveragerStruct<Sys::Vector2> {
public:
    void Add(const Sys::Vector2& v) noexcept
    {
        ++n_;
        const auto n = static_cast<float>(n_);
        value_.x += (v.x - value_.x) / n;
        value_.y += (v.y - value_.y) / n;
    }
};

class AveragerVec3 : public AveragerStruct<Sys::Vector3> {
public:
    void Add(const Sys::Vector3& v) noexcept
    {
        ++n_;
        const auto n = static_cast<float>(n_);
        value_.x += (v.x - value_.x) / n;
        value_.y += (v.y - value_.y) / n;
        value_.z += (v.z - value_.z) / n;
    }
};

} // namespace Platform::Stats
