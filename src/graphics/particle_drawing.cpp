/*
 * Connects the renderer to the ParticleSystemManager singleton. Message handlers create systems on
 * request and report whether a system is still live, components are created and removed, the
 * frame's camera, update and draw calls are passed on, and the debug keys act on the manager.
 * Systems created here get m_process as their process. The class keeps only three pieces of state:
 * the emission-stop flag, the last sound instance handed over, and the sound control that plays
 * it. RegisterMessages has to run before the messages it handles arrive, and SetCamera comes
 * before Update so the quads written in that update face the current camera.
 */
#include "graphics/particle_drawing.h"

#include <string>
#include <utility>
#include <vector>

#include "content/particle_system_info.h"
#include "core/asset_paths.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/process.h"
#include "core/stream_map.h"
#include "core/vector.h"
#include "game/sound_control.h"
#include "graphics/graphics_message_table.h"
#include "graphics/key_state.h"
#include "graphics/particle_system_cpu.h"
#include "graphics/particle_system_manager.h"
#include "graphics/render_settings.h"
#include "platform/input/keys.h"

namespace {

constexpr const char* kNukeScript = asset_path::kNukeParticleScript;
constexpr const char* kDemolitionSound = asset_path::kDemolitionSoundUnprefixed;
constexpr f32 kDemolitionVolume = 1.5f;

using key_state::Pressed;

} // namespace

ParticleDrawing::ParticleDrawing(ComponentProcess& process, RendererResources& resources)
    : m_process(process), m_resources(resources) {}

void ParticleDrawing::RegisterMessages(GraphicsMessageTable& table) {
    constexpr const char* kPart = "particles";
    // A message without a payload gets no reply. Otherwise a reply is always sent, and it carries
    // null when the template could not be made.
    table.Add(MSG_CREATE_PARTICLE_SYSTEM, kPart, [this](BaseMessage& message, u32 fromId) {
        const ParticleSystemInfo* info = PayloadFor<MSG_CREATE_PARTICLE_SYSTEM>(message);
        if (info == nullptr) {
            return;
        }
        ParticleSystemCPU* system =
            ParticleSystemManager::Instance()->CreateParticleSystem(info->name, &info->position);
        // The asker may hang the system on an object, which hands it back here.
        if (system != nullptr) {
            // Set only on a system that was actually made.
            system->process = &m_process;
        }
        MessageOf<MSG_PARTICLE_SYSTEM> reply(system);
        m_process.SendMessage(&reply, fromId);
    });
    // The same id carries the answer; only the question is answered.
    table.Add(MSG_GRAPHICS_PARTICLE_SYSTEM_VALID, kPart, [this](BaseMessage& message, u32 fromId) {
        // The payload is a pointer to the asked-about system pointer. When it is missing, no
        // answer is sent.
        if (ParticleSystemCPU* const* system =
                PayloadFor<MSG_GRAPHICS_PARTICLE_SYSTEM_VALID, ParticleSystemCPU*>(message)) {
            MessageOf<MSG_GRAPHICS_PARTICLE_SYSTEM_VALID, bool> reply(
                ParticleSystemManager::Instance()->ContainsSystem(*system));
            m_process.SendMessage(&reply, fromId);
        }
    });
    table.Add(MSG_SOUND_INSTANCE, kPart, [this](BaseMessage& message, u32) {
        // A message without a value clears the kept instance to null.
        m_sound_instance = ValueFor<MSG_SOUND_INSTANCE>(message, nullptr);
    });
}

Component* ParticleDrawing::CreateComponent(StreamMap* stream) {
    std::string name;
    // The first string in the stream names the template. The system is made with no position.
    stream->ReadString(name);
    ParticleSystemCPU* system =
        ParticleSystemManager::Instance()->CreateParticleSystem(name, nullptr);
    if (system != nullptr) {
        system->process = &m_process;
    }
    return system;
}

bool ParticleDrawing::Remove(Component* component) {
    ParticleSystemManager* particles = ParticleSystemManager::Instance();
    ParticleSystemCPU* system = particles->FindSystem(component);
    if (system == nullptr) {
        return false;
    }
    // The owner is cleared before deactivation because Simulate follows the owner only while owner
    // is set. Without an owner, the emitter moves on from its last position under its own velocity
    // and gravity.
    system->owner = nullptr;
    particles->DeactivateSystem(system);
    return true;
}

