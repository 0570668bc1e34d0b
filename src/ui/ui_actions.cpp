// What the activated elements of the menu and the pause menu do, the pause itself and the
// end of play.
#include <algorithm>
#include <iterator>
#include <vector>

#include "audio/sound_instance.h"
#include "content/object_types.h"
#include "core/asset_paths.h"
#include "core/game_object.h"
#include "core/globals.h"
#include "core/message.h"
#include "game/shell_globals.h"
#include "platform/system/log.h"
#include "ui/ui_component.h"
#include "ui/ui_process.h"

namespace {

// Short names for the handlers these actions send messages to. The UI's own handler is kHandlerId,
// which is used separately for the pause trigger and the level's keep list.
constexpr u32 kGameId = HANDLER_GAME;
constexpr u32 kRendererId = HANDLER_GRAPHICS_PROCESS;
constexpr u32 kSoundId = HANDLER_SOUND_PROCESS;
constexpr u32 kInputId = HANDLER_INPUT_CONTROLS;
constexpr u32 kAiId = HANDLER_AI_VIEW_PROCESS;
constexpr u32 kGameLogicId = HANDLER_GAME_LOGIC_PROCESS;
constexpr u32 kBuildingId = HANDLER_BUILDING_PROCESS;

// Exposures passed to the messenger. A menu page opens at 0.6 and its Cancel sets 1.2. In game, a
// page or the pause opens at 1.5, and Cancel or unpause restores m_level_exposure.
constexpr f32 kMenuExposure = 0.6f;
constexpr f32 kMenuExposureBack = 1.2f;
constexpr f32 kInGameExposure = 1.5f;

constexpr const char* kLevelEditorState = "Level Editor";

// The buttons of the "Options" screen and the pages they open.
struct OptionPage {
    const char* m_button;
    const char* m_screen;
};
// The highscore display is a row here too, so the Options screen opens it like a page.
// ShowOptionPage fills it from m_highscores rather than m_pages. Because IsOptionPage counts it as
// a page, Cancel on it also returns to the Options list.
constexpr OptionPage kOptionPages[] = {
    {object_type::kGraphicsOptionsButton, "Graphics Options"},
    {object_type::kControlsOptionsButton, "Controls Options"},
    {object_type::kSoundOptionsButton, "Sound Options"},
    {object_type::kHighscoreButton, "Highscore Display"},
};

// True only for the four buttons of the Options screen that open a page.
bool ShowsOptionPage(const std::string& element) {
    return std::any_of(std::begin(kOptionPages), std::end(kOptionPages),
                       [&](const OptionPage& page) { return element == page.m_button; });
}

// True for the four page screens, "Highscore Display" included.
bool IsOptionPage(const std::string& screen) {
    return std::any_of(std::begin(kOptionPages), std::end(kOptionPages),
                       [&](const OptionPage& page) { return screen == page.m_screen; });
}

// Each menu screen's way back, which Escape presses. (In a level Escape is the pause
// trigger.)
struct BackButton {
    const char* m_screen;
    const char* m_element;
};
// The home columns "Main" and "In-Game" are not listed, and neither is any other screen, so
// BackElement gives them an empty name.
constexpr BackButton kBackButtons[] = {
    {"Options", object_type::kOptionsReturnButton},
    {"Main Play", object_type::kPlayReturnButton},
    {"Main Quit", object_type::kDeconfirmQuitButton},
};

} // namespace

// Requests the input state, then switches the game to `next` if FirstPressedInput is non-zero.
// With nothing pressed nothing is sent, so calling this each frame waits for any key or button.
void UIProcess::AdvanceOnInput(const std::string& next) {
    m_messenger.Send<MSG_INPUT_GET_INPUT_STATE>(kInputId);
    if (FirstPressedInput() != 0) {
        m_messenger.Send<MSG_GAME_SWITCH_STATE>(next, kGameId);
    }
}

// ---- Actions -----------------------------------------------------------------------------

