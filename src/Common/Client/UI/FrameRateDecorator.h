#pragma once
// A slider that picks a frame rate among the multiples of a base step (25 to 40 frames a second)
// up to the display's refresh rate. The display is scanned once per run.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Runtime/Screen.h"
#include "Platform/UI/Panels/Panel.h"

namespace Engine {
class Image;
class Label;
class Slider;
} // namespace Engine

namespace Common::Client::UI {

class IPlayerOptionsContext;

class FrameRateDecorator final : public Platform::UI::Panel {
    SYS_OBJECT(FrameRateDecorator)

public:
    struct ResolutionInfo {
        Engine::Resolution Current;
        std::int32_t FrequencyDefault = 0;
        std::optional<std::vector<std::int32_t>> Frequencies;

        bool IsValid() const noexcept { return Frequencies && !Frequencies->empty(); }
        std::int32_t IndexDefault() const;
        std::string ToString() const;
    };

    FrameRateDecorator() { SkipPerFrameCallbacks(); }

    static std::pair<std::int32_t, std::int32_t> RefreshRateInfoDefault();
    static const ResolutionInfo& CurrentResolutionInfo();
    static Engine::Resolution CurrentResolution() { return Engine::Screen::currentResolution(); }
    static ResolutionInfo GenerateResolutionInfo();
    static std::int32_t GetDivisor(std::int32_t refreshRate);
    // The clamped position and the rate to apply for it (-1 for the display's own rate).
    static std::pair<std::int32_t, std::int32_t> CheckFrameRate(std::int32_t index);
    static std::pair<std::int32_t, std::int32_t> CheckFrameRate(std::int32_t index, const ResolutionInfo& info);
    // The slider position of a stored rate: its place among the offered rates (the platform
    // default, -1, stands for the display's own rate); a rate not offered, or none stored, is the
    // highest position, as the player options take the highest offered rate for it.
    static std::int32_t PositionOfRate(std::int32_t frameRate, const ResolutionInfo& info);
    static std::string GetFrequencyText(std::int32_t refreshRate, std::int32_t refreshRateDefault);
    void OnValueChanged(float value);

    // Forgets the scan (tests change the display between runs).
    static void ResetForTests() { _resolutionInfo.reset(); }

    // Settings of the view template.
    std::weak_ptr<Engine::Label> FrameRateLow;
    std::weak_ptr<Engine::Label> FrameRateHigh;
    std::weak_ptr<Engine::Slider> Slider;
    std::weak_ptr<Engine::Image> Handle;

    Sys::Task<> Construct() override;

private:
    IPlayerOptionsContext* OptionsContext() const;

    static inline std::optional<ResolutionInfo> _resolutionInfo;
};

} // namespace Common::Client::UI
