/*
 * Runs an ImGui context on an SDL renderer: HandleEvent turns SDL events into ImGui input state,
 * and Draw builds one frame from the content callback and paints the resulting triangles. The
 * context is ImGui's current global one, so the constructor refuses to start while another exists.
 * Input gathered between two Draw calls shapes the next frame, and mouse presses are held back
 * until then. While the GUI is not visible, events are declined and nothing is drawn.
 */
#include "Engine/Sdl/DebugGui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "Engine/Core/Debug.h"
#include "Engine/Sdl/SdlSession.h"

namespace Engine::Sdl {

namespace {

// ImGui counts left, right, middle, while SDL puts the middle button second. Other buttons give
// -1, which the caller must test before using it as an index.
int ButtonIndex(std::uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

// ImGui finds a key's state through KeyMap as an index into KeysDown. HandleEvent fills KeysDown
// by SDL scancode, so the values here must be scancodes too. The letters serve the text field
// shortcuts such as copy and paste.
void MapKeys(ImGuiIO& io)
{
    const std::pair<ImGuiKey, SDL_Scancode> keys[] = {
        {ImGuiKey_Tab, SDL_SCANCODE_TAB},         {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
        {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT}, {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
        {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},   {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
        {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN}, {ImGuiKey_Home, SDL_SCANCODE_HOME},
        {ImGuiKey_End, SDL_SCANCODE_END},          {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
        {ImGuiKey_Delete, SDL_SCANCODE_DELETE},    {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
        {ImGuiKey_Space, SDL_SCANCODE_SPACE},      {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
        {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},    {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
        {ImGuiKey_A, SDL_SCANCODE_A},              {ImGuiKey_C, SDL_SCANCODE_C},
        {ImGuiKey_V, SDL_SCANCODE_V},              {ImGuiKey_X, SDL_SCANCODE_X},
        {ImGuiKey_Y, SDL_SCANCODE_Y},              {ImGuiKey_Z, SDL_SCANCODE_Z},
    };
    for (const auto& [key, code] : keys)
        io.KeyMap[key] = code;
}

void RenderDrawData(SDL_Renderer* renderer, const ImDrawData& data)
{
    const ImVec2 scale = data.FramebufferScale;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        const ImDrawVert* vertices = list.VtxBuffer.Data;
        const ImDrawIdx* indices = list.IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker value, not a function, and must not
                // be called. It needs no action, as each command sets its own clip and texture.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(&list, &cmd);
                continue;
            }
            // ClipRect holds two corners, not a size: (10, 20, 110, 70) with the display at the
            // origin and a scale of 1 becomes a 100 by 50 rectangle at (10, 20).
            const float x0 = (cmd.ClipRect.x - data.DisplayPos.x) * scale.x;
            const float y0 = (cmd.ClipRect.y - data.DisplayPos.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - data.DisplayPos.x) * scale.x;
            const float y1 = (cmd.ClipRect.w - data.DisplayPos.y) * scale.y;
            if (x1 <= x0 || y1 <= y0)
                continue;
            const SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                                static_cast<int>(y1 - y0)};
            SDL_RenderSetClipRect(renderer, &clip);
            // Indices count from the command's own vertex offset. Honouring it is what the
            // RendererHasVtxOffset flag promises, and it lets a list hold more vertices than its
            // index type can number.
            const ImDrawVert* first = vertices + cmd.VtxOffset;
            constexpr int kStride = static_cast<int>(sizeof(ImDrawVert));
            // ImGui's packed colour is R, G, B, A in memory, as SDL_Color is.
            SDL_RenderGeometryRaw(renderer, static_cast<SDL_Texture*>(cmd.TextureId), &first->pos.x, kStride,
                                  reinterpret_cast<const SDL_Color*>(&first->col), kStride, &first->uv.x, kStride,
                                  list.VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), indices + cmd.IdxOffset,
                                  static_cast<int>(cmd.ElemCount), static_cast<int>(sizeof(ImDrawIdx)));
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

} // namespace

DebugGui::DebugGui(SDL_Renderer* renderer) : _renderer(renderer)
{
    // Checked before anything is created, so the refusal leaves the running GUI's context
    // untouched.
    if (ImGui::GetCurrentContext())
        throw BackendError("a debug GUI is already running");
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendRendererName = "vorlenmark-sdl-renderer";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    MapKeys(io);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // The pixels belong to the font atlas and are not freed here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    _fontTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!_fontTexture || SDL_UpdateTexture(_fontTexture, nullptr, pixels, width * 4) != 0) {
        // The message is built first, because the clean-up calls could replace SDL's error text.
        // The destructor does not run when a constructor throws, so texture and context are
        // released by hand.
        const std::string reason = SdlFailure("could not make the debug GUI's font texture");
        if (_fontTexture)
            SDL_DestroyTexture(_fontTexture);
        ImGui::DestroyContext();
        throw BackendError(reason);
    }
    SDL_SetTextureBlendMode(_fontTexture, SDL_BLENDMODE_BLEND);
    // ImGui hands this handle back as the TextureId of commands that use the font atlas, where
    // RenderDrawData casts it to an SDL texture again.
    io.Fonts->SetTexID(static_cast<ImTextureID>(_fontTexture));
}

DebugGui::~DebugGui()
{
    ImGui::DestroyContext();
    // ImGui held just the handle, so the texture is freed separately, and the renderer must still
    // exist at this point.
    SDL_DestroyTexture(_fontTexture);
}

// ImGui works this flag out when a frame begins, so the answer reflects the last frame drawn, not
// events since then.
bool DebugGui::wantsPointer() const noexcept { return _visible && ImGui::GetIO().WantCaptureMouse; }

// True means that ImGui claims this kind of input, so the caller can keep the event from the scene
// behind. The event is recorded either way.
bool DebugGui::HandleEvent(const SDL_Event& event)
{
    if (!_visible)
        return false;
    ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEMOTION:
        io.MousePos = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        return io.WantCaptureMouse;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        io.MousePos = ImVec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        const int i = ButtonIndex(event.button.button);
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (i >= 0) {
            // A press and release within one frame still reach the GUI as a click.
            _pressed[i] = _pressed[i] || down;
            _held[i] = down;
        }
        return io.WantCaptureMouse;
    }
    case SDL_MOUSEWHEEL:
        // Added up, since several wheel events can arrive before one frame; ImGui clears the sums
        // when the frame ends.
        io.MouseWheel += static_cast<float>(event.wheel.y);
        io.MouseWheelH += static_cast<float>(event.wheel.x);
        return io.WantCaptureMouse;
    case SDL_TEXTINPUT:
        io.AddInputCharactersUTF8(event.text.text);
        return io.WantTextInput;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int code = event.key.keysym.scancode;
        // The scancode is used directly as an index, so the range check guards the array.
        if (code >= 0 && code < static_cast<int>(IM_ARRAYSIZE(io.KeysDown)))
            io.KeysDown[code] = event.type == SDL_KEYDOWN;
        // Read from SDL's overall modifier state, so the left and right keys both count and
        // releasing one while holding the other keeps the modifier on.
        const auto mods = SDL_GetModState();
        io.KeyShift = (mods & KMOD_SHIFT) != 0;
        io.KeyCtrl = (mods & KMOD_CTRL) != 0;
        io.KeyAlt = (mods & KMOD_ALT) != 0;
        return io.WantCaptureKeyboard;
    }
    default:
        return false;
    }
}

void DebugGui::Draw(float deltaSeconds)
{
    if (!_visible)
        return;
    ImGuiIO& io = ImGui::GetIO();
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // The display size is already in output pixels, so no further scaling is needed.
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // ImGui asserts on a step that is not positive, so a zero, negative or non-finite one becomes
    // a sixtieth of a second.
    io.DeltaTime = deltaSeconds > 0.0f && std::isfinite(deltaSeconds) ? deltaSeconds : 1.0f / 60.0f;
    for (int i = 0; i < 3; ++i) {
        // After a press and release between two frames, _pressed is true and _held false: the
        // button is down for this frame and up in the next, which ImGui sees as a click.
        io.MouseDown[i] = _pressed[i] || _held[i];
        _pressed[i] = false;
    }
    ImGui::NewFrame();
    // NewFrame must be followed by Render even when the content throws, so the exception is logged
    // and goes no further.
    try {
        if (_content)
            _content();
    } catch (...) {
        // A throwing panel must not leave its windows open into the next frame.
        Debug::LogException(std::current_exception(), "debug GUI");
        ImGui::ErrorCheckEndFrameRecover(nullptr);
    }
    ImGui::Render();
    // The draw data belongs to ImGui and holds until the next NewFrame, so it is painted at once.
    RenderDrawData(_renderer, *ImGui::GetDrawData());
}

} // namespace Engine::Sdl
