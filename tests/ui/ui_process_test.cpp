// The UI process: its screens, the focus under keys and mouse, what each button does, the
// pause menu and the intro and credits screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/parser_process.h"
#include "core/globals.h"
#include "game/shell_globals.h"
#include "support/component_fixture.h"
#include "support/scoped_temp_home.h"
#include "ui_fixture.h"

namespace {

using component_fixture::ComponentStream;
using ui_fixture::Delivery;
using ui_fixture::UIFixture;
using ui_fixture::UIStream;

// Lets a table row carry the expected widget class as a plain function pointer. The dynamic_cast
// yields null when the component is not a T, and also when the component itself is null, so a null
// result from CreateComponent reads as false here too.
template <class T> bool Is(Component* c) {
    return dynamic_cast<T*>(c) != nullptr;
}

// Runs without the fixture: the process is built with no options parser and never bound to a
// router, so only CreateComponent, RemoveComponent and the component list are checked.
TEST(UIProcessComponents, CreatesTheWidgetOfEachUIComponentType) {
    EXPECT_EQ(UIProcess::kHandlerId, 10u);
    // State id 22 matches the fixture's default, though nothing here depends on it.
    UIProcess ui("Menu", 22, nullptr);
    struct Case {
        const char* type;
        bool (*is)(Component*);
    };
    // Each row pairs a "Component Type" string with the widget class CreateComponent must return
    // for it.
    const std::vector<Case> cases = {
        {"UIElement", Is<UIComponent>},          {"UIButton", Is<ButtonUIComponent>},
        {"UICheckBox", Is<CheckBoxUIComponent>}, {"UISlider", Is<SliderUIComponent>},
        {"UIText", Is<TextUIComponent>},         {"UIInput", Is<InputUIComponent>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        StreamMap stream = ComponentStream("MenuButton", c.type);
        // Every made component goes into the process's own list, which the size check below
        // counts.
        Component* made = ui.CreateComponent(&stream);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(c.is(made));
        EXPECT_EQ(made->process, &ui);
        // The element name comes from the stream's "Object Type", which is "MenuButton" for every
        // row.
        EXPECT_EQ(static_cast<UIComponent*>(made)->ElementName(), "MenuButton");
    }
    // A plain element is not mistaken for a widget.
    StreamMap element = ComponentStream("Panel", "UIElement");
    // This adds one more component to the list: seven in all so far.
    EXPECT_FALSE(Is<ButtonUIComponent>(ui.CreateComponent(&element)));
    // Unknown types, non-UI types among them, must yield null and must not be added to the list.
    for (const char* other : {"UIDropDown", "Graphic", "SoundPlayer", "Invalid"}) {
        StreamMap stream = ComponentStream("MenuButton", other);
        EXPECT_EQ(ui.CreateComponent(&stream), nullptr) << other;
    }
    // Six table rows plus the "Panel" element give 7; the four rejected types add none.
    EXPECT_EQ(ui.Components().Size(), cases.size() + 1);

    // Texts and inputs take their initial text from the definition.
    const std::string text = "MASTER VOLUME";
    StreamMap label = UIStream("MasterVolumeText", "UIText", &text);
    // The dynamic_cast checks that a "UIText" stream yields a text widget before its text is read.
    auto* made = dynamic_cast<TextUIComponent*>(ui.CreateComponent(&label));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Text(), text);
    // A removed component is deleted; removing it again changes nothing.
    const std::size_t before = ui.Components().Size();
    // The second call checks that removing a component the list no longer holds is a no-op rather
    // than a second deletion or a count drop.
    ui.RemoveComponent(made);
    EXPECT_EQ(ui.Components().Size(), before - 1);
    ui.RemoveComponent(made);
    EXPECT_EQ(ui.Components().Size(), before - 1);
}

// ---- Screens -----------------------------------------------------------------------------

class Screens : public UIFixture {};

// The fake renderer answers the windowed query with false, so the UI takes the injected 1280 by
// 800 screen instead of the render size globals.
TEST_F(Screens, TheMenuStartsOnMainWithThePlayButtonFocused) {
    Start("Menu");
    EXPECT_EQ(ui->CurrentScreen(), "Main");
    EXPECT_EQ(FocusName(), "PlayButton");
    // ScreenObjects keeps the order in which the screen's elements were made, and the expected
    // list depends on that order.
    std::vector<std::string> names;
    for (GameObject* object : ui->ScreenObjects()) {
        names.push_back(object->name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"PlayButton", "FullscreenButton", "3DButton",
                                        "OptionsButton", "QuitButton", "LevelEditorButton"}));
    // The start asked for the window size and handle and gave the window the focus.
    EXPECT_EQ(renderer.Types()[0], MSG_GRAPHICS_CHECK_WINDOWED);
    EXPECT_EQ(game.Types()[0], MSG_GAME_HWND);
    EXPECT_EQ(game.Types()[1], MSG_GAME_SET_WINDOW_FOCUS);
    EXPECT_EQ(ui->WindowWidth(), 1280u);
    EXPECT_EQ(ui->WindowHeight(), 800u);
}

// Down first moves the focus off the default, so the refocus onto PlayButton after the second
// ShowScreen is visible.
TEST_F(Screens, ShowingAScreenTwiceMakesItsObjectsAgainAndRefocusesTheDefault) {
    Start("Menu");
    Press(input::key::Down);
    EXPECT_EQ(FocusName(), "FullscreenButton");
    const std::vector<GameObject*> first = ui->ScreenObjects();
    ui->ShowScreen("Main");
    // A count of 2 shows the object was made again; the unchanged object count shows the old set
    // was deleted through the state rather than kept beside the new one.
    EXPECT_EQ(state->created["PlayButton"], 2);
    EXPECT_EQ(state->objects.size(), first.size());
    EXPECT_EQ(ui->ScreenObjects().size(), first.size());
    EXPECT_EQ(FocusName(), "PlayButton");
    // One UI component per object means each old widget left the process's list together with its
    // object.
    EXPECT_EQ(ui->Components().Size(), first.size());
}

