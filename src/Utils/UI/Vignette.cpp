/*
 * Draws a coloured vignette from four corner images and animates it for damage, healing and low
 * health. The public requests build a tween sequence that writes only mainScale and mainColor;
 * Update compares these with the values last applied and passes changes on to the images. One
 * sequence runs at a time, since Restart kills the old one before making the next.
 */
#include "Utils/UI/Vignette.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Widgets/Image.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Utils::UI {

namespace {
// Time of one loop; a pulse up and back down takes two loops, 0.6 seconds.
constexpr float kPulseDuration = 0.3f;
constexpr float kStepDuration = 0.3f;
} // namespace

void Vignette::FindReferences()
{
    // Runs every frame, but searches only while a list is empty. The first four images must come
    // in the order bottom right, bottom left, top left, top right, because the anchors and sprites
    // below are matched to them by position.
    if (_cornerImages.empty()) {
        std::vector<Engine::Image*> images;
        sceneObject()->GetComponentsInChildren<Engine::Image>(images, true);
        for (Engine::Image* image : images)
            _cornerImages.emplace_back(image);
    }
    if (_cornerRects.empty() && _cornerImages.size() >= 4) {
        for (std::size_t j = 0; j < 4; ++j) {
            Engine::Transform* parent = _cornerImages[j] ? _cornerImages[j]->transform()->parent() : nullptr;
            _cornerRects.emplace_back(parent ? dynamic_cast<Engine::RectTransform*>(parent) : nullptr);
        }
    }
}

void Vignette::Start()
{
    SetVignetteSprites(mainCornerType);
    SetVignetteColor(mainColor);
    SetVignetteScale(mainScale);
}

void Vignette::Update()
{
    FindReferences();
    // Changes made while alpha is zero wait here; they are applied once alpha rises, as they still
    // differ from the stored values.
    if (mainColor.a == 0)
        return;
    if (mainCornerType != _mainCornerType) {
        const auto last = std::max<std::int32_t>(0, static_cast<std::int32_t>(cornerTypeSprites.size()) - 1);
        mainCornerType = std::clamp(mainCornerType, 0, last);
        _mainCornerType = mainCornerType;
    }
    // The comparison is with the scale last applied, not with the previous frame, so slow changes
    // add up: after 1.000, 1.006 is skipped and 1.012 is applied.
    if (std::fabs(mainScale - _mainScale) >= 0.01f) {
        mainScale = std::clamp(mainScale, 0.0f, 5.0f);
        _mainScale = mainScale;
        SetVignetteScale(mainScale);
    }
    const Sys::Color color(mainColor);
    const float dr = color.r - _mainColor.r, dg = color.g - _mainColor.g, db = color.b - _mainColor.b,
                da = color.a - _mainColor.a;
    // The limit is on the squared distance. One step of a colour byte is about 0.0039, or 0.000015
    // squared, so even the smallest change passes.
    if (dr * dr + dg * dg + db * db + da * da >= 1e-10f) {
        _mainColor = color;
        SetVignetteColor(mainColor);
    }
}

void Vignette::SetVignetteScale(float s)
{
    struct Anchors {
        Sys::Vector2 min, max;
    };
    // Anchors are shares of the parent's size. With s = 0.25 the bottom right corner covers x from
    // 0.75 to 1 and y from 0 to 0.25; with s = 3 it reaches from -2 to 1, well past the opposite
    // edge.
    const Anchors anchors[4] = {
        {{1 - s, 0}, {1, s}}, {{0, 0}, {s, s}}, {{0, 1 - s}, {s, 1}}, {{1 - s, 1 - s}, {1, 1}}};
    for (std::size_t j = 0; j < _cornerRects.size() && j < 4; ++j) {
        if (Engine::RectTransform* rect = _cornerRects[j].get()) {
            rect->SetAnchorMin(anchors[j].min);
            rect->SetAnchorMax(anchors[j].max);
        }
    }
}

void Vignette::SetVignetteSprites(std::int32_t type)
{
    // An unknown type or fewer than four images leaves the sprites as they are.
    if (type < 0 || static_cast<std::size_t>(type) >= cornerTypeSprites.size() || _cornerImages.size() < 4)
        return;
    const CornerSprites& sprites = cornerTypeSprites[static_cast<std::size_t>(type)];
    const std::shared_ptr<Engine::Sprite>* slots[4] = {&sprites.bottomRight, &sprites.bottomLeft, &sprites.topLeft,
                                                       &sprites.topRight};
    for (std::size_t j = 0; j < 4; ++j) {
        if (Engine::Image* image = _cornerImages[j].get())
            image->SetSprite(*slots[j]);
    }
}

void Vignette::SetVignetteColor(const Sys::Color32& color)
{
    for (const auto& image : _cornerImages) {
        if (image)
            image->SetColor(color);
    }
}

Sys::Color32 Vignette::ChangedAlpha(Sys::Color32 color, std::uint8_t alpha) noexcept
{
    color.a = alpha;
    return color;
}

