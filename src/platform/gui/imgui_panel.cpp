/*
 * Hosts a private ImGui context that draws a tool window in a strip right of the game view and a
 * dialog as a modal popup. It composes the game picture and the strip into an offscreen picture of
 * its own, then stretches that picture onto the window. Feed and SetMouse keep the pointer here
 * and hand it to ImGui in Frame; other events reach ImGui only when the panel wants input. Present
 * and RunModal each make the context current, size the picture with Gl::Ensure, build the frame in
 * Frame and draw it with Compose. Frame reads the picture's size, so Ensure must run first. Each
 * control's drawn rectangle is kept in m_drawn for one frame.
 */
#include "platform/gui/imgui_panel.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"

namespace gui {

namespace {

// The corners are in display pixels, which are the composed picture's pixels because Frame sets
// the display size to the picture and the scale to 1. Floats truncate: min (10.6, 4) and max
// (90.2, 24) give {10, 4, 79, 20}.
Rect LastItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return {static_cast<i32>(min.x), static_cast<i32>(min.y), static_cast<i32>(max.x - min.x),
            static_cast<i32>(max.y - min.y)};
}

// Insets a dialog's controls from the popup's edges, and is added on both sides when Frame sizes
// the popup.
constexpr float kPopupPadding = 8.0f;
// Used as a combo's height instead of its rect height when Frame sizes a dialog.
constexpr i32 kComboHeight = 20;

// Drops every '&', so "&&OK" becomes "OK". Buttons with equal labels stay distinct through the
// handle pushed as an ID in DrawControls.
std::string ButtonLabel(const std::string& text) {
    std::string label;
    for (char c : text) {
        if (c != '&') {
            label += c;
        }
    }
    return label;
}

// The header keeps the context as void*.
ImGuiContext* Context(void* context) {
    return static_cast<ImGuiContext*>(context);
}

} // namespace

// The composed picture: the game view on the left, the strip on the right.
struct ImGuiPanel::Gl {
    // Zero means not created; Release and Ensure test these.
    GLuint framebuffer = 0;
    GLuint colour = 0;
    i32 width = 0;
    i32 height = 0;

    ~Gl() { Release(); }
    // Deletes only names that exist and zeroes both, so a second call does nothing. The width and
    // height are kept.
    void Release() {
        if (framebuffer != 0) {
            glDeleteFramebuffers(1, &framebuffer);
        }
        if (colour != 0) {
            glDeleteTextures(1, &colour);
        }
        framebuffer = colour = 0;
    }
    // Recreates the texture and framebuffer only on a size change. The caller's texture and draw
    // framebuffer bindings are restored afterwards. The texture starts without contents until
    // Compose fills it.
    void Ensure(i32 w, i32 h) {
        // Testing the framebuffer makes the first call create the picture even when the size
        // matches the zero defaults.
        if (framebuffer != 0 && w == width && h == height) {
            return;
        }
        Release();
        width = w;
        height = h;
        GLint previousTexture = 0;
        GLint previousFramebuffer = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer);
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    }
};

// The previously current context is restored at the end, so making a panel leaves another context
// current; if none was, the new one stays current.
ImGuiPanel::ImGuiPanel(window::Window& window) : m_window(window), m_gl(std::make_unique<Gl>()) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    m_context = ImGui::CreateContext();
    ImGui::SetCurrentContext(Context(m_context));
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Tab walks the controls; the pointer's shape and visibility stay the game's. A panel
    // window that merely has the focus does not hold the keyboard: the game view's keys stay
    // the editor's until a field is typed in or the pointer is over the panel.
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavNoCaptureKeyboard |
                      ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsLight();
    // The controls were sized for a narrower font than ImGui's own.
    io.FontGlobalScale = 0.85f;
    // Square, bordered windows with tighter frame padding.
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 1.0f;
    style.FramePadding = ImVec2(3.0f, 2.0f);
    // The backends are set up while this context is current, so they belong to it.
    ImGui_ImplSDL2_InitForOpenGL(window.Sdl(), window.GLContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // The view takes the window's size until SetViewSize changes it.
    m_view_width = window.Width();
    m_view_height = window.Height();
    if (previous != nullptr) {
        ImGui::SetCurrentContext(previous);
    }
}

// The backends shut down against the current context, so this panel's is made current first. The
// offscreen texture and framebuffer are deleted before that.
ImGuiPanel::~ImGuiPanel() {
    ImGui::SetCurrentContext(Context(m_context));
    m_gl.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(Context(m_context));
}