TEST_F(Screens, AnUnknownScreenLeavesTheCurrentOneAsItIs) {
    Start("Menu");
    const std::vector<GameObject*> shown = ui->ScreenObjects();
    // "Level" names a screen of the level state, not of the menu state, so the menu treats it as
    // unknown.
    ui->ShowScreen("Level");
    EXPECT_EQ(ui->CurrentScreen(), "Main");
    EXPECT_EQ(ui->ScreenObjects(), shown);
}

// State id 6 is passed so the level's messages reach the fake state under that id.
TEST_F(Screens, TheControlsPictureFocusesNothingAndTheScoreScreensTheirOneWidget) {
    Start("Level", 6);
    ui->ShowScreen("Display Controls");
    EXPECT_EQ(ui->Focus(), nullptr);
    // With no focus, an arrow press must not pick a widget either.
    Press(input::key::Down);
    EXPECT_EQ(ui->Focus(), nullptr);
    // A keyboard alone gets out of the high-score table: its way back has the focus.
    ui->ShowScreen("Highscore Display");
    EXPECT_EQ(FocusName(), "CancelButton");
    ui->ShowScreen("Highscore");
    EXPECT_EQ(FocusName(), "HighscoreInput");
}

TEST_F(Screens, ReturnLeavesTheHighScoreTableForTheOptionsList) {
    Start("Menu");
    // The extra Frame lets the new screen's widgets be placed before the key press is handled.
    ui->ShowScreen("Highscore Display");
    Frame();
    Press(input::key::Enter);
    EXPECT_EQ(ui->CurrentScreen(), "Options");
}

TEST_F(Screens, AnElementTheStateCannotMakeIsLeftOut) {
    Start("Menu");
    // Listed names make FakeState::Create return null, so no MSG_LEVEL_OBJECT_CREATED reply comes
    // back and the UI never learns of those two objects.
    state->missing["3DButton"] = 1;
    state->missing["PlayButton"] = 1;
    ui->ShowScreen("Main");
    // Six main-screen elements minus the two left out leave four. The default focus was
    // PlayButton, which is gone, so nothing is focused.
    EXPECT_EQ(ui->ScreenObjects().size(), 4u);
    EXPECT_EQ(ui->Focus(), nullptr);
    // Navigation runs around the ones that are there.
    UIComponent* fullscreen = ui->FindComponentByObjectName("FullscreenButton");
    EXPECT_EQ(fullscreen->Neighbour(FocusDirection::Down),
              ui->FindComponentByObjectName("OptionsButton"));
}

// The five buttons form one column, so every Up and Down neighbour is found by index arithmetic
// with wrap-around.
TEST_F(Screens, NavigationRunsDownAColumnAndWrapsAroundBothWays) {
    Start("Menu");
    ui->ShowScreen("Options");
    const std::vector<std::string> column = {"GraphicsOptionsButton", "ControlsOptionsButton",
                                             "SoundOptionsButton", "HighscoreButton",
                                             "OptionsReturnButton"};
    for (std::size_t i = 0; i < column.size(); ++i) {
        SCOPED_TRACE(column[i]);
        UIComponent* widget = ui->FindComponentByObjectName(column[i]);
        // For i = 4 (OptionsReturnButton), below is (4 + 1) % 5 = 0, the graphics button. For i =
        // 0, above is (0 + 5 − 1) % 5 = 4, so the column wraps both ways.
        const std::size_t below = (i + 1) % column.size();
        const std::size_t above = (i + column.size() - 1) % column.size();
        EXPECT_EQ(widget->Neighbour(FocusDirection::Down),
                  ui->FindComponentByObjectName(column[below]));
        EXPECT_EQ(widget->Neighbour(FocusDirection::Up),
                  ui->FindComponentByObjectName(column[above]));
        // Nothing stands beside a single column.
        EXPECT_EQ(widget->Neighbour(FocusDirection::Left), nullptr);
        EXPECT_EQ(widget->Neighbour(FocusDirection::Right), nullptr);
    }
}

// The graphics page's default focus is its top slider. Up from there wraps to the bottom row, and
// of that row the cancel button is the one expected.
TEST_F(Screens, UpFromTheResolutionSliderWrapsToTheNearestBottomButton) {
    Start("Menu");
    ui->ShowScreen("Graphics Options");
    UIComponent* slider = ui->FindComponentByObjectName("ResolutionSlider");
    EXPECT_EQ(FocusName(), "ResolutionSlider");
    EXPECT_EQ(slider->Neighbour(FocusDirection::Up), ui->FindComponentByObjectName("CancelButton"));
    EXPECT_EQ(slider->Neighbour(FocusDirection::Down),
              ui->FindComponentByObjectName("ShadowMapSizeSlider"));
    // Texts take no part.
    EXPECT_EQ(ui->FindWidget(ui->FindComponentByObjectName("ResolutionText")->owner), nullptr);
    // Sideways the buttons keep to their row: left of the leftmost one wraps to the
    // rightmost, and left of that comes the middle one, not the sliders above it.
    UIComponent* apply = ui->FindComponentByObjectName("ApplyButton");
    UIComponent* cancel = ui->FindComponentByObjectName("CancelButton");
    EXPECT_EQ(apply->Neighbour(FocusDirection::Right),
              ui->FindComponentByObjectName("DefaultButton"));
    EXPECT_EQ(apply->Neighbour(FocusDirection::Left), cancel);
    EXPECT_EQ(cancel->Neighbour(FocusDirection::Left),
              ui->FindComponentByObjectName("DefaultButton"));
}

// ---- Focus and activation ----------------------------------------------------------------

class Activation : public UIFixture {};

