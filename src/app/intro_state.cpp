/*
 * Builds one screen of the intro sequence, chosen by the state's name. Initialize adds a UI
 * process, maps components, starts the background loaders, creates the screen's objects and queues
 * the delayed switch to the next screen; it then queues the switch of input to intro mode. Timed
 * screens come from kTimedScreens. The loading screen waits in Update for the menu's scene, the
 * controls screen goes on to LevelPath, and the credits screen starts the graphics credits. Exit
 * stops the credits, destroys the objects, removes the processes and sends back the saved 3D
 * setting.
 */
#include "app/intro_state.h"

#include <boost/shared_ptr.hpp>

#include "app/state_setup.h"
#include "content/graphics_preloader.h"
#include "content/object_types.h"
#include "content/resource_loader_process.h"
#include "core/globals.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "platform/system/log.h"
#include "ui/ui_process.h"

namespace {

// A row matched by the state's name: the object types to create, the state to switch to and the
// delay in seconds before switching.
struct Screen {
    const char* name;
    IntroState::ObjectList objects;
    const char* next;
    float delay;
};

// The screens that show for a while and then move on by themselves.
const Screen kTimedScreens[] = {
    {"Vantrel",
     {object_type::kVantrelLogo, object_type::kCopyright, object_type::kWhite},
     "Team Logo",
     2.0f},
    {"Team Logo", {object_type::kTeamLogo, object_type::kWhite}, "Physx Logo", 2.0f},
    {"Physx Logo", {object_type::kPhysxLogo, object_type::kWhite}, "Logo", 2.0f},
    {"Logo", {object_type::kGameLogo}, IntroState::kLoadingScreen, 3.0f},
    {"Lose", {object_type::kLose}, IntroState::kCredits, 2.0f},
    {"Win", {object_type::kWin}, IntroState::kCredits, 2.0f},
};

constexpr const char* kControlsScreen = "Controls";
constexpr float kControlsDelay = 3.0f;
constexpr const char* kMenu = "Menu";

} // namespace

// Each intro screen takes a fresh id from TakeScreenStateId rather than a fixed handler id.
IntroState::IntroState(const std::string& name, GraphicsProcess* graphics, SoundProcess* sound,
                       InputControls* input, LuaHandler* lua, ParserProcess* parser,
                       MessageRouter* parent)
    : GameState(name, graphics, sound, input, lua, parser, parent),
      m_preloader(state_setup::MakePreloader(graphics)) {
    SetStateId(TakeScreenStateId());
}

IntroState::~IntroState() {
    RemoveAllProcesses();
}

// BuildScreen runs after StartLoaders, so the loading screen checks the menu's scene only once its
// loader has been added.
void IntroState::Initialize() {
    const boost::shared_ptr<UIProcess> ui(new UIProcess(m_name, m_state_id, m_parser));
    AddProcess(ui, HANDLER_UI_PROCESS);

    state_setup::MapGraphicsComponents(*this, true);
    state_setup::MapUIComponents(*this, ui.get());
    state_setup::MapSoundComponents(*this);
    state_setup::CopyDefinitions(*this);

    StartLoaders();
    BuildScreen();

    state_setup::Post(*this, MSG_INPUT_SWITCH_INTRO, HANDLER_INPUT_CONTROLS);
    state_setup::SaveThreeDeeSetting(*this, &m_three_dee);

    state_setup::ReleaseUnusedSounds(*this);
    m_initialized = true;
}

// Runs for every intro screen, not only the loading screen. The menu loader is added free-running
// at priority 0, and the level's loader is chained behind it.
void IntroState::StartLoaders() {
    const boost::shared_ptr<ResourceLoaderProcess> menuLoader =
        state_setup::MakeResourceLoader(*this, m_preloader.get(), state_setup::kMenuLevelPath);
    state_setup::AddFreeRunning(*this, menuLoader, 0);
    // The chosen level loads once the menu's scene is in.
    menuLoader->SetThreadRequest(
        state_setup::MakeResourceLoader(*this, m_preloader.get(), LevelPath), true, false, 0);
}

void IntroState::BuildScreen() {
    // The first row whose name equals m_name wins, and the named cases below are then skipped.
    for (const Screen& screen : kTimedScreens) {
        if (m_name == screen.name) {
            CreateObjects(screen.objects);
            SwitchTo(screen.next, screen.delay);
            return;
        }
    }
    // When the menu's scene is already in, the switch is queued at once and marked as requested so
    // that Update stays idle. Otherwise the loading picture is added and Update decides.
    if (m_name == kLoadingScreen) {
        CreateObjects({object_type::kGameLogo});
        if (ResourceLoaderProcess::IsLoaded(state_setup::kMenuLevelPath)) {
            SwitchTo(kMenu, 0.0f);
            m_menu_requested = true;
        } else {
            CreateObjects({object_type::kLoading});
        }
    } else if (m_name == kControlsScreen) {
        CreateObjects({object_type::kControls});
        SwitchTo(LevelPath, kControlsDelay);
    } else if (m_name == kCredits) {
        // No switch is queued for the credits, so the screen stays until something else changes
        // state.
        state_setup::Post(*this, MSG_GRAPHICS_PLAY_CREDITS, HANDLER_GRAPHICS_PROCESS);
    }
}

// Queued at the Game's handler with the delay in seconds.
void IntroState::SwitchTo(const std::string& name, float delay) {
    MessageOf<MSG_GAME_SWITCH_STATE> next(name);
    SendMessage(&next, HANDLER_GAME, delay);
}

// Null slots are skipped: {kGameLogo} leaves slots 1 and 2 null, and only one object is made.
void IntroState::CreateObjects(const ObjectList& typeNames) {
    for (const char* typeName : typeNames) {
        if (typeName != nullptr) {
            CreateObject(typeName);
        }
    }
}

// Example: with 0.5 s frames and a scene that never loads, m_loading_seconds reaches 120 after 240
// frames; the menu is then requested once, with a log line.
void IntroState::Update(float dt) {
    UpdateAllProcesses(dt);
    if (m_name != kLoadingScreen || m_menu_requested) {
        return;
    }
    m_loading_seconds += dt;
    const bool loaded = ResourceLoaderProcess::IsLoaded(state_setup::kMenuLevelPath);
    if (!loaded && m_loading_seconds < kLoadingTimeout) {
        return;
    }
    if (!loaded) {
        sys::Log() << "IntroState: the menu's scene is not loaded after " << kLoadingTimeout
                   << " s; the menu opens without waiting for it";
    }
    SwitchTo(kMenu, 0.0f);
    m_menu_requested = true;
}

// Only the credits screen stops the credits and clears the parent router's queue; every screen
// destroys its objects before removing its processes.
void IntroState::Exit() {
    if (m_name == kCredits) {
        state_setup::Post(*this, MSG_GRAPHICS_STOP_CREDITS, HANDLER_GRAPHICS_PROCESS);
        // The credits sequence queued its later steps at the Game's router; none of them
        // may fire in the state that follows.
        if (MessageRouter* game = m_router.Parent()) {
            game->ClearQueue();
        }
    }
    DestroyObjects();
    state_setup::MarkSoundsUnused(*this);
    RemoveAllProcesses();

    state_setup::SendThreeDeeSetting(*this, m_three_dee);
}
