#pragma once
// One frame of the renderer: the time steps and the camera (free flight, the robot's feed,
// motion blur and shakes), the scene update, culling into the draw lists, and the drawing in
// one of two paths: deferred (the G-buffer, the sun with its split shadows, the local lights)
// or forward (the sky's depth image, the lit objects straight into the scene target); then
// what both draw over the lit scene, the final composition, the films and the screen overlays.

#include <memory>
#include <vector>

#include "core/math_types.h"
#include "core/types.h"
#include "graphics/frame_timings.h"
#include "graphics/pass_probe.h"
#include "graphics/render_camera.h"
#include "platform/system/game_clock.h"

namespace gfx {
class Device;
class Effect;
class Texture;
} // namespace gfx

class Component;
class DebugKeys;
class FilmAndVideo;
class FinalComposition;
class GBuffer;
class GraphicComponent;
class GraphicsMessageTable;
class LaserBeams;
class ParticleDrawing;
class RenderScene;
class RendererInput;
class RendererResources;
class ScreenSprites;
class ShadowMaps;
class Sky;
class WorkerPool;
struct BoxRecord;
struct GraphicDrawPass;
struct OverlayVertex;

class FrameRenderer {
  public:
    // The parts a frame draws; the frame keeps references to them.
    struct Parts {
        RendererResources& m_resources;
        const RendererInput& m_input;
        RenderScene& m_scene;
        FinalComposition& m_post;
        ParticleDrawing& m_particles;
        FilmAndVideo& m_films;
        ScreenSprites& m_screen;
        LaserBeams& m_lasers;
        DebugKeys& m_debug;
    };
    // How far behind the eye the sun sits, along its direction.
    static constexpr float kSunDistance = 18200.0f;

    explicit FrameRenderer(const Parts& parts);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // MSG_GRAPHICS_MOTION_BLUR and MSG_GRAPHICS_RANDOM_CAMERA_SHAKE: the seconds they last,
    // counted down by the frame. While the motion-blur timer runs (the small shake) the view
    // jitters and the post chain blurs it; the camera-shake timer shakes it hard. Each start
    // from rest is logged, and each other length that takes over a running timer, and the
    // blur's end.
    void RegisterMessages(GraphicsMessageTable& table);
    // The camera; with a device also the shadow maps and the G-buffer, and the sky.
    void CreateCamera();
    void CreateDeferredResources(gfx::Device& device);
    void CreateSky();
    // Around a reset of the device.
    void OnLostDevice();
    void OnResetDevice();
    // The GL objects, while the device is still there.
    void Release();

    // The frame's steps in the order the renderer runs them: the time steps (dt of the
    // process, and the real time since the last frame, at most 0.25 s), the scene update
    // while scene updates run, and the drawing and presenting when there is a device. The
    // first frame shows black; windowed places the status line.
    void BeginFrame(float dt);
    // The real time of the first frame counts from here.
    void StartClock() { m_last_frame = sys::GameSeconds(); }
    void UpdateScene(float dt, bool filmPlaying);
    void DrawFrame(bool filmPlaying, bool firstFrame, bool windowed);

    // The object effects take the technique of the current path and the sun's values.
    void SetObjectTechniques();
    // Takes a component that goes out of the draw lists (which are drawn again while scene
    // updates are paused).
    void ForgetComponent(const Component* component);
    // Forward passes over the lit scene: the transparent pass draws the excluded components
    // blended, the highlighted pass the editor's highlighted ones; the depth state is kept.
    void DrawTransparentObjects();
    void DrawHighlightedObjects();

    RenderCamera& Camera() { return m_render_camera; }
    Sky* GetSky() const { return m_sky.get(); }
    ShadowMaps* GetShadowMaps() const { return m_shadow_maps.get(); }
    GBuffer* GetGBuffer() const { return m_gbuffer.get(); }
    // The G-buffer's targets and the lighting effect are there.
    bool DeferredReady() const;
    // The draw list of the last cull.
    const std::vector<GraphicComponent*>& VisibleList() const { return m_visible; }
    float RealDt() const { return m_real_dt; }
    float MotionBlurTimer() const { return m_motion_blur_timer; }
    float CameraShakeTimer() const { return m_camera_shake_timer; }
    bool MotionBlurActive() const { return m_motion_blur_active; }
    bool CameraShakeActive() const { return m_camera_shake_active; }
    const FrameTimings& LastFrameTimings() const { return m_timings; }
    // Hears each drawing step of the frame and each pass of the post chain (benchmarks).
    void SetPassProbe(PassProbe probe);
    // Set while the level editor runs: its aids are drawn, and the shadows take in what it
    // shows.
    void SetLevelEditorPresent(bool present) { m_level_editor_present = present; }

  private:
    const InputState& Input() const;
    const std::vector<GraphicComponent*>& Components() const;

    // Camera and time steps.
    void UpdateCamera(float dt);
    void StartTimer(float& timer, float& asked, float seconds, const char* what);
    // The forward path's depth image: the sky's far depth, then the objects'.
    void RenderSkyDepthBuffer(const Float4x4& viewProjection);
    // The last drawing step of a frame, with the back buffer bound: the scene (the deferred
    // path's lit image, or with null the forward scene drawn between the chain's
    // BeginSceneTarget and EndSceneTarget) through bloom and the post-process chain onto the
    // back buffer. sceneDepth: the forward depth target or the deferred position map; null
    // takes the depth target of the depth-buffer technique. film: the scene is a film's
    // picture.
    void ComposeFinalImage(gfx::Texture* deferredResult, gfx::Texture* sceneDepth, bool film);
    // Deferred steps after the scene is in the G-buffer: the lights, the objects drawn over
    // it, the particles, then the light image to the back buffer.
    void FinishDeferredFrame(bool filmPlaying);

