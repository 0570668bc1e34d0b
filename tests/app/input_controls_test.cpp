/*
 * Tests InputControls through a MessageRouter, with a fake device (FlakyDevice over an
 * EventDevice) feeding keys and mouse motion and three Recorder handlers logging whatever the
 * controls send. Each test queues events on the device, runs one or more Frame() calls (each one
 * Update), and then reads the bound controls, the raw InputState snapshot, or the recorded
 * messages. All recorders append to one shared log, so tests filter it by type with Take and clear
 * it themselves. The fixture pins the screen to 1024x768 and resets the cursor before each test,
 * and puts both back afterwards, so cursor counts and recentring positions start from known
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/console_cmd.h"
#include "app/input_controls.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_router.h"
#include "platform/input/event_device.h"
#include "platform/input/keyboard_layout.h"
#include "platform/window/cursor.h"
#include "platform/window/screen.h"

namespace {

namespace key = input::key;
namespace mouse = input::mouse;

// An event-fed device that can be told to fail its readings, as a lost device does.
class FlakyDevice : public input::Device {
  public:
    // Events are queued here and read by the controls on the next reading that is not made to
    // fail.
    input::EventDevice events;
    // Readings still to fail, one taken per failed read. A value of 2 fails both the read and the
    // read made again after acquiring, as FailedMouseReadingKeepsTheLastDeltas relies on.
    int keyboardFailures = 0;
    int mouseFailures = 0;
    // Counts calls to the acquire methods, so a test can check that a failed read led to acquiring
    // again.
    int keyboardAcquires = 0;
    int mouseAcquires = 0;

    // The comma operator counts the call and then returns true: acquiring never fails on this
    // device.
    bool AcquireKeyboard() override { return ++keyboardAcquires, true; }
    bool AcquireMouse() override { return ++mouseAcquires, true; }
    // A failing read returns before the event device is read, so queued events stay for the next
    // reading that succeeds.
    bool ReadKeyboard(input::KeyArray& keys) override {
        if (keyboardFailures > 0) {
            --keyboardFailures;
            return false;
        }
        return events.ReadKeyboard(keys);
    }
    bool ReadMouse(input::MouseState& state) override {
        if (mouseFailures > 0) {
            --mouseFailures;
            return false;
        }
        return events.ReadMouse(state);
    }
    // Typed keys and key-to-ASCII go straight to the event device and never fail.
    void ReadTypedKeys(std::vector<input::TypedKey>& keys) override { events.ReadTypedKeys(keys); }
    char KeyToAscii(u8 code) const override { return events.KeyToAscii(code); }
};

// One message as a Recorder saw it. Each optional is filled only when the message carries a
// payload of that type, so tests can tell, for example, a snapshot from a flag.
struct Received {
    u32 to = 0;
    u32 type = 0;
    u32 from = 0;
    std::optional<InputState> state;
    std::optional<bool> flag;
    std::optional<ConsoleCmd> console;
};

// Logs every message it handles into a vector it shares with the other recorders, so the order
// across handlers is kept and `to` tells them apart.
class Recorder : public MessageHandler {
  public:
    explicit Recorder(std::vector<Received>& log) : m_log(log) {}
    void HandleMessage(BaseMessage* msg, u32 fromId) override {
        Received r;
        r.to = id;
        r.type = msg->type;
        r.from = fromId;
        // Payload<T> gives a non-null pointer only for a matching payload, so at most the matching
        // field is copied.
        if (const InputState* s = msg->Payload<InputState>()) {
            r.state = *s;
        }
        if (const bool* b = msg->Payload<bool>()) {
            r.flag = *b;
        }
        if (const ConsoleCmd* c = msg->Payload<ConsoleCmd>()) {
            r.console = *c;
        }
        m_log.push_back(r);
    }

  private:
    // Held by reference: the log must outlive the recorder. The fixture declares m_log before its
    // recorders for this reason.
    std::vector<Received>& m_log;
};

// Codes are indexed by control. Codes up to 255 are keys, and codes from 256 on are mouse buttons
// (257 is the right button, as MouseButtonsLagOneReadingAnd257IsTheRightButton shows). A zero
// leaves a slot unbound, although the InputControls constructor fills the fixed slots itself.
// Sensitivities of 1 let mouse deltas pass unscaled unless a test changes them.
KeyBindings TestBindings() {
    KeyBindings b;
    const u32 codes[] = {key::W, key::S, key::A, key::D, key::Space, 256, 257, 257, key::E,
                         0,      key::Q, 0,      0,      0,          0,   0,   0,   0};
    for (u32 i = 0; i < CONTROL_COUNT; ++i) {
        b.m_codes[i] = codes[i];
    }
    b.m_sensitivity_x = 1.0f;
    b.m_sensitivity_y = 1.0f;
    return b;
}

class InputControlsTest : public ::testing::Test {
  protected:
    // g_input_seen is a global and would carry over between tests, so it is zeroed here. The
    // recorders sit at ids 1, 10 and 22, which are the ids the controls send to in the tests below
    // (graphics, menu/UI, and the asker of a state request).
    void SetUp() override {
        window::SetScreenMetricsOverride(window::ScreenMetrics{1024, 768});
        window::ResetCursor();
        g_input_seen = 0;
        m_device = std::make_shared<FlakyDevice>();
        m_controls.Bind(&m_router, InputControls::kHandlerId);
        m_controls.CreateDevices(m_device);
        m_graphics.Bind(&m_router, 1);
        m_ui.Bind(&m_router, 10);
        m_asker.Bind(&m_router, 22);
    }
    // Drops the screen override so later tests see the real metrics.
    void TearDown() override {
        window::SetScreenMetricsOverride(std::nullopt);
        window::ResetCursor();
    }

    input::EventDevice& Dev() { return m_device->events; }
    // Key and button states advance only once per Update, so tests count frames to reach pressed,
    // held or released.
    void Frame(float dt = 0.016f) { m_controls.Update(dt); }
    const BoundControls& Bound() const { return m_controls.GetBoundControls(); }
    // Sent from id 0 straight to the controls. Handling happens before the send returns, so
    // effects can be checked on the next line.
    void Send(u32 type) {
        BaseMessage msg(type);
        m_router.SendMessage(&msg, InputControls::kHandlerId, 0);
    }
    template <class T> void Send(u32 type, const T& value) {
        Message<T> msg(type, value);
        m_router.SendMessage(&msg, InputControls::kHandlerId, 0);
    }
    // Filters without clearing, so a repeated Take over the same log counts earlier messages
    // again.
    std::vector<Received> Take(u32 type) {
        std::vector<Received> out;
        for (const Received& r : m_log) {
            if (r.type == type) {
                out.push_back(r);
            }
        }
        return out;
    }
    // Down and up in the same frame: the controls still see the key go by, which the console
    // typing depends on.
    void Tap(u8 code) {
        Dev().KeyDown(code);
        Dev().KeyUp(code);
    }

    // Member order matters. m_bindings is built before m_controls, whose constructor writes into
    // it through the pointer, and m_log before the recorders that keep a reference to it.
    MessageRouter m_router;
    KeyBindings m_bindings = TestBindings();
    InputControls m_controls{&m_bindings};
    std::shared_ptr<FlakyDevice> m_device;
    std::vector<Received> m_log;
    Recorder m_graphics{m_log};
    Recorder m_ui{m_log};
    Recorder m_asker{m_log};
};

TEST_F(InputControlsTest, StartsInIntroModeWithMenuEnabled) {
    EXPECT_EQ(m_controls.GetMode(), InputControls::MODE_INTRO);
    EXPECT_TRUE(m_controls.MenuEnabled());
    EXPECT_EQ(m_controls.CursorCounter(), 0);
    EXPECT_EQ(m_controls.GetInputState().m_ui, 0);
    EXPECT_EQ(Bound().m_play, 0);
    EXPECT_TRUE(m_controls.GetConsoleLine().Text().empty());
}

// States count 1 (pressed), 2 (held), 3 (released), then up. A key held three frames and let go on
// the fourth reads 1, 2, 2, 3 in both the bound control and the raw snapshot. One more frame
// brings it back to INPUT_UP.
TEST_F(InputControlsTest, KeyHeldThreeFramesThenReleasedReads1223) {
    Send(MSG_INPUT_SWITCH_GAME);
    std::vector<int> bound;
    std::vector<int> snapshot;
    Dev().KeyDown(key::W);
    for (int frame = 0; frame < 4; ++frame) {
        if (frame == 3) {
            Dev().KeyUp(key::W);
        }
        Frame();
        bound.push_back(Bound().m_controls[CONTROL_FORWARD]);
        snapshot.push_back(m_controls.GetInputState().m_keys[key::W]);
    }
    EXPECT_EQ(bound, (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(snapshot, (std::vector<int>{1, 2, 2, 3}));
    Frame();
    EXPECT_EQ(Bound().m_controls[CONTROL_FORWARD], INPUT_UP);
    EXPECT_EQ(g_input_seen, 1);
}

// Buttons lag keys by one reading: a press queued before frame 0 reads 0 there and 1 at frame 1,
// and a release at frame 3 shows as 3 only at frame 4. Button 256 (left) is never pressed and
// stays 0.
TEST_F(InputControlsTest, MouseButtonsLagOneReadingAnd257IsTheRightButton) {
    Send(MSG_INPUT_SWITCH_GAME);
    std::vector<int> punch; // bound to 257
    std::vector<int> grab;  // bound to 256
    std::vector<int> state;
    Dev().MouseButton(mouse::Right, true);
    for (int frame = 0; frame < 5; ++frame) {
        if (frame == 3) {
            Dev().MouseButton(mouse::Right, false);
        }
        Frame();
        punch.push_back(Bound().m_controls[CONTROL_PUNCH]);
        grab.push_back(Bound().m_controls[CONTROL_GRAB_THROW]);
        state.push_back(m_controls.GetInputState().m_mouse_buttons[mouse::Right]);
    }
    EXPECT_EQ(punch, (std::vector<int>{0, 1, 2, 2, 3}));
    EXPECT_EQ(state, punch);
    EXPECT_EQ(grab, (std::vector<int>{0, 0, 0, 0, 0}));
}

// Codes 264 and 0xFFFFFFFF fall past both keys and buttons, so they read up even with everything
// down. Key 255 reads held after two frames. Action takes raw codes too: 259 is a button and reads
// down, while 1000 reads up.
TEST_F(InputControlsTest, CodesOutsideKeysAndButtonsAreUnbound) {
    Send(MSG_INPUT_SWITCH_GAME);
    m_bindings.m_codes[CONTROL_FORWARD] = 264;
    m_bindings.m_codes[CONTROL_JUMP] = 0xFFFFFFFFu;
    m_bindings.m_codes[CONTROL_LASER] = 263; // mouse button 7: valid, never down
    m_bindings.m_codes[CONTROL_RIGHT] = 255;
    for (u32 code = 0; code < 256; ++code) {
        // Grave is left out because it opens the console, which would stop the bound controls.
        if (code != key::Grave) { // it would open the console
            Dev().KeyDown(static_cast<u8>(code));
        }
    }
    for (u32 b = 0; b < input::kMouseButtonCount; ++b) {
        Dev().MouseButton(b, true);
    }
    Frame();
    Frame();
    EXPECT_EQ(Bound().m_controls[CONTROL_FORWARD], INPUT_UP);
    EXPECT_EQ(Bound().m_controls[CONTROL_JUMP], INPUT_UP);
    EXPECT_EQ(Bound().m_controls[CONTROL_LASER], INPUT_UP);
    EXPECT_EQ(Bound().m_controls[CONTROL_RIGHT], INPUT_HELD);
    EXPECT_NE(m_controls.Action(259), INPUT_UP); // X1
    EXPECT_EQ(m_controls.Action(1000), INPUT_UP);
}

// W gives -1 z and S gives +1 z, with forward winning over back. A and D give -x and +x and cancel
// each other. A diagonal is scaled to length 1: W+A gives x and z of -sqrt(0.5) each, about
// -0.707.
TEST_F(InputControlsTest, MovementRules) {
    struct Case {
        const char* name;
        std::vector<u8> held;
        float x, z;
    } const cases[] = {
        {"none", {}, 0, 0},
        {"forward", {key::W}, 0, -1},
        {"backward", {key::S}, 0, 1},
        {"forward wins over backward", {key::W, key::S}, 0, -1},
        {"left and right cancel", {key::A, key::D}, 0, 0},
        {"forward left", {key::W, key::A}, -std::sqrt(0.5f), -std::sqrt(0.5f)},
        {"backward right", {key::S, key::D}, std::sqrt(0.5f), std::sqrt(0.5f)},
        {"all four", {key::W, key::S, key::A, key::D}, 0, -1},
    };
    Send(MSG_INPUT_SWITCH_GAME);
    for (const Case& c : cases) {
        Dev().Reset();
        // The Reset lets go of the previous case's keys. Released keys still move the robot, so
        // without this frame they would add to this case's movement.
        Frame(); // the keys of the case before read "released" here
        for (const u8 k : c.held) {
            Dev().KeyDown(k);
        }
        Frame();
        EXPECT_NEAR(Bound().m_movement.x, c.x, 1e-6f) << c.name;
        EXPECT_NEAR(Bound().m_movement.y, 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(Bound().m_movement.z, c.z, 1e-6f) << c.name;
    }
    // A key let go this frame still counts: only "up" stops the robot.
    Dev().Reset();
    Frame();
    EXPECT_EQ(Bound().m_controls[CONTROL_FORWARD], INPUT_RELEASED);
    EXPECT_NEAR(Bound().m_movement.z, -1.0f, 1e-6f);
}

TEST_F(InputControlsTest, MouseValuesUseTheSensitivities) {
    Send(MSG_INPUT_SWITCH_GAME);
    Send(MSG_INPUT_SET_X_SENSITIVITY, 2.5f);
    Send(MSG_INPUT_SET_Y_SENSITIVITY, 0.5f);
    // The sensitivity message writes into the shared binding block, not into a copy held by the
    // controls.
    EXPECT_EQ(m_bindings.m_sensitivity_x, 2.5f); // written into the parser's block
    Dev().MouseMotion(4, -6);
    Dev().MouseWheel(240);
    Frame();
    // Bound deltas are the raw ones times the sensitivity: 4 × 2.5 = 10 and -6 × 0.5 = -3. The
    // wheel is not scaled, and the snapshot keeps the raw 4.
    EXPECT_FLOAT_EQ(Bound().m_mouse_x, 10.0f);
    EXPECT_FLOAT_EQ(Bound().m_mouse_y, -3.0f);
    EXPECT_FLOAT_EQ(Bound().m_mouse_wheel, 240.0f);
    EXPECT_EQ(m_controls.GetInputState().m_mouse_x, 4);
    EXPECT_EQ(m_controls.GetInputState().m_mouse_wheel, 240);
    // Deltas do not add up across frames: a frame with no motion reads 0.
    Frame();
    EXPECT_FLOAT_EQ(Bound().m_mouse_x, 0.0f);
}

TEST_F(InputControlsTest, FailedMouseReadingKeepsTheLastDeltas) {
    Send(MSG_INPUT_SWITCH_GAME);
    Dev().MouseMotion(7, 3);
    Frame();
    m_device->mouseFailures = 2; // the read and the read after acquiring
    Dev().MouseMotion(100, 100);
    // Both the read and the read after acquiring fail, so the bound delta stays at the last
    // reading, 7. The queued 100 is still on the event device, so the next frame gets it.
    Frame();
    EXPECT_FLOAT_EQ(Bound().m_mouse_x, 7.0f);
    EXPECT_GE(m_device->mouseAcquires, 2);
    Frame();
    EXPECT_FLOAT_EQ(Bound().m_mouse_x, 100.0f);

    // One failure: acquiring again gives the reading.
    m_device->mouseFailures = 1;
    m_device->keyboardFailures = 1;
    Dev().MouseMotion(-2, 0);
    Dev().KeyDown(key::W);
    // With one failure each, the retry after acquiring succeeds in the same frame, so this frame
    // reads -2 and forward is pressed.
    Frame();
    EXPECT_FLOAT_EQ(Bound().m_mouse_x, -2.0f);
    EXPECT_EQ(Bound().m_controls[CONTROL_FORWARD], INPUT_PRESSED);
}

TEST_F(InputControlsTest, ForcedUpdateReadsTheDevicesAtOnce) {
    Send(MSG_INPUT_SWITCH_MENU);
    Frame();
    Dev().KeyDown(key::Space);
    Dev().MouseMotion(9, 0);
    // The forced update reads the devices during the send, so Space and the motion of 9 are taken
    // then. The next frame's failing mouse keeps 9, and Space has moved on to held by its second
    // reading.
    Send(MSG_INPUT_FORCE_UPDATE);
    m_device->mouseFailures = 2; // forced or not, a failing mouse keeps the last deltas
    Frame();
    EXPECT_EQ(m_controls.GetInputState().m_keys[key::Space], INPUT_HELD);
    EXPECT_EQ(m_controls.GetInputState().m_mouse_x, 9);
    // The frame after that reads no motion, so the delta drops to 0.
    Frame();
    EXPECT_EQ(m_controls.GetInputState().m_mouse_x, 0);
}

// In game and pause, Escape sends a pause trigger with false and F1 one with true, always to id
// 10. Menu, editor and intro send nothing, and neither does a disabled menu.
TEST_F(InputControlsTest, EscapeAndF1ByModeAndMenuSwitch) {
    struct Case {
        u32 switchTo;
        u8 key;
        bool menuEnabled;
        std::optional<bool> expected;
    } const cases[] = {
        {MSG_INPUT_SWITCH_GAME, key::Escape, true, false},
        {MSG_INPUT_SWITCH_GAME, key::F1, true, true},
        {MSG_INPUT_SWITCH_PAUSE, key::Escape, true, false},
        {MSG_INPUT_SWITCH_PAUSE, key::F1, true, true},
        {MSG_INPUT_SWITCH_MENU, key::Escape, true, std::nullopt},
        {MSG_INPUT_SWITCH_MENU, key::F1, true, std::nullopt},
        {MSG_INPUT_SWITCH_EDITOR, key::Escape, true, std::nullopt},
        {MSG_INPUT_SWITCH_INTRO, key::Escape, true, std::nullopt},
        {MSG_INPUT_SWITCH_GAME, key::Escape, false, std::nullopt},
        {MSG_INPUT_SWITCH_PAUSE, key::F1, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Releasing the keys and running a frame first stops the previous case's key from carrying
        // its held state into this case.
        Dev().Reset();
        Frame();
        Send(c.switchTo);
        Send(c.menuEnabled ? MSG_INPUT_ENABLE_MENU : MSG_INPUT_DISABLE_MENU);
        m_log.clear();
        Dev().KeyDown(c.key);
        Frame();
        const auto triggers = Take(MSG_PAUSE_TRIGGER);
        if (c.expected) {
            ASSERT_EQ(triggers.size(), 1u) << c.switchTo << " " << int(c.key);
            EXPECT_EQ(triggers[0].to, 10u);
            EXPECT_EQ(triggers[0].from, InputControls::kHandlerId);
            EXPECT_EQ(triggers[0].flag, c.expected);
        } else {
            EXPECT_TRUE(triggers.empty()) << c.switchTo << " " << int(c.key);
        }
        // Held on, the key does not trigger again.
        m_log.clear();
        Frame();
        EXPECT_TRUE(Take(MSG_PAUSE_TRIGGER).empty());
    }
}

// Graphic input and editor send their snapshot to id 1; menu and pause send it to id 10 as
// MSG_MENU_INPUT. Intro and game send none but still update the snapshot.
TEST_F(InputControlsTest, EachModeSendsItsSnapshotToItsHandler) {
    struct Case {
        u32 mode;
        u32 type;
        u32 to;
    } const cases[] = {
        {InputControls::MODE_GRAPHIC_INPUT, MSG_GRAPHIC_INPUT, 1},
        {InputControls::MODE_EDITOR, MSG_EDITOR_INPUT, 1},
        {InputControls::MODE_MENU, MSG_MENU_INPUT, 10},
        {InputControls::MODE_PAUSE, MSG_MENU_INPUT, 10},
        {InputControls::MODE_INTRO, MSG_NULL, 0},
        {InputControls::MODE_GAME, MSG_NULL, 0},
    };
    for (const Case& c : cases) {
        Dev().Reset();
        Frame();
        m_controls.SetMode(static_cast<InputControls::Mode>(c.mode));
        m_log.clear();
        Dev().KeyDown(key::P);
        Dev().MouseMotion(3, 4);
        Frame();
        std::vector<Received> inputs;
        for (const Received& r : m_log) {
            // Only messages carrying an InputState count, because the log may also hold other
            // messages sent in the same frame.
            if (r.state) {
                inputs.push_back(r);
            }
        }
        if (c.type == MSG_NULL) {
            EXPECT_TRUE(inputs.empty()) << "mode " << c.mode;
            EXPECT_EQ(m_controls.GetInputState().m_keys[key::P], INPUT_PRESSED);
            continue;
        }
        ASSERT_EQ(inputs.size(), 1u) << "mode " << c.mode;
        EXPECT_EQ(inputs[0].type, c.type);
        EXPECT_EQ(inputs[0].to, c.to);
        EXPECT_EQ(inputs[0].state->m_keys[key::P], INPUT_PRESSED);
        EXPECT_EQ(inputs[0].state->m_mouse_y, 4);
    }
}

TEST_F(InputControlsTest, SwitchMessagesSetFlagsModeAndCursor) {
    Send(MSG_INPUT_SWITCH_MENU);
    EXPECT_EQ(m_controls.GetMode(), InputControls::MODE_MENU);
    EXPECT_EQ(m_controls.GetInputState().m_ui, 1);
    EXPECT_EQ(Bound().m_play, 0);
    EXPECT_EQ(m_controls.CursorCounter(), 1);
    EXPECT_TRUE(window::CursorVisible());

    // Switching modes does not consume the key held from before: W reads pressed on the first game
    // frame.
    Dev().KeyDown(key::W);
    Send(MSG_INPUT_SWITCH_GAME);
    Frame();
    EXPECT_EQ(Bound().m_controls[CONTROL_FORWARD], INPUT_PRESSED);
    EXPECT_EQ(m_controls.GetMode(), InputControls::MODE_GAME);
    EXPECT_EQ(m_controls.GetInputState().m_ui, 0);
    EXPECT_EQ(Bound().m_play, 1);
    // The cursor counter moves in steps. Menu shows it at 1, and going to game hides it twice
    // over, down to -1. Pause brings it back to 0 and visible, editor to 1, and intro down to -1
    // again.
    EXPECT_EQ(m_controls.CursorCounter(), -1); // hidden from 1: two steps down
    EXPECT_EQ(window::CursorCounter(), -1);
    EXPECT_FALSE(window::CursorVisible());

    Send(MSG_INPUT_SWITCH_PAUSE); // the actions of play are cleared on the way
    EXPECT_EQ(m_controls.GetMode(), InputControls::MODE_PAUSE);
    EXPECT_EQ(Bound().m_controls[CONTROL_FORWARD], INPUT_UP);
    EXPECT_EQ(Bound().m_movement.z, 0.0f);
    EXPECT_EQ(Bound().m_play, 0);
    EXPECT_EQ(m_controls.CursorCounter(), 0);
    EXPECT_TRUE(window::CursorVisible());

    Send(MSG_INPUT_SWITCH_EDITOR);
    EXPECT_EQ(m_controls.GetMode(), InputControls::MODE_EDITOR);
    EXPECT_EQ(m_controls.CursorCounter(), 1);

    Send(MSG_INPUT_SWITCH_INTRO);
    EXPECT_EQ(m_controls.GetMode(), InputControls::MODE_INTRO);
    EXPECT_EQ(m_controls.GetInputState().m_ui, 1);
    EXPECT_EQ(Bound().m_play, 0);
    EXPECT_EQ(m_controls.CursorCounter(), -1);
    EXPECT_FALSE(window::CursorVisible());
    Send(MSG_INPUT_SWITCH_INTRO); // already hidden: the counter stays
    EXPECT_EQ(window::CursorCounter(), -1);

    Send(MSG_INPUT_DISPLAY_CURSOR, true);
    EXPECT_EQ(m_controls.CursorCounter(), 0);
    EXPECT_TRUE(window::CursorVisible());
    Send(MSG_INPUT_DISPLAY_CURSOR, false);
    EXPECT_FALSE(window::CursorVisible());
}

// Only modes without a cursor put the pointer back at the screen's centre, which is 512,384 on the
// 1024x768 override.
TEST_F(InputControlsTest, RecentresThePointerOutsideTheCursorModes) {
    const struct {
        u32 mode;
        bool recentred;
    } cases[] = {
        {InputControls::MODE_GAME, true},          {InputControls::MODE_INTRO, true},
        {InputControls::MODE_GRAPHIC_INPUT, true}, {InputControls::MODE_RANDOM, true},
        {InputControls::MODE_EDITOR, false},       {InputControls::MODE_MENU, false},
        {InputControls::MODE_PAUSE, false},
    };
    for (const auto& c : cases) {
        window::ResetCursor();
        m_controls.SetMode(static_cast<InputControls::Mode>(c.mode));
        Frame();
        EXPECT_EQ(window::LastCursorPos() == (window::Point{512, 384}), c.recentred)
            << "mode " << c.mode;
    }
}

TEST_F(InputControlsTest, ScreenshotAndFullscreenKeys) {
    Send(MSG_INPUT_SWITCH_GAME);
    Dev().KeyDown(key::PrintScreen);
    Dev().KeyDown(key::RightAlt);
    // Alt+Enter needs Alt already held when Enter is pressed. Here both go down in one frame, so
    // it does not switch.
    Dev().KeyDown(key::Enter); // Alt pressed in the same frame: not yet held
    Frame();
    EXPECT_EQ(Take(MSG_GRAPHICS_SAVE_SCREENSHOT).size(), 1u);
    EXPECT_TRUE(Take(MSG_GRAPHICS_FULLSCREEN_SWITCH).empty());
    Frame();
    // Take does not clear the log, so a count of 1 means no second screenshot was sent while
    // PrintScreen stayed held.
    EXPECT_EQ(Take(MSG_GRAPHICS_SAVE_SCREENSHOT).size(), 1u); // held: not again
    Dev().KeyUp(key::Enter);
    // Letting Enter up and pressing it again, with Alt now held, gives one fullscreen switch to id
    // 1.
    Frame();
    Dev().KeyDown(key::Enter);
    Frame();
    const auto switches = Take(MSG_GRAPHICS_FULLSCREEN_SWITCH);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].to, 1u);
}

TEST_F(InputControlsTest, InputStateRequestIsAnsweredToTheAsker) {
    Send(MSG_INPUT_SWITCH_MENU);
    Dev().KeyDown(key::Space);
    Frame();
    m_log.clear();
    BaseMessage ask(MSG_INPUT_GET_INPUT_STATE);
    // The answer goes back to the asker's id, 22, with the current snapshot.
    m_asker.SendMessage(&ask, InputControls::kHandlerId);
    ASSERT_EQ(m_log.size(), 1u); // answered before the send returned
    EXPECT_EQ(m_log[0].type, MSG_INPUT_STATE);
    EXPECT_EQ(m_log[0].to, 22u);
    EXPECT_EQ(m_log[0].from, InputControls::kHandlerId);
    EXPECT_EQ(m_log[0].state->m_keys[key::Space], INPUT_PRESSED);
    EXPECT_EQ(m_log[0].state->m_ui, 1);
}

TEST_F(InputControlsTest, BindingsAreSharedCopiedAndDefaulted) {
    // The constructor wrote the fixed codes into the given block and kept the rest.
    EXPECT_EQ(m_bindings.m_codes[CONTROL_FORWARD], key::W);
    EXPECT_EQ(m_bindings.m_codes[CONTROL_ACTION2], key::E);
    EXPECT_EQ(m_bindings.m_codes[CONTROL_ACTION3], key::LeftShift);
    EXPECT_EQ(m_bindings.m_codes[CONTROL_FIXED_ESCAPE], 1u);
    EXPECT_EQ(m_bindings.m_codes[CONTROL_FIXED_BACK], 0x0Eu);
    EXPECT_EQ(m_bindings.m_codes[CONTROL_FIXED_CONSOLE], 0x29u);
    EXPECT_EQ(m_bindings.m_spare, 1.0f);

    // MSG_SETUP_CONTROLS_KEYBOARD copies the whole block, fixed slots included, so the fixed
    // escape becomes the 0 that TestBindings left there.
    KeyBindings changed = TestBindings();
    changed.m_codes[CONTROL_FORWARD] = key::Up;
    changed.m_codes[CONTROL_CHARGE] = key::C;
    changed.m_sensitivity_x = 3.0f;
    Send(MSG_SETUP_CONTROLS_KEYBOARD, changed);
    EXPECT_EQ(m_bindings.m_codes[CONTROL_FORWARD], key::Up);
    EXPECT_EQ(m_bindings.m_codes[CONTROL_FIXED_ESCAPE], 0u); // copied as given
    EXPECT_EQ(m_bindings.m_sensitivity_x, 3.0f);

    // With 0 the message changes none of the checked slots. With 1, charge goes back to 0 and the
    // fixed escape to 1, while forward keeps Up.
    Send(MSG_SET_DEFAULT_CONTROLS, 0u);
    EXPECT_EQ(m_bindings.m_codes[CONTROL_CHARGE], key::C);
    Send(MSG_SET_DEFAULT_CONTROLS, 1u);
    EXPECT_EQ(m_bindings.m_codes[CONTROL_CHARGE], 0u);
    EXPECT_EQ(m_bindings.m_codes[CONTROL_FIXED_ESCAPE], 1u);
    EXPECT_EQ(m_bindings.m_codes[CONTROL_FORWARD], key::Up);

    Send(MSG_INPUT_SWITCH_GAME);
    Dev().KeyDown(key::Up);
    Frame();
    EXPECT_EQ(Bound().m_controls[CONTROL_FORWARD], INPUT_PRESSED);

    // Without a given block, the controls keep their own block and fill it with the defaults.
    InputControls own(nullptr);
    EXPECT_EQ(own.GetBindings().m_codes[CONTROL_FIXED_CONSOLE], 0x29u);
}

TEST_F(InputControlsTest, FunctionShiftAndControlActions) {
    Send(MSG_INPUT_SWITCH_GAME);
    Send(MSG_INPUT_DISABLE_MENU); // F1 would pause otherwise
    Dev().KeyDown(key::F1);
    Dev().KeyDown(key::F11);
    Dev().KeyDown(key::F12);
    Dev().KeyDown(key::LeftShift);
    Dev().KeyDown(key::LeftControl);
    Frame();
    // Function keys F1 to F12 sit at indices 0 to 11, so F11 and F12 are at 10 and 11.
    EXPECT_EQ(Bound().m_function_keys[0], INPUT_PRESSED);
    EXPECT_EQ(Bound().m_function_keys[1], INPUT_UP);
    EXPECT_EQ(Bound().m_function_keys[10], INPUT_PRESSED);
    EXPECT_EQ(Bound().m_function_keys[11], INPUT_PRESSED);
    EXPECT_EQ(Bound().m_left_shift, INPUT_PRESSED);
    EXPECT_EQ(Bound().m_left_control, INPUT_PRESSED);
    // ResetState clears the bound controls such as left shift, but leaves the function keys as
    // read.
    m_controls.ResetState();
    EXPECT_EQ(Bound().m_left_shift, INPUT_UP);
    EXPECT_EQ(Bound().m_function_keys[0], INPUT_PRESSED); // not a bound control
}

class ConsoleTest : public InputControlsTest {
  protected:
    // Every console test starts with W held in play and the console opened by Grave, so each can
    // check that opening stopped the robot.
    void SetUp() override {
        InputControlsTest::SetUp();
        Send(MSG_INPUT_SWITCH_GAME);
        Dev().KeyDown(key::W);
        Frame();
        Tap(key::Grave);
        Frame();
    }
    // Console messages must go to id 1. The log is cleared afterwards so each call returns only
    // what is new.
    std::vector<ConsoleCmd> Consoles() {
        std::vector<ConsoleCmd> out;
        for (const Received& r : Take(MSG_CONSOLE)) {
            EXPECT_EQ(r.to, 1u);
            out.push_back(*r.console);
        }
        m_log.clear();
        return out;
    }
    void Type(const std::string& text) {
        for (const char c : text) {
            // Letters are found by searching the unshifted layout. Space is handled on its own,
            // and a character with no code maps to 0.
            const u8 code = c == ' ' ? key::Space : CodeOf(c);
            Tap(code);
        }
    }
    static u8 CodeOf(char c) {
        for (int code = 0; code < 256; ++code) {
            if (input::KeyToAscii(static_cast<u8>(code), false, false) == c) {
                return static_cast<u8>(code);
            }
        }
        return 0;
    }
};

TEST_F(ConsoleTest, GraveOpensTheConsoleAndStopsTheRobot) {
    EXPECT_EQ(m_controls.GetMode(), InputControls::MODE_CONSOLE);
    EXPECT_EQ(Bound().m_console_open, 1);
    EXPECT_EQ(Bound().m_controls[CONTROL_FORWARD], INPUT_UP);
    EXPECT_EQ(Bound().m_movement.z, 0.0f);
    const auto sent = Consoles();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_console_open, 1);
    EXPECT_EQ(sent[0].m_line, "");
}

// One console message per frame, carrying the whole line so far: "gfx", then "gfx on", and "gfx
// on" again on an idle frame.
TEST_F(ConsoleTest, OneMessagePerFrameWithTheLineSoFar) {
    Consoles();
    Type("gfx");
    Frame();
    Type(" on");
    Frame();
    Frame();
    const auto sent = Consoles();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].m_line, "gfx");
    EXPECT_EQ(sent[1].m_line, "gfx on");
    EXPECT_EQ(sent[2].m_line, "gfx on");
    EXPECT_EQ(sent[2].m_line_submitted, 0);

    // Enter sends one message with submitted set and the line emptied. The frame after it sends
    // submitted 0.
    Tap(key::Enter);
    Frame();
    Frame();
    const auto submitted = Consoles();
    ASSERT_EQ(submitted.size(), 2u);
    EXPECT_EQ(submitted[0].m_line_submitted, 1);
    EXPECT_EQ(submitted[0].m_line, "");
    EXPECT_EQ(submitted[1].m_line_submitted, 0);
    EXPECT_EQ(m_controls.GetConsoleLine().LastCommand(), 2u);
}

// Enter on an empty line submits nothing. A repeating, shifted Grave neither types '~' nor closes
// the console.
TEST_F(ConsoleTest, EnterOnEmptyLineAndGraveAccentsTypeNothing) {
    Consoles();
    Tap(key::Enter);
    Tap(key::Backspace);
    Dev().KeyDown(key::LeftShift);
    Dev().KeyDown(key::Grave, true); // a held console key repeating, shifted to '~'
    Frame();
    auto sent = Consoles();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_line_submitted, 0);
    EXPECT_EQ(sent[0].m_line, "");
    EXPECT_EQ(m_controls.GetMode(), InputControls::MODE_CONSOLE);
}

TEST_F(ConsoleTest, GraveClosesAndSwitchingClosesToo) {
    Consoles();
    Type("ai");
    Frame();
    // Grave closes the console, with a last message carrying open 0, and play resumes.
    Tap(key::Grave);
    Frame();
    auto sent = Consoles();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].m_console_open, 0);
    EXPECT_EQ(m_controls.GetMode(), InputControls::MODE_GAME);
    EXPECT_EQ(Bound().m_console_open, 0);

    Frame();
    Tap(key::Grave);
    Frame();
    ASSERT_EQ(m_controls.GetMode(), InputControls::MODE_CONSOLE);
    Consoles();
    // Switching mode while the console is open closes it with one message. A later switch has
    // nothing left to close, so it sends none.
    Send(MSG_INPUT_SWITCH_MENU);
    sent = Consoles();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_console_open, 0);
    EXPECT_EQ(m_controls.GetMode(), InputControls::MODE_MENU);
    Send(MSG_INPUT_SWITCH_GAME); // closed already: nothing more to tell
    EXPECT_TRUE(Consoles().empty());
}

TEST_F(ConsoleTest, EscapeInTheConsoleDoesNotPause) {
    Tap(key::Escape);
    Frame();
    EXPECT_TRUE(Take(MSG_PAUSE_TRIGGER).empty());
}

// Unattended runs play the robot by random input: each switch to play enters it while the
// aid is on, the pause screen still takes the keys, and no key is needed to walk.
TEST_F(InputControlsTest, RandomPlayEntersRandomInputAtEverySwitchToPlay) {
    // While random play is on, every switch to game enters the random mode and the robot moves
    // with no key. Pause is still entered normally. Turning random play off makes the next switch
    // go back to the plain game mode.
    m_controls.SetRandomPlay(true);
    Send(MSG_INPUT_SWITCH_GAME);
    EXPECT_EQ(m_controls.GetMode(), InputControls::MODE_RANDOM);
    Frame();
    EXPECT_NE(Bound().m_movement.z, 0.0f);
    Send(MSG_INPUT_SWITCH_PAUSE);
    EXPECT_EQ(m_controls.GetMode(), InputControls::MODE_PAUSE);
    Send(MSG_INPUT_SWITCH_GAME);
    EXPECT_EQ(m_controls.GetMode(), InputControls::MODE_RANDOM);
    m_controls.SetRandomPlay(false);
    Send(MSG_INPUT_SWITCH_GAME);
    EXPECT_EQ(m_controls.GetMode(), InputControls::MODE_GAME);
    Frame();
    EXPECT_EQ(Bound().m_movement.z, 0.0f);
}

// The cheat keys reach the game logic, the player and the AI only while the aid is on and the
// robot is in play, random or not; in the menu and the console they are plain keys. H is the
// renderer's own bloom key, read by the renderer in play: the controls never send it, or the
// bloom would switch twice.
TEST_F(InputControlsTest, CheatKeysSendTheirMessagesOnlyInPlayWithTheAidOn) {
    // Cheat messages go to the logic, player and AI handler ids, so recorders are bound there to
    // catch them.
    Recorder logic{m_log};
    Recorder player{m_log};
    Recorder ai{m_log};
    logic.Bind(&m_router, HANDLER_GAME_LOGIC_PROCESS);
    player.Bind(&m_router, HANDLER_PLAYER_PROCESS);
    ai.Bind(&m_router, HANDLER_AI_VIEW_PROCESS);
    constexpr u32 kCheats[] = {MSG_DISABLE_OBJECTIVE, MSG_DISABLE_DEALTH, MSG_DISABLE_AI};
    // Counts the cheat messages logged so far and clears the log, so each check sees only its own
    // taps.
    const auto sent = [&] {
        std::size_t n = 0;
        for (const u32 type : kCheats) {
            n += Take(type).size();
        }
        m_log.clear();
        return n;
    };
    // Each key is tapped within one frame. The second frame lets any message that comes one
    // reading late arrive before counting.
    const auto tapAll = [&] {
        Tap(key::F9);
        Tap(key::F10);
        Tap(key::F11);
        Tap(key::H);
        Frame();
        Frame();
    };
    Send(MSG_INPUT_SWITCH_GAME);
    tapAll();
    EXPECT_EQ(sent(), 0u) << "the aid is off";

    m_controls.SetCheatKeys(true);
    tapAll();
    // F9, F10 and F11 each send their message exactly once, while H sends no bloom switch.
    for (const u32 type : kCheats) {
        EXPECT_EQ(Take(type).size(), 1u) << MessageTypeName(type);
    }
    EXPECT_TRUE(Take(MSG_GRAPHICS_TOGGLE_BLOOM).empty()) << "H is the renderer's";
    m_log.clear();
    // Random play also counts as play, so all three messages arrive. In the menu none do.
    m_controls.SetRandomPlay(true);
    Send(MSG_INPUT_SWITCH_GAME);
    tapAll();
    EXPECT_EQ(sent(), 3u) << "random play";
    Send(MSG_INPUT_SWITCH_MENU);
    tapAll();
    EXPECT_EQ(sent(), 0u) << "the menu";
}

} // namespace