std::string UIProcess::BackElement(const std::string& screen) {
    // Every option page shares the Cancel button as its way back, so pages are checked before the
    // table.
    if (IsOptionPage(screen)) {
        return object_type::kCancelButton;
    }
    for (const BackButton& back : kBackButtons) {
        if (screen == back.m_screen) {
            return back.m_element;
        }
    }
    // The empty name presses nothing: MenuAction and InGameAction return at once on an empty
    // element.
    return {};
}

void UIProcess::SwitchToLevel(const std::string& levelPath) {
    // The path is kept in LevelPath before the game switches state, and the input is put into its
    // game mode.
    LevelPath = levelPath;
    m_messenger.Send<MSG_GAME_SWITCH_STATE>(LevelPath, kGameId);
    m_messenger.Send<MSG_INPUT_SWITCH_GAME>(kInputId);
}

void UIProcess::ShowOptionPage(const std::string& element) {
    // A button outside the table does nothing. The highscore display is filled by m_highscores;
    // each other page is filled from the stored options by m_pages.Show.
    for (const OptionPage& page : kOptionPages) {
        if (element != page.m_button) {
            continue;
        }
        const std::string screen = page.m_screen;
        ShowScreen(screen);
        if (screen == "Highscore Display") {
            m_highscores.Show();
        } else {
            m_pages.Show(screen);
        }
    }
}

// The rows the menu and the pause screen share: the main column's toggles, options and quit
// button, the quit question, the options list and the option pages. `home` is the column
// the screens return to; the exposures are those a page opens and closes with.
bool UIProcess::SharedAction(const std::string& element, const char* home, const char* quit,
                             f32 pageExposure, f32 backExposure) {
    // Dispatch by the current screen. On the home column an unknown element returns false, so the
    // caller's own rows get it; for example, Play on "Main" falls through to MenuAction. On the
    // quit, Options and page screens every element is consumed, unknown ones included. Any other
    // screen returns false.
    const std::string& screen = m_screens.Current();
    if (screen == home) {
        if (element == object_type::kFullscreenButton) {
            m_pages.ToggleFullscreen();
        } else if (element == object_type::k3DButton) {
            m_pages.ToggleThreeDee();
        } else if (element == object_type::kOptionsButton) {
            ShowScreen("Options");
        } else if (element == object_type::kQuitButton) {
            ShowScreen(quit);
        } else {
            return false;
        }
    } else if (screen == quit) {
        if (element == object_type::kConfirmQuitButton) {
            m_messenger.Send<MSG_GAME_QUIT>(kGameId);
        } else if (element == object_type::kDeconfirmQuitButton) {
            ShowScreen(home);
        }
    } else if (screen == "Options") {
        if (element == object_type::kOptionsReturnButton) {
            ShowScreen(home);
        } else if (ShowsOptionPage(element)) {
            // The page's exposure is set before the page is shown and filled.
            m_messenger.SetExposure(pageExposure);
            ShowOptionPage(element);
        }
    } else if (IsOptionPage(screen)) {
        if (element == object_type::kCancelButton) {
            // Cancel stores nothing. Values typed or defaulted into the widgets are dropped, and
            // the next Show refills them from the stored options.
            CancelPage(backExposure);
        } else if (element == object_type::kDefaultButton) {
            m_pages.Default(screen);
        } else if (element == object_type::kApplyButton) {
            m_pages.Apply(screen);
        }
    } else {
        return false;
    }
    return true;
}

// Unlike Apply, this leaves the stored options and the widgets as they are; it only restores the
// exposure and changes the screen.
void UIProcess::CancelPage(f32 backExposure) {
    m_messenger.SetExposure(backExposure);
    // The options list, also for the controls page that HOW TO PLAY or F1 opened.
    ShowScreen("Options");
}

