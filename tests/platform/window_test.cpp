/*
 * Tests the SDL window layer on the offscreen video driver: window creation and centring, pumping
 * events into the shared flags `window::g_quit` and `window::g_window_active`, termination
 * signals, the event hook and listeners, the input device, the client cursor, the cursor counter
 * and creation failures. Pushed events take effect only at the next `PumpEvents`, so every test
 * pushes first and pumps before it checks. The fixture resets the global flags and cursor before
 * each test and drops any screen override after it, so no test sees another's state. Its
 * message-box sink collects boxes instead of showing them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/input/sdl_input.h"
#include "platform/system/message_box.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

namespace {

using window::Window;

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before any window is made, because SDL reads this variable when its video subsystem
        // starts; the offscreen driver makes windows and GL contexts without a display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // These flags are globals shared by every test; creating a window sets the active flag, so
        // it starts false here to show that creation did it.
        window::g_quit = false;
        window::g_window_active = false;
        window::ResetCursor();
    }
    // Without this, the screen size set in CentresOnTheScreenItIsGiven would stay for every later
    // test.
    void TearDown() override { window::SetScreenMetricsOverride(std::nullopt); }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT can only return from void functions;
    // callers assert on the result themselves.
    std::unique_ptr<Window> Make(i32 w = 768, i32 h = 480, bool gl = false) {
        window::WindowDesc desc;
        desc.width = w;
        desc.height = h;
        desc.openGL = gl;
        auto win = Window::Create(desc);
        EXPECT_NE(win, nullptr) << SDL_GetError();
        return win;
    }

    // SDL_PushEvent returns 1 only when the event was queued; a failed ASSERT here ends only this
    // helper, not the test.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    SDL_Event WindowEvent(const Window& w, Uint8 what) {
        // Zero-initialised so every field the test does not set reads 0.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = w.Id();
        e.window.event = what;
        return e;
    }

    std::vector<sys::MessageBoxRequest> m_boxes;
    // Declared after m_boxes so the vector is built before the sink that fills it and outlives it
    // on destruction.
    sys::ScopedMessageBoxSink m_sink{
        [this](const sys::MessageBoxRequest& b) { m_boxes.push_back(b); }};
};

// Each case is worked by halving, e.g. 1366x768 with 1280x800 gives (1366-1280)/2 = 43 and
// (768-800)/2 = -16.
TEST(WindowCentring, IntegerHalvesOfScreenAndWindow) {
    struct Case {
        window::ScreenMetrics screen;
        i32 w, h;
        window::Point expected;
    } const cases[] = {
        {{1024, 768}, 768, 480, {128, 144}},  {{1920, 1200}, 1920, 1200, {0, 0}},
        {{1366, 768}, 1280, 800, {43, -16}}, // taller than the screen: starts above it
        {{1025, 769}, 767, 481, {129, 144}}, // 512 - 383, 384 - 240
        {{1680, 1050}, 1440, 900, {120, 75}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window::CentredPosition(c.screen, c.w, c.h), c.expected)
            << c.screen.width << "x" << c.screen.height << " " << c.w << "x" << c.h;
    }
}

TEST_F(WindowTest, OpensBorderlessCentredFocusedWithA33CoreContext) {
    auto w = Make(1024, 640, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Window::Current(), w.get());
    EXPECT_STREQ(SDL_GetWindowTitle(w->Sdl()), "Gorvane");
    const Uint32 flags = SDL_GetWindowFlags(w->Sdl());
    EXPECT_NE(flags & SDL_WINDOW_BORDERLESS, 0u);
    EXPECT_NE(flags & SDL_WINDOW_SHOWN, 0u);
    int width = 0, height = 0;
    SDL_GetWindowSize(w->Sdl(), &width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 640);
    EXPECT_EQ(w->Position(), window::CentredPosition(window::GetScreenMetrics(), 1024, 640));
    EXPECT_TRUE(window::g_window_active);
    EXPECT_FALSE(window::g_quit);

    ASSERT_TRUE(w->MakeCurrent());
    int profile = 0, major = 0, minor = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
    // Folds the version into one number, so 3.3 gives 33 and 4.1 gives 41.
    EXPECT_GE(major * 10 + minor, 33);
    using GetString = const unsigned char* (*)(unsigned);
    // glGetString is fetched as a plain function pointer through SDL; 0x1F02 asks it for the
    // version string.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    ASSERT_NE(getString, nullptr);
    const char* version = reinterpret_cast<const char*>(getString(0x1F02 /* version */));
    ASSERT_NE(version, nullptr);
    // atof reads only the leading number of a string such as "3.3 (Core Profile)", giving 3.3.
    EXPECT_GE(std::atof(version), 3.3) << version;

    // Destroying the window must also clear the current-window pointer, or it would dangle.
    w.reset();
    EXPECT_EQ(Window::Current(), nullptr);
}