// Enter with an Alt key, pressed or merely held, must not activate the focused button.
TEST_F(Activation, EnterActivatesTheFocusedButtonButAltEnterDoesNot) {
    Start("Menu");
    Frame(Keys({input::key::Enter, input::key::LeftAlt}));
    EXPECT_EQ(ui->CurrentScreen(), "Main");
    InputState altHeld = Keys({input::key::Enter});
    altHeld.m_keys[input::key::RightAlt] = INPUT_HELD;
    Frame(altHeld);
    EXPECT_EQ(ui->CurrentScreen(), "Main");
    // A held Enter is not a new press.
    Frame(Keys({input::key::Enter}, INPUT_HELD));
    EXPECT_EQ(ui->CurrentScreen(), "Main");
    Press(input::key::Enter);
    EXPECT_EQ(ui->CurrentScreen(), "Main Play");
    // Showing "Main Play" moves the focus to that screen's default button.
    EXPECT_EQ(FocusName(), "PlayFeatureFilmButton");
    // The second activation key does the same.
    Press(input::key::Up);
    // The Up press moves the focus to a widget whose activation, through the second activation
    // key, shows Main again.
    Press(input::key::NumpadEquals);
    EXPECT_EQ(ui->CurrentScreen(), "Main");
}

TEST_F(Activation, AClickActivatesTheWidgetUnderItAndAClickBesideItNothing) {
    Start("Menu");
    // The point (5, 5) lies outside every main-screen widget, so neither the screen nor the focus
    // may change.
    ClickAt(5, 5);
    EXPECT_EQ(ui->CurrentScreen(), "Main");
    EXPECT_EQ(FocusName(), "PlayButton");
    // CentreOf scales the element's size by the window width over 1024, so the click lands inside
    // the widget at 1280 pixels wide.
    const window::Point options = CentreOf("OptionsButton");
    ClickAt(options.x, options.y);
    EXPECT_EQ(ui->CurrentScreen(), "Options");
}

TEST_F(Activation, HoverMovesTheFocusAndTheLaterOfTwoWidgetsWins) {
    Start("Menu");
    const window::Point quit = CentreOf("QuitButton");
    MoveCursor(quit.x, quit.y);
    Frame();
    EXPECT_EQ(FocusName(), "QuitButton");
    // A button has two sprites. The focused one shows the second and hides the first, and an
    // unfocused one does the opposite.
    EXPECT_EQ(VisibleOf("QuitButton"), (std::vector<bool>{false, true}));
    EXPECT_EQ(VisibleOf("PlayButton"), (std::vector<bool>{true, false}));

    // Two check boxes in one place: the one made later takes the focus.
    ui->ShowElement("DepthOfFieldCheckBox");
    // ShowElement adds each check box to the current screen, both at the same place, in this
    // order, so the 3D box is the later one.
    ui->ShowElement("3DCheckBox");
    // A Frame is needed to place the added widgets before CentreOf reads their positions.
    Frame();
    const window::Point box = CentreOf("3DCheckBox");
    MoveCursor(box.x, box.y);
    Frame();
    EXPECT_EQ(FocusName(), "3DCheckBox");
    // A cursor that stays where it is leaves the focus to the keys.
    Press(input::key::Up);
    EXPECT_EQ(FocusName(), "3DCheckBox");
    Press(input::key::Down);
    Frame();
    EXPECT_EQ(FocusName(), "3DCheckBox");
}

TEST_F(Activation, ArrowsMoveAnIdleFocusOncePerPress) {
    Start("Menu");
    Press(input::key::Down);
    EXPECT_EQ(FocusName(), "FullscreenButton");
    // Two frames with Down held, after the press frame, must leave the focus where the press put
    // it.
    Frame(Keys({input::key::Down}, INPUT_HELD));
    Frame(Keys({input::key::Down}, INPUT_HELD));
    EXPECT_EQ(FocusName(), "FullscreenButton");
    // From FullscreenButton, Up gives PlayButton and then wraps to LevelEditorButton, the last in
    // the column, and then QuitButton.
    Press(input::key::Up);
    Press(input::key::Up);
    EXPECT_EQ(FocusName(), "LevelEditorButton");
    Press(input::key::Up);
    EXPECT_EQ(FocusName(), "QuitButton");
}

TEST_F(Activation, AKeyboardSliderEditFollowsTheHeldArrowAndEnterEndsItOnly) {
    Start("Menu");
    ui->ShowScreen("Sound Options");
    auto* slider =
        static_cast<SliderUIComponent*>(ui->FindComponentByObjectName("MasterVolumeSlider"));
    // The sound page's default focus is its master volume slider.
    ASSERT_EQ(ui->Focus(), slider);
    Press(input::key::Enter);
    EXPECT_TRUE(slider->IsActive());
    // Enter starts a keyboard edit, which the slider reports as not mouse-activated.
    EXPECT_FALSE(slider->IsMouseActivated());
    // 16 pixels a frame at 60 frames a second: 16 × 0.001 × 1.25 × 125 / 400 of the track.
    const float step = 16 * 0.001f * 1.25f * 125.0f / 400.0f;
    for (int frame = 1; frame <= 3; ++frame) {
        Frame(Keys({input::key::Left}, INPUT_HELD));
        EXPECT_NEAR(slider->Value(), 1.0f - frame * step, 1e-5f);
    }
    // While editing, the arrows do not move the focus and the knob looks pressed.
    EXPECT_EQ(ui->Focus(), slider);
    // The four slider sprites show only the first and the last while the knob is held.
    EXPECT_EQ(VisibleOf("MasterVolumeSlider"), (std::vector<bool>{true, false, false, true}));
    // The Enter that ends the edit does not start it again.
    Press(input::key::Enter);
    EXPECT_FALSE(slider->IsActive());
    // Once the edit ends, arrows move the focus again: Down goes to the next slider.
    Press(input::key::Down);
    EXPECT_EQ(FocusName(), "SoundFXVolumeSlider");
}

