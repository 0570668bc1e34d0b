#pragma once
// The one renderer (handler 1). The Game creates it on its window and updates it last in
// every frame, so it draws in every game state. It owns the device and the parts that draw
// with it: the resources, the input it is sent, the scene, the frame, the post chain, the
// particles' drawing, the screen sprites and texts, films and videos, the laser beams and the
// debug keys. Each message it handles goes through a table to the part that handles it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/asset_paths.h"
#include "core/handler_ids.h"
#include "core/process.h"
#include "core/types.h"
#include "graphics/frame_timings.h"
#include "graphics/pass_probe.h"
#include "graphics/start_error.h"
#include "platform/system/crt_rand.h"

namespace gfx {
class Device;
}

namespace window {
class Window;
}

class DebugKeys;
class DeviceMutex;
class FilmAndVideo;
class FinalComposition;
class FrameRenderer;
class GameObject;
class GraphicComponent;
class GraphicsAnimationMap;
class GraphicsMessageTable;
class LaserBeams;
class LightList;
class ParticleDrawing;
class RenderCamera;
class RenderScene;
class RendererInput;
class RendererResources;
class ScreenSprites;
class AnimationMapOperations;
class SoundControl;
struct InputState;
struct KeyBindings;

class GraphicsProcess : public ComponentProcess {
  public:
    using FrameTimings = ::FrameTimings;
    static constexpr u32 kHandlerId = HANDLER_GRAPHICS_PROCESS;
    static constexpr const char* kArtPackage = asset_path::kArtPackage;
    static constexpr const char* kShaderPackage = asset_path::kShaderPackage;
    static constexpr const char* kStartupErrorText = kGraphicsStartErrorText;
    static constexpr const char* kDriverErrorText = "Internal Driver Error...Exiting";

    // Without a window there is no device: the process answers its messages and runs its
    // sequences but draws nothing. instance and showCommand are what the shell was started
    // with; they are kept for the window-mode switch.
    GraphicsProcess(window::Window* window, void* instance, int showCommand, float shadowMapSize,
                    u32 splitCount);
    ~GraphicsProcess() override;
    GraphicsProcess(const GraphicsProcess&) = delete;
    GraphicsProcess& operator=(const GraphicsProcess&) = delete;

    // One frame.
    void Update(float dt) override;
    // Prepares the level's objects once loading is over; also on MSG_GRAPHICS_INITIALIZE.
    void Initialize() override;
    // "Graphic", "ParticleSystem", "Light" and "Sprite" components; null for every other type.
    Component* CreateComponent(StreamMap* stream) override;
    void RemoveComponent(Component* component) override;
    // Re-applies an edited definition to every live component of its object type.
    void UpdateComponent(StreamMap* stream) override;
    // Hands the message to the part the message table names; other ids are ignored.
    void HandleMessage(BaseMessage* message, u32 fromId) override;

    // False after the start-up error box when no device could be made.
    bool CreateDevice(window::Window* window);
    // The device check made before every frame: true when the caller skips this frame.
    bool ReportDriverError();
    void ResizeWindow(bool fullscreen);
    void ApplyResolution();
    void ReleaseDeviceResources();
    void RestoreDeviceResources();

    // Message 121: the last frame of the back buffer to "Screenshots/screenshotNNN.bmp".
    void SaveScreenshot();
    // Message 141: the caller's own copy of the mesh's animation map, given back through
    // ReleaseAnimationMap; null when the mesh has no animation sets.
    GraphicsAnimationMap* GetAnimationMap(const std::string& name);
    void ReleaseAnimationMap(GraphicsAnimationMap* map);
    // The level drops the meshes only it used.
    void UnloadMesh(const std::string& name);

