/*
 * Owns the renderer's parts and the graphics device, builds them together and drives them once a
 * frame. The constructor makes the parts, registers every part's message handlers in one table
 * that HandleMessage dispatches through, then creates the device and its resources. Update runs
 * the frame: it fixes the scene update setting, asks for input, begins the frame, applies debug
 * keys, advances films, updates the scene and draws. Device loss and window changes go through
 * ReleaseDeviceResources and RestoreDeviceResources around a device reset. Components are created,
 * updated and removed by the type in their stream header.
 */
#include "graphics/graphics_process.h"

#include <algorithm>
#include <thread>

#include "content/file_package.h"
#include "core/component_header.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/stream_map.h"
#include "graphics/debug_keys.h"
#include "graphics/device_mutex.h"
#include "graphics/film_and_video.h"
#include "graphics/final_composition.h"
#include "graphics/frame_renderer.h"
#include "graphics/graphics_message_table.h"
#include "graphics/laser_beams.h"
#include "graphics/particle_drawing.h"
#include "graphics/particle_system_manager.h"
#include "graphics/post_process_chain.h"
#include "graphics/render_scene.h"
#include "graphics/render_settings.h"
#include "graphics/render_settings_messages.h"
#include "graphics/render_state_cache.h"
#include "graphics/renderer_input.h"
#include "graphics/renderer_resources.h"
#include "graphics/screen_sprites.h"
#include "graphics/screenshot.h"
#include "graphics/sprite_component.h"
#include "graphics/video_manager.h"
#include "platform/gfx/device.h"
#include "platform/system/log.h"
#include "platform/system/message_box.h"
#include "platform/window/window.h"

namespace {

// The pause ReportDriverError takes each time it finds the device lost.
constexpr auto kLostDeviceWait = std::chrono::milliseconds(20);

void ShowError(const char* text) {
    sys::ShowMessageBox("Error", text, sys::MessageBoxIcon::Error);
}

} // namespace

// Members are initialized in declaration order. The parts given references to earlier ones, such
// as the scene to the resources and input and the frame renderer to nine parts, rely on the class
// declaring them in this order.
GraphicsProcess::GraphicsProcess(window::Window* window, void* instance, int showCommand,
                                 float shadowMapSize, u32 splitCount)
    : m_device_mutex(std::make_unique<DeviceMutex>()),
      m_resources(std::make_unique<RendererResources>()),
      m_input(std::make_unique<RendererInput>()),
      m_scene(std::make_unique<RenderScene>(*this, *m_resources, *m_input)),
      m_post(std::make_unique<FinalComposition>()),
      m_particles(std::make_unique<ParticleDrawing>(*this, *m_resources)),
      m_screen(std::make_unique<ScreenSprites>(*this, *m_resources)),
      m_films(std::make_unique<FilmAndVideo>(*this, *m_resources)),
      m_lasers(std::make_unique<LaserBeams>()),
      m_debug(std::make_unique<DebugKeys>(*this, *m_resources)),
      m_frame(std::make_unique<FrameRenderer>(
          FrameRenderer::Parts{*m_resources, *m_input, *m_scene, *m_post, *m_particles, *m_films,
                               *m_screen, *m_lasers, *m_debug})),
      m_messages(std::make_unique<GraphicsMessageTable>()) {
    // Handlers are registered before the device exists. A duplicate id throws std::logic_error out
    // of Add, and so out of the constructor.
    RegisterMessages();
    // Seeds the random state that Update installs through ScopedRandState for each frame.
    m_draws.state = static_cast<u32>(crt::Rand());
    g_render_settings.m_shadow_map_size = shadowMapSize;
    // Texel size is the reciprocal: a size of 2048 gives 1/2048, about 0.00049.
    g_render_settings.m_shadow_map_texel_size = 1.0f / shadowMapSize;
    g_render_settings.m_shadow_split_count = splitCount;
    CreateDevice(window);
    m_fullscreen = false;
    m_window = window;
    m_instance = instance;
    m_show_command = showCommand;
    // The same restore that follows a device reset also runs once here, after CreateDevice.
    RestoreDeviceResources();
    if (m_device != nullptr) {
        // The film overlays are sized from the back buffer height, so they need the device.
        m_films->CreateOverlays(m_screen->Batch(), m_device->BackBufferHeight());
    }
    // The scratch lines are on the film itself: the chain draws them into the picture after
    // its vertical blur, so its later passes move and soften them with the rest.
    if (PostProcessChain* chain = m_post->Chain()) {
        FilmAndVideo& films = *m_films;
        chain->SetOverlay([&films](f32 shade) { films.RenderScratchLines(shade); });
    }

    FilePackage::Get(kArtPackage);
    FilePackage::Get(kShaderPackage);
    m_frame->StartClock();
}