// Clamped to at least 1 so the picture and its blits never have a zero or negative size: (0, 480)
// becomes (1, 480).
void ImGuiPanel::SetViewSize(i32 width, i32 height) {
    m_view_width = std::max(width, 1);
    m_view_height = std::max(height, 1);
}

// Mouse events never reach the ImGui backend. Frame passes the kept pointer to ImGui instead.
void ImGuiPanel::Feed(const window::Event& event) {
    const SDL_Event& native = event.Native();
    switch (native.type) {
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
        // Keys meant for the game view would walk or press the panel's controls (Space
        // presses the one with the focus). Releases always go, so no key stays down.
        if (!WantsInput()) {
            return;
        }
        break;
    case SDL_MOUSEMOTION:
        m_mouse_x = static_cast<float>(native.motion.x);
        m_mouse_y = static_cast<float>(native.motion.y);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        m_mouse_x = static_cast<float>(native.button.x);
        m_mouse_y = static_cast<float>(native.button.y);
        if (native.button.button == SDL_BUTTON_LEFT) {
            m_down = native.type == SDL_MOUSEBUTTONDOWN;
            // A press is latched, so a press and release between two frames still shows the button
            // down for one frame.
            m_pressed = m_pressed || m_down;
        }
        return;
    default:
        break;
    }
    // Key releases, wanted keys and text, wheel and other events go to this panel's context.
    ImGui::SetCurrentContext(Context(m_context));
    ImGui_ImplSDL2_ProcessEvent(&native);
}

// Sets its own context, because a const caller may have another one current. The io flags come
// from the last frame.
bool ImGuiPanel::WantsInput() const {
    ImGui::SetCurrentContext(Context(m_context));
    const ImGuiIO& io = ImGui::GetIO();
    return io.WantCaptureKeyboard || io.WantTextInput || io.WantCaptureMouse || PointerOverPanel();
}

// The strip spans x from the view's width up to 256 past it, and the view's full height. With a
// 640x480 view, x = 640..895 and y = 0..479 count. The initial -1e9 is outside.
bool ImGuiPanel::PointerOverPanel() const {
    return m_mouse_x >= static_cast<float>(m_view_width) &&
           m_mouse_x < static_cast<float>(m_view_width + kWidth) && m_mouse_y >= 0.0f &&
           m_mouse_y < static_cast<float>(m_view_height);
}

void ImGuiPanel::SetMouse(float x, float y, bool down) {
    m_mouse_x = x;
    m_mouse_y = y;
    m_down = down;
    m_pressed = m_pressed || down;
}

// Index -1 is the key under which a control's own rectangle is stored.
bool ImGuiPanel::DrawnRect(const ToolWindow& tool, ControlHandle handle, Rect& rect) const {
    return DrawnEntryRect(tool, handle, -1, rect);
}

bool ImGuiPanel::DrawnEntryRect(const ToolWindow& tool, ControlHandle combo, i32 index,
                                Rect& rect) const {
    // The key includes the tool window, so equal handles in the strip and in a dialog do not
    // collide.
    const auto found = m_drawn.find({&tool, combo, index});
    if (found == m_drawn.end()) {
        return false;
    }
    rect = found->second;
    return true;
}