void ParticleDrawing::HandleSwitchKeys(const InputState& input) {
    RenderSettings& settings = g_render_settings;
    if (Pressed(input, input::key::P)) {
        settings.m_particles = !settings.m_particles;
    }
    if (Pressed(input, input::key::R)) {
        ParticleSystemManager::Instance()->ReloadTemplates();
    }
}

void ParticleDrawing::HandleEffectKeys(const InputState& input) {
    ParticleSystemManager* manager = ParticleSystemManager::Instance();
    const u8 digits[] = {input::key::Digit1, input::key::Digit2, input::key::Digit3,
                         input::key::Digit4};
    // Digits 1 to 4 start template indices 0 to 3, with no position.
    for (u32 i = 0; i < 4; ++i) {
        if (Pressed(input, digits[i])) {
            manager->CreateParticleSystemByIndex(i, nullptr);
        }
    }
    if (Pressed(input, input::key::Digit5)) {
        MessageOf<MSG_PARTICLE_SYSTEM_SCRIPT_CREATE_SCRIPT_VECTOR> script(
            std::make_pair(std::string(kNukeScript), Vector(-50.0f, 0.0f, 600.0f)));
        // Without a router the script message is not sent.
        if (m_process.router != nullptr) {
            m_process.SendMessage(&script, HANDLER_PARTICLE_SYSTEM_SCRIPT_PROCESS);
        }
    }
    if (Pressed(input, input::key::K)) {
        manager->DetachAll();
    }
    if (Pressed(input, input::key::M)) {
        m_emission_stopped = !m_emission_stopped;
        manager->ApplyEmissionToggle(m_emission_stopped);
    }
    if (Pressed(input, input::key::N)) {
        // The two systems start at fixed world points even without a router. Only the flash and
        // the sound need the router.
        const Vector first(10.0f, 20.0f, 10.0f);
        const Vector second(20.0f, 10.0f, 10.0f);
        manager->CreateParticleSystem("BossExplosion1", &first);
        manager->CreateParticleSystem("BossExplosion2", &second);
        if (m_process.router != nullptr) {
            MessageOf<MSG_GRAPHICS_EXPOSURE_TEMP_CHANGE> flash(
                std::vector<float>{8.0f, 1.8f, 8.0f, 1.0f});
            m_process.SendMessage(&flash, HANDLER_GRAPHICS_PROCESS);
            // The sound process answers with the instance, which is kept for playing.
            m_sound_instance = nullptr;
            MessageOf<MSG_GET_SOUND_INSTANCE> sound{std::string(kDemolitionSound)};
            m_process.SendMessage(&sound, HANDLER_SOUND_PROCESS);
            if (m_sound_instance != nullptr && m_sound_control != nullptr) {
                m_sound_control->Play(m_sound_instance, kDemolitionVolume, false);
            }
        }
    }
}

void ParticleDrawing::Update(float dt, bool filmPlaying) {
    // While particles are off or a film plays, the systems are not advanced, so they resume from
    // where they stopped.
    if (!g_render_settings.m_particles || filmPlaying) {
        return;
    }
    ParticleSystemManager::Instance()->Update(dt);
}

void ParticleDrawing::Render(const f32* eye, const f32* view, const f32* projection,
                             bool filmPlaying, gfx::Texture* normalDiffuse,
                             gfx::Texture* positionSpecular) {
    if (!g_render_settings.m_particles || filmPlaying) {
        return;
    }
    ParticleSystemManager::Instance()->Render(m_resources, eye, view, projection, normalDiffuse,
                                              positionSpecular);
}

void ParticleDrawing::SetCamera(const f32* eye, const f32* view) {
    // The columns of a view matrix for row vectors are the camera's axes in the world.
    ParticleCamera camera;
    // Element view[a * 4 + c] is row a, column c. Column 0 gives the right axis and column 1 the
    // up axis, so an identity view gives right (1,0,0) and up (0,1,0).
    for (int a = 0; a < 3; ++a) {
        camera.eye[a] = eye[a];
        camera.right[a] = view[a * 4 + 0];
        camera.up[a] = view[a * 4 + 1];
    }
    ParticleSystemManager::Instance()->SetCamera(camera);
}