TEST_F(WindowTest, CentresOnTheScreenItIsGiven) {
    window::SetScreenMetricsOverride(window::ScreenMetrics{1280, 1024});
    EXPECT_EQ(window::GetScreenMetrics().width, 1280);
    auto w = Make(768, 480);
    ASSERT_NE(w, nullptr);
    // (1280-768)/2 = 256 and (1024-480)/2 = 272, from the overridden screen rather than the real
    // one.
    EXPECT_EQ(w->Position(), (window::Point{256, 272}));
}

TEST_F(WindowTest, FocusEventsSetTheActiveFlag) {
    auto w = Make();
    ASSERT_NE(w, nullptr);
    Push(WindowEvent(*w, SDL_WINDOWEVENT_FOCUS_LOST));
    w->PumpEvents();
    EXPECT_FALSE(window::g_window_active);
    Push(WindowEvent(*w, SDL_WINDOWEVENT_FOCUS_GAINED));
    w->PumpEvents();
    EXPECT_TRUE(window::g_window_active);

    // Another window's focus (an editor tool window) is not the game's.
    SDL_Event other = WindowEvent(*w, SDL_WINDOWEVENT_FOCUS_LOST);
    // An id offset by 100 belongs to no window in this test, so the game's focus flag must ignore
    // it.
    other.window.windowID = w->Id() + 100;
    Push(other);
    w->PumpEvents();
    EXPECT_TRUE(window::g_window_active);
    EXPECT_FALSE(window::g_quit);
}

TEST_F(WindowTest, CloseButtonSetsQuitAndKeepsTheWindowUsable) {
    auto w = Make();
    ASSERT_NE(w, nullptr);
    Push(WindowEvent(*w, SDL_WINDOWEVENT_CLOSE));
    w->PumpEvents();
    EXPECT_TRUE(window::g_quit);
    EXPECT_TRUE(w->IsClosed());
    EXPECT_FALSE(window::g_window_active);
    // The window is hidden, not destroyed, so Sdl() and later pumps still work on it.
    EXPECT_EQ(SDL_GetWindowFlags(w->Sdl()) & SDL_WINDOW_SHOWN, 0u);
    w->PumpEvents(); // still safe after the close
}

TEST_F(WindowTest, QuitEventSetsQuit) {
    auto w = Make();
    ASSERT_NE(w, nullptr);
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    w->PumpEvents();
    EXPECT_TRUE(window::g_quit);
}