TEST_F(Activation, TheClickThatEndsAKeyboardSliderEditDoesNotActivate) {
    Start("Menu");
    ui->ShowScreen("Sound Options");
    auto* slider =
        static_cast<SliderUIComponent*>(ui->FindComponentByObjectName("MasterVolumeSlider"));
    Press(input::key::Enter);
    ASSERT_TRUE(slider->IsActive());
    // The window is 1280 wide, so the scale is 1280 / 1024 = 1.25 and the track is 400 × 1.25 =
    // 500 pixels. One pixel short of its right end is on the knob at full value.
    const window::Point knob = {static_cast<i32>(slider->owner->position.x + 400 * 1.25f - 1),
                                static_cast<i32>(slider->owner->position.y + 10)};
    ClickAt(knob.x, knob.y);
    EXPECT_FALSE(slider->IsActive());
    // The frame after the click checks that the click did not start a new edit once the old one
    // ended.
    Frame();
    EXPECT_FALSE(slider->IsActive());
}

TEST_F(Activation, AMouseDragMovesTheSliderUntilTheButtonIsLetGo) {
    Start("Menu");
    ui->ShowScreen("Sound Options");
    auto* slider =
        static_cast<SliderUIComponent*>(ui->FindComponentByObjectName("MasterVolumeSlider"));
    // The same knob point as in the test above: the right end of the 500-pixel track, where the
    // value is 1.0.
    const i32 x = static_cast<i32>(slider->owner->position.x + 400 * 1.25f - 1);
    const i32 y = static_cast<i32>(slider->owner->position.y + 10);
    ClickAt(x, y);
    ASSERT_TRUE(slider->IsActive());
    EXPECT_TRUE(slider->IsMouseActivated());
    InputState held;
    held.m_mouse_buttons[0] = INPUT_HELD;
    // Moving 40 pixels below the track checks that a drag keeps following the cursor once it has
    // left the widget vertically.
    MoveCursor(x - 250, y + 40);
    Frame(held);
    // 250 pixels of a 500-pixel track.
    EXPECT_NEAR(slider->Value(), 0.5f, 1e-5f);
    InputState released;
    released.m_mouse_buttons[0] = INPUT_RELEASED;
    // Only the release frame ends the drag; held frames before it keep the slider active.
    Frame(released);
    EXPECT_FALSE(slider->IsActive());
}

TEST_F(Activation, AClickedInputFieldWaitsForItsKeyUntilEnterStartsTheCapture) {
    Start("Menu");
    ui->ShowScreen("Controls Options");
    const window::Point field = CentreOf("MoveForwardInput");
    // Hovering moves the focus onto the field but must not start its key capture.
    MoveCursor(field.x, field.y);
    Frame();
    EXPECT_EQ(FocusName(), "MoveForwardInput");
    EXPECT_FALSE(ui->Focus()->IsActive());
    Press(input::key::Enter);
    EXPECT_TRUE(ui->Focus()->IsActive());
}

TEST_F(Activation, ACheckBoxTogglesWhenActivated) {
    Start("Menu");
    ui->ShowScreen("Graphics Options");
    // The fixture's options are null, so the box starts unchecked. The click turns it on and
    // Enter, on the still-focused box, turns it off again.
    auto* box = static_cast<CheckBoxUIComponent*>(ui->FindComponentByObjectName("ShadowsCheckBox"));
    const window::Point at = CentreOf("ShadowsCheckBox");
    ClickAt(at.x, at.y);
    EXPECT_TRUE(box->IsChecked());
    Press(input::key::Enter);
    EXPECT_FALSE(box->IsChecked());
}

// ---- The menu's buttons ------------------------------------------------------------------

class MenuRows : public UIFixture {
  protected:
    // Shows the screen, runs a frame to place its widgets, then clicks the element's centre, which
    // is only valid after that frame.
    void Click(const std::string& screen, const std::string& element) {
        ui->ShowScreen(screen);
        Frame();
        const window::Point at = CentreOf(element);
        ClickAt(at.x, at.y);
    }
    // The last message the Game got, with its text.
    std::string LastSwitch() const {
        // Searches backwards so the latest switch wins, and returns an empty string when no switch
        // was ever sent.
        for (auto it = game.received.rbegin(); it != game.received.rend(); ++it) {
            if (it->message->type == MSG_GAME_SWITCH_STATE) {
                return *it->message->Payload<std::string>();
            }
        }
        return "";
    }
    // Returns −1 when the renderer got no exposure change, which the table below uses as its
    // marker for none sent.
    float LastExposure() const {
        for (auto it = renderer.received.rbegin(); it != renderer.received.rend(); ++it) {
            if (it->message->type == MSG_GRAPHICS_SET_EXPOSURE_VALUE) {
                return *it->message->Payload<float>();
            }
        }
        return -1.0f;
    }
};

// Each row clicks one button and checks the screen shown and any exposure change the click sent.
TEST_F(MenuRows, ButtonsThatShowAScreen) {
    struct Case {
        const char* screen;
        const char* element;
        const char* shows;
        float exposure; // -1: none sent
    };
    const std::vector<Case> cases = {
        {"Main", "PlayButton", "Main Play", -1.0f},
        {"Main", "OptionsButton", "Options", -1.0f},
        {"Main", "QuitButton", "Main Quit", -1.0f},
        {"Main Play", "PlayReturnButton", "Main", -1.0f},
        {"Main Quit", "DeconfirmQuitButton", "Main", -1.0f},
        {"Options", "GraphicsOptionsButton", "Graphics Options", 0.6f},
        {"Options", "ControlsOptionsButton", "Controls Options", 0.6f},
        {"Options", "SoundOptionsButton", "Sound Options", 0.6f},
        {"Options", "HighscoreButton", "Highscore Display", 0.6f},
        {"Options", "OptionsReturnButton", "Main", -1.0f},
        {"Graphics Options", "CancelButton", "Options", 1.2f},
        {"Controls Options", "CancelButton", "Options", 1.2f},
        {"Sound Options", "CancelButton", "Options", 1.2f},
        {"Highscore Display", "CancelButton", "Options", 1.2f},
    };
    Start("Menu");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " / " + c.element);
        // Clearing the renderer's record first limits LastExposure to what this one click sent.
        renderer.received.clear();
        Click(c.screen, c.element);
        EXPECT_EQ(ui->CurrentScreen(), c.shows);
        // Entering an options page from the list sends 0.6, leaving one through CANCEL sends 1.2,
        // and moves among the main screens send none.
        EXPECT_FLOAT_EQ(LastExposure(), c.exposure);
    }
}

