#pragma once
// The user interface of one game state (handler 10 at the state's router), named like the
// state ("Menu", "Level", "Credits", the logo screens). It owns the UI components of the
// state's objects and runs its screens: a screen is a list of element names, and showing it
// asks the state to create one object per element (the object types carry the widgets and
// their sprites); hiding it deletes them again. Each frame it follows the cursor and the
// keys from the input snapshot, moves the focus, edits and activates widgets and carries
// out what the activated element does on the current screen.
//
// The work is done by parts it owns: the screens (ui_screens.h), the focus and the input
// (ui_focus.h), the option pages (option_pages.h), the high-score screens and name entry
// (highscore_entry.h) and the credits music (credits_music.h). The process keeps what ties
// them together: the frame, the messages, the action tables of the menu and the pause menu.
#include <string>
#include <vector>

#include "core/component_list_process.h"
#include "core/handler_ids.h"
#include "ui/credits_music.h"
#include "ui/highscore_entry.h"
#include "ui/option_pages.h"
#include "ui/ui_focus.h"
#include "ui/ui_messenger.h"
#include "ui/ui_screens.h"

class GameObject;
class ParserProcess;
class SliderUIComponent;
class TextUIComponent;
class UIComponent;
class WidgetGraphics;

class UIProcess : public ComponentListProcess {
  public:
    static constexpr u32 kHandlerId = HANDLER_UI_PROCESS;
    static constexpr const char* kMenuState = "Menu";
    static constexpr const char* kLevelState = "Level";
    static constexpr const char* kCreditsState = "Credits";

    // stateHandlerId is the handler id of the game state that owns the screens; object
    // creation and deletion requests go there. options: where the option pages and the
    // screen buttons read and save the stored options (null: nothing is stored).
    UIProcess(std::string stateName, u32 stateHandlerId, ParserProcess* options);

    void Update(float dt) override;
    void Initialize() override;
    void HandleMessage(BaseMessage* msg, u32 fromId) override;
    // "UIDropDown" has no widget and gives null, like any type not listed.
    Component* CreateComponent(StreamMap* parameters) override;
    void RemoveComponent(Component* component) override;

    // A name no screen has leaves everything as it is.
    void ShowScreen(const std::string& name);
    void HideScreen();
    void ShowElement(const std::string& elementName);
    // The widget of an object (button, check box, slider, input), or null.
    UIComponent* FindWidget(GameObject* object) const;
    UIComponent* FindComponentByObjectName(const std::string& name) const;
    // Links every widget of the screen to its nearest neighbour in each direction, wrapping
    // around to the farthest one where there is none.
    void LinkNavigation();
    // The first key (1 .. 237) or mouse button (256 + button) pressed this frame, or 0.
    i32 FirstPressedKey() const { return m_focus.Input().FirstPressedKey(); }
    i32 FirstPressedMouseButton() const { return m_focus.Input().FirstPressedMouseButton(); }
    i32 FirstPressedInput() const { return m_focus.Input().FirstPressedInput(); }

    // The option pages (option_pages.h).
    void ShowSoundOptions() { m_pages.ShowSound(); }
    void ApplySoundOptions() { m_pages.ApplySound(); }
    void DefaultSoundOptions() { m_pages.DefaultSound(); }
    void ShowControlsOptions() { m_pages.ShowControls(); }
    void ApplyControlsOptions() { m_pages.ApplyControls(); }
    void DefaultControlsOptions() { m_pages.DefaultControls(); }
    void ShowGraphicsOptions() { m_pages.ShowGraphics(); }
    void ApplyGraphicsOptions() { m_pages.ApplyGraphics(); }
    void DefaultGraphicsOptions() { m_pages.DefaultGraphics(); }
    void UpdateSliderOutputText(const SliderUIComponent& slider, TextUIComponent& output) {
        m_pages.UpdateSliderOutputText(slider, output);
    }
    void UpdateSliderOutputTexts() { m_pages.UpdateSliderOutputTexts(); }
    // One frame of the focused binding field's key capture; nothing without one.
    void CaptureKeyBinding();
    // The high-score screens (highscore_entry.h): the table, and one frame of the name
    // entry in the focused name field.
    void ShowHighscores() { m_highscores.Show(); }
    void EnterHighscoreName();