// The quit flag is set in the handler itself, so a script that holds the frame's thread
// stops at its next step; the window closes at the next pump. A second and third signal ask
// for the same close (a close that takes long is not cut short into a kill). A terminal that
// hangs up asks for it too.
TEST_F(WindowTest, TerminationSignalsCloseLikeTheCloseButton) {
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    // The handlers in place before any window exist are kept, to check that they come back at the
    // end.
    std::vector<void (*)(int)> before;
    for (const int sig : signals) {
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        before.push_back(now.sa_handler);
    }
    for (const int sig : signals) {
        window::g_quit = false;
        auto w = Make();
        ASSERT_NE(w, nullptr);
        // std::raise runs the handler before it returns, so the flag can be checked at once.
        ASSERT_EQ(std::raise(sig), 0);
        EXPECT_TRUE(window::g_quit) << sig;
        EXPECT_FALSE(w->IsClosed());
        // Six more signals during a pending close; a handler that fell back to the default action
        // would end the test process here.
        for (int again = 0; again < 2; ++again) {
            ASSERT_EQ(std::raise(SIGTERM), 0);
            ASSERT_EQ(std::raise(SIGINT), 0);
            ASSERT_EQ(std::raise(SIGHUP), 0);
        }
        // Only the pump turns the flag set by the handler into a closed window.
        w->PumpEvents();
        EXPECT_TRUE(window::g_quit) << sig;
        EXPECT_TRUE(w->IsClosed());
    }
    // Handed back once no window is left.
    for (std::size_t i = 0; i < std::size(signals); ++i) {
        struct sigaction now {};
        sigaction(signals[i], nullptr, &now);
        EXPECT_EQ(now.sa_handler, before[i]) << signals[i];
    }
}

TEST_F(WindowTest, HookSeesEventsFirstOnlyWhileInactive) {
    auto w = Make();
    ASSERT_NE(w, nullptr);
    std::vector<Uint32> hooked;
    std::vector<Uint32> heard;
    // The hook returns true to take an event, which then never reaches the listeners.
    w->SetEventHook([&](const window::Event& e) {
        hooked.push_back(e.Type());
        return e.Type() == SDL_KEYDOWN; // the tool window takes the keys
    });
    w->AddEventListener([&](const window::Event& e) { heard.push_back(e.Type()); });
    // Drains the events queued by window creation so the vectors hold only what the test pushes.
    w->PumpEvents();
    hooked.clear();
    heard.clear();

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    Push(key);
    w->PumpEvents();
    // While the window is active the hook is skipped and every event goes to the listeners.
    EXPECT_TRUE(hooked.empty());
    EXPECT_EQ(heard, std::vector<Uint32>{SDL_KEYDOWN});

    window::g_window_active = false;
    heard.clear();
    Push(key);
    SDL_Event up = key;
    up.type = SDL_KEYUP;
    Push(up);
    w->PumpEvents();
    EXPECT_EQ(hooked, (std::vector<Uint32>{SDL_KEYDOWN, SDL_KEYUP}));
    // The hook saw both events but took only the key press, so the listener hears just the
    // release.
    EXPECT_EQ(heard, std::vector<Uint32>{SDL_KEYUP});
}

TEST_F(WindowTest, InputDeviceHearsTheWindowAndNotTheRecentring) {
    auto w = Make();
    ASSERT_NE(w, nullptr);
    auto device = input::CreateWindowDevice(*w);
    w->PumpEvents();
    input::MouseState ms;
    // The first read discards any motion gathered since the device was made.
    device->ReadMouse(ms);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = w->Id();
    key.key.keysym.scancode = SDL_SCANCODE_KP_ENTER;
    Push(key);
    SDL_Event foreign = key;
    foreign.key.windowID = w->Id() + 100;
    foreign.key.keysym.scancode = SDL_SCANCODE_Q;
    Push(foreign);

    const window::Point corner = w->Position();
    // Corner plus (384, 240) is the centre of the default 768x480 window.
    window::SetCursorPos(corner.x + 384, corner.y + 240);
    EXPECT_EQ(window::LastCursorPos(), (window::Point{corner.x + 384, corner.y + 240}));
    // However the window system reports the pointer's jump, it is not mouse movement.
    SDL_Event jump{};
    jump.type = SDL_MOUSEMOTION;
    jump.motion.x = 384;
    jump.motion.y = 240;
    jump.motion.xrel = 200;
    jump.motion.yrel = -90;
    // This motion lands where SetCursorPos put the pointer, so its xrel of 200 and yrel of -90 are
    // not counted; only the next event's xrel of 5 is.
    Push(jump);
    SDL_Event move = jump;
    move.motion.x = 389;
    move.motion.xrel = 5;
    move.motion.yrel = 0;
    Push(move);
    w->PumpEvents();

    input::KeyArray keys{};
    device->ReadKeyboard(keys);
    EXPECT_EQ(keys[input::key::NumpadEnter], input::kDown);
    // The Q press came from another window's id and is ignored.
    EXPECT_EQ(keys[input::key::Q], 0);
    device->ReadMouse(ms);
    EXPECT_EQ(ms.x, 5);
    EXPECT_EQ(ms.y, 0);
}

