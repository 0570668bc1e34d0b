#pragma once
// The renderer's side of the particle systems (which live in the ParticleSystemManager): the
// "ParticleSystem" components and the systems other subsystems ask for by message, the
// frame's particle update and drawing while particles are on and no film plays, and the
// particle debug keys (P switches particles, R reloads the templates; 1 to 4 start
// templates, 5 the nuke script, K ends every system, M stops and restarts emission, N a boss
// explosion with its flash and sound).

#include "core/types.h"

namespace gfx {
class Texture;
}

class Component;
class ComponentProcess;
class GraphicsMessageTable;
class RendererResources;
class SoundControl;
class SoundInstance;
class StreamMap;
struct InputState;

class ParticleDrawing {
  public:
    // process: the owner of the systems made here, which also sends the part's messages.
    ParticleDrawing(ComponentProcess& process, RendererResources& resources);

    // MSG_CREATE_PARTICLE_SYSTEM and MSG_GRAPHICS_PARTICLE_SYSTEM_VALID (each answered),
    // and MSG_SOUND_INSTANCE (the answer to key N's request).
    void RegisterMessages(GraphicsMessageTable& table);

    // A "ParticleSystem" component from the template the stream names; null for none.
    Component* CreateComponent(StreamMap* stream);
    // A system ends through the manager: it stops following the object that lets it go
    // (which may be about to be deleted), stops emitting where it was, and goes once its
    // particles are gone. False when the component is no live system.
    bool Remove(Component* component);

    // For the scene frame: the camera the next update turns the quads to, the update, and the
    // particles drawn into the bound target (row-major matrices for row vectors), faded where
    // they meet the surfaces of the G-buffer's maps when the frame drew them. Nothing while
    // particles are off or a film plays.
    void SetCamera(const f32* eye, const f32* view);
    void Update(float dt, bool filmPlaying);
    void Render(const f32* eye, const f32* view, const f32* projection, bool filmPlaying,
                gfx::Texture* normalDiffuse = nullptr, gfx::Texture* positionSpecular = nullptr);

    // P and R, among the frame's first keys.
    void HandleSwitchKeys(const InputState& input);
    // The effect keys, in the scene update.
    void HandleEffectKeys(const InputState& input);
    bool EmissionStopped() const { return m_emission_stopped; }

    // Plays the sound instances the sound process hands the renderer (key N's); the shell
    // sets it, without one they stay silent.
    void SetSoundControl(SoundControl* control) { m_sound_control = control; }

  private:
    ComponentProcess& m_process;
    RendererResources& m_resources;
    bool m_emission_stopped = false;
    SoundInstance* m_sound_instance = nullptr;
    SoundControl* m_sound_control = nullptr;
};
