/*
 * Does the work behind the item view templates: passing events up the scene tree, swapping the
 * level mark in a name, and running the highlight, zoom and blink tweens. Highlight fades, zoom
 * and blink are kept in separate members, so that each can be replaced without stopping the
 * others. The highlight animates the alpha of the glow image, while the blink animates the size of
 * the outline glow. The colour stored by SetGlowColor is what the next highlight call applies to
 * the outline and the line material.
 */
#include "UI/Items/ItemDecorator.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tweens/Ease.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/UI/Utils/TextUtils.h"
#include "Engine/UI/Widgets/WidgetTweens.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace UI::Detail {

namespace {

// The image's alpha to `alpha`; with `hideAtEnd` its object is hidden when the fade completes.
Engine::TweenPtr FadeAlpha(Engine::Image& image, float alpha, float duration, bool hideAtEnd)
{
    Engine::TweenPtr fade = Engine::Tweens::Fade(image, alpha, duration);
    if (hideAtEnd) {
        // The callback keeps a Ref and tests it, because the image may be gone by the time the
        // fade completes.
        const Engine::Ref<Engine::Image> held = &image;
        fade->OnComplete([held] {
            if (held)
                held->sceneObject()->SetActive(false);
        });
    }
    return fade;
}

bool IsWordByte(unsigned char c) noexcept
{
    // Bytes from 0x80 up count as word characters, so no boundary is found between the bytes of a
    // multi-byte UTF-8 letter.
    return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsSpace(unsigned char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

void ItemViewOps::SendUpwards(Engine::Component& view, const std::string& methodName, Engine::PointerEventData& data)
{
    // The walk starts at the parent, so the view's own components are not asked. The receivers'
    // results are ignored: the event goes on to the root even after one has handled it.
    for (Engine::SceneObject* o = view.sceneObject() ? view.sceneObject()->parent() : nullptr; o; o = o->parent()) {
        for (const auto& component : o->components()) {
            if (auto* receiver = dynamic_cast<INamedEventReceiver*>(component.get()))
                receiver->ReceiveNamedEvent(methodName, data);
        }
    }
}

void ItemViewOps::PlaySound(const Engine::Component& view, const Platform::Utils::EventReference& sound)
{
    Platform::Utils::SfxSounds::PlayOneShot(sound, view.transform()->position());
}

std::optional<std::string> ItemViewOps::ReplaceUpgradeLevel(const std::string* input, const std::string& replacement)
{
    if (!input || input->empty())
        return std::nullopt;
    const std::string& text = *input;
    // "\b\S+$": the leftmost word boundary inside the last run of non-white characters.
    std::size_t runStart = text.size();
    while (runStart > 0 && !IsSpace(static_cast<unsigned char>(text[runStart - 1])))
        --runStart;
    // With "III" as replacement, "Sword II" has its boundary at 6 and gives "Sword III"; "Fire
    // (II)" has it after the bracket and gives "Fire (III", dropping the closing one. A one-word
    // name is replaced whole. Text that ends in white space has an empty run and comes back
    // unchanged.
    for (std::size_t at = runStart; at < text.size(); ++at) {
        const bool before = at > 0 && IsWordByte(static_cast<unsigned char>(text[at - 1]));
        const bool after = IsWordByte(static_cast<unsigned char>(text[at]));
        if (before != after)
            return text.substr(0, at) + replacement;
    }
    return text;
}

void ItemViewOps::UpdateLevelMark(Engine::Label* name, std::int32_t maxUpgrade, std::int32_t upgrade)
{
    // Items that cannot be upgraded keep their name as it is, since their last word is no level
    // mark.
    if (maxUpgrade <= 0 || !name)
        return;
    const std::string current = name->text();
    if (auto replaced = ReplaceUpgradeLevel(&current, Platform::Utils::RomanNumbers::To(upgrade)))
        name->SetText(*replaced);
}

ItemDecoratorParts::ItemDecoratorParts() = default;

ItemDecoratorParts::~ItemDecoratorParts()
{
    _animsHighlight.Kill();
}

void ItemDecoratorParts::HighlightOn(bool active, bool activeGlowAnimation, bool enoughEnergy, float highlightPower)
{
    shadowMaterial.enabled = activeGlowAnimation;
    if (GlowShadow* glow = _itemGlowBackground.get()) {
        glow->size = activeGlowAnimation ? GlowSizeActive : GlowSizeIdle;
        glow->color = _backGlowColor;
    }
    Engine::Image* image = itemGlowBackgroundImage.get();
    // This comes before the unchanged-state return below, so the glow also fades out when energy
    // runs out while `active` stays the same.
    if (!enoughEnergy && image)
        FadeAlpha(*image, 0.0f, HighlightFadeTime, true)->SetEase(Engine::Ease::Linear);
    shadowMaterial.lineColor = _backGlowColor;
    // A repeated state leaves running fades alone; only the size and colours above are refreshed.
    // A new highlightPower by itself therefore starts no fade.
    if (active == _glowActive)
        return;
    _glowActive = active;
    _animsHighlight.Kill();
    if (!image)
        return;
    const float target = active ? highlightPower : 0.0f;
    Engine::TweenPtr fades[2];
    if (active) {
        // An earlier fade-out may have hidden the object, so it must be shown again before its
        // alpha rises.
        image->sceneObject()->SetActive(true);
        fades[0] = FadeAlpha(*image, target, HighlightFadeTime, false);
        fades[0]->SetEase(Engine::Ease::Linear);
    } else {
        fades[0] = FadeAlpha(*image, target, HighlightFadeTime, true);
        fades[0]->SetEase(Engine::Ease::OutCubic);
    }
    fades[1] = FadeAlpha(*image, target, 0.3f, false);
    _animsHighlight.Set(fades);
}

void ItemDecoratorParts::ZoomOn(bool active)
{
    // The previous zoom has to stop first, or two tweens would write the same scale.
    if (_animsZoom)
        _animsZoom->Kill(false);
    _animsZoom = nullptr;
    Engine::Image* image = itemImage.get();
    if (!image)
        return;
    // The zoomed scale is absolute, not a multiple of _itemScaleOrg.
    const Sys::Vector3 target = active ? Sys::Vector3{1.15f, 1.15f, 1.0f} : _itemScaleOrg;
    _animsZoom = Engine::Tweens::Scale(*image->transform(), target, ZoomImageTime);
    _animsZoom->SetEase(Engine::Ease::OutCubic);
}

void ItemDecoratorParts::HighlightBlink(int count)
{
    if (_highlightBlink)
        _highlightBlink->Kill(false);
    _highlightBlink = Engine::Tweens::NewSequence();
    _highlightBlink->SetLink(LinkedView());
    const Engine::Ref<GlowShadow> glow = _itemGlowBackground;
    if (!glow)
        return;
    // The accessors hold the glow by Ref instead of capturing `this`; once it is gone they read 0
    // and write nothing.
    const auto size = [glow] { return glow ? glow->size : 0.0f; };
    const auto setSize = [glow](float value) {
        if (glow)
            glow->size = value;
    };
    // One round takes 2 seconds: 0.5 up to 50, then 1.5 down to 22. A count of 3 runs for 6
    // seconds, and zero or less leaves the sequence empty.
    for (int i = 0; i < count; ++i) {
        Engine::TweenPtr grow = Engine::Tweens::To(size, setSize, GlowSizeActive, 0.5f);
        grow->SetEase(Engine::Ease::InSine);
        _highlightBlink->Append(grow);
        Engine::TweenPtr shrink = Engine::Tweens::To(size, setSize, 22.0f, 1.5f);
        shrink->SetEase(Engine::Ease::OutSine);
        _highlightBlink->Append(shrink);
    }
}

void ItemDecoratorParts::StopBlink()
{
    if (_highlightBlink)
        _highlightBlink->Kill(false);
    _highlightBlink = nullptr;
    // A stopped blink can leave the size anywhere on its way, and a finished one leaves 22, so the
    // idle 25 is set explicitly.
    if (GlowShadow* glow = _itemGlowBackground.get())
        glow->size = GlowSizeIdle;
}

void ItemDecoratorParts::SetGlowColor(const Sys::Color& color)
{
    _backGlowColor = color;
    if (GlowShadow* glow = _itemGlowBackground.get())
        glow->color = color;
    if (Engine::Image* glowImage = itemGlowBackgroundImage.get()) {
        // Only the alpha is changed; the image keeps its own red, green and blue.
        Sys::Color faded = glowImage->color();
        faded.a = 0.0f;
        glowImage->SetColor(faded);
    }
}

void ItemDecoratorParts::SetupRarityBgr(std::shared_ptr<Engine::Sprite> rarityBgr)
{
    if (Engine::Image* background = _itemBgr.get())
        background->SetSprite(std::move(rarityBgr));
}

} // namespace UI::Detail

SYS_DEFINE_TYPE(UI::GlowShadow, "UI.GlowShadow")
{
    using G = UI::GlowShadow;
    t.Base<Engine::Component>().Module("UI");
    t.Field("size", &G::size);
    t.Field("spread", &G::spread);
}