TEST_F(WindowTest, ClientCursorFollowsPushedPointerEventsOrTheOverride) {
    auto w = Make();
    ASSERT_NE(w, nullptr);
    w->PumpEvents();
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = w->Id();
    move.motion.x = 120;
    move.motion.y = 45;
    Push(move);
    w->PumpEvents();
    // Pushed events never reach the system's pointer; the window keeps their position.
    EXPECT_EQ(window::ClientCursor(w.get()), (window::Point{120, 45}));
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.windowID = w->Id();
    click.button.x = 300;
    click.button.y = 200;
    Push(click);
    SDL_Event elsewhere = move;
    elsewhere.motion.windowID = w->Id() + 100;
    elsewhere.motion.x = 1;
    // Motion from another window does not move this window's client cursor.
    Push(elsewhere);
    w->PumpEvents();
    // A button press moves the client cursor to its position, as motion does.
    EXPECT_EQ(window::ClientCursor(w.get()), (window::Point{300, 200}));

    window::SetClientCursorOverride(window::Point{7, 9});
    EXPECT_EQ(window::ClientCursor(w.get()), (window::Point{7, 9}));
    // The override holds even when no window is given.
    EXPECT_EQ(window::ClientCursor(nullptr), (window::Point{7, 9}));
    window::SetClientCursorOverride(std::nullopt);
    // With no override and no window the position is the origin.
    EXPECT_EQ(window::ClientCursor(nullptr), (window::Point{0, 0}));
}

TEST_F(WindowTest, CursorCounterBehavesAsOnWindows) {
    auto w = Make();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(window::CursorCounter(), 0);
    EXPECT_TRUE(window::CursorVisible());
    // The counter works like the Windows ShowCursor call: each hide subtracts one, each show adds
    // one, and the cursor is visible only at zero or above.
    EXPECT_EQ(window::ShowCursor(false), -1);
    EXPECT_FALSE(window::CursorVisible());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(window::ShowCursor(false), -2);
    EXPECT_EQ(window::ShowCursor(true), -1);
    EXPECT_FALSE(window::CursorVisible()); // one show does not undo two hides
    EXPECT_EQ(window::ShowCursor(true), 0);
    EXPECT_TRUE(window::CursorVisible());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(window::ShowCursor(true), 1);
    EXPECT_EQ(window::ShowCursor(false), 0);
    EXPECT_TRUE(window::CursorVisible());
    // The None shape hides the cursor even while the counter stands at zero.
    window::SetCursor(window::CursorShape::None);
    EXPECT_FALSE(window::CursorVisible());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    window::SetCursor(window::CursorShape::Arrow);
    EXPECT_TRUE(window::CursorVisible());
}

TEST_F(WindowTest, NoVideoDriverReportsRegistrationFailure) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    window::WindowDesc desc;
    // An unknown driver makes video start-up fail, so creation returns null and reports through
    // the message box.
    EXPECT_EQ(Window::Create(desc), nullptr);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, "Error!");
    EXPECT_EQ(m_boxes[0].text, "Window Registration Failed!");
    // Video is shut down again after the failure, so nothing is left running.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(WindowTest, ImpossibleContextReportsCreationFailure) {
    window::WindowDesc desc;
    // No driver offers a 9.9 context, so creation fails after video has started.
    desc.glMajor = 9;
    desc.glMinor = 9;
    EXPECT_EQ(Window::Create(desc), nullptr);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, "Error!");
    EXPECT_EQ(m_boxes[0].text, "Window Creation Failed!");
    EXPECT_EQ(m_boxes[0].icon, sys::MessageBoxIcon::Warning);
    // A failed creation leaves no current window behind.
    EXPECT_EQ(Window::Current(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

} // namespace