GraphicsProcess::~GraphicsProcess() {
    // Components go first, and the device is reset last, after every part has released what it
    // made with it.
    m_scene->DeleteGraphicComponents();
    m_resources->ReleaseAnimationMaps();
    m_films->Release();
    m_screen->Release();
    ParticleSystemManager::DestroyInstance();
    VideoManager::DestroyInstance();
    // GL objects go while the context is still there.
    m_post->Release();
    m_frame->Release();
    m_resources->Release();
    m_device.reset();
}

void GraphicsProcess::RegisterMessages() {
    GraphicsMessageTable& table = *m_messages;
    constexpr const char* kPart = "device";
    // Replies to the asking handler with whether the game is windowed.
    table.Add(MSG_GRAPHICS_CHECK_WINDOWED, kPart, [this](BaseMessage&, u32 fromId) {
        MessageOf<MSG_GRAPHICS_WINDOWED> reply(!m_fullscreen);
        SendMessage(&reply, fromId);
    });
    table.Add(MSG_GRAPHICS_SAVE_SCREENSHOT, kPart, [this](BaseMessage&, u32) { SaveScreenshot(); });
    table.Add(MSG_GRAPHICS_FULLSCREEN_SWITCH, kPart, [this](BaseMessage&, u32) {
        // Toggles the mode and resizes. SET below resizes only when the asked mode differs, so
        // repeating the current mode does nothing.
        m_fullscreen = !m_fullscreen;
        ResizeWindow(m_fullscreen);
    });
    table.Add(MSG_GRAPHICS_FULLSCREEN_SET, kPart, [this](BaseMessage& message, u32) {
        const bool fullscreen = ValueFor<MSG_GRAPHICS_FULLSCREEN_SET>(message, m_fullscreen);
        if (fullscreen != m_fullscreen) {
            m_fullscreen = fullscreen;
            ResizeWindow(m_fullscreen);
        }
    });
    table.Add(MSG_GRAPHICS_INITIALIZE, kPart, [this](BaseMessage&, u32) { Initialize(); });
    table.Add(MSG_GRAPHICS_CHANGE_RESOLUTION, kPart,
              [this](BaseMessage&, u32) { ApplyResolution(); });

    // Each part adds its own ids after the device part's, and the frame renderer's come last.
    RegisterRenderSettingMessages(table, *this);
    m_resources->RegisterMessages(table, *this);
    m_input->RegisterMessages(table);
    m_scene->RegisterMessages(table);
    m_post->RegisterMessages(table);
    m_particles->RegisterMessages(table);
    m_screen->RegisterMessages(table);
    m_films->RegisterMessages(table);
    m_lasers->RegisterMessages(table);
    m_frame->RegisterMessages(table);
}

bool GraphicsProcess::CreateDevice(window::Window* window) {
    // hardware_concurrency may report 0 when unknown, so at least one processor is kept.
    g_render_settings.m_processor_count = std::max(1u, std::thread::hardware_concurrency());
    if (window != nullptr) {
        std::string error;
        m_device = gfx::Device::Create(*window, &error);
        // On failure the lights, camera and particle templates are still made below, so the game
        // can reach its usual quit. The sky and fonts need the device and are skipped.
        if (m_device == nullptr) {
            // Nothing can be drawn: say so and let the game end through its usual path.
            sys::Log() << "Graphics device: " << error;
            ShowError(kStartupErrorText);
            window::g_quit = true;
        } else {
            // A new device starts from the default states, so nothing cached for an earlier
            // one holds; the game itself makes one device.
            RenderStateCache::Restart();
            // Depth testing is set through the cache right after its restart, so the cache and the
            // device agree from the start.
            RenderStateCache::Set(*m_device, gfx::kRsZEnable, 1);
            m_resources->AttachDevice(m_device.get());
            m_resources->LoadObjectTechniques();
            m_resources->LoadDepthBufferTechnique();
            // AttachDevice comes before the technique loads and the chain's creation, which takes
            // its noise texture from the resources.
            m_post->Create(*m_device, m_resources->GetTexture(PostProcessChain::kNoiseTextureName));
            m_frame->CreateDeferredResources(*m_device);
        }
    }
    m_scene->CreateLights();
    m_frame->CreateCamera();
    if (m_device != nullptr) {
        m_frame->CreateSky();
        m_screen->LoadFonts();
    }
    ParticleSystemManager::Instance()->LoadTemplates();
    VideoManager::Instance();
    return m_device != nullptr;
}

