/*
 * Tests gui::ImGuiPanel, which draws a gui::ToolWindow's controls in a strip of kWidth pixels to
 * the right of the game view, in the same window. Each test creates a window with the offscreen
 * SDL driver, fills the back buffer with red as the game view, and drives the panel by setting the
 * mouse or feeding SDL events and then presenting one frame per step. Clicks on the drawn
 * rectangles of controls must queue commands on the ToolWindow, keep combo selections, and end a
 * modal dialog with the id of its button. The panel must take input only while a field is being
 * edited or the pointer is over the strip.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gui/imgui_panel.h"
#include "platform/gui/tool_window.h"
#include "platform/window/window.h"

namespace {

// The game view's size; the strip is added to the right of it.
constexpr i32 kViewWidth = 320;
constexpr i32 kViewHeight = 240;

class ImGuiPanelTest : public testing::Test {
  protected:
    // The offscreen video driver must be chosen before the window is created, so the tests need no
    // display.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // g_quit is cleared here and in TearDown because the modal test can set it as a safety
        // stop.
        window::g_quit = false;
        window::WindowDesc desc;
        desc.width = kViewWidth;
        desc.height = kViewHeight;
        m_window = window::Window::Create(desc);
        ASSERT_NE(m_window, nullptr);
        m_device = gfx::Device::Create(*m_window);
        ASSERT_NE(m_device, nullptr);
        // The game view: plain red.
        m_device->SetBackBufferTarget();
        m_device->Clear(gfx::kClearTarget, 0xFFFF0000u, 1.0f, 0);
        m_panel = std::make_unique<gui::ImGuiPanel>(*m_window);
        m_panel->SetViewSize(kViewWidth, kViewHeight);
        // Widens the window by the strip after the panel exists, so the view keeps 320 × 240 and
        // the strip begins at x = 320.
        m_window->Resize(kViewWidth + gui::ImGuiPanel::kWidth, kViewHeight);
    }

    // Releases in reverse order of creation, because the panel was built on the window and the
    // device was created from it.
    void TearDown() override {
        m_panel.reset();
        m_device.reset();
        m_window.reset();
        window::g_quit = false;
    }

    // One frame: the panel draws over the back buffer and presents it.
    void Draw() { m_panel->Present(m_device->BackBufferFramebuffer()); }

    // Presses and lets go of the left button in the middle of a drawn control.
    void Click(const gui::ToolWindow& tool, gui::ControlHandle handle, i32 entry = -1) {
        gui::Rect rect;
        // The rectangle is the one from the last frame drawn, so at least one Draw must come
        // before a Click.
        ASSERT_TRUE(m_panel->DrawnEntryRect(tool, handle, entry, rect));
        const float x = static_cast<float>(rect.x + rect.w / 2);
        const float y = static_cast<float>(rect.y + rect.h / 2);
        // Hover, press and release each get their own frame, so the panel sees the button go down
        // and come up over the same point.
        m_panel->SetMouse(x, y, false);
        Draw();
        m_panel->SetMouse(x, y, true);
        Draw();
        m_panel->SetMouse(x, y, false);
        Draw();
    }

    std::unique_ptr<window::Window> m_window;
    std::unique_ptr<gfx::Device> m_device;
    std::unique_ptr<gui::ImGuiPanel> m_panel;
};

TEST_F(ImGuiPanelTest, DrawsTheStripBesideTheGameViewAndAClickQueuesTheButton) {
    gui::ToolWindow tool;
    tool.Create(gui::ControlKind::Label, 0, {10, 10, 100, 20}, "Position (x,y,z):");
    tool.Create(gui::ControlKind::Edit, 2, {10, 30, 75, 18}, "1.000000");
    const auto button = tool.Create(gui::ControlKind::Button, 16, {3, 200, 80, 20}, "&Save Level");
    m_panel->Show(&tool);
    Draw();

    gui::Rect rect;
    ASSERT_TRUE(m_panel->DrawnRect(tool, button, rect));
    // Control rectangles are relative to the strip: x = 3 is drawn at 320 + 3 = 323, and y is
    // unchanged.
    EXPECT_EQ(rect.x, kViewWidth + 3) << "controls sit at their rectangles in the strip";
    EXPECT_EQ(rect.y, 200);

    Click(tool, button);
    const std::vector<gui::Command> commands = tool.TakeCommands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id, 16);
    EXPECT_EQ(commands[0].notification, gui::kNotifyClicked);

    i32 width = 0;
    i32 height = 0;
    // The picture covers the whole window, strip included, at four bytes per pixel.
    const std::vector<u8> picture = m_panel->ReadPicture(width, height);
    ASSERT_EQ(width, kViewWidth + gui::ImGuiPanel::kWidth);
    ASSERT_EQ(height, kViewHeight);
    const auto pixel = [&](i32 x, i32 y) {
        // Byte offset of pixel (x, y) in the row-major RGBA picture; the lambda takes its first
        // three bytes.
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
        return std::vector<u8>(picture.begin() + static_cast<std::ptrdiff_t>(at),
                               picture.begin() + static_cast<std::ptrdiff_t>(at + 3));
    };
    // The view's centre must still be the red it was cleared to, so the strip did not draw over
    // the game view.
    EXPECT_EQ(pixel(kViewWidth / 2, kViewHeight / 2), (std::vector<u8>{255, 0, 0}));
    // A point low in the strip and right of the button, where only the panel's background is
    // drawn.
    const std::vector<u8> strip = pixel(kViewWidth + 200, kViewHeight - 5);
    EXPECT_NE(strip, (std::vector<u8>{255, 0, 0}));
    // Each channel averages over 150, which no shade of the red view could reach.
    EXPECT_GT(strip[0] + strip[1] + strip[2], 3 * 150) << "a light panel";
}

// The game view keeps the keys and clicks while the panel is merely shown: only a field
// being typed in or the pointer over the strip hands them to the panel. (A panel that took
// the keyboard from its first frame left the editor deaf to every key.)
TEST_F(ImGuiPanelTest, TheGameViewKeepsTheInputUntilAFieldOrThePointerTakesIt) {
    gui::ToolWindow tool;
    const auto field = tool.Create(gui::ControlKind::Edit, 2, {10, 30, 75, 18}, "1.0");
    tool.Create(gui::ControlKind::Button, 11, {3, 200, 80, 20}, "Apply Updates");
    m_panel->Show(&tool);
    // Feeds a key press and then a release as SDL events, with a frame after each.
    const auto pressSpace = [&] {
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.keysym.scancode = SDL_SCANCODE_SPACE;
        down.key.keysym.sym = SDLK_SPACE;
        m_panel->Feed(window::Event(down));
        Draw();
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        m_panel->Feed(window::Event(up));
        Draw();
    };
    // Showing the panel must not take input on any of its first frames while the pointer is away
    // from the strip.
    for (int frame = 0; frame < 3; ++frame) {
        Draw();
        EXPECT_FALSE(m_panel->WantsInput()) << "frame " << frame;
    }
    // Space over the game view switches the editor's input; it must not press a control.
    pressSpace();
    EXPECT_FALSE(m_panel->WantsInput());
    EXPECT_TRUE(tool.TakeCommands().empty());

    // x = 420 lies 100 pixels into the strip.
    m_panel->SetMouse(static_cast<float>(kViewWidth + 100), 100.0f, false);
    Draw();
    EXPECT_TRUE(m_panel->WantsInput()) << "the pointer is over the strip";

    // Clicking the edit field starts typing; the panel must keep the input after the pointer
    // leaves the strip.
    Click(tool, field);
    m_panel->SetMouse(kViewWidth / 2.0f, kViewHeight / 2.0f, false);
    Draw();
    EXPECT_TRUE(m_panel->WantsInput()) << "the field is being typed in";

    // A click on the game view ends the typing; the view has its input back.
    m_panel->SetMouse(kViewWidth / 2.0f, kViewHeight / 2.0f, true);
    Draw();
    m_panel->SetMouse(kViewWidth / 2.0f, kViewHeight / 2.0f, false);
    Draw();
    // One more frame after the release before checking that the field lost its focus.
    Draw();
    EXPECT_FALSE(m_panel->WantsInput());
}

TEST_F(ImGuiPanelTest, ACombosNewSelectionIsKeptAndQueued) {
    gui::ToolWindow tool;
    // Clicking the combo first opens its list; the second click below picks an entry.
    const auto combo = tool.Create(gui::ControlKind::Combo, 21, {10, 145, 120, 200}, "");
    tool.AddString(combo, "BuildingBlock");
    tool.AddString(combo, "SpawnPointA");
    m_panel->Show(&tool);
    Draw();
    Click(tool, combo); // opens the list below the box
    Draw();             // a new popup is placed in the frame after it opened
    // Entry 1 is "SpawnPointA", the second string added.
    Click(tool, combo, 1);
    // The selection must be kept on the ToolWindow as well as reported, with a single command for
    // one change.
    EXPECT_EQ(tool.GetCurSel(combo), 1);
    const std::vector<gui::Command> commands = tool.TakeCommands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id, 21);
    EXPECT_EQ(commands[0].notification, gui::kNotifySelChange);
}

TEST_F(ImGuiPanelTest, AModalDialogEndsWithTheButtonClickedInIt) {
    gui::ToolWindow tool;
    m_panel->Show(&tool);
    Draw();
    gui::ToolWindow dialog;
    const auto ok = dialog.Create(gui::ControlKind::Button, gui::kIdOk, {190, 10, 75, 24}, "OK");
    dialog.Create(gui::ControlKind::Button, gui::kIdCancel, {190, 40, 75, 24}, "Cancel");
    const auto name = dialog.Create(gui::ControlKind::Edit, 1001, {20, 40, 160, 20}, "Crate");
    // Runs on each frame of the modal loop. Until the OK button has been drawn, the pointer is
    // parked far off. After that it presses on every third frame and releases on the others, over
    // OK's centre. After 40 frames it sets g_quit so a dialog that never closes cannot hang the
    // test.
    m_panel->SetModalFrameHook([&](int frame) {
        gui::Rect rect;
        if (frame > 40 || !m_panel->DrawnRect(dialog, ok, rect)) {
            m_panel->SetMouse(-1000, -1000, false);
            if (frame > 40) {
                window::g_quit = true; // never hang
            }
            return;
        }
        const float x = static_cast<float>(rect.x + rect.w / 2);
        const float y = static_cast<float>(rect.y + rect.h / 2);
        m_panel->SetMouse(x, y, frame % 3 == 1);
    });
    // RunModal returns the id of the button that ended it; kIdOk means the hook's click reached
    // the dialog.
    EXPECT_EQ(m_panel->RunModal("New object type", dialog), gui::kIdOk);
    // The edit field's text must be left as it was created, since the clicks only touched OK.
    EXPECT_EQ(dialog.GetText(name), "Crate");
    // g_quit still false shows OK ended the dialog before the frame-40 stop.
    EXPECT_FALSE(window::g_quit);
}

} // namespace
