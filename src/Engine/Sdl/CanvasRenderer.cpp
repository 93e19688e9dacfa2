/*
 * Paints the canvas draw order onto an SDL target in one pass per frame: each item's world corners
 * become a quad in target pixels, masks narrow a clip rectangle, and glow, image, outline and text
 * go over what earlier items left. Sprite textures, text textures and label layouts are kept
 * between frames in the Impl, and the text and layout entries carry the frame they were last used
 * in, so stale ones can be dropped after the pass. The drawing helpers read the frame number,
 * scale factors and statistics pointer, so Draw sets these before it calls them. A texture that
 * cannot be created throws BackendError and ends the frame part way.
 */
#include "Engine/Sdl/CanvasRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Engine/Core/Debug.h"
#include "Engine/Rendering/Camera.h"
#include "Engine/Runtime/Screen.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Sdl/SdlSession.h"
#include "Engine/Sdl/TextLayout.h"
#include "Engine/Sdl/TextureLibrary.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Effects/Effects.h"
#include "Engine/UI/RectMask.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"

namespace Engine::Sdl {

namespace {

// The renderer must outlive each TexturePtr: SDL_DestroyRenderer frees the textures made from it,
// and destroying one again here would touch freed memory.
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const noexcept { SDL_DestroyTexture(texture); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// A rect's corners in target pixels: bottom-left, top-left, top-right, bottom-right.
using Quad = std::array<SDL_FPoint, 4>;

SDL_FPoint Lerp(const SDL_FPoint& a, const SDL_FPoint& b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The part of `q` from (u0, v0) to (u1, v1) in its own fractions (u along the bottom edge, v up).
Quad SubQuad(const Quad& q, float u0, float v0, float u1, float v1)
{
    // Takes the quad for a parallelogram: the left edge serves as the up direction everywhere and
    // the top-right corner is not read. With bottom-left (10, 50), top-left (10, 10) and
    // bottom-right (110, 50), at(0.5, 1) is (60, 50) plus (0, -40), so (60, 10).
    const auto at = [&q](float u, float v) {
        const SDL_FPoint bottom = Lerp(q[0], q[3], u);
        const SDL_FPoint up{q[1].x - q[0].x, q[1].y - q[0].y};
        return SDL_FPoint{bottom.x + up.x * v, bottom.y + up.y * v};
    };
    return {at(u0, v0), at(u0, v1), at(u1, v1), at(u1, v0)};
}

SDL_FRect Bounds(const Quad& q)
{
    // Comparing all four corners keeps the result valid for turned or mirrored quads, whose first
    // corner need not be the leftmost or lowest; width and height never come out negative.
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (const SDL_FPoint& p : q) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Clamping comes before the conversion, so a colour above 1 stays at 255 instead of wrapping
// round. 0.5 gives 127.5, which lround takes up to 128.
std::uint8_t Channel(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(const Sys::Color& c, float alpha)
{
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a * alpha)};
}

// A false answer costs nothing but speed, since the texture is then blended as usual; that is why
// other formats and surfaces that need locking are turned down unread.
bool IsOpaque(SDL_Surface& surface)
{
    if (surface.format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(&surface))
        return false;
    for (int y = 0; y < surface.h; ++y) {
        // Rows are stepped by pitch, not by width times 4, because SDL may pad them. RGBA32 names
        // a byte order, so alpha is the fourth byte on any platform.
        const auto* row = static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch;
        for (int x = 0; x < surface.w; ++x) {
            if (row[x * 4 + 3] != 255)
                return false;
        }
    }
    return true;
}

// Borrowed pointers into one object's component list, gathered anew for each draw item; null means
// that the object has no enabled component of that kind.
struct ObjectParts {
    Image* image = nullptr;
    Label* label = nullptr;
    const OutlineEffect* outline = nullptr;
    const GlowEffect* glow = nullptr;
    const DissolveEffect* dissolve = nullptr;
};

ObjectParts PartsOf(const SceneObject& object)
{
    ObjectParts parts;
    // When an object has several enabled components of one kind, the last in the list wins. The
    // else chain files each component under one kind at most.
    for (const auto& component : object.components()) {
        Component* c = component.get();
        if (!c->enabled())
            continue;
        if (auto* image = dynamic_cast<Image*>(c))
            parts.image = image;
        else if (auto* label = dynamic_cast<Label*>(c))
            parts.label = label;
        else if (auto* outline = dynamic_cast<const OutlineEffect*>(c))
            parts.outline = outline;
        else if (auto* glow = dynamic_cast<const GlowEffect*>(c))
            parts.glow = glow;
        else if (auto* dissolve = dynamic_cast<const DissolveEffect*>(c))
            parts.dissolve = dissolve;
    }
    return parts;
}

} // namespace

struct CanvasRenderer::Impl {
    SDL_Renderer* renderer;
    const TextureLibrary& textures;
    FontSet& fonts;
    // Keyed by sprite name, so sprites that share a name share one texture.
    std::unordered_map<std::string, TexturePtr> spriteTextures;
    // Textures without translucent pixels, copied without blending when drawn fully opaque (far
    // cheaper for the software renderer).
    std::set<const SDL_Texture*> opaque;
    // The library version the sprite textures were made from; TextureOf drops them all when the
    // library reports another.
    std::uint64_t libraryVersion = 0;
    TexturePtr placeholder;
    // Not emptied when the library changes, so a missing name is logged once in the renderer's
    // lifetime, not once per version.
    std::set<std::string, std::less<>> reportedMissing;
    struct Text {
        TexturePtr texture;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    // Keyed by font and text together, as TextureOfRun builds the key; size and colour changes at
    // draw time do not touch the stored pixels.
    std::unordered_map<std::string, Text> texts;
    // The last layout of each label (by instance id, never reused), kept while what it depends on
    // stays the same; labels not drawn in a frame are forgotten.
    struct LabelInputs {
        // Whatever the layout depends on has to be listed here, or a change to it would keep
        // showing the old layout. The colour belongs because runs carry their own colours; the
        // group alpha is left out, so a fade reuses the layout.
        std::string text;
        float fontSize;
        FontStyles style;
        TextMargins margins;
        bool wrap;
        float lineSpacing;
        bool richText;
        TextAlignment alignment;
        Sys::Color color;
        float width;
        float height;
        float scale;
        friend bool operator==(const LabelInputs&, const LabelInputs&) = default;
    };
    struct CachedLayout {
        LabelInputs inputs;
        TextLayoutResult layout;
        // Zero marks an entry that was just created and has no layout yet; Draw counts frames from
        // 1, so no drawn label carries it.
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::int32_t, CachedLayout> layouts;
    std::uint64_t frame = 0;

    // Screen to target pixels.
    float screenHeight = 0.0f;
    // Target pixels per screen pixel: a 960 wide screen on a 1920 wide target gives 2.
    // screenHeight stays in screen pixels, as ToTarget flips y before it scales.
    float sx = 1.0f;
    float sy = 1.0f;
    // Points at the owner's statistics. Null until the first Draw, so TextureOf, DrawImage and
    // DrawLabel cannot run before it.
    DrawStats* stats = nullptr;

    Impl(SDL_Renderer* r, const TextureLibrary& t, FontSet& f) : renderer(r), textures(t), fonts(f) {}

    SDL_FPoint ToTarget(const Sys::Vector3& world, const Camera* camera) const
    {
        // Without a camera the canvas's world coordinates already are screen coordinates.
        const Sys::Vector3 screen = camera ? camera->WorldToScreenPoint(world) : world;
        // With a screen height of 720 and sy of 2, a point at y 700 lies 20 below the top edge and
        // lands at 40.
        return {screen.x * sx, (screenHeight - screen.y) * sy};
    }

    Quad QuadOf(const RectTransform& rect, const Camera* camera) const
    {
        const auto corners = rect.GetWorldCorners();
        return {ToTarget(corners[0], camera), ToTarget(corners[1], camera), ToTarget(corners[2], camera),
                ToTarget(corners[3], camera)};
    }

    SDL_Texture* Placeholder()
    {
        // Made on first need and kept for good, since it does not depend on the texture library.
        if (!placeholder) {
            SurfacePtr checker(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
            if (!checker)
                throw BackendError(SdlFailure("could not make the placeholder texture"));
            for (int y = 0; y < 8; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(checker->pixels) + y * checker->pitch);
                // Squares of four pixels: (5, 1) gives 1 + 0, odd, so black, while (5, 6) gives 1
                // + 1, even, so magenta.
                for (int x = 0; x < 8; ++x)
                    row[x] = ((x / 4 + y / 4) % 2 == 0) ? SDL_MapRGBA(checker->format, 255, 0, 255, 255)
                                                        : SDL_MapRGBA(checker->format, 0, 0, 0, 255);
            }
            placeholder.reset(SDL_CreateTextureFromSurface(renderer, checker.get()));
            if (!placeholder)
                throw BackendError(SdlFailure("could not make the placeholder texture"));
            // Nearest sampling keeps the squares sharp when the 8 by 8 texture is stretched over a
            // large image.
            SDL_SetTextureScaleMode(placeholder.get(), SDL_ScaleModeNearest);
        }
        return placeholder.get();
    }

    // The texture of a sprite, or the placeholder (with its key logged once) when it has none.
    SDL_Texture* TextureOf(const Sprite& sprite)
    {
        if (libraryVersion != textures.version()) {
            // Both containers are emptied together: `opaque` holds bare addresses, and a new
            // texture could be given the address of a destroyed one and be drawn without blending
            // by mistake.
            spriteTextures.clear();
            opaque.clear();
            libraryVersion = textures.version();
        }
        if (const auto it = spriteTextures.find(sprite.name()); it != spriteTextures.end())
            return it->second.get();
        // The surface is borrowed from the library and not freed here; the texture made from it
        // holds its own copy of the pixels.
        SDL_Surface* surface = textures.Find(sprite.name());
        if (!surface) {
            // Misses are not cached, so this counts placeholder draws in the frame, not distinct
            // sprites, and the library is asked again at each draw.
            ++stats->placeholders;
            if (reportedMissing.insert(sprite.name()).second)
                Debug::LogWarning("texture \"" + sprite.name() + "\" is missing; drawing a placeholder");
            return Placeholder();
        }
        TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface));
        if (!texture)
            throw BackendError(SdlFailure("could not make the texture of \"" + sprite.name() + "\""));
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        // The pixel scan runs once per texture, at creation. Moving the owner into the map
        // afterwards leaves the texture's address, and so this entry, valid.
        if (IsOpaque(*surface))
            opaque.insert(texture.get());
        return spriteTextures.emplace(sprite.name(), std::move(texture)).first->second.get();
    }

    void FillQuad(const Quad& q, SDL_Color color, SDL_Texture* texture = nullptr, float u0 = 0, float v0 = 0, float u1 = 1,
                  float v1 = 1)
    {
        constexpr float kEpsilon = 0.01f;
        // Also asks that right is right and up is up. A mirrored or upside-down quad has straight
        // edges too, but a plain copy would lose the flip, so it goes to the triangles.
        const bool upright = std::abs(q[0].x - q[1].x) < kEpsilon && std::abs(q[2].x - q[3].x) < kEpsilon &&
                             std::abs(q[0].y - q[3].y) < kEpsilon && std::abs(q[1].y - q[2].y) < kEpsilon &&
                             q[3].x >= q[0].x && q[0].y >= q[1].y;
        if (upright) {
            // The common case, drawn as a copy: exact edges and no seams between triangles.
            const SDL_FRect target{q[1].x, q[1].y, q[3].x - q[0].x, q[0].y - q[1].y};
            if (!texture) {
                FillRect(target, color);
                return;
            }
            int w = 0;
            int h = 0;
            SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
            // Texture rows run downwards, so the source's top is 1 - v1. For a texture 128 wide, u
            // from 0 to 0.3 takes lround(38.4) = 38 columns; the minimum of 1 keeps a very small
            // share from giving an empty source.
            const SDL_Rect source{static_cast<int>(std::floor(u0 * static_cast<float>(w))),
                                  static_cast<int>(std::floor((1.0f - v1) * static_cast<float>(h))),
                                  std::max(1, static_cast<int>(std::lround((u1 - u0) * static_cast<float>(w)))),
                                  std::max(1, static_cast<int>(std::lround((v1 - v0) * static_cast<float>(h))))};
            // Tint, alpha and blend mode are stored on the texture, which several images may
            // share, so they are set anew before each copy.
            SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(texture, color.a);
            // Skipping the blend needs both: a texture without translucent pixels and a tint whose
            // alpha rounded to 255. A half-faded opaque sprite still blends.
            SDL_SetTextureBlendMode(texture, color.a == 255 && opaque.count(texture) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderCopyF(renderer, texture, &source, &target);
            return;
        }
        // Texture coordinates run down from the top; the quad's v runs up.
        const SDL_Vertex vertices[4] = {
            {q[0], color, {u0, 1.0f - v0}},
            {q[1], color, {u0, 1.0f - v1}},
            {q[2], color, {u1, 1.0f - v1}},
            {q[3], color, {u1, 1.0f - v0}},
        };
        // The two triangles share the diagonal from bottom-left to top-right.
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        // One triangle per call: given both at once, SDL takes a quad that is an upright
        // rectangle on screen (a quarter turn) for a plain copy and loses the turn of its texture.
        SDL_RenderGeometry(renderer, texture, vertices, 4, kIndices, 3);
        SDL_RenderGeometry(renderer, texture, vertices, 4, kIndices + 3, 3);
    }

    // Sets the blend mode and colour itself because both are renderer-wide state that other
    // drawing changes.
    void FillRect(const SDL_FRect& r, SDL_Color color)
    {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer, &r);
    }

    void Glow(const SDL_FRect& r, const Effect& glow, float alpha)
    {
        // At least one pixel, so a glow of very low strength still shows; a strength of 0.5 gives
        // a spread of 4.
        const float spread = std::max(1.0f, glow.strength() * 8.0f);
        constexpr int kRings = 4;
        // Whole rectangles are stacked, not hollow rings, so the halo grows denser towards the
        // graphic. At full alpha each lays on a quarter, and where all four overlap they cover 1 -
        // 0.75^4, about 68 percent. The caller draws the graphic afterwards, over the middle.
        for (int i = kRings; i >= 1; --i) {
            const float grow = spread * static_cast<float>(i) / kRings;
            FillRect({r.x - grow, r.y - grow, r.w + 2 * grow, r.h + 2 * grow}, ToSdl(glow.color(), alpha / kRings));
        }
    }

    void Outline(const SDL_FRect& r, const Effect& outline, float alpha)
    {
        const float t = std::max(1.0f, std::round(outline.strength()));
        const SDL_Color c = ToSdl(outline.color(), alpha);
        // The top and bottom bars take the corners and the side bars stop short of them, so a
        // translucent colour is not blended twice there. Around a 100 by 50 rect with t = 2, the
        // top bar is 104 by 2 and the sides are 2 by 50.
        FillRect({r.x - t, r.y - t, r.w + 2 * t, t}, c);
        FillRect({r.x - t, r.y + r.h, r.w + 2 * t, t}, c);
        FillRect({r.x - t, r.y, t, r.h}, c);
        FillRect({r.x + r.w, r.y, t, r.h}, c);
    }

    void DrawImage(const Image& image, const Quad& rectQuad, float alpha)
    {
        float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
        const Sprite* sprite = image.sprite().get();
        if (image.type() == ImageType::Filled)
            u1 = image.fillAmount();
        // A sprite without a positive size has no proportions to keep and fills the rect.
        if (image.preserveAspect() && sprite && sprite->size().x > 0 && sprite->size().y > 0) {
            const SDL_FRect b = Bounds(rectQuad);
            const float spriteAspect = sprite->size().x / sprite->size().y;
            // A rect of no height takes the sprite's own aspect, which avoids dividing by zero and
            // leaves both branches below unused.
            const float rectAspect = b.h > 0 ? b.w / b.h : spriteAspect;
            // The rect is too wide, so the sprite is centred between side gaps. A square sprite in
            // a 200 by 100 rect gives w = 0.5 and u from 0.25 to 0.75; with a fill of 0.5, u1
            // becomes 0.5, as the fill counts within the fitted part.
            if (rectAspect > spriteAspect) {
                const float w = spriteAspect / rectAspect;
                u0 = (1.0f - w) * 0.5f;
                u1 = u0 + w * u1;
            } else if (rectAspect < spriteAspect) {
                // The rect is too tall, so the gaps go above and below: a square sprite in 100 by
                // 200 takes v from 0.25 to 0.75. The fill in u1 is left as it was.
                const float h = rectAspect / spriteAspect;
                v0 = (1.0f - h) * 0.5f;
                v1 = v0 + h;
            }
        }
        const Quad q = SubQuad(rectQuad, u0, v0, u1, v1);
        SDL_Texture* texture = sprite ? TextureOf(*sprite) : nullptr;
        // The sprite's own coordinates: the whole sprite across the aspect-kept part.
        const float tu1 = image.type() == ImageType::Filled ? image.fillAmount() : 1.0f;
        // Quad and texture are cut by the same fraction, so a half-filled image shows the left
        // half of its sprite at normal proportions instead of the whole sprite squeezed. Without a
        // sprite the texture is null and the quad is plain colour.
        FillQuad(q, ToSdl(image.color(), alpha), texture, 0.0f, 0.0f, tu1, 1.0f);
        ++stats->images;
    }

    // Null when the font cannot draw the text (nothing but zero-width characters, say): the
    // run is left out rather than the frame.
    Text* TextureOfRun(const TextRun& run)
    {
        // The font goes in by address, followed by a separator that cannot occur among its digits,
        // so different pairs of font and text never give the same key.
        std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(run.font));
        key += '\x1f';
        key += run.text;
        Text& entry = texts[key];
        entry.lastUsed = frame;
        if (!entry.texture) {
            // Rendered in white so that one texture serves every colour: DrawRun's colour
            // modulation multiplies it, as for the outline copies and the text itself.
            SurfacePtr surface(TTF_RenderUTF8_Blended(run.font, run.text.c_str(), SDL_Color{255, 255, 255, 255}));
            if (!surface || surface->w == 0) {
                // Removes the empty entry created by the lookup above; such a run is tried again
                // the next time it is drawn.
                texts.erase(key);
                return nullptr;
            }
            entry.texture.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
            if (!entry.texture)
                throw BackendError(SdlFailure("could not make a text texture"));
            SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
            entry.width = surface->w;
            entry.height = surface->h;
        }
        // The pointer stays good while other runs are added, since unordered_map does not move its
        // elements; only erasing this entry ends it.
        return &entry;
    }

    void DrawRun(const TextRun& run, float left, float top, SDL_Color color)
    {
        if (run.sprite || run.text.empty())
            return;
        Text* text = TextureOfRun(run);
        if (!text)
            return;
        SDL_SetTextureColorMod(text->texture.get(), color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(text->texture.get(), color.a);
        // Drawn at the texture's own size: the layout was already made for the target's scale, and
        // stretching here would blur the glyphs.
        const SDL_FRect target{left + run.x, top + run.y, static_cast<float>(text->width), static_cast<float>(text->height)};
        SDL_RenderCopyF(renderer, text->texture.get(), nullptr, &target);
        // A sixteenth of the font's height in whole pixels, at least 1: a height of 48 gives 3.
        const float thickness = std::max(1.0f, std::round(static_cast<float>(TTF_FontHeight(run.font)) / 16.0f));
        // The ascent is the distance from the top of the run to its baseline, so the underline
        // starts one thickness below the baseline.
        if (run.underline)
            FillRect({target.x, target.y + static_cast<float>(TTF_FontAscent(run.font)) + thickness, target.w, thickness}, color);
        if (run.strikethrough)
            FillRect({target.x, target.y + static_cast<float>(TTF_FontAscent(run.font)) * 0.65f, target.w, thickness}, color);
    }

    void DrawLabel(const Label& label, const RectTransform& rect, const Quad& q, float alpha, const Effect* outline)
    {
        const Sys::Rect r = rect.rect();
        // The top edge's length in target pixels over the rect's own width holds the object,
        // camera and screen scales in one number: 300 pixels for a width of 200 gives 1.5.
        const float edge = std::hypot(q[2].x - q[1].x, q[2].y - q[1].y);
        const float scale = r.width > 0.0f ? edge / r.width : sy;
        // Written as a negation so that NaN is caught as well. The label is then neither counted
        // nor stamped, and EvictTexts drops any layout it had.
        if (!(scale > 0.0f) || !std::isfinite(scale))
            return;
        LabelInputs inputs{label.text(),       label.fontSize(), label.fontStyle(), label.margins(),
                           label.wordWrapping(), label.lineSpacing(), label.richText(), label.alignment(),
                           label.color(),      r.width,          r.height,          scale};
        CachedLayout& cached = layouts[label.GetInstanceID()];
        if (cached.lastUsed == 0 || !(cached.inputs == inputs)) {
            // The layout is stored before its inputs: if LayoutLabel throws, the entry does not
            // claim to match the new inputs and the next draw lays out again.
            cached.layout = LayoutLabel(label, r.width, r.height, scale, fonts);
            cached.inputs = std::move(inputs);
        }
        cached.lastUsed = frame;
        const TextLayoutResult& layout = cached.layout;
        const SDL_FRect b = Bounds(q);
        if (outline) {
            const float t = std::max(1.0f, std::round(outline->strength()));
            const SDL_Color c = ToSdl(outline->color(), alpha);
            static constexpr float kShifts[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            // The shifted copies go first so that the text covers their middle. They use the
            // outline's colour for all runs, whatever colour a run has itself.
            for (const auto& shift : kShifts) {
                for (const TextRun& run : layout.runs)
                    DrawRun(run, b.x + shift[0] * t, b.y + shift[1] * t, c);
            }
        }
        for (const TextRun& run : layout.runs)
            DrawRun(run, b.x, b.y, ToSdl(run.color, alpha));
        ++stats->labels;
    }

    void EvictTexts()
    {
        // Runs after the frame's labels are stamped, so an entry with an older stamp belongs to a
        // label that was not drawn.
        for (auto it = layouts.begin(); it != layouts.end();)
            it = it->second.lastUsed != frame ? layouts.erase(it) : std::next(it);
        constexpr std::size_t kKeep = 2048;
        if (texts.size() <= kKeep)
            return;
        // Entries used in this frame or the one before stay: in frame 10 a stamp of 9 is kept and
        // 8 goes. The map can therefore stay above kKeep when that many runs are in use.
        for (auto it = texts.begin(); it != texts.end();)
            it = it->second.lastUsed + 1 < frame ? texts.erase(it) : std::next(it);
    }
};

CanvasRenderer::CanvasRenderer(SDL_Renderer* renderer, const TextureLibrary& textures, FontSet& fonts)
    : _impl(std::make_unique<Impl>(renderer, textures, fonts))
{
}

// Defined here because deleting the Impl needs its full definition, which the header does not
// have.
CanvasRenderer::~CanvasRenderer() = default;

void CanvasRenderer::Draw()
{
    Impl& im = *_impl;
    _stats = {};
    im.stats = &_stats;
    // Raised before anything is drawn, so a stamp of 0 can keep meaning "never used".
    ++im.frame;
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(im.renderer, &width, &height) != 0)
        throw BackendError(SdlFailure("could not read the drawing target's size"));
    im.screenHeight = static_cast<float>(Screen::height());
    im.sx = Screen::width() > 0 ? static_cast<float>(width) / static_cast<float>(Screen::width()) : 1.0f;
    im.sy = Screen::height() > 0 ? static_cast<float>(height) / static_cast<float>(Screen::height()) : 1.0f;

    // `clipped` starts out false, so a clip left on the renderer by other drawing would otherwise
    // cut the first unmasked objects.
    SDL_RenderSetClipRect(im.renderer, nullptr);
    const SDL_Color clear = ToSdl(_clear, 1.0f);
    SDL_SetRenderDrawColor(im.renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(im.renderer);

    const Canvas* cameraOf = nullptr;
    const Camera* camera = nullptr;
    bool clipped = false;
    for (const CanvasDrawItem& item : Canvas::DrawOrder()) {
        const SceneObject& object = *item.object;
        const RectTransform* rect = object.rectTransform();
        if (!rect)
            continue;
        const ObjectParts parts = PartsOf(object);
        if (!parts.image && !parts.label)
            continue;
        // The camera is looked up again only when the canvas changes from one drawn item to the
        // next.
        if (item.canvas != cameraOf) {
            cameraOf = item.canvas;
            camera = cameraOf->eventCamera();
        }
        float alpha = CanvasGroup::EffectiveAlpha(object);
        // Dissolve multiplies the group's alpha: 0.8 at a progress of 0.25 leaves 0.6. At full
        // progress nothing is left and the object is skipped below.
        if (parts.dissolve)
            alpha *= 1.0f - std::clamp(parts.dissolve->progress(), 0.0f, 1.0f);
        if (alpha <= 0.0f)
            continue;

        // The masks above: the overlap of their screen rectangles.
        bool masked = false;
        SDL_FRect clip{};
        // The first mask sets the clip and later ones intersect it: 0 to 100 with 60 to 160 leaves
        // 60 to 100. Masks that do not meet give a width or height of 0, which the test below
        // treats as hidden.
        RectMask::ForEachMask(object, [&](const RectTransform& mask) {
            const SDL_FRect m = Bounds(im.QuadOf(mask, camera));
            if (!masked) {
                clip = m;
                masked = true;
                return;
            }
            const float x0 = std::max(clip.x, m.x), y0 = std::max(clip.y, m.y);
            const float x1 = std::min(clip.x + clip.w, m.x + m.w), y1 = std::min(clip.y + clip.h, m.y + m.h);
            clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        });
        const Quad q = im.QuadOf(*rect, camera);
        const SDL_FRect bounds = Bounds(q);
        if (masked) {
            // The edges are rounded, not the size, so masks that share an edge meet without a gap
            // or overlap. From 10.4 to 20.8 becomes 10 to 21, a width of 11.
            const SDL_Rect pixels{static_cast<int>(std::lround(clip.x)), static_cast<int>(std::lround(clip.y)),
                                  static_cast<int>(std::lround(clip.x + clip.w)) - static_cast<int>(std::lround(clip.x)),
                                  static_cast<int>(std::lround(clip.y + clip.h)) - static_cast<int>(std::lround(clip.y))};
            const bool apart = bounds.x >= clip.x + clip.w || bounds.x + bounds.w <= clip.x ||
                               bounds.y >= clip.y + clip.h || bounds.y + bounds.h <= clip.y;
            if (pixels.w <= 0 || pixels.h <= 0 || apart) {
                ++_stats.clippedOut;
                continue;
            }
            SDL_RenderSetClipRect(im.renderer, &pixels);
            clipped = true;
        } else if (clipped) {
            SDL_RenderSetClipRect(im.renderer, nullptr);
            clipped = false;
        }

        if (parts.glow)
            im.Glow(bounds, *parts.glow, alpha);
        if (parts.image) {
            im.DrawImage(*parts.image, q, alpha);
            if (parts.outline)
                im.Outline(bounds, *parts.outline, alpha);
        }
        // On an object with both an image and a label the outline goes round the image, and the
        // text is drawn without one.
        if (parts.label)
            im.DrawLabel(*parts.label, *rect, q, alpha, parts.image ? nullptr : parts.outline);
    }
    // Leaves the renderer unclipped for whatever the caller draws next.
    SDL_RenderSetClipRect(im.renderer, nullptr);
    im.EvictTexts();
}

} // namespace Engine::Sdl