void GraphicsProcess::Initialize() {
    // Runs under the same device lock that Update takes to read the settings.
    const DeviceLock lock;
    m_scene->ResetRecordedCitizen(m_citizen_hold);
}

bool GraphicsProcess::ReportDriverError() {
    if (m_device == nullptr) {
        return false;
    }
    // Returns true for a lost device, a driver error or a failed reset. It returns false for Ok, a
    // successful reset or no device.
    switch (m_device->CheckStatus()) {
    case gfx::DeviceStatus::Lost:
        std::this_thread::sleep_for(kLostDeviceWait);
        return true;
    case gfx::DeviceStatus::DriverInternalError:
        // Once is enough: the game is on its way out.
        if (!m_driver_error_reported) {
            // The flag limits the message box to one showing, while the quit flag is set every
            // time.
            m_driver_error_reported = true;
            ShowError(kDriverErrorText);
        }
        window::g_quit = true;
        return true;
    case gfx::DeviceStatus::NotReset: {
        // Resources are released before Reset and restored after it whether or not the reset
        // worked. The result is inverted, so a failed reset reports true.
        ReleaseDeviceResources();
        const bool reset = m_device->Reset();
        RestoreDeviceResources();
        return !reset;
    }
    case gfx::DeviceStatus::Ok:
        break;
    }
    return false;
}

void GraphicsProcess::ResizeWindow(bool fullscreen) {
    if (m_window != nullptr) {
        m_window->SetFullscreen(fullscreen);
    }
    // The window changes mode first. The device is then reset between the release and the restore
    // of its resources, and the films take the new back buffer height.
    ReleaseDeviceResources();
    if (m_device != nullptr) {
        m_device->Reset();
    }
    RestoreDeviceResources();
    if (m_device != nullptr) {
        m_films->Resize(m_device->BackBufferHeight());
    }
    // The UI process hears of the new windowed state only when a router exists to carry the
    // message.
    if (router != nullptr) {
        MessageOf<MSG_GRAPHICS_WINDOWED> windowed(!fullscreen);
        SendMessage(&windowed, HANDLER_UI_PROCESS);
    }
}

void GraphicsProcess::ApplyResolution() {
    ResizeWindow(m_fullscreen);
}

void GraphicsProcess::ReleaseDeviceResources() {
    VideoManager::Instance()->ReleaseAll();
    m_post->OnLostDevice();
    m_frame->OnLostDevice();
}

void GraphicsProcess::RestoreDeviceResources() {
    m_post->OnResetDevice();
    m_frame->OnResetDevice();
    VideoManager::Instance()->ReloadAll(m_device.get());
}

void GraphicsProcess::SaveScreenshot() {
    if (m_device == nullptr) {
        return;
    }
    // Between frames the back buffer still holds the frame last shown.
    i32 width = 0;
    i32 height = 0;
    // ReadPicture fills width and height with the picture's size.
    std::vector<u8> picture = m_device->ReadPicture(width, height);
    ::SaveScreenshot(std::move(picture), width, height);
}

void GraphicsProcess::Update(float dt) {
    const crt::ScopedRandState draws(m_draws);
    RenderSettings& settings = g_render_settings;
    {
        const DeviceLock lock;
        // Copied once per frame under the device lock, so the whole frame works from one value of
        // the scene update setting.
        settings.m_scene_update = settings.m_component_update;
    }
    // The input process has read this frame's keys; its answer arrives before the send
    // returns.
    if (m_input->WantsPlayKeys() && router != nullptr) {
        MessageOf<MSG_INPUT_GET_INPUT_STATE> ask;
        SendMessage(&ask, HANDLER_INPUT_CONTROLS);
    }
    // BeginFrame comes before the film update because it works out the real time step that RealDt
    // then hands to the films.
    m_frame->BeginFrame(dt);
    ApplyDebugKeys(dt);
    m_films->Update(dt, m_frame->RealDt(), m_input->GraphicsInput());
    const bool filmPlaying = m_films->FilmPlaying();
    if (settings.m_scene_update) {
        m_frame->UpdateScene(dt, filmPlaying);
    }
    if (m_device != nullptr) {
        m_frame->DrawFrame(filmPlaying, m_first_frame, !m_fullscreen);
    }
    // Cleared whether or not a frame was drawn, so DrawFrame's extra clear for a first frame
    // happens at most once.
    m_first_frame = false;
}

void GraphicsProcess::ApplyDebugKeys(float dt) {
    const InputState& input = m_input->GraphicsInput();
    m_particles->HandleSwitchKeys(input);
    // The object techniques are chosen again only when a switch key changed something.
    if (m_debug->ApplySwitchKeys(input)) {
        m_frame->SetObjectTechniques();
    }
    m_films->HandleLogoVideoKey(input);
    m_debug->ApplyExposureFadeKeys(input);
    m_screen->UpdateDebugText(input, dt);
    m_debug->ApplyTuningKeys(input);
}

