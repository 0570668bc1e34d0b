/*
 * Gathers the setup and teardown steps the game states share, as free functions on a GameState:
 * mapping component types to the processes that serve them, building the preloader and a
 * free-running resource loader thread, sending scene, shadow and 3D settings to the renderer,
 * muting or unmuting the sound groups and deleting the Lua state. Most steps check their process
 * or parser for null and then do nothing, so a state without graphics, sound or parser can still
 * run them.
 */
#include "app/state_setup.h"

#include <utility>

#include "audio/sound_instance.h"
#include "audio/sound_process.h"
#include "content/lua_handler.h"
#include "content/parser_process.h"
#include "content/resource_loader_process.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/threaded_process.h"
#include "game/game_state.h"
#include "graphics/graphics_process.h"
#include "graphics/renderer_preloader.h"
#include "ui/sprite_widget_graphics.h"
#include "ui/ui_process.h"

namespace state_setup {

void MapUIComponents(GameState& state, UIProcess* ui) {
    for (const ComponentType type :
         {ComponentType::UIElement, ComponentType::UIButton, ComponentType::UICheckBox,
          ComponentType::UISlider, ComponentType::UIDropDown, ComponentType::UIText,
          ComponentType::UIInput}) {
        // All seven UI types are mapped, even to a null ui.
        state.SetComponentProcess(type, ui);
    }
    if (ui != nullptr && state.m_graphics != nullptr) {
        // Writes nothing but the sprites it is handed, so one serves every state.
        static SpriteWidgetGraphics sprites;
        ui->SetGraphics(&sprites);
    }
}

void MapGraphicsComponents(GameState& state, bool particleSystems) {
    // Graphic, Sprite and Light always go to the graphics process; ParticleSystem only when asked.
    state.SetComponentProcess(ComponentType::Graphic, state.m_graphics);
    if (particleSystems) {
        state.SetComponentProcess(ComponentType::ParticleSystem, state.m_graphics);
    }
    state.SetComponentProcess(ComponentType::Sprite, state.m_graphics);
    state.SetComponentProcess(ComponentType::Light, state.m_graphics);
}

void MapSoundComponents(GameState& state) {
    state.SetComponentProcess(ComponentType::SoundPlayer, state.m_sound);
}

void CopyDefinitions(GameState& state) {
    if (state.m_parser != nullptr) {
        // Without a parser the state's definitions are left as they were.
        state.m_definitions = *LoadGameObjectDefinitions(state.m_parser, true);
    }
}

std::unique_ptr<GraphicsPreloader> MakePreloader(GraphicsProcess* graphics) {
    // A null preloader is returned for a missing graphics process rather than one over null.
    if (graphics == nullptr) {
        return nullptr;
    }
    return std::make_unique<RendererPreloader>(graphics);
}

boost::shared_ptr<ResourceLoaderProcess>
MakeResourceLoader(GameState& state, GraphicsPreloader* preloader, const std::string& script) {
    boost::shared_ptr<ResourceLoaderProcess> loader(
        new ResourceLoaderProcess(preloader, script, &state.m_definitions));
    loader->Bind(&state.Router(), HANDLER_RESOURCE_LOADER_PROCESS);
    return loader;
}

void AddFreeRunning(GameState& state, boost::shared_ptr<Process> process, int priority) {
    boost::shared_ptr<ThreadedProcess> threaded(new ThreadedProcess(std::move(process)));
    // lockStep false lets the thread run without waiting on the other processes' steps.
    threaded->lockStep = false;
    threaded->SetPriority(priority);
    state.m_threaded_process_manager.AddThreadedProcess(threaded);
}

namespace {

template <u32 Id> void SendToRenderer(GameState& state, float value) {
    MessageOf<Id> msg(value);
    state.SendMessage(&msg, HANDLER_GRAPHICS_PROCESS);
}

} // namespace

void SendSceneSettings(GameState& state, float exposure, float lightMultiplier, float fogRange,
                       float farDistance) {
    // Four separate messages, each carrying one float.
    SendToRenderer<MSG_GRAPHICS_SET_EXPOSURE_VALUE>(state, exposure);
    SendToRenderer<MSG_GRAPHICS_SET_LIGHT_MULTIPLIER>(state, lightMultiplier);
    SendToRenderer<MSG_GRAPHICS_SET_FOG_RANGE>(state, fogRange);
    SendToRenderer<MSG_GRAPHICS_SET_FDIST>(state, farDistance);
}

void SendShadowOption(GameState& state) {
    // Without the parser the stored options cannot be read; the renderer keeps its own.
    if (state.m_parser == nullptr) {
        return;
    }
    // The shadow flag is read from the options loaded through the parser.
    MessageOf<MSG_GRAPHICS_ENABLE_SHADOWS> shadows(
        ParserProcess::LoadGraphicsOptions(state.m_parser, true)->m_shadows);
    state.SendMessage(&shadows, HANDLER_GRAPHICS_PROCESS);
}

void MarkSoundsUnused(GameState& state) {
    if (state.m_sound != nullptr) {
        state.m_sound->MarkSoundsUnused();
    }
}

void ReleaseUnusedSounds(GameState& state) {
    if (state.m_sound != nullptr) {
        state.m_sound->ReleaseUnusedSounds(false);
    }
}

void SaveThreeDeeSetting(GameState& state, unsigned int* saved) {
    // The renderer writes the current setting through the pointer; this must come before the set
    // to 1, or the saved value would be that 1.
    MessageOf<MSG_GRAPHICS_GET_THREE_DEE_SETTING, unsigned int*> get(saved);
    state.SendMessage(&get, HANDLER_GRAPHICS_PROCESS);
    SendThreeDeeSetting(state, 1);
}

void SendThreeDeeSetting(GameState& state, unsigned int setting) {
    // Sent as int, though callers pass an unsigned value.
    MessageOf<MSG_GRAPHICS_SET_THREE_DEE_SETTING> set(static_cast<int>(setting));
    state.SendMessage(&set, HANDLER_GRAPHICS_PROCESS);
}

template <u32 Id> void SendToEffectsAndMusic(GameState& state) {
    // One message per group: effects first, then music.
    for (const u32 group : {SoundInstance::kEffectsGroup, SoundInstance::kMusicGroup}) {
        MessageOf<Id> msg(group);
        state.SendMessage(&msg, HANDLER_SOUND_PROCESS);
    }
}
// Explicit instantiations let other files call the template, whose body is only here.
template void SendToEffectsAndMusic<MSG_SOUND_MUTE_GROUP>(GameState& state);
template void SendToEffectsAndMusic<MSG_SOUND_UNMUTE_GROUP>(GameState& state);

void DeleteLuaState(GameState& state) {
    // Zero stands for no Lua state; resetting to zero makes a second call do nothing.
    if (state.m_lua != nullptr && state.m_lua_state != 0) {
        state.m_lua->DeleteState(state.m_lua_state);
        state.m_lua_state = 0;
    }
}

void Post(GameState& state, unsigned int type, unsigned int toId) {
    // A bare message of the given type, with no payload.
    BaseMessage msg(type);
    state.SendMessage(&msg, toId);
}

} // namespace state_setup
