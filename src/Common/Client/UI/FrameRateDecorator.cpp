/*
 * Turns the display's refresh rate into a short list of frame rates and lets a slider pick one for
 * the player options. Construct labels the ends, places the handle at the stored rate and listens
 * for moves; OnValueChanged turns a position back into a rate and stores it. Slider positions are
 * indexes into the list, and the display's own rate is stored as -1. One static scan result serves
 * every instance, so positions keep their meaning until it is reset.
 */
#include "Common/Client/UI/FrameRateDecorator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common/Client/UI/PlayerOptionsContext.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Meta/Client/Options/GlobalOptions.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Common::Client::UI {

namespace {
// Marks a refresh rate that does not fit a 32-bit integer; PositionOfRate keeps it apart from the
// other negative values.
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kLowestDivisor = 25;
constexpr std::int32_t kHighestDivisor = 40;
} // namespace

// Gives -1 when the display's rate is not in the list, as with the single entry -1 made for a
// display that has no step.
std::int32_t FrameRateDecorator::ResolutionInfo::IndexDefault() const
{
    if (!IsValid())
        return -1;
    const auto found = std::find(Frequencies->begin(), Frequencies->end(), FrequencyDefault);
    return found == Frequencies->end() ? -1 : static_cast<std::int32_t>(found - Frequencies->begin());
}

std::string FrameRateDecorator::ResolutionInfo::ToString() const
{
    std::string rates = "<empty>";
    if (Frequencies) {
        rates.clear();
        for (std::size_t i = 0; i < Frequencies->size(); ++i)
            rates += (i ? ", " : "") + std::to_string((*Frequencies)[i]);
    }
    return std::to_string(Current.width) + " x " + std::to_string(Current.height) + " @ " +
           std::to_string(Current.refreshRateRatio.numerator) + "/" +
           std::to_string(Current.refreshRateRatio.denominator) + " | " + rates;
}

// Returns the smallest step from 25 to 40 that divides the rate evenly, or -1. A rate of 60 gives
// 30, 144 gives 36, and 59 has no such step; rates up to 30 are not divided at all.
std::int32_t FrameRateDecorator::GetDivisor(std::int32_t refreshRate)
{
    if (refreshRate <= 30)
        return -1;
    for (std::int32_t divisor = kLowestDivisor; divisor <= kHighestDivisor; ++divisor) {
        if (refreshRate % divisor == 0)
            return divisor;
    }
    return -1;
}

FrameRateDecorator::ResolutionInfo FrameRateDecorator::GenerateResolutionInfo()
{
    ResolutionInfo info;
    info.Current = CurrentResolution();
    const auto rate = static_cast<float>(info.Current.refreshRateRatio.value());
    // Rounding up turns a reported 59.94 into 60, which has a step where 59 would not. The check
    // comes before the cast because converting NaN, infinity or a value of 2^31 or more to an
    // integer is undefined.
    const float up = std::ceil(rate);
    const std::int32_t whole = std::isfinite(up) && up < 2147483648.0f ? static_cast<std::int32_t>(up) : kIntMin;
    info.FrequencyDefault = whole;
    const std::int32_t step = GetDivisor(whole);
    std::vector<std::int32_t> rates;
    if (step > 0) {
        // The step divides the rate, so the last entry is the display's own rate: 144 gives 36,
        // 72, 108 and 144.
        for (std::int32_t value = step; value <= whole; value += step)
            rates.push_back(value);
    } else {
        // The list is never left empty, as Construct reads its front and back without a check.
        rates.push_back(-1);
    }
    info.Frequencies = std::move(rates);
    return info;
}

const FrameRateDecorator::ResolutionInfo& FrameRateDecorator::CurrentResolutionInfo()
{
    // Callers hold references into this cache, so a reset invalidates them. A display change after
    // the first scan is not noticed.
    if (!_resolutionInfo)
        _resolutionInfo = GenerateResolutionInfo();
    return *_resolutionInfo;
}

std::pair<std::int32_t, std::int32_t> FrameRateDecorator::RefreshRateInfoDefault()
{
    const ResolutionInfo& info = CurrentResolutionInfo();
    return {info.IndexDefault(), info.FrequencyDefault};
}

std::pair<std::int32_t, std::int32_t> FrameRateDecorator::CheckFrameRate(std::int32_t index)
{
    return CheckFrameRate(index, CurrentResolutionInfo());
}