    const std::string& StateName() const { return m_state_name; }
    u32 StateHandlerId() const { return m_state_handler_id; }
    // What the widgets write sprites and texts through (not owned); the one that writes
    // nothing at first and for null.
    void SetGraphics(WidgetGraphics* graphics);
    WidgetGraphics& Graphics() const { return *m_graphics; }
    u32 WindowWidth() const { return m_window_width; }
    u32 WindowHeight() const { return m_window_height; }
    bool IsPaused() const { return m_paused; }
    const std::string& CurrentScreen() const { return m_screens.Current(); }
    UIComponent* Focus() const { return m_focus.Focused(); }
    const std::vector<GameObject*>& ScreenObjects() const { return m_screens.Objects(); }
    const std::vector<ScreenRecord>& Screens() const { return m_screens.Table(); }
    f64 FinalScore() const { return m_highscores.FinalScore(); }
    // The credits music's volume after the given time on the credits screen: 0.8, fading
    // to silence between 30 and 32 seconds.
    static f32 CreditsMusicVolume(f32 seconds) { return CreditsMusic::Volume(seconds); }

  private:
    // Steps 4 to 7 of a frame: editing the focused widget, hover, arrows. Returns
    // justReleased (the focused widget stopped editing this frame).
    bool HandleFocus(float dt, const UIFocus::Cursor& cursor);
    // What the state does with the frame's input once the focus has moved.
    void RunState(float dt, const UIFocus::Cursor& cursor, bool justReleased);
    void RunPauseMenu(const UIFocus::Cursor& cursor, bool justReleased);
    // Places and shows the components created since the last time.
    void InitializeNewComponents();
    // The window size follows the renderer's window mode, and the stored flag with it.
    void FollowWindowMode(bool windowed);

    // The action tables (ui_actions.cpp).
    void MenuAction(const std::string& element);
    void InGameAction(const std::string& element);
    // The rows both action tables share; false when the element is none of them.
    bool SharedAction(const std::string& element, const char* home, const char* quit,
                      f32 pageExposure, f32 backExposure);
    // Shows the page an "Options" button opens and fills it.
    void ShowOptionPage(const std::string& element);
    // A page's Cancel: back to "Options" with nothing stored, the exposure of the screens
    // behind the pages restored.
    void CancelPage(f32 backExposure);
    void SwitchToLevel(const std::string& levelPath);
    // Any key or button pressed this frame moves the intro screen on to the next state.
    void AdvanceOnInput(const std::string& next);
    void TogglePause(bool howToPlay);
    // Escape on a menu screen presses its way back (CANCEL, RETURN, STAY): the element that
    // does, empty on a screen with none (the first screen).
    static std::string BackElement(const std::string& screen);
    // The in-game display (the score) steps aside while a pause screen is up, so the pages
    // are never drawn over it.
    void ShowInGameDisplay(bool shown);
    // The game is over with the given score: everything stops, the in-game display goes and
    // the name entry starts.
    void EndOfPlay(f64 score);
    // The level stands still under a screen (every process paused but this one, time
    // stopped, input to the screens, sound muted, the renderer asked for its exposure; the
    // objective markers told a menu is up when objectivesInMenu), and goes on again.
    void HoldTheLevel(bool objectivesInMenu);
    void ReleaseTheLevel();

    const std::string m_state_name;
    const u32 m_state_handler_id;
    const UIMessenger m_messenger;
    UIScreens m_screens;
    UIFocus m_focus;
    OptionPages m_pages;
    HighscoreEntry m_highscores;
    CreditsMusic m_credits;
    WidgetGraphics* m_graphics;
    u32 m_window_width = 0;
    u32 m_window_height = 0;
    f32 m_player_health = 1.0f;
    // The exposure the renderer reported when the pause began, restored when it ends.
    f32 m_level_exposure = 0.0f;
    bool m_components_added = false;
    bool m_paused = false;
    bool m_first_update = true;
    // The next frame handles no input (the one after a pause or the start).
    bool m_skip_input = true;
};