// Escape presses each screen's way back; on the first screen there is none.
TEST_F(MenuRows, EscapeGoesOneScreenBack) {
    struct Case {
        const char* screen;
        const char* shows;
    };
    Start("Menu");
    // Each row first shows its screen directly, so the rows do not depend on one another.
    for (const Case& c : {Case{"Graphics Options", "Options"}, Case{"Controls Options", "Options"},
                          Case{"Sound Options", "Options"}, Case{"Highscore Display", "Options"},
                          Case{"Options", "Main"}, Case{"Main Play", "Main"},
                          Case{"Main Quit", "Main"}, Case{"Main", "Main"}}) {
        SCOPED_TRACE(c.screen);
        ui->ShowScreen(c.screen);
        Frame();
        Press(input::key::Escape);
        EXPECT_EQ(ui->CurrentScreen(), c.shows);
    }
    // An empty result means no Escape, the one on Main included, asked the Game to switch state.
    EXPECT_EQ(LastSwitch(), "");
}

TEST_F(MenuRows, PlayButtonsStartTheirLevelAndQuitEndsTheGame) {
    struct Case {
        const char* element;
        const char* level;
    };
    // LevelPath is a global that the play buttons overwrite, so it is saved here and put back
    // after the loop.
    const std::string keep = LevelPath;
    Start("Menu");
    for (const Case& c : {Case{"PlayFeatureFilmButton", "./assets/levels/ubergold.lua"},
                          Case{"PlayEndlessButton", "./assets/levels/endless_mode.lua"},
                          Case{"TutorialButton", "./assets/levels/tutorial_extended.lua"}}) {
        SCOPED_TRACE(c.element);
        const std::size_t inputBefore = input.received.size();
        Click("Main Play", c.element);
        // Each play button sets the global LevelPath to its level and also sends that path as the
        // state to switch to.
        EXPECT_EQ(LevelPath, c.level);
        EXPECT_EQ(LastSwitch(), c.level);
        // The input handler's last message since the click tells it to switch to game input.
        EXPECT_EQ(TypesFrom(input, inputBefore).back(), MSG_INPUT_SWITCH_GAME);
    }
    LevelPath = keep;

    Click("Main", "LevelEditorButton");
    EXPECT_EQ(LastSwitch(), "Level Editor");
    Click("Main Quit", "ConfirmQuitButton");
    EXPECT_EQ(game.Types().back(), MSG_GAME_QUIT);
}

TEST_F(MenuRows, FullscreenAnd3DFlipTheStoredOptionsAndTellTheRenderer) {
    // The temporary home and parser live in this test only. Setting options before Start hands the
    // parser to the UI process.
    const ScopedTempHome home;
    ParserProcess parser;
    options = &parser;
    Start("Menu");
    // Started fullscreen: the stored flag follows the renderer.
    EXPECT_TRUE(ParserProcess::LoadGraphicsOptions(&parser, true)->m_fullscreen);
    Click("Main", "FullscreenButton");
    ASSERT_EQ(renderer.Types().back(), MSG_GRAPHICS_FULLSCREEN_SET);
    // One click turns fullscreen off: the renderer is told false, and the stored flag becomes
    // false.
    EXPECT_FALSE(*renderer.received.back().message->Payload<bool>());
    EXPECT_FALSE(ParserProcess::LoadGraphicsOptions(&parser, false)->m_fullscreen);

    const bool threeDee = ParserProcess::LoadGraphicsOptions(&parser, true)->m_three_dee;
    // Two presses flip the stored 3D flag and then flip it back, so the test holds whatever the
    // stored value was at the start.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        Click("Main", "3DButton");
        const bool now = ParserProcess::LoadGraphicsOptions(&parser, false)->m_three_dee;
        EXPECT_EQ(now, press == 0 ? !threeDee : threeDee);
        ASSERT_EQ(renderer.Types().back(), MSG_GRAPHICS_SET_THREE_DEE_SETTING);
        // The renderer is told 1 when the stored flag is off.
        EXPECT_EQ(*renderer.received.back().message->Payload<int>(), now ? 0 : 1);
    }
}

TEST_F(MenuRows, AWindowedStartTakesTheChosenResolutionAndTheFullscreenBoxFollows) {
    // The render size globals are saved and restored around Start, since a windowed start reads
    // them.
    const i32 width = g_render_width;
    const i32 height = g_render_height;
    g_render_width = 1024;
    g_render_height = 768;
    // The fake renderer now answers the windowed query with true, so the UI takes 1024 by 768 from
    // the globals instead of the injected screen size.
    renderer.windowed = true;
    Start("Menu");
    EXPECT_EQ(ui->WindowWidth(), 1024u);
    EXPECT_EQ(ui->WindowHeight(), 768u);
    g_render_width = width;
    g_render_height = height;

    ui->ShowScreen("Graphics Options");
    auto* box =
        static_cast<CheckBoxUIComponent*>(ui->FindComponentByObjectName("FullscreenCheckBox"));
    // A later windowed report of false both checks the fullscreen box and brings the width back to
    // the injected 1280.
    Message<bool> fullscreen(MSG_GRAPHICS_WINDOWED, false);
    renderer.SendMessage(&fullscreen, UIProcess::kHandlerId);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(ui->WindowWidth(), 1280u);
    Message<bool> windowed(MSG_GRAPHICS_WINDOWED, true);
    renderer.SendMessage(&windowed, UIProcess::kHandlerId);
    EXPECT_FALSE(box->IsChecked());
}