std::pair<std::int32_t, std::int32_t> FrameRateDecorator::CheckFrameRate(std::int32_t index, const ResolutionInfo& info)
{
    // The fallback describes the cached display, not the info passed in.
    if (!info.IsValid())
        return RefreshRateInfoDefault();
    const auto last = static_cast<std::int32_t>(info.Frequencies->size()) - 1;
    const std::int32_t clamped = std::clamp(index, 0, last);
    const std::int32_t rate = (*info.Frequencies)[static_cast<std::size_t>(clamped)];
    // For the rates 36, 72, 108 and 144, index 1 gives {1, 72}, while index 9 is clamped to 3 and
    // gives {3, -1}, as 144 is the display's own rate.
    return {clamped, rate == info.FrequencyDefault ? -1 : rate};
}

std::int32_t FrameRateDecorator::PositionOfRate(std::int32_t frameRate, const ResolutionInfo& info)
{
    if (!info.IsValid())
        return 0;
    // With the rates 36 to 144, a stored -1 is read as 144 and gives position 3, 72 gives 1, and
    // 60, which is not offered, gives the last position, 3.
    const std::int32_t rate = frameRate < 0 && frameRate != kIntMin ? info.FrequencyDefault : frameRate;
    const auto& rates = *info.Frequencies;
    const auto found = std::find(rates.begin(), rates.end(), rate);
    return static_cast<std::int32_t>(found == rates.end() ? rates.size() - 1 : found - rates.begin());
}

std::string FrameRateDecorator::GetFrequencyText(std::int32_t refreshRate, std::int32_t refreshRateDefault)
{
    if (refreshRate == CurrentResolutionInfo().FrequencyDefault)
        refreshRate = refreshRateDefault;
    return refreshRate == 0 ? std::string() : std::to_string(refreshRate);
}

IPlayerOptionsContext* FrameRateDecorator::OptionsContext() const
{
    const Platform::UI::IPanelController* controller = Controller();
    return controller ? controller->Context<IPlayerOptionsContext>() : nullptr;
}

Sys::Task<> FrameRateDecorator::Construct()
{
    const ResolutionInfo& info = CurrentResolutionInfo();
    Core::Log::Message("resolution=" + info.ToString());
    const std::vector<std::int32_t>& rates = *info.Frequencies;
    if (Engine::Label* low = Engine::Live(FrameRateLow))
        low->SetText(GetFrequencyText(rates.front(), rates.front()));
    Engine::Slider* slider = Engine::Live(Slider);
    if (slider) {
        slider->SetWholeNumbers(true);
        // The upper end is at least 1, so a single rate does not produce a range of zero width;
        // the slider is locked in that case anyway.
        slider->SetRange(0.0f, static_cast<float>(std::max<std::size_t>(rates.size() - 1, 1)));
    }
    const bool choice = rates.size() > 1;
    if (Engine::Label* high = Engine::Live(FrameRateHigh))
        high->SetText(choice ? GetFrequencyText(rates.back(), rates.back()) : std::string());
    if (slider)
        slider->SetInteractable(choice);
    if (Engine::Image* handle = Engine::Live(Handle); handle && !choice)
        handle->SetColor(Sys::Color::grey);
    Meta::Client::GlobalOptions* options = nullptr;
    if (IPlayerOptionsContext* context = OptionsContext())
        options = context->Options();
    if (slider) {
        const std::int32_t stored = options ? options->FrameRate() : Meta::Client::GlobalOptions::FrameRateUnset;
        // The position is set without notifying, and before the listener is added, so building the
        // panel does not overwrite the stored option.
        slider->SetValueWithoutNotify(static_cast<float>(CheckFrameRate(PositionOfRate(stored, info), info).first));
        Engine::Ref<FrameRateDecorator> self(this);
        slider->onValueChanged.AddListener([self](float value) {
            if (self)
                self->OnValueChanged(value);
        });
    }
    return Sys::Task<>::CompletedTask();
}

// The slider moves in whole numbers, so the cast loses nothing. Of four rates up to 144, position
// 2 stores 108 and position 3 stores -1. Without options the move is ignored.
void FrameRateDecorator::OnValueChanged(float value)
{
    IPlayerOptionsContext* context = OptionsContext();
    Meta::Client::GlobalOptions* options = context ? context->Options() : nullptr;
    if (!options)
        return;
    options->FrameRate(CheckFrameRate(static_cast<std::int32_t>(value)).second);
}

} // namespace Common::Client::UI

SYS_DEFINE_TYPE(Common::Client::UI::FrameRateDecorator, "Common.Client.UI.FrameRateDecorator")
{
    using F = Common::Client::UI::FrameRateDecorator;
    t.Base<Platform::UI::Panel>().Module("Common");
    t.Field("FrameRateLow", &F::FrameRateLow);
    t.Field("FrameRateHigh", &F::FrameRateHigh);
    t.Field("Slider", &F::Slider);
    t.Field("Handle", &F::Handle);
}