// Places each visible control at its rect inside the window. In a popup it is moved below the
// title bar by one frame height and inset by the padding. The handle is pushed as an ID so
// controls with equal labels stay distinct.
void ImGuiPanel::DrawControls(ToolWindow& tool, bool inPopup) {
    const float top = inPopup ? ImGui::GetFrameHeight() + kPopupPadding : 0.0f;
    const float left = inPopup ? kPopupPadding : 0.0f;
    for (Control& control : tool.Controls()) {
        if (!control.visible) {
            continue;
        }
        ImGui::SetCursorPos(ImVec2(left + static_cast<float>(control.rect.x),
                                   top + static_cast<float>(control.rect.y)));
        ImGui::PushID(static_cast<int>(control.handle));
        const ImVec2 size(static_cast<float>(control.rect.w), static_cast<float>(control.rect.h));
        switch (control.kind) {
        case ControlKind::Label:
            ImGui::TextUnformatted(control.text.c_str());
            break;
        case ControlKind::Edit:
            ImGui::SetNextItemWidth(size.x);
            // Enter in an edit field posts kIdOk to its tool window.
            if (ImGui::InputText("##edit", &control.text, ImGuiInputTextFlags_EnterReturnsTrue)) {
                tool.Post(kIdOk);
            }
            // Text that is typed or pasted past kMaxText is cut back each frame.
            if (control.text.size() > kMaxText) {
                control.text.resize(kMaxText);
            }
            break;
        case ControlKind::Button:
            if (ImGui::Button(ButtonLabel(control.text).c_str(), size)) {
                tool.Post(control.id);
            }
            break;
        case ControlKind::Combo: {
            ImGui::SetNextItemWidth(size.x);
            // A selection out of range, such as -1, shows an empty preview.
            const bool shown = control.selection >= 0 &&
                               control.selection < static_cast<i32>(control.items.size());
            const char* preview =
                shown ? control.items[static_cast<std::size_t>(control.selection)].c_str() : "";
            const bool open = ImGui::BeginCombo("##combo", preview);
            // Recorded right after BeginCombo, before the list entries become the last item; the
            // check after the switch skips combos for this reason.
            m_drawn[{&tool, control.handle, -1}] = LastItemRect();
            if (open) {
                for (std::size_t i = 0; i < control.items.size(); ++i) {
                    // The index ID keeps entries with equal text distinct.
                    ImGui::PushID(static_cast<int>(i));
                    if (ImGui::Selectable(control.items[i].c_str(),
                                          static_cast<i32>(i) == control.selection)) {
                        // Clicking the entry already selected posts kNotifySelChange again.
                        control.selection = static_cast<i32>(i);
                        tool.Post(control.id, kNotifySelChange);
                    }
                    // Entries have rectangles only while the list is open.
                    m_drawn[{&tool, control.handle, static_cast<i32>(i)}] = LastItemRect();
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
            break;
        }
        case ControlKind::CheckBox: {
            // The control changes only when the box is toggled; no command is posted.
            bool checked = control.checked;
            if (ImGui::Checkbox(control.text.c_str(), &checked)) {
                control.checked = checked;
            }
            break;
        }
        }
        if (control.kind != ControlKind::Combo) {
            m_drawn[{&tool, control.handle, -1}] = LastItemRect();
        }
        ImGui::PopID();
    }
}

// Needs this panel's context current and Ensure already run. It ends with Render, whose draw data
// Compose draws.
void ImGuiPanel::Frame(ToolWindow* modal, const std::string& title) {
    ImGuiIO& io = ImGui::GetIO();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The pointer is ours: the backend reads the system's, which pushed events and the
    // headless driver never move.
    io.DisplaySize = ImVec2(static_cast<float>(m_gl->width), static_cast<float>(m_gl->height));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.MousePos = ImVec2(m_mouse_x, m_mouse_y);
    // The left button reads down while held or if pressed since the last frame. The latch clears
    // here, and the other buttons always read up.
    io.MouseDown[0] = m_down || m_pressed;
    for (int button = 1; button < 5; ++button) {
        io.MouseDown[button] = false;
    }
    m_pressed = false;
    if (m_modal_abandoned) {
        // A dialog left by closing the window must not keep the panel blocked.
        m_modal_abandoned = false;
        // Emptied before NewFrame, so the abandoned modal popup is gone this frame.
        ImGui::GetCurrentContext()->OpenPopupStack.resize(0);
    }
    ImGui::NewFrame();
    // Cleared each frame, so the lookups report only the last frame.
    m_drawn.clear();
    if (m_tool != nullptr) {
        // Pinned at the view's right edge, full height and kWidth wide. With zero padding, control
        // rects count from the window's edge. Not bringing it to the front keeps popups above it.
        ImGui::SetNextWindowPos(ImVec2(static_cast<float>(m_view_width), 0.0f));
        ImGui::SetNextWindowSize(
            ImVec2(static_cast<float>(kWidth), static_cast<float>(m_view_height)));
        const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus;
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
        ImGui::Begin("##property window", nullptr, flags);
        DrawControls(*m_tool, false);
        ImGui::End();
        ImGui::PopStyleVar();
    }
    if (modal != nullptr) {
        // Sized from the farthest right and bottom edges of all controls, hidden ones included. A
        // control at x 10 with width 100 gives right 110 and a popup 126 wide.
        float right = 0.0f;
        float bottom = 0.0f;
        for (const Control& control : modal->Controls()) {
            const i32 h = control.kind == ControlKind::Combo ? kComboHeight : control.rect.h;
            right = std::max(right, static_cast<float>(control.rect.x + control.rect.w));
            bottom = std::max(bottom, static_cast<float>(control.rect.y + h));
        }
        if (!ImGui::IsPopupOpen(title.c_str())) {
            ImGui::OpenPopup(title.c_str());
        }
        // Centred on the composed picture every frame.
        ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                                ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        ImGui::SetNextWindowSize(ImVec2(right + 2.0f * kPopupPadding,
                                        bottom + ImGui::GetFrameHeight() + 2.0f * kPopupPadding));
        bool open = true;
        if (ImGui::BeginPopupModal(title.c_str(), &open,
                                   ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings)) {
            DrawControls(*modal, true);
            // Drains this frame's commands. Only OK and Cancel end the dialog, the last one wins,
            // and any other command is dropped.
            for (const Command& command : modal->TakeCommands()) {
                if (command.id == kIdOk || command.id == kIdCancel) {
                    m_modal_done = true;
                    m_modal_answer = command.id;
                }
            }
            if (m_modal_done) {
                ImGui::CloseCurrentPopup();
            }
            ImGui::EndPopup();
        }
        // The popup's close button clears open, which counts as Cancel.
        if (!open) {
            m_modal_done = true;
            m_modal_answer = kIdCancel;
        }
    }
    ImGui::Render();
}

// The game framebuffer is kept so RunModal can show the last game picture.
void ImGuiPanel::Present(u32 gameFramebuffer) {
    ImGui::SetCurrentContext(Context(m_context));
    m_last_game = gameFramebuffer;
    m_gl->Ensure(m_view_width + kWidth, m_view_height);
    Frame(nullptr, "");
    Compose(gameFramebuffer);
}

// The draw and read bindings and the scissor state are saved here and restored at the end.
void ImGuiPanel::Compose(u32 gameFramebuffer) {
    const i32 width = m_gl->width;
    const i32 height = m_gl->height;

    GLint previousDraw = 0;
    GLint previousRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);

    // Game rows run from the top; the composed picture keeps GL's order, bottom row first.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gameFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_gl->framebuffer);
    // The destination's y runs from the view's height down to 0, turning rows that start at the
    // top into GL's bottom-first order.
    glBlitFramebuffer(0, 0, m_view_width, m_view_height, 0, m_view_height, m_view_width, 0,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binds both read and draw for the clear and ImGui's drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, m_gl->framebuffer);
    glEnable(GL_SCISSOR_TEST);
    // Only the strip is cleared: with a 640 view, x = 640..895.
    glScissor(m_view_width, 0, kWidth, height);
    glClearColor(0.83f, 0.82f, 0.78f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(m_window.Sdl(), &drawableWidth, &drawableHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_gl->framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Nearest filtering is used only when the drawable matches the picture exactly. A 896x480
    // picture in a 1792x960 drawable is filtered linearly.
    const GLenum filter =
        (drawableWidth == width && drawableHeight == height) ? GL_NEAREST : GL_LINEAR;
    // The whole picture is stretched to the drawable, whatever its aspect.
    glBlitFramebuffer(0, 0, width, height, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                      filter);

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    if (scissor == GL_TRUE) {
        glEnable(GL_SCISSOR_TEST);
    }
}

// Before the first Present there is no framebuffer, and a zero-filled buffer of width x height x 4
// bytes is returned.
std::vector<u8> ImGuiPanel::ReadPicture(i32& width, i32& height) const {
    width = m_gl->width;
    height = m_gl->height;
    std::vector<u8> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (m_gl->framebuffer == 0) {
        return pixels;
    }
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_gl->framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // An alignment of 1 packs rows to exactly width x 4 bytes for any width. It is not reset
    // afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Row 0 at the top, as every picture of the game is read.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Swaps rows in pairs; with an odd height the middle row stays.
    for (i32 row = 0; row < height / 2; ++row) {
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(row * stride),
                         pixels.begin() + static_cast<std::ptrdiff_t>((row + 1) * stride),
                         pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - row) * stride));
    }
    return pixels;
}

// Resets the answer and discards commands left from before, so only this run's OK or Cancel count.
i32 ImGuiPanel::RunModal(const std::string& title, ToolWindow& dialog) {
    m_modal_done = false;
    m_modal_answer = kIdCancel;
    dialog.TakeCommands();
    // Runs until Frame records an answer. Quitting or closing the window breaks out with no
    // answer.
    for (int frame = 0; !m_modal_done; ++frame) {
        if (m_modal_hook) {
            m_modal_hook(frame);
        }
        m_window.PumpEvents();
        if (window::g_quit || m_window.IsClosed()) {
            break;
        }
        // Set each frame because the hook or event handling may leave another context current.
        // Ensure follows view-size changes.
        ImGui::SetCurrentContext(Context(m_context));
        m_gl->Ensure(m_view_width + kWidth, m_view_height);
        Frame(&dialog, title);
        // The game does not draw during the loop, so the picture last given to Present is shown
        // again.
        Compose(m_last_game);
        m_window.SwapBuffers();
    }
    // An abandoned run makes the next Frame drop the open popup.
    m_modal_abandoned = !m_modal_done;
    return m_modal_done ? m_modal_answer : kIdCancel;
}

} // namespace gui