// With no options parser, APPLY and DEFAULT on every page must stay on that page.
TEST_F(MenuRows, PageButtonsWithoutPagesLeaveTheScreen) {
    Start("Menu");
    for (const char* page : {"Graphics Options", "Controls Options", "Sound Options"}) {
        for (const char* element : {"ApplyButton", "DefaultButton"}) {
            SCOPED_TRACE(std::string(page) + " / " + element);
            Click(page, element);
            EXPECT_EQ(ui->CurrentScreen(), page);
        }
    }
}

// ---- The pause menu ----------------------------------------------------------------------

class Pause : public UIFixture {
  protected:
    // The input handler sends the pause trigger to the UI, and the flag asks for the how-to-play
    // page.
    void Trigger(bool howToPlay = false) {
        Message<bool> msg(MSG_PAUSE_TRIGGER, howToPlay);
        input.SendMessage(&msg, UIProcess::kHandlerId);
    }
    float LastExposure() const {
        for (auto it = renderer.received.rbegin(); it != renderer.received.rend(); ++it) {
            if (it->message->type == MSG_GRAPHICS_SET_EXPOSURE_VALUE) {
                return *it->message->Payload<float>();
            }
        }
        return -1.0f;
    }
    // The log without the object requests to the state and the text messages.
    std::vector<Delivery> Sequence(std::size_t from) const {
        std::vector<Delivery> out;
        for (std::size_t i = from; i < log.size(); ++i) {
            const u32 t = log[i].type;
            if (t != MSG_LEVEL_CREATE_OBJECT && t != MSG_LEVEL_DELETE_OBJECT &&
                t != MSG_GRAPHICS_DISPLAY_GRAPHICS_TEXT &&
                t != MSG_GRAPHICS_UNDISPLAY_GRAPHICS_TEXT) {
                out.push_back(log[i]);
            }
        }
        return out;
    }
};

// The ids follow the fixture's bindings: 6 the state, 3 input, 0 the Game, 17 and 12 the level's
// processes, 2 sound, 1 the renderer, 16 logic.
TEST_F(Pause, PausingAndResumingSendTheirMessagesInOrder) {
    Start("Level", 6);
    std::size_t from = log.size();
    Trigger();
    EXPECT_TRUE(ui->IsPaused());
    EXPECT_EQ(ui->CurrentScreen(), "In-Game");
    EXPECT_EQ(FocusName(), "ReturnToGameButton");
    // Pausing sends an unpause to the state before the pause. It also mutes two sound groups, asks
    // for the current exposure, and pauses the music.
    const std::vector<Delivery> paused = {
        {6, MSG_LEVEL_UNPAUSE_PROCESSES},
        {6, MSG_LEVEL_PAUSE_PROCESSES},
        {3, MSG_INPUT_SWITCH_PAUSE},
        {0, MSG_GAME_DT_MODIFIER},
        {17, MSG_BUILDING_OBJECTIVE_IN_MENU},
        {12, MSG_BUILDING_OBJECTIVE_IN_MENU},
        {2, MSG_SOUND_MUTE_GROUP},
        {2, MSG_SOUND_MUTE_GROUP},
        {1, MSG_GRAPHICS_GET_EXPOSURE_VALUE},
        {16, MSG_PAUSE_MUSIC},
    };
    EXPECT_EQ(Sequence(from), paused);
    // The two mute messages carry groups 0 and 1, in that order.
    EXPECT_EQ(*sound.received[0].message->Payload<u32>(), 0u);
    EXPECT_EQ(*sound.received[1].message->Payload<u32>(), 1u);
    // The Game's last message during the pause is the time-scale change to 0.
    EXPECT_FLOAT_EQ(*game.received.back().message->Payload<float>(), 0.0f);

    from = log.size();
    Trigger();
    EXPECT_FALSE(ui->IsPaused());
    // Resuming sends no pause to the state, sends one exposure set instead of a query, and unmutes
    // and unpauses what the pause silenced.
    const std::vector<Delivery> resumed = {
        {6, MSG_LEVEL_UNPAUSE_PROCESSES},
        {3, MSG_INPUT_SWITCH_GAME},
        {0, MSG_GAME_DT_MODIFIER},
        {17, MSG_BUILDING_OBJECTIVE_IN_GAME},
        {12, MSG_BUILDING_OBJECTIVE_IN_GAME},
        {2, MSG_SOUND_UNMUTE_GROUP},
        {2, MSG_SOUND_UNMUTE_GROUP},
        {1, MSG_GRAPHICS_SET_EXPOSURE_VALUE},
        {16, MSG_UNPAUSE_MUSIC},
    };
    EXPECT_EQ(Sequence(from), resumed);
    // The exposure the renderer reported when the pause began comes back.
    EXPECT_FLOAT_EQ(*renderer.received.back().message->Payload<float>(), 0.9f);
    // Resuming removes every pause-menu object, both from the UI's screen and from the state.
    EXPECT_TRUE(ui->ScreenObjects().empty());
    EXPECT_TRUE(state->objects.empty());
}

TEST_F(Pause, F1OpensTheControlsPageAndTheFrameAfterAPauseTakesNoInput) {
    Start("Level", 6);
    // The how-to-play flag opens the controls page directly instead of the pause menu's first
    // screen.
    Trigger(true);
    EXPECT_EQ(ui->CurrentScreen(), "Controls Options");
    EXPECT_EQ(FocusName(), "InvertYAxisCheckBox");
    // The key that paused is not seen by the new screen.
    Press(input::key::Down);
    EXPECT_EQ(FocusName(), "InvertYAxisCheckBox");
}