    // Null without a device.
    gfx::Device* GetDevice() const { return m_device.get(); }
    window::Window* GetWindow() const { return m_window; }
    bool IsFullscreen() const { return m_fullscreen; }
    bool IsFirstFrame() const { return m_first_frame; }
    // Plays the sound instances the sound process hands the renderer (debug key N's); the
    // shell sets it, without one they stay silent.
    void SetSoundControl(SoundControl* control);
    // What the meshes' animation maps are worked with (not owned); the shell hands the
    // animation library's before the first level. Without them no mesh is animated.
    void SetAnimationOperations(AnimationMapOperations* operations);
    // The input snapshots the free camera and the level editor read.
    const InputState& GraphicsInput() const;
    const InputState& EditorInput() const;
    // The camera the frame draws with; the level editor moves it.
    RenderCamera& Camera();
    // The graphic components, bump-mapped first, then by mesh record number (descending).
    const std::vector<GraphicComponent*>& GraphicComponents() const;
    // The lights, the sun first.
    LightList& Lights() const;
    // Set by the level editor when it starts.
    void SetLevelEditorPresent(bool present);
    // The shell's part of standing the recorded citizen aside when a level is loaded
    // (Initialize): its body held still (kinematic and frozen), its thinking and its sounds
    // switched off. Without one the renderer does only its own part.
    using CitizenHold = std::function<void(GameObject&)>;
    void SetCitizenHold(CitizenHold hold) { m_citizen_hold = std::move(hold); }
    // The key bindings of the robot's controls (the shell's live copy): with them the debug
    // keys work in play too, from the keys the input process read, less the bound ones
    // (graphics/renderer_input.h). Null (the start) leaves them to the snapshots of the free
    // camera and the editor.
    void SetPlayKeyBindings(const KeyBindings* bindings);
    const FrameTimings& LastFrameTimings() const;
    // The draw list of the last cull.
    const std::vector<GraphicComponent*>& VisibleList() const;
    // Hears each drawing step of the frame and each pass of the post chain (benchmarks).
    void SetPassProbe(PassProbe probe);

    // The parts.
    RendererResources& Resources() const { return *m_resources; }
    RendererInput& Input() const { return *m_input; }
    RenderScene& Scene() const { return *m_scene; }
    FrameRenderer& Frame() const { return *m_frame; }
    FinalComposition& Post() const { return *m_post; }
    ParticleDrawing& Particles() const { return *m_particles; }
    ScreenSprites& Screen() const { return *m_screen; }
    FilmAndVideo& Films() const { return *m_films; }
    LaserBeams& Lasers() const { return *m_lasers; }
    DebugKeys& Debug() const { return *m_debug; }
    const GraphicsMessageTable& Messages() const { return *m_messages; }

  private:
    // The window and device messages; then every part adds its own.
    void RegisterMessages();
    // The debug keys of the frame's start, in their order.
    void ApplyDebugKeys(float dt);

    std::unique_ptr<DeviceMutex> m_device_mutex;
    std::unique_ptr<gfx::Device> m_device;
    std::unique_ptr<RendererResources> m_resources;
    std::unique_ptr<RendererInput> m_input;
    std::unique_ptr<RenderScene> m_scene;
    std::unique_ptr<FinalComposition> m_post;
    std::unique_ptr<ParticleDrawing> m_particles;
    std::unique_ptr<ScreenSprites> m_screen;
    std::unique_ptr<FilmAndVideo> m_films;
    std::unique_ptr<LaserBeams> m_lasers;
    std::unique_ptr<DebugKeys> m_debug;
    std::unique_ptr<FrameRenderer> m_frame;
    std::unique_ptr<GraphicsMessageTable> m_messages;
    window::Window* m_window = nullptr;
    void* m_instance = nullptr;
    int m_show_command = 0;
    bool m_fullscreen = false;
    bool m_driver_error_reported = false;
    CitizenHold m_citizen_hold;
    // Cleared by the first frame, which shows black.
    bool m_first_frame = true;
    // The frame's own random draws (the film's grain, lines and burns, the camera's shake):
    // how many a frame takes follows what was on screen before, so they never come from the
    // generator the game's play draws from.
    crt::RandState m_draws;
};