// Adds one step to the sequence: an optional pulse, then scale and alpha moving together. Alpha is
// given from 0 to 255, so 85 becomes 0.333.
void Vignette::TweenTo(Engine::Sequence& sequence, float scale, float alpha, bool useLoops, std::int32_t loopsCount)
{
    Engine::Ref<Vignette> self(this);
    auto setScale = [self](float v) {
        if (self)
            self->mainScale = v;
    };
    if (useLoops) {
        // Yoyo loops alternate between 1 and 1.5, so an even count ends back at 1, where the
        // shrink takes over without a jump.
        auto pulse = Engine::Tweens::Virtual(1.0f, 1.5f, kPulseDuration, setScale);
        pulse->SetEase(Engine::Ease::InOutQuart).SetLoops(loopsCount, Engine::LoopType::Yoyo);
        sequence.Append(pulse);
    }
    auto shrink = Engine::Tweens::To([self] { return self ? self->mainScale : 0.0f; }, setScale, scale, kStepDuration);
    shrink->SetEase(Engine::Ease::OutQuart);
    // The target keeps the red, green and blue that mainColor has now, so the colour must be set
    // before this call, as Restart does.
    Sys::Color end(mainColor);
    end.a = alpha / 255.0f;
    auto fade = Engine::Tweens::To([self] { return self ? Sys::Color(self->mainColor) : Sys::Color{}; },
                                   [self](const Sys::Color& c) {
                                       if (self)
                                           self->mainColor = Sys::Color32(c);
                                   },
                                   end, kStepDuration);
    fade->SetEase(Engine::Ease::InSine);
    sequence.Append(shrink).Join(fade);
}

void Vignette::Kill()
{
    if (_anim)
        _anim->Kill();
    _anim.reset();
}

// Must come before any TweenTo, which needs the new sequence. A null colour keeps the current one.
void Vignette::Restart(const Sys::Color32* color)
{
    if (color)
        mainColor = *color;
    Kill();
    _anim = Engine::Tweens::NewSequence();
    _anim->SetLink(*this);
}

void Vignette::ShowDamageEventVignette()
{
    Restart(&damageEventColor);
    // Grows for 0.3 seconds, pulses for 4 * 0.3 and shrinks for 0.3, 1.8 seconds in all.
    TweenTo(*_anim, 3.0f, 255.0f, false, 0);
    TweenTo(*_anim, 0.0f, 0.0f, true, 4);
}

void Vignette::ShowHealEventVignette()
{
    Restart(&healColor);
    TweenTo(*_anim, 2.0f, 35.0f, false, 0);
    // Alpha stays at 35 to the end; the corners go away by shrinking to nothing.
    TweenTo(*_anim, 0.0f, 35.0f, true, 2);
}

void Vignette::HideVignette()
{
    // The pulse starts at scale 1, so running it on a hidden vignette would make it flash up.
    if (!(mainScale > 0.0f))
        return;
    Restart(nullptr);
    TweenTo(*_anim, 0.0f, 0.0f, true, 4);
}

void Vignette::ShowLowHpVignette(std::int32_t healthCurrent, std::int32_t healthMax)
{
    const auto current = static_cast<float>(healthCurrent);
    const auto max = static_cast<float>(healthMax);
    float alpha = 135.0f;
    float scale = 1.0f;
    const Sys::Color32* color = nullptr;
    if (current < max / 4.0f) {
        color = &damageQuarterColor;
        alpha = 85.0f;
        scale = 1.5f;
    }
    // This test must follow the quarter test, because the lower range lies inside the upper one.
    // With a maximum of 100, health 20 keeps the quarter values, while 8 passes both tests and
    // ends with these.
    if (current < max * 0.1f) {
        color = &damageLowColor;
        alpha = 135.0f;
        scale = 1.0f;
    }
    // Health of 60 out of 100 with the vignette showing ends the warning.
    if (current > max / 4.0f && mainScale > 0.0f) {
        HideVignette();
        return;
    }
    Restart(color);
    // Runs until the next request replaces the sequence.
    TweenTo(*_anim, scale, alpha, true, std::numeric_limits<std::int32_t>::max());
}

void Vignette::OnDestroy()
{
    Kill();
}

} // namespace Utils::UI

SYS_DEFINE_TYPE(Utils::UI::CornerSprites, "Utils.UI.CornerSprites")
{
    using C = Utils::UI::CornerSprites;
    t.Module("Utils");
    t.Field("topLeft", &C::topLeft);
    t.Field("topRight", &C::topRight);
    t.Field("bottomLeft", &C::bottomLeft);
    t.Field("bottomRight", &C::bottomRight);
}

// The corner images and rects are not registered; FindReferences collects them from the children.
SYS_DEFINE_TYPE(Utils::UI::Vignette, "Utils.UI.Vignette")
{
    using V = Utils::UI::Vignette;
    t.Base<Engine::Component>().Module("Utils");
    t.Field("cornerTypeSprites", &V::cornerTypeSprites);
    t.Field("mainCornerType", &V::mainCornerType);
    t.Field("mainScale", &V::mainScale);
    t.Field("mainColor", &V::mainColor);
    t.Field("damageEventColor", &V::damageEventColor);
    t.Field("damageQuarterColor", &V::damageQuarterColor);
    t.Field("damageLowColor", &V::damageLowColor);
    t.Field("healColor", &V::healColor);
}