// Shared rows come first, with the menu's home, quit screen and exposures. Only elements they
// leave unhandled reach the "Main" and "Main Play" rows below.
void UIProcess::MenuAction(const std::string& element) {
    if (element.empty() ||
        SharedAction(element, "Main", "Main Quit", kMenuExposure, kMenuExposureBack)) {
        return;
    }
    const std::string& screen = m_screens.Current();
    if (screen == "Main") {
        if (element == object_type::kPlayButton) {
            ShowScreen("Main Play");
        } else if (element == object_type::kLevelEditorButton) {
            m_messenger.Send<MSG_GAME_SWITCH_STATE>(std::string(kLevelEditorState), kGameId);
        }
    } else if (screen == "Main Play") {
        if (element == object_type::kPlayReturnButton) {
            ShowScreen("Main");
        } else if (element == object_type::kPlayFeatureFilmButton) {
            SwitchToLevel(g_feature_film_level);
        } else if (element == object_type::kPlayEndlessButton) {
            SwitchToLevel(asset_path::kEndlessLevel);
        } else if (element == object_type::kTutorialButton) {
            SwitchToLevel(asset_path::kTutorialLevel);
        }
    }
}

// The same shape as MenuAction, with the pause menu's screens. Cancel on a page restores the
// level's own exposure.
void UIProcess::InGameAction(const std::string& element) {
    if (element.empty() ||
        SharedAction(element, "In-Game", "In-Game Quit", kInGameExposure, m_level_exposure)) {
        return;
    }
    if (m_screens.Current() == "In-Game") {
        if (element == object_type::kReturnToGameButton) {
            // Resuming goes through a pause-trigger message to the UI itself, so TogglePause does
            // the whole unpause.
            m_messenger.Send<MSG_PAUSE_TRIGGER>(false, kHandlerId);
        } else if (element == object_type::kReturnToMenuButton) {
            // The pause set the game's time modifier to 0, so it is put back to 1 before the game
            // leaves for the menu.
            m_messenger.Send<MSG_GAME_DT_MODIFIER>(1.0f, kGameId);
            m_messenger.Send<MSG_GAME_SWITCH_STATE>(std::string(kMenuState), kGameId);
        } else if (element == object_type::kHowToPlayButton) {
            // Opens the controls page directly, as TogglePause(true) does, rather than through the
            // Options list.
            m_messenger.SetExposure(kInGameExposure);
            ShowScreen("Controls Options");
            m_pages.ShowControls();
        }
    }
}

// ---- Pause and end of play ---------------------------------------------------------------

void UIProcess::TogglePause(bool howToPlay) {
    const std::string& screen = m_screens.Current();
    // Pausing works only in the level state, and not while "Display Controls" or "Highscore" is
    // up.
    if (m_state_name != kLevelState || screen == "Display Controls" || screen == "Highscore") {
        return;
    }
    if (m_paused && m_focus.Edited() != nullptr) {
        // A field that has the keyboard (a key binding being taken) takes the key itself:
        // Escape there ends the taking and keeps the old binding.
        return;
    }
    // From every other screen of the pause menu, an option page included, the trigger goes
    // back to play.
    m_paused = !m_paused;
    // Pausing holds the level with its objectives moved into the menu, hides the level's texts,
    // and shows the pause or controls screen. Unpausing undoes each step and restores the level's
    // exposure.
    if (m_paused) {
        HoldTheLevel(true);
        ShowInGameDisplay(false);
        if (howToPlay) {
            m_messenger.SetExposure(kInGameExposure);
            ShowScreen("Controls Options");
            m_pages.ShowControls();
        } else {
            ShowScreen("In-Game");
        }
        m_skip_input = true;
        m_messenger.Send<MSG_PAUSE_MUSIC>(kGameLogicId);
    } else {
        ReleaseTheLevel();
        m_messenger.SetExposure(m_level_exposure);
        HideScreen();
        ShowInGameDisplay(true);
        m_messenger.Send<MSG_UNPAUSE_MUSIC>(kGameLogicId);
    }
}