void GraphicsProcess::HandleMessage(BaseMessage* message, u32 fromId) {
    // An id no part handles is dropped, since Dispatch's false result is not used.
    m_messages->Dispatch(*message, fromId);
}

Component* GraphicsProcess::CreateComponent(StreamMap* stream) {
    if (stream == nullptr) {
        return nullptr;
    }
    // The stream is read from its start. A missing stream, an unreadable header or a type no part
    // makes all give null.
    stream->BeginRead();
    ComponentHeader header;
    if (!header.Read(stream)) {
        return nullptr;
    }
    switch (header.Type()) {
    case ComponentType::Graphic:
        return m_scene->CreateGraphicComponent(header.m_object_type, stream);
    case ComponentType::ParticleSystem:
        return m_particles->CreateComponent(stream);
    case ComponentType::Light:
        return m_scene->CreateLightComponent(*stream, header.m_object_type);
    case ComponentType::Sprite:
        return m_screen->CreateSpriteComponent(stream);
    default:
        return nullptr;
    }
}

void GraphicsProcess::RemoveComponent(Component* component) {
    if (component == nullptr) {
        return;
    }
    // Beams stretched on the object that is going would move a deleted object.
    if (component->owner != nullptr) {
        m_lasers->RemoveOwnedBy(component->owner);
    }
    // The frame renderer's lists drop the component before its owning part removes it.
    m_frame->ForgetComponent(component);
    // Each part is tried in turn, and the first that owns the component ends the search. The
    // sprites are tried last, with no result checked.
    if (m_scene->RemoveGraphicComponent(component) || m_particles->Remove(component) ||
        m_scene->RemoveLight(component)) {
        return;
    }
    m_screen->RemoveSprite(component);
}

void GraphicsProcess::UpdateComponent(StreamMap* stream) {
    if (stream == nullptr) {
        return;
    }
    stream->BeginRead();
    ComponentHeader header;
    if (!header.Read(stream)) {
        return;
    }
    // Only graphic and light components take updates; other types are ignored after the header is
    // read.
    if (header.Type() == ComponentType::Graphic) {
        m_scene->UpdateGraphicComponents(header.m_object_type, stream);
    } else if (header.Type() == ComponentType::Light) {
        m_scene->UpdateLightComponents(header.m_object_type, *stream);
    }
}

GraphicsAnimationMap* GraphicsProcess::GetAnimationMap(const std::string& name) {
    return m_resources->GetAnimationMap(name);
}

void GraphicsProcess::ReleaseAnimationMap(GraphicsAnimationMap* map) {
    m_resources->ReleaseAnimationMap(map);
}

void GraphicsProcess::UnloadMesh(const std::string& name) {
    m_resources->UnloadMesh(name);
}

void GraphicsProcess::SetSoundControl(SoundControl* control) {
    m_particles->SetSoundControl(control);
}

void GraphicsProcess::SetAnimationOperations(AnimationMapOperations* operations) {
    m_resources->SetAnimationOperations(operations);
}

const InputState& GraphicsProcess::GraphicsInput() const {
    return m_input->GraphicsInput();
}

const InputState& GraphicsProcess::EditorInput() const {
    return m_input->EditorInput();
}

RenderCamera& GraphicsProcess::Camera() {
    return m_frame->Camera();
}

const std::vector<GraphicComponent*>& GraphicsProcess::GraphicComponents() const {
    return m_scene->GraphicComponents();
}

LightList& GraphicsProcess::Lights() const {
    return m_scene->Lights();
}

void GraphicsProcess::SetPlayKeyBindings(const KeyBindings* bindings) {
    m_input->SetPlayKeyBindings(bindings);
}

// Decides whether DrawForwardOverlays draws the editor's aids and whether the highlighted
// components are drawn there.
void GraphicsProcess::SetLevelEditorPresent(bool present) {
    m_frame->SetLevelEditorPresent(present);
}

const GraphicsProcess::FrameTimings& GraphicsProcess::LastFrameTimings() const {
    return m_frame->LastFrameTimings();
}

// The list the frame renderer rebuilds while culling; it is emptied while a film plays.
const std::vector<GraphicComponent*>& GraphicsProcess::VisibleList() const {
    return m_frame->VisibleList();
}

// The frame renderer keeps the probe and hands it on to the final composition.
void GraphicsProcess::SetPassProbe(PassProbe probe) {
    m_frame->SetPassProbe(std::move(probe));
}