// The pages of the pause menu cover the whole screen; the score steps aside while they are
// up, keeps counting, and comes back with play.
TEST_F(Pause, TheScoreStepsAsideWhileThePauseScreensAreUp) {
    Start("Level", 6);
    // The level makes its score display itself; it is on no screen of the UI.
    state->Create("ScoreText");
    Frame();
    auto* score = static_cast<TextUIComponent*>(ui->FindComponentByObjectName("ScoreText"));
    ASSERT_NE(score, nullptr);
    ASSERT_TRUE(score->IsDisplayed());
    Trigger(true);
    EXPECT_EQ(ui->CurrentScreen(), "Controls Options");
    EXPECT_FALSE(score->IsDisplayed());
    // The page's own texts are up.
    auto* label = static_cast<TextUIComponent*>(ui->FindComponentByObjectName("PunchText"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->IsDisplayed());
    // A count sent while the page is up must update the score but keep it hidden until play
    // resumes.
    Message<std::string> count(MSG_BUILDING_COUNT, "$5.00");
    game.SendMessage(&count, UIProcess::kHandlerId);
    EXPECT_FALSE(score->IsDisplayed());
    // Escape goes back to play from the page itself.
    Trigger();
    EXPECT_FALSE(ui->IsPaused());
    EXPECT_TRUE(score->IsDisplayed());
    EXPECT_EQ(score->Text(), "$5.00");
}

TEST_F(Pause, TriggersOutsideALevelAreIgnored) {
    Start("Menu");
    // In the menu state the trigger changes neither the pause flag nor the screen.
    Trigger();
    EXPECT_FALSE(ui->IsPaused());
    EXPECT_EQ(ui->CurrentScreen(), "Main");
}

TEST_F(Pause, TriggersOnTheControlsAndScoreEntryScreensAreIgnored) {
    Start("Level", 6);
    for (const char* screen : {"Display Controls", "Highscore"}) {
        SCOPED_TRACE(screen);
        ui->ShowScreen(screen);
        // An empty filtered log after the trigger shows that neither screen sent any pause
        // message.
        const std::size_t from = log.size();
        Trigger();
        EXPECT_FALSE(ui->IsPaused());
        EXPECT_TRUE(Sequence(from).empty());
    }
}

TEST_F(Pause, TheInGameButtons) {
    Start("Level", 6);
    Trigger();
    Frame();
    // Down and Return on MAIN MENU leave for the menu at normal speed.
    Press(input::key::Down);
    EXPECT_EQ(FocusName(), "ReturnToMenuButton");
    const std::size_t from = game.received.size();
    // Leaving for the menu restores the normal time scale of 1.0 before the switch to "Menu", in
    // that order.
    Press(input::key::Enter);
    ASSERT_EQ(TypesFrom(game, from),
              (std::vector<u32>{MSG_GAME_DT_MODIFIER, MSG_GAME_SWITCH_STATE}));
    EXPECT_FLOAT_EQ(*game.received[from].message->Payload<float>(), 1.0f);
    EXPECT_EQ(*game.received[from + 1].message->Payload<std::string>(), "Menu");

    struct Case {
        const char* screen;
        const char* element;
        const char* shows;
    };
    // Each row shows its screen directly and clicks one button, so a row does not depend on where
    // the one before it left.
    for (const Case& c : {Case{"In-Game", "QuitButton", "In-Game Quit"},
                          Case{"In-Game Quit", "DeconfirmQuitButton", "In-Game"},
                          Case{"In-Game", "OptionsButton", "Options"},
                          Case{"Options", "OptionsReturnButton", "In-Game"},
                          Case{"In-Game", "HowToPlayButton", "Controls Options"},
                          Case{"Options", "SoundOptionsButton", "Sound Options"},
                          Case{"Sound Options", "CancelButton", "Options"}}) {
        SCOPED_TRACE(std::string(c.screen) + " / " + c.element);
        ui->ShowScreen(c.screen);
        Frame();
        const window::Point at = CentreOf(c.element);
        ClickAt(at.x, at.y);
        EXPECT_EQ(ui->CurrentScreen(), c.shows);
    }
    // The return button closes the pause menu through the pause trigger.
    ui->ShowScreen("In-Game");
    // After ShowScreen the default focus is the return button, so this Enter closes the pause
    // menu.
    Press(input::key::Enter);
    EXPECT_FALSE(ui->IsPaused());
}

// Escape or F1 in the pause menu (the input process's pause trigger) goes back to play from
// every screen of it, the option pages included, with the level's own exposure back.
TEST_F(Pause, EscapeGoesBackToPlayFromEveryPauseScreen) {
    Start("Level", 6);
    struct Case {
        const char* screen;
        const char* element; // pressed before the trigger, on screen
        const char* shows;
    };
    // Each of the seven rows runs once with the plain trigger and once with the how-to-play flag,
    // and each round pauses afresh.
    for (const Case& c : {Case{"In-Game", "HowToPlayButton", "Controls Options"},
                          Case{"In-Game", "OptionsButton", "Options"},
                          Case{"In-Game", "QuitButton", "In-Game Quit"},
                          Case{"Options", "GraphicsOptionsButton", "Graphics Options"},
                          Case{"Options", "ControlsOptionsButton", "Controls Options"},
                          Case{"Options", "SoundOptionsButton", "Sound Options"},
                          Case{"Options", "HighscoreButton", "Highscore Display"}}) {
        for (const bool howToPlay : {false, true}) {
            SCOPED_TRACE(std::string(c.screen) + " / " + c.element + (howToPlay ? ", F1" : ""));
            Trigger();
            ASSERT_TRUE(ui->IsPaused());
            ui->ShowScreen(c.screen);
            Frame();
            const window::Point at = CentreOf(c.element);
            ClickAt(at.x, at.y);
            ASSERT_EQ(ui->CurrentScreen(), c.shows);
            const std::size_t from = log.size();
            Trigger(howToPlay);
            EXPECT_FALSE(ui->IsPaused());
            EXPECT_TRUE(ui->ScreenObjects().empty());
            // The first message that leaves the pause goes to the state, and the exposure comes
            // back as the 0.9 the fake renderer reported.
            ASSERT_FALSE(Sequence(from).empty());
            EXPECT_EQ(Sequence(from).front(), (Delivery{6, MSG_LEVEL_UNPAUSE_PROCESSES}));
            EXPECT_FLOAT_EQ(LastExposure(), 0.9f);
        }
    }
}

// Every option page's CANCEL leads to the options list, the controls page that HOW TO PLAY
// or F1 opened as well.
TEST_F(Pause, TheControlsPageOfHowToPlayCancelsToTheOptions) {
    Start("Level", 6);
    // The same page is reached two ways: by the trigger with the flag, and by clicking HOW TO PLAY
    // on the pause menu.
    for (const bool f1 : {false, true}) {
        SCOPED_TRACE(f1 ? "F1" : "HOW TO PLAY");
        if (f1) {
            Trigger(true);
        } else {
            Trigger();
            Frame();
            const window::Point how = CentreOf("HowToPlayButton");
            ClickAt(how.x, how.y);
        }
        ASSERT_EQ(ui->CurrentScreen(), "Controls Options");
        Frame();
        const window::Point cancel = CentreOf("CancelButton");
        ClickAt(cancel.x, cancel.y);
        ASSERT_EQ(ui->CurrentScreen(), "Options");
        EXPECT_TRUE(ui->IsPaused());
        // RETURN there leads to the pause menu's first screen.
        Frame();
        const window::Point back = CentreOf("OptionsReturnButton");
        ClickAt(back.x, back.y);
        EXPECT_EQ(ui->CurrentScreen(), "In-Game");
        // Each round ends unpaused, so the next round's pause starts from play.
        Trigger();
        ASSERT_FALSE(ui->IsPaused());
    }
}

TEST_F(Pause, TheDisplayedControlsGoBackToThePauseMenuOnAnyKey) {
    Start("Level", 6);
    Trigger();
    ui->ShowScreen("Display Controls");
    Frame();
    // The screenshot key is not counted as the key that leaves this page.
    Press(input::key::PrintScreen);
    EXPECT_EQ(ui->CurrentScreen(), "Display Controls") << "a picture of the page keeps it";
    Press(input::key::Space);
    EXPECT_EQ(ui->CurrentScreen(), "In-Game");
}

// ---- Intro and credits -------------------------------------------------------------------

struct IntroStep {
    // The state the UI is started in.
    const char* state;
    // The state a press must switch to.
    const char* next; // null: the chosen level
};

// One fixture run per intro step, each with its own fresh UI.
class IntroSteps : public UIFixture, public ::testing::WithParamInterface<IntroStep> {};

TEST_P(IntroSteps, LogoScreensMoveOnWhenAnyKeyOrButtonIsPressed) {
    const IntroStep step = GetParam();
    // A null next resolves to the current LevelPath global, which is read before Start.
    const std::string next = step.next != nullptr ? step.next : LevelPath;
    Start(step.state);
    // A key held from before, or the screenshot key (a picture of the screen), is no press.
    Frame(Keys({input::key::A}, INPUT_HELD));
    Frame(Keys({input::key::PrintScreen}, INPUT_PRESSED));
    // The Game may have got nothing yet. The check only requires that no state switch was its last
    // message.
    EXPECT_TRUE(game.received.empty() || game.Types().back() != MSG_GAME_SWITCH_STATE);
    InputState click;
    // The second mouse button counts as a press as well.
    click.m_mouse_buttons[1] = INPUT_PRESSED;
    Frame(click);
    ASSERT_EQ(game.Types().back(), MSG_GAME_SWITCH_STATE);
    EXPECT_EQ(*game.received.back().message->Payload<std::string>(), next);
    // The intro screens ask for the keys themselves.
    EXPECT_EQ(input.Types().back(), MSG_INPUT_GET_INPUT_STATE);
}

// Each logo state leads to the next, the credits lead back to the menu, and the controls state
// leads to the chosen level.
INSTANTIATE_TEST_SUITE_P(
    Intro, IntroSteps,
    ::testing::Values(IntroStep{"Vantrel", "Team Logo"}, IntroStep{"Team Logo", "Physx Logo"},
                      IntroStep{"Physx Logo", "Logo"}, IntroStep{"Logo", "Loading Screen"},
                      IntroStep{"Credits", "Menu"}, IntroStep{"Controls", nullptr}));

// A separate fixture name for the credits test that runs a whole UI.
class Intro : public UIFixture {};

// Calls the static volume function directly, with no UI running.
TEST(Credits, TheMusicFadesOutBetweenThirtyAndThirtyTwoSeconds) {
    struct Case {
        float seconds;
        float volume;
    };
    // The volume holds at 0.8 up to 30 seconds, falls linearly to 0 at 32 (so 0.4 at 31), and
    // stays 0 after that.
    for (const Case c : {Case{0.0f, 0.8f}, Case{29.9f, 0.8f}, Case{30.0f, 0.8f}, Case{31.0f, 0.4f},
                         Case{32.0f, 0.0f}, Case{40.0f, 0.0f}}) {
        EXPECT_NEAR(UIProcess::CreditsMusicVolume(c.seconds), c.volume, 1e-6f) << c.seconds;
    }
}

TEST_F(Intro, TheCreditsAskForTheirMusic) {
    Start("Credits");
    ASSERT_FALSE(sound.received.empty());
    // The credits' first request to the sound handler is a stream instance for the credits music
    // file.
    EXPECT_EQ(sound.received[0].message->type, MSG_GET_SOUND_STREAM_INSTANCE);
    EXPECT_EQ(*sound.received[0].message->Payload<std::string>(),
              "./assets/music/credits_music.mp3");
}

} // namespace