void UIProcess::HoldTheLevel(bool objectivesInMenu) {
    // Both level messages carry only the UI's handler id as the list to keep. The level's
    // processes are first unpaused and then paused, in that order.
    const std::vector<u32> keep{kHandlerId};
    m_messenger.Send<MSG_LEVEL_UNPAUSE_PROCESSES>(keep, m_state_handler_id);
    m_messenger.Send<MSG_LEVEL_PAUSE_PROCESSES>(keep, m_state_handler_id);
    m_messenger.Send<MSG_INPUT_SWITCH_PAUSE>(kInputId);
    // A time modifier of 0 stops the game's time for as long as the hold lasts.
    m_messenger.Send<MSG_GAME_DT_MODIFIER>(0.0f, kGameId);
    if (objectivesInMenu) {
        m_messenger.Send<MSG_BUILDING_OBJECTIVE_IN_MENU>(kBuildingId);
        m_messenger.Send<MSG_BUILDING_OBJECTIVE_IN_MENU>(kAiId);
    }
    m_messenger.Send<MSG_SOUND_MUTE_GROUP>(SoundInstance::kEffectsGroup, kSoundId);
    m_messenger.Send<MSG_SOUND_MUTE_GROUP>(SoundInstance::kMusicGroup, kSoundId);
    m_messenger.Send<MSG_GRAPHICS_GET_EXPOSURE_VALUE>(kRendererId);
}

// Undoes HoldTheLevel. The objectives are sent back in game even after EndOfPlay's hold, which did
// not move them into the menu.
void UIProcess::ReleaseTheLevel() {
    const std::vector<u32> keep{kHandlerId};
    m_messenger.Send<MSG_LEVEL_UNPAUSE_PROCESSES>(keep, m_state_handler_id);
    m_messenger.Send<MSG_INPUT_SWITCH_GAME>(kInputId);
    m_messenger.Send<MSG_GAME_DT_MODIFIER>(1.0f, kGameId);
    m_messenger.Send<MSG_BUILDING_OBJECTIVE_IN_GAME>(kBuildingId);
    m_messenger.Send<MSG_BUILDING_OBJECTIVE_IN_GAME>(kAiId);
    m_messenger.Send<MSG_SOUND_UNMUTE_GROUP>(SoundInstance::kEffectsGroup, kSoundId);
    m_messenger.Send<MSG_SOUND_UNMUTE_GROUP>(SoundInstance::kMusicGroup, kSoundId);
}

// Hides or shows every text widget whose owner is not an object of the current screen. The
// screen's own texts keep their state; for example, while paused, the score text hides but the
// pause menu's labels stay.
void UIProcess::ShowInGameDisplay(bool shown) {
    const std::vector<GameObject*>& screen = m_screens.Objects();
    for (std::size_t i = 0; i < m_components.Size(); ++i) {
        auto* text = dynamic_cast<TextUIComponent*>(m_components.At(i));
        if (text != nullptr &&
            std::find(screen.begin(), screen.end(), text->owner) == screen.end()) {
            text->SetHidden(!shown);
        }
    }
}

// For example, a score of 1234567.891 is logged as "$1,234,567.89". The hold keeps the objectives
// where they are.
void UIProcess::EndOfPlay(f64 score) {
    m_highscores.Begin(score);
    sys::Log() << "UIProcess::EndOfPlay: " << FormatMoney(score);
    HoldTheLevel(false);
    // Everything the UI shows goes: the score display and whatever screen is up.
    std::vector<GameObject*> owners;
    // Owners are gathered first, each once, so an object owning several widgets gets a single
    // delete message.
    for (std::size_t i = 0; i < m_components.Size(); ++i) {
        GameObject* owner = m_components.At(i)->owner;
        if (owner != nullptr && std::find(owners.begin(), owners.end(), owner) == owners.end()) {
            owners.push_back(owner);
        }
    }
    // The screen list and the focus drop their objects before those objects are deleted.
    m_screens.Forget();
    m_focus.SetFocus(nullptr);
    for (GameObject* owner : owners) {
        m_messenger.Send<MSG_LEVEL_DELETE_OBJECT>(owner, m_state_handler_id);
    }
    m_messenger.SetExposure(kInGameExposure);
    ShowScreen("Highscore");
    m_highscores.Show();
    // The name field has the focus and takes the keys at once, so a player without a mouse
    // can enter a name too.
    if (InputUIComponent* field = m_highscores.Field()) {
        m_focus.SetFocus(field);
        field->Activate(false);
    }
    // The end of play counts as paused, and this frame's input is skipped.
    m_paused = true;
    m_skip_input = true;
    m_messenger.Send<MSG_PAUSE_MUSIC>(kGameLogicId);
}