    // Culling (graphics/graphics_scene.cpp).
    WorkerPool& CullPool();
    void CullObjectsParallel();
    void BuildDrawLists(float dt);
    // The world boxes the depth range is fitted to.
    std::vector<const BoxRecord*> DepthFitBoxes() const;

    // The lit objects (graphics/graphics_scene.cpp).
    void RenderObjectLists();
    void DrawLitObjects();
    // The lit draw of a list; the main pass leaves out what casts no shadow or is excluded.
    void DrawComponentsLit(const std::vector<GraphicComponent*>& components, bool mainPass);
    bool BeginObjectEffect(const GraphicComponent& component);
    void SetMaterialParameters(const GraphicComponent& component);
    float SpecularPowerOf(const GraphicComponent& component) const;
    void SetObjectMatrices(gfx::Effect& effect, const Float4x4& world);
    void DrawMeshComponent(GraphicComponent& component);
    void DrawSkinnedComponent(GraphicComponent& component);
    GraphicDrawPass ObjectPass() const;
    void RenderDepthObjects(const Float4x4& viewProjection);

    // Shadows and the deferred path (graphics/graphics_deferred.cpp).
    // The sun's split maps from the frame's draw lists; skipped without casters.
    void RenderShadowMaps();
    // The forward techniques' split maps on stages 0 to N-1, their sampler states kept for
    // RestoreShadowSamplers.
    void BindShadowMapsForward(gfx::Effect& effect);
    void SaveShadowSamplers();
    void RestoreShadowSamplers();
    // Targets 0 and 1 to the G-buffer, cleared, with the back buffer's depth.
    void BindGBuffer();
    // The sky into the light target where the G-buffer holds no object, before the sun.
    void RenderDeferredSky();
    // The sun with its split shadows over the G-buffer's objects into the light target.
    void RenderShadowedLight(float dt);
    void RenderGlobalIllumination(float dt, bool shadows, float multiplier);
    void RenderFoggedObjects();
    void RenderSimpleObjects();
    void RenderLocalIllumination();
    // The light target straight onto the bound back buffer, letterboxed to 16:10.
    void PresentLightTarget();

    // What both paths draw forward over the lit scene
    // (graphics/graphics_forward_passes.cpp): the fading quads, the editor's aids while it is
    // present, and the transparent and highlighted passes while the scene updates.
    void DrawForwardOverlays();
    // Components drawn lit and alpha-blended over the scene, shaded forward on either path.
    void DrawBlendedComponents(bool GraphicComponent::*flag);
    // Lines from memory in vertex colours through the device's own program.
    void DrawColourLines(const std::vector<OverlayVertex>& vertices, const Float4x4& world);
    // The fading ground quads of every group, blended and unlit.
    void DrawFadingQuads();
    // Keys 9 and 0: the collision boxes and spheres of the drawn components.
    void DrawCollisionBoundsDisplays();
    // The level editor's aids: oriented boxes, its three markers, then the highlighted pass.
    void DrawEditorOverlays();

    RendererResources& m_resources;
    const RendererInput& m_input;
    RenderScene& m_scene;
    FinalComposition& m_post;
    ParticleDrawing& m_particles;
    FilmAndVideo& m_films;
    ScreenSprites& m_screen;
    LaserBeams& m_lasers;
    DebugKeys& m_debug;
    // Null until the device objects are made.
    gfx::Device* m_device = nullptr;

    RenderCamera m_render_camera;
    std::unique_ptr<Sky> m_sky;
    std::unique_ptr<ShadowMaps> m_shadow_maps;
    std::unique_ptr<GBuffer> m_gbuffer;
    // No shadow maps are made yet, so the object effects never sample them.
    bool m_shadow_maps_ready = false;
    u32 m_saved_shadow_samplers[6] = {};
    bool m_level_editor_present = false;

    // Seconds on the game's clock at the last frame.
    double m_last_frame = 0.0;
    float m_real_dt = 0.0f;
    float m_frame_dt = 0.0f;
    float m_motion_blur_timer = 0.0f;
    float m_camera_shake_timer = 0.0f;
    // The lengths last asked for, which the timers' log lines follow.
    float m_motion_blur_asked = 0.0f;
    float m_camera_shake_asked = 0.0f;
    // Running: the timer has time left. Active: drawn this frame (running, the clock going).
    bool m_motion_blur_running = false;
    bool m_motion_blur_active = false;
    bool m_camera_shake_active = false;

    std::vector<GraphicComponent*> m_visible;
    std::vector<GraphicComponent*> m_no_shadow;
    std::vector<GraphicComponent*> m_park;
    std::unique_ptr<WorkerPool> m_cull_pool;
    gfx::Effect* m_current_effect = nullptr;
    u32 m_objects_seen = 0;
    u32 m_objects_culled = 0;
    u32 m_faces_drawn = 0;
    u32 m_vertices_drawn = 0;
    u32 m_depth_objects_counted = 0;
    u32 m_depth_objects_skipped = 0;
    FrameTimings m_timings;
    PassProbe m_probe;
};
