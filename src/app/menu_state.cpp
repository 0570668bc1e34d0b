/*
 * Runs the main menu state. Initialize adds the UI process, maps component types to the graphics,
 * sound and UI processes, starts a resource loader on its own thread, runs the menu's Lua script
 * in a fresh Lua state, sets camera and scene, restarts the intro video, switches input to the
 * menu and starts the music. The music instance comes back through HandleMessage while
 * StartMusic's request is being sent. Exit undoes this: video, objects, sounds, processes, then
 * the Lua state.
 */
#include "app/menu_state.h"

#include <boost/shared_ptr.hpp>

#include "app/state_setup.h"
#include "audio/sound_instance.h"
#include "audio/sound_process.h"
#include "content/graphics_preloader.h"
#include "content/lua_handler.h"
#include "content/resource_loader_process.h"
#include "core/globals.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "game/player_info.h"
#include "game/shell_globals.h"
#include "graphics/graphics_process.h"
#include "graphics/video_manager.h"
#include "ui/ui_process.h"

namespace {

constexpr const char* kMenuScreen = "Menu";
constexpr float kMusicVolume = 0.5f;

} // namespace

MenuState::MenuState(const std::string& name, GraphicsProcess* graphics, SoundProcess* sound,
                     InputControls* input, LuaHandler* lua, ParserProcess* parser,
                     MessageRouter* parent)
    : GameState(name, graphics, sound, input, lua, parser, parent),
      m_preloader(state_setup::MakePreloader(graphics)) {
    SetStateId(TakeScreenStateId());
}

MenuState::~MenuState() {
    RemoveAllProcesses();
}

void MenuState::Initialize() {
    // A test run left through the menu is over: the next level opens the level itself.
    g_editor_test = false;
    const boost::shared_ptr<UIProcess> ui(new UIProcess(kMenuScreen, m_state_id, m_parser));
    AddProcess(ui, HANDLER_UI_PROCESS);

    // The menu's scene has no particle systems.
    state_setup::MapGraphicsComponents(*this, false);
    state_setup::MapSoundComponents(*this);
    state_setup::MapUIComponents(*this, ui.get());
    state_setup::CopyDefinitions(*this);

    // Priority 0, not in lock step with the other processes (see AddFreeRunning).
    state_setup::AddFreeRunning(
        *this, state_setup::MakeResourceLoader(*this, m_preloader.get(), LevelPath), 0);

    // Without a Lua handler no script runs; DeleteLuaState in Exit checks for the handler as well.
    if (m_lua != nullptr) {
        m_lua_state = m_lua->CreateState();
        // Switching before DoScript makes the menu script run in the state just created.
        m_lua->SwitchState(m_lua_state);
        m_lua->DoScript(state_setup::kMenuLevelPath);
    }

    SendCamera();
    // Exposure 1.2, light multiplier 0.6, fog range 12000 and far distance 0.98, in
    // SendSceneSettings' parameter order.
    state_setup::SendSceneSettings(*this, 1.2f, 0.6f, 12000.0f, 0.98f);
    state_setup::SendShadowOption(*this);
    // Camera shake and motion blur are both sent as zero for the menu's scene.
    MessageOf<MSG_GRAPHICS_RANDOM_CAMERA_SHAKE> shake(0.0f);
    SendMessage(&shake, HANDLER_GRAPHICS_PROCESS);
    MessageOf<MSG_GRAPHICS_MOTION_BLUR> blur(0.0f);
    SendMessage(&blur, HANDLER_GRAPHICS_PROCESS);

    VideoManager* videos = VideoManager::Instance();
    // With no graphics process the video is loaded with a null device.
    videos->Load(kIntroVideo, m_graphics != nullptr ? m_graphics->GetDevice() : nullptr);
    videos->Restart(kIntroVideo);

    state_setup::Post(*this, MSG_INPUT_SWITCH_MENU, HANDLER_INPUT_CONTROLS);
    MessageOf<MSG_INPUT_DISPLAY_CURSOR> cursor(true);
    SendMessage(&cursor, HANDLER_INPUT_CONTROLS);
    state_setup::SendToEffectsAndMusic<MSG_SOUND_UNMUTE_GROUP>(*this);
    StartMusic();

    MessageOf<MSG_GRAPHICS_FADE_IN> fadeIn(1.0f);
    SendMessage(&fadeIn, HANDLER_GRAPHICS_PROCESS);
    // Released only after this state's own requests, including the music stream, have been made;
    // Exit marks sounds unused for the next state's turn.
    state_setup::ReleaseUnusedSounds(*this);
    m_initialized = true;
}

void MenuState::SendCamera() {
    PlayerInfo camera;
    camera.m_target = Vector(50.0f, -34.0f, 30.0f);
    camera.m_eye = Vector(-12.0f, -22.0f, -72.0f);
    MessageOf<MSG_PLAYER_CAMERA> msg(camera);
    SendMessage(&msg, HANDLER_GRAPHICS_PROCESS);
}

void MenuState::StartMusic() {
    // The answer arrives in HandleMessage before the send returns.
    MessageOf<MSG_GET_SOUND_STREAM_INSTANCE> request(kMusic);
    SendMessage(&request, HANDLER_SOUND_PROCESS);
    // No answer leaves m_music as it was, and with it null there is no music.
    if (m_music == nullptr) {
        return;
    }
    if (m_sound != nullptr) {
        // The music group goes to full volume and this instance plays at kMusicVolume within it.
        m_sound->SetGroupVolume(SoundInstance::kMusicGroup, 1.0f);
    }
    m_music->m_group = SoundInstance::kMusicGroup;
    m_music->Play(kMusicVolume, true);
}

void MenuState::Update(float dt) {
    UpdateAllProcesses(dt);
}

void MenuState::HandleMessage(BaseMessage* msg, u32 fromId) {
    // The sound instance answer is consumed here and never reaches GameState; a message without
    // the payload leaves m_music unchanged.
    if (msg->type == MSG_SOUND_INSTANCE) {
        if (SoundInstance* const* music = PayloadFor<MSG_SOUND_INSTANCE>(*msg)) {
            m_music = *music;
        }
        return;
    }
    GameState::HandleMessage(msg, fromId);
}

void MenuState::Exit() {
    VideoManager* videos = VideoManager::Instance();
    videos->Stop(kIntroVideo);
    videos->Unload(kIntroVideo);

    DestroyObjects();
    state_setup::MarkSoundsUnused(*this);
    RemoveAllProcesses();

    state_setup::DeleteLuaState(*this);
}
