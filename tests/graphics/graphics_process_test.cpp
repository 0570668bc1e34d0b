/*
 * Exercises GraphicsProcess from outside. A recording component sends messages through a
 * MessageRouter to handler id 1, and the replies and forwarded messages land in Recorder
 * components bound under fixed ids, so each test checks both what the renderer stored and whom it
 * told. Handlers write into the global g_render_settings and the singletons ParticleSystemManager
 * and VideoManager, so fixtures reset the settings and tests clear or inspect the singletons
 * themselves. Device tests open a 48 by 30 offscreen SDL window and read the back buffer back as
 * RGBA bytes. Videos and screenshots use relative paths, so those tests run inside a scratch
 * working directory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "content/particle_system_info.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_router.h"
#include "core/stream_map.h"
#include "core/thread.h"
#include "game/input_state.h"
#include "graphics/film_and_video.h"
#include "graphics/frame_renderer.h"
#include "graphics/graphics_process.h"
#include "graphics/particle_drawing.h"
#include "graphics/particle_system_cpu.h"
#include "graphics/particle_system_manager.h"
#include "graphics/render_camera.h"
#include "graphics/render_scene.h"
#include "graphics/render_settings.h"
#include "graphics/render_state_cache.h"
#include "graphics/renderer_input.h"
#include "graphics/renderer_resources.h"
#include "graphics/screen_sprites.h"
#include "graphics/sprite_component.h"
#include "graphics/text_graphic.h"
#include "graphics/video_manager.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
#include "platform/gfx/texture.h"
#include "platform/input/keys.h"
#include "platform/system/message_box.h"
#include "platform/window/window.h"
#include "support/avi_fixture.h"
#include "support/component_fixture.h"
#include "support/package_fixture.h"

namespace {

using Recorder = component_fixture::MessageRecorder;

// The recorder must already hold at least one message, because back() on an empty list is
// undefined.
const BaseMessage& Last(const Recorder& recorder) {
    return *recorder.received.back().message;
}

// Runs the test in a scratch folder, so the renderer's relative video paths land there.
class ScratchDirectory {
  public:
    // m_folder is declared first, so it is built before m_previous records the current directory
    // and the process switches into the folder.
    ScratchDirectory() : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(m_folder.Path());
    }
    // The destructor body runs before m_folder is destroyed, so the working directory is restored
    // before the scratch folder goes away.
    ~ScratchDirectory() { std::filesystem::current_path(m_previous); }
    const package_fixture::ScratchFolder& Folder() const { return m_folder; }

  private:
    package_fixture::ScratchFolder m_folder;
    std::filesystem::path m_previous;
};

// Router ids for the fake components. kAsker sends every test message, and the tests expect the
// renderer to address its game, input, level and UI messages to the other four.
constexpr u32 kAsker = 22;
constexpr u32 kGame = 0;
constexpr u32 kInput = 3;
constexpr u32 kLevel = 6;
constexpr u32 kUi = 10;

class GraphicsProcessMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        g_render_settings = RenderSettings{};
        testing::internal::CaptureStdout();
        graphics = std::make_unique<GraphicsProcess>(nullptr, nullptr, 0, 1024.0f, 3);
        testing::internal::GetCapturedStdout();
        // Binding the renderer at kHandlerId lets Send address it by that id; each recorder is
        // bound under the id the renderer sends to.
        graphics->Bind(&router, GraphicsProcess::kHandlerId);
        game.Bind(&router, kGame);
        input.Bind(&router, kInput);
        level.Bind(&router, kLevel);
        ui.Bind(&router, kUi);
        asker.Bind(&router, kAsker);
    }
    void TearDown() override {
        graphics.reset();
        g_render_settings = RenderSettings{};
    }

    // Replies are checked on the very next line, so delivery to the renderer completes before
    // SendMessage returns; the message lives only for this call.
    void Send(BaseMessage&& message) { asker.SendMessage(&message, GraphicsProcess::kHandlerId); }

    // Templates "Smoke" and "Fire" from a package of our own.
    void LoadTemplates() {
        const auto package = package_fixture::MakePackage(
            m_packages.Path(), "particles",
            {{"smoke.txt", "SystemName = Smoke\nPositionInitial = 1, 2, 3\nNumParticles = 8\n"},
             {"fire.txt", "SystemName = Fire\nNumParticles = 4\n"}});
        // The manager is a process-wide singleton, so earlier templates are cleared before this
        // package's are loaded.
        ParticleSystemManager::Instance()->Clear();
        ParticleSystemManager::Instance()->LoadTemplates(package.string());
    }

    MessageRouter router;
    std::unique_ptr<GraphicsProcess> graphics;
    Recorder game;
    Recorder input;
    Recorder level;
    Recorder ui;
    Recorder asker;
    package_fixture::ScratchFolder m_packages;
};

TEST_F(GraphicsProcessMessages, IsTheComponentProcessOfHandlerOne) {
    // The renderer is registered as handler 1. Built without a window, it has no device, and
    // ReportDriverError then reports nothing.
    EXPECT_EQ(GraphicsProcess::kHandlerId, 1u);
    EXPECT_EQ(graphics->id, 1u);
    EXPECT_NE(dynamic_cast<ComponentProcess*>(graphics.get()), nullptr);
    EXPECT_EQ(graphics->GetDevice(), nullptr);
    EXPECT_TRUE(graphics->IsFirstFrame());
    EXPECT_FALSE(graphics->ReportDriverError());
}

TEST_F(GraphicsProcessMessages, TheDeviceMutexLivesWithTheRendererAndHoldsItsFrame) {
    // Another thread doing device work holds the frame back until it lets go.
    std::promise<void> taken;
    std::promise<void> letGo;
    std::thread loader([&] {
        NamedMutex::Wait("D3DDEVICE", 5000);
        taken.set_value();
        letGo.get_future().wait();
        NamedMutex::Release("D3DDEVICE");
    });
    taken.get_future().wait();
    // Update runs on its own thread because it blocks on the same mutex; still running after 20 ms
    // shows the frame is held back.
    auto frame = std::async(std::launch::async, [&] { graphics->Update(0.016f); });
    EXPECT_EQ(frame.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    letGo.set_value();
    frame.get();
    loader.join();

    // Destroying the renderer removes the named mutex, so a later wait on it throws.
    graphics.reset();
    EXPECT_THROW(NamedMutex::Wait("D3DDEVICE", 0), openutils::ThreadException);
}

TEST_F(GraphicsProcessMessages, GettersWriteThroughTheAskersPointerBeforeTheSendReturns) {
    // 77 is a sentinel the getter must overwrite; the default three-dee setting reads back as 1.
    unsigned int threeDeeUnsigned = 77;
    Send(Message<unsigned int*>(MSG_GRAPHICS_GET_THREE_DEE_SETTING, &threeDeeUnsigned));
    EXPECT_EQ(threeDeeUnsigned, 1u);

    // Setters accept int or unsigned payloads, and getters write through int* or unsigned int*, as
    // these round trips show.
    Send(Message<int>(MSG_GRAPHICS_SET_THREE_DEE_SETTING, 0));
    int threeDee = 77;
    Send(Message<int*>(MSG_GRAPHICS_GET_THREE_DEE_SETTING, &threeDee));
    EXPECT_EQ(threeDee, 0);
    Send(Message<unsigned int>(MSG_GRAPHICS_SET_THREE_DEE_SETTING, 1u));
    Send(Message<unsigned int*>(MSG_GRAPHICS_GET_THREE_DEE_SETTING, &threeDeeUnsigned));
    EXPECT_EQ(threeDeeUnsigned, 1u);

    bool motionBlur = true;
    Send(Message<bool>(MSG_GRAPHICS_SET_MOTION_BLUR_SETTING, false));
    Send(Message<bool*>(MSG_GRAPHICS_GET_MOTION_BLUR_SETTING, &motionBlur));
    EXPECT_FALSE(motionBlur);

    bool quality = false;
    Send(Message<bool*>(MSG_GRAPHICS_GET_USE_NORMAL_DEFERRED_SHADER_QUALITY, &quality));
    EXPECT_TRUE(quality);
    // The value just read is flipped, so the next read must give the opposite.
    Send(Message<bool>(MSG_GRAPHICS_SET_USE_NORMAL_DEFERRED_SHADER_QUALITY, !quality));
    Send(Message<bool*>(MSG_GRAPHICS_GET_USE_NORMAL_DEFERRED_SHADER_QUALITY, &quality));
    EXPECT_FALSE(quality);

    // A getter without a pointer is ignored.
    Send(Message<bool*>(MSG_GRAPHICS_GET_MOTION_BLUR_SETTING, nullptr));
    Send(BaseMessage(MSG_GRAPHICS_GET_THREE_DEE_SETTING));
    EXPECT_TRUE(asker.received.empty());
}

TEST_F(GraphicsProcessMessages, ExposureAskedRightAfterSettingItIsTheNewValue) {
    // The setter stores the value for the get reply at once. g_render_settings.m_exposure keeps
    // its old 4.0 until the next frame.
    Send(Message<float>(MSG_GRAPHICS_SET_EXPOSURE_VALUE, 2.5f));
    Send(BaseMessage(MSG_GRAPHICS_GET_EXPOSURE_VALUE));
    ASSERT_EQ(asker.Types(), std::vector<u32>{MSG_GRAPHICS_EXPOSURE_VALUE});
    EXPECT_EQ(Last(asker).ValueOr<float>(0.0f), 2.5f);
    EXPECT_EQ(g_render_settings.m_exposure, 4.0f); // the frame applies it

    Send(Message<float>(MSG_GRAPHICS_SET_LIGHT_MULTIPLIER, 0.6f));
    // After one Update, the pending flag is cleared, m_exposure holds 2.5, and the light
    // multiplier set just before is in place.
    graphics->Update(0.016f);
    EXPECT_EQ(g_render_settings.m_exposure, 2.5f);
    EXPECT_EQ(g_render_settings.m_light_multiplier, 0.6f);
    EXPECT_EQ(g_render_settings.m_exposure_pending, 0);
    Send(BaseMessage(MSG_GRAPHICS_GET_EXPOSURE_VALUE));
    EXPECT_EQ(Last(asker).ValueOr<float>(0.0f), 2.5f);
}

TEST_F(GraphicsProcessMessages, SettingMessagesStoreTheirValues) {
    Send(Message<float>(MSG_GRAPHICS_SET_FOG_RANGE, 12000.0f));
    Send(Message<float>(MSG_GRAPHICS_SET_FDIST, 0.98f));
    // FADE_OUT stores its value negated as the colour fade rate, so 0.5 becomes -0.5.
    Send(Message<float>(MSG_GRAPHICS_FADE_OUT, 0.5f));
    Send(Message<bool>(MSG_GRAPHICS_ENABLE_SHADOWS, false));
    Send(Message<float>(MSG_GRAPHICS_MOTION_BLUR, 0.5f));
    Send(Message<float>(MSG_GRAPHICS_RANDOM_CAMERA_SHAKE, 2.0f));
    Send(Message<std::string>(MSG_BUILDING_COUNT, "12 BUILDINGS"));
    EXPECT_EQ(g_render_settings.m_fog_range, 12000.0f);
    EXPECT_EQ(g_render_settings.m_far_distance, 0.98f);
    EXPECT_EQ(g_render_settings.m_colour_fade_rate, -0.5f);
    EXPECT_EQ(g_render_settings.m_shadows, 0);
    EXPECT_EQ(graphics->Screen().StatusText(), "12 BUILDINGS");
    // The motion-blur timer counts up from 0 and the shake timer counts down from its value. After
    // 0.25 s they read 0.25 and 2.0 - 0.25 = 1.75.
    graphics->Update(0.25f);
    EXPECT_FLOAT_EQ(graphics->Frame().MotionBlurTimer(), 0.25f);
    EXPECT_FLOAT_EQ(graphics->Frame().CameraShakeTimer(), 1.75f);

    // Turning editor mode on clears both m_editor_off and m_editor_off_dust; turning it off sets
    // m_editor_off back to 1.
    Send(Message<bool>(MSG_LEVEL_EDITOR_MODE, true));
    EXPECT_TRUE(graphics->Input().LevelEditorMode());
    EXPECT_EQ(g_render_settings.m_editor_off, 0);
    EXPECT_EQ(g_render_settings.m_editor_off_dust, 0);
    Send(Message<bool>(MSG_LEVEL_EDITOR_MODE, false));
    EXPECT_EQ(g_render_settings.m_editor_off, 1);

    GameObject object("Tank");
    // The scene keeps the created object's own address, not a copy.
    Send(Message<GameObject*>(MSG_LEVEL_OBJECT_CREATED, &object));
    EXPECT_EQ(graphics->Scene().LevelObject(), &object);
}

TEST_F(GraphicsProcessMessages, SpaceRoutesEditorInputToTheEditorAndBack) {
    // MSG_GRAPHIC_INPUT switches to free camera and stores the input with m_ui set to 1.
    // MSG_PLAYER_CAMERA with 0 leaves free camera and clears m_ui.
    InputState state;
    state.m_mouse_x = 7;
    Send(Message<InputState>(MSG_GRAPHIC_INPUT, state));
    EXPECT_TRUE(graphics->Input().IsFreeCamera());
    EXPECT_EQ(graphics->GraphicsInput().m_ui, 1);
    EXPECT_EQ(graphics->GraphicsInput().m_mouse_x, 7);
    Send(Message<int>(MSG_PLAYER_CAMERA, 0));
    EXPECT_FALSE(graphics->Input().IsFreeCamera());
    EXPECT_EQ(graphics->GraphicsInput().m_ui, 0);

    // A Space press in editor input toggles the routing. This first press moves the input, with
    // m_ui 1, into the editor's copy, and graphics input is left empty.
    InputState space;
    space.m_keys[input::key::Space] = INPUT_PRESSED;
    space.m_mouse_x = 3;
    Send(Message<InputState>(MSG_EDITOR_INPUT, space));
    EXPECT_TRUE(graphics->Input().EditorInputRouting());
    EXPECT_EQ(graphics->EditorInput().m_mouse_x, 3);
    EXPECT_EQ(graphics->EditorInput().m_ui, 1);
    EXPECT_EQ(graphics->GraphicsInput().m_mouse_x, 0);

    space.m_keys[input::key::Space] = INPUT_HELD; // held is not pressed again
    Send(Message<InputState>(MSG_EDITOR_INPUT, space));
    EXPECT_TRUE(graphics->Input().EditorInputRouting());

    // The second fresh press turns the routing off, switches to free camera, moves this input
    // (m_mouse_x 9) into graphics input and empties the editor copy.
    space.m_keys[input::key::Space] = INPUT_PRESSED;
    space.m_mouse_x = 9;
    Send(Message<InputState>(MSG_EDITOR_INPUT, space));
    EXPECT_FALSE(graphics->Input().EditorInputRouting());
    EXPECT_TRUE(graphics->Input().IsFreeCamera());
    EXPECT_EQ(graphics->GraphicsInput().m_mouse_x, 9);
    EXPECT_EQ(graphics->EditorInput().m_mouse_x, 0);
    EXPECT_EQ(graphics->EditorInput().m_ui, 0);

    // Leaving the editor routes its input to the camera again.
    Send(Message<InputState>(MSG_EDITOR_INPUT, space));
    EXPECT_TRUE(graphics->Input().EditorInputRouting());
    // Turning editor mode off clears the routing that the press just before had set.
    Send(Message<bool>(MSG_LEVEL_EDITOR_MODE, false));
    EXPECT_FALSE(graphics->Input().EditorInputRouting());
}

TEST_F(GraphicsProcessMessages, ThePauseOfSceneUpdatesReachesTheFrameAtItsStart) {
    // Pausing clears m_component_update at once. m_scene_update only follows at the start of the
    // next Update, and unpausing works the same way.
    Send(BaseMessage(MSG_PAUSE_COMPONENT_UPDATE));
    EXPECT_EQ(g_render_settings.m_component_update, 0);
    EXPECT_EQ(g_render_settings.m_scene_update, 1);
    graphics->Update(0.016f);
    EXPECT_EQ(g_render_settings.m_scene_update, 0);
    Send(BaseMessage(MSG_UNPAUSE_COMPONENT_UPDATE));
    graphics->Update(0.016f);
    EXPECT_EQ(g_render_settings.m_scene_update, 1);
}

TEST_F(GraphicsProcessMessages, WindowedStateIsAnsweredAndAnUnchangedModeResetsNothing) {
    // Without a device the renderer counts as windowed, and it answers the asker with
    // MSG_GRAPHICS_WINDOWED set to true.
    Send(BaseMessage(MSG_GRAPHICS_CHECK_WINDOWED));
    ASSERT_EQ(asker.Types(), std::vector<u32>{MSG_GRAPHICS_WINDOWED});
    EXPECT_TRUE(Last(asker).ValueOr<bool>(false));

    // Asking for the mode already in force sends nothing. A real change tells the UI recorder the
    // new windowed state, which is false for fullscreen.
    Send(Message<bool>(MSG_GRAPHICS_FULLSCREEN_SET, false));
    EXPECT_TRUE(ui.received.empty());
    Send(Message<bool>(MSG_GRAPHICS_FULLSCREEN_SET, true));
    EXPECT_TRUE(graphics->IsFullscreen());
    ASSERT_EQ(ui.Types(), std::vector<u32>{MSG_GRAPHICS_WINDOWED});
    EXPECT_FALSE(Last(ui).ValueOr<bool>(true));
    // SWITCH flips the current mode, so the UI is told that windowed is true again.
    Send(BaseMessage(MSG_GRAPHICS_FULLSCREEN_SWITCH));
    EXPECT_FALSE(graphics->IsFullscreen());
    EXPECT_TRUE(Last(ui).ValueOr<bool>(false));
}

TEST_F(GraphicsProcessMessages, ParticleSystemsAreCreatedAtTheAskedPositionAndValidated) {
    LoadTemplates();
    // The reply carries the new system: the template's 8 particles, placed at the asked 10, 20, 30
    // instead of the template's 1, 2, 3.
    Send(Message<ParticleSystemInfo>(MSG_CREATE_PARTICLE_SYSTEM,
                                     ParticleSystemInfo{Vector(10, 20, 30), "Smoke"}));
    ASSERT_EQ(asker.Types(), std::vector<u32>{MSG_PARTICLE_SYSTEM});
    ParticleSystemCPU* system = Last(asker).ValueOr<ParticleSystemCPU*>(nullptr);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->m_settings.m_system_name, "Smoke");
    EXPECT_EQ(system->m_position.x, 10.0f);
    EXPECT_EQ(system->m_position.z, 30.0f);
    EXPECT_EQ(system->m_particles.size(), 8u);

    // VALID answers true while the manager holds the system, and false once RemoveSystem has taken
    // it out.
    Send(Message<ParticleSystemCPU*>(MSG_GRAPHICS_PARTICLE_SYSTEM_VALID, system));
    EXPECT_TRUE(Last(asker).ValueOr<bool>(false));
    ASSERT_TRUE(ParticleSystemManager::Instance()->RemoveSystem(system));
    Send(Message<ParticleSystemCPU*>(MSG_GRAPHICS_PARTICLE_SYSTEM_VALID, system));
    EXPECT_FALSE(Last(asker).ValueOr<bool>(true));

    // An unknown name is answered too, with no system.
    Send(Message<ParticleSystemInfo>(MSG_CREATE_PARTICLE_SYSTEM,
                                     ParticleSystemInfo{Vector(0, 0, 0), "smoke"}));
    EXPECT_EQ(Last(asker).type, MSG_PARTICLE_SYSTEM);
    EXPECT_EQ(Last(asker).ValueOr<ParticleSystemCPU*>(system), nullptr);
    // Four replies in all: two creations and two validity answers.
    EXPECT_EQ(asker.received.size(), 4u);
}

TEST(RendererRecords, TextRequestsAndParticleRequestsCopyWhole) {
    // The static_assert requires the text request to be trivially copyable, so a plain copy
    // carries its pointers and coordinates unchanged.
    static_assert(std::is_trivially_copyable_v<TextGraphicStruct>);
    TextGraphicStruct request;
    EXPECT_EQ(request.text, nullptr);
    EXPECT_EQ(request.textGraphic, nullptr);
    request.text = "SCORE";
    request.bottomRight[1] = 40.0f;
    const TextGraphicStruct copy = request;
    EXPECT_STREQ(copy.text, "SCORE");
    EXPECT_EQ(copy.bottomRight[1], 40.0f);

    const Message<ParticleSystemInfo> sent(MSG_CREATE_PARTICLE_SYSTEM,
                                           ParticleSystemInfo{Vector(1, 2, 3), "nuke1"});
    // Clone copies the payload. The px check shows that the copied Vector points px at its own x,
    // not at the x of the sent message.
    const std::unique_ptr<BaseMessage> queued(sent.Clone());
    const ParticleSystemInfo* info = queued->Payload<ParticleSystemInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "nuke1");
    EXPECT_EQ(info->position, Vector(1, 2, 3));
    EXPECT_EQ(info->position.px, &info->position.x);
}

// Builds the fields CreateComponent reads: object type, component type and a name. The name is the
// template name for particle systems and the image path for sprites.
StreamMap ComponentStream(const std::string& objectType, const std::string& componentType,
                          const std::string& value) {
    StreamMap stream;
    stream.AddString("Object", objectType);
    stream.AddString("Component", componentType);
    stream.AddString("Name", value);
    return stream;
}

TEST_F(GraphicsProcessMessages, CreatesParticleSystemComponentsThatOutliveTheirObject) {
    LoadTemplates();
    StreamMap stream = ComponentStream("Torch", "ParticleSystem", "Fire");
    // The Fire template yields a ParticleSystem component that belongs to the renderer process and
    // is registered with the manager.
    Component* component = graphics->CreateComponent(&stream);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->process, graphics.get());
    auto* system = dynamic_cast<ParticleSystemCPU*>(component);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->m_settings.m_system_name, "Fire");
    EXPECT_EQ(system->m_position.x, -7.5f); // the template's position
    ParticleSystemManager* manager = ParticleSystemManager::Instance();
    EXPECT_TRUE(manager->ContainsSystem(system));

    {
        // While the GameObject lives, it holds the system through AddComponent and is its owner.
        GameObject torch("Torch");
        torch.AddComponent(ComponentType::ParticleSystem, system);
        EXPECT_EQ(system->owner, &torch);
    } // hands the system back to the renderer
    EXPECT_TRUE(manager->ContainsSystem(system));
    EXPECT_EQ(system->owner, nullptr);
    manager->DetachAll(); // must not touch the object that has gone
    // After DetachAll the manager's list is empty.
    EXPECT_TRUE(manager->Systems().empty());

    // An unknown template, a component type the renderer does not make, and a null stream each
    // give nullptr.
    StreamMap unknown = ComponentStream("Torch", "ParticleSystem", "Nothing");
    EXPECT_EQ(graphics->CreateComponent(&unknown), nullptr);
    StreamMap physics = ComponentStream("Torch", "Physics", "Fire");
    EXPECT_EQ(graphics->CreateComponent(&physics), nullptr);
    EXPECT_EQ(graphics->CreateComponent(nullptr), nullptr);
}

TEST_F(GraphicsProcessMessages, CreditsWithoutVideoSwitchToTheMenuAtOnce) {
    const ScratchDirectory here; // no assets/video/Credits.avi
    testing::internal::CaptureStdout();
    // With no video file, the credits still count as playing and a fade starts at rate 1.0;
    // anything printed while starting is dropped.
    Send(BaseMessage(MSG_GRAPHICS_PLAY_CREDITS));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(graphics->Films().AreCreditsPlaying());
    EXPECT_EQ(g_render_settings.m_colour_fade_rate, 1.0f);

    // The next Update finds no video and ends the credits.
    graphics->Update(0.016f);
    EXPECT_FALSE(graphics->Films().AreCreditsPlaying());
    // The switch to Menu is delayed. Nothing has arrived after 0.05 s of router time, and it
    // comes, sent from handler 1, once 0.11 s have passed.
    router.Update(0.05f);
    EXPECT_TRUE(game.received.empty());
    router.Update(0.06f);
    ASSERT_EQ(game.Types(), std::vector<u32>{MSG_GAME_SWITCH_STATE});
    EXPECT_EQ(*Last(game).Payload<std::string>(), "Menu");
    EXPECT_EQ(game.received.back().fromId, GraphicsProcess::kHandlerId);

    // The black screen and the fade-out come 31.5 s after the start, video or not.
    EXPECT_TRUE(level.received.empty());
    // Router time now reaches 0.05 + 0.06 + 31.5 = 31.61 s, past the 31.5 s mark. The level is
    // asked for the Black object, and the fade rate becomes -0.1.
    router.Update(31.5f);
    ASSERT_EQ(level.Types(), std::vector<u32>{MSG_LEVEL_CREATE_OBJECT});
    EXPECT_EQ(*Last(level).Payload<std::string>(), "Black");
    EXPECT_EQ(g_render_settings.m_colour_fade_rate, -0.1f);
}

TEST_F(GraphicsProcessMessages, CreditsRunForTheirVideoAndStoppingThemSwitchesNothing) {
    const ScratchDirectory here;
    // Five pictures at 10 per second: the credits still play at 0.3 s and have ended by 0.6 s.
    ASSERT_TRUE(avi_fixture::WriteTinyAvi("assets/video/Credits.avi", {5})); // 0.5 s
    Send(BaseMessage(MSG_GRAPHICS_PLAY_CREDITS));
    graphics->Update(0.3f);
    EXPECT_TRUE(graphics->Films().AreCreditsPlaying());
    graphics->Update(0.3f);
    EXPECT_FALSE(graphics->Films().AreCreditsPlaying());
    // Ending on their own, the credits send the menu switch and unload the video.
    router.Update(0.1f);
    EXPECT_EQ(game.Types(), std::vector<u32>{MSG_GAME_SWITCH_STATE});
    EXPECT_TRUE(VideoManager::Instance()->Videos().empty());

    game.received.clear();
    // Stopped at 0.3 s, before the 0.5 s end, the credits unload the video at once, and no switch
    // follows even after 1 s more.
    Send(BaseMessage(MSG_GRAPHICS_PLAY_CREDITS));
    graphics->Update(0.3f);
    Send(BaseMessage(MSG_GRAPHICS_STOP_CREDITS));
    EXPECT_FALSE(graphics->Films().AreCreditsPlaying());
    EXPECT_TRUE(VideoManager::Instance()->Videos().empty());
    graphics->Update(0.3f);
    router.Update(1.0f);
    EXPECT_TRUE(game.received.empty());
}

TEST_F(GraphicsProcessMessages, FilmLeaderWithoutVideoStartsAndEndsTheLevelsFilmLeader) {
    const ScratchDirectory here;
    testing::internal::CaptureStdout();
    // Without the video, the film leader still tells the level it has started and disables the
    // menu through the input recorder.
    Send(BaseMessage(MSG_GRAPHICS_PLAY_FILM_LEAD));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(level.Types(), std::vector<u32>{MSG_LEVEL_FILM_LEAD_STARTED});
    EXPECT_EQ(input.Types(), std::vector<u32>{MSG_INPUT_DISABLE_MENU});
    EXPECT_TRUE(graphics->Films().IsFilmLeaderPlaying());

    // One Update ends it. The level hears the end, the menu is enabled again, and the colour fade
    // rate is set to -0.0001.
    graphics->Update(0.016f);
    EXPECT_EQ(level.Types(),
              (std::vector<u32>{MSG_LEVEL_FILM_LEAD_STARTED, MSG_LEVEL_FILM_LEAD_ENDED}));
    EXPECT_EQ(input.Types(), (std::vector<u32>{MSG_INPUT_DISABLE_MENU, MSG_INPUT_ENABLE_MENU}));
    EXPECT_FALSE(graphics->Films().IsFilmLeaderPlaying());
    EXPECT_FLOAT_EQ(g_render_settings.m_colour_fade_rate, -0.0001f);
}

TEST_F(GraphicsProcessMessages, FilmLeaderEndsWithItsOwnVideoWhateverElseIsLoaded) {
    const ScratchDirectory here;
    ASSERT_TRUE(avi_fixture::WriteTinyAvi("assets/video/FilmLeader.avi", {5}));
    ASSERT_TRUE(avi_fixture::WriteTinyAvi("assets/video/introscreen.avi", {5}));
    // Loaded and never started: it stays unfinished for ever.
    ASSERT_NE(VideoManager::Instance()->Load("./assets/video/introscreen.avi", nullptr), nullptr);

    // The film leader waits only for its own video. There is no end after 0.3 s; after 0.6 s the
    // 0.5 s video has finished and the end is sent, while introscreen never finishes.
    Send(BaseMessage(MSG_GRAPHICS_PLAY_FILM_LEAD));
    graphics->Update(0.3f);
    EXPECT_EQ(level.Types(), std::vector<u32>{MSG_LEVEL_FILM_LEAD_STARTED});
    graphics->Update(0.3f);
    EXPECT_EQ(level.Types(),
              (std::vector<u32>{MSG_LEVEL_FILM_LEAD_STARTED, MSG_LEVEL_FILM_LEAD_ENDED}));
    // Only the never-started introscreen video remains loaded; the finished film leader has been
    // unloaded.
    EXPECT_EQ(VideoManager::Instance()->Videos().size(), 1u);

    // Stopped early, the film leader sends no end.
    Send(BaseMessage(MSG_GRAPHICS_PLAY_FILM_LEAD));
    Send(BaseMessage(MSG_GRAPHICS_STOP_FILM_LEAD));
    EXPECT_FALSE(graphics->Films().IsFilmLeaderPlaying());
    graphics->Update(1.0f);
    // Three messages in all: the start, the end, and the second start, with no second end.
    EXPECT_EQ(level.received.size(), 3u);
    EXPECT_EQ(level.Types().back(), MSG_LEVEL_FILM_LEAD_STARTED);
}

// With the offscreen driver: a real device on a real window.
class GraphicsProcessDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        // The offscreen SDL driver gives a real window and device without a display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window::g_quit = false;
        window::WindowDesc desc;
        desc.width = 48;
        desc.height = 30;
        // WantsContext lets a subclass ask for a window without an OpenGL context, which reaches
        // the start-up error path.
        desc.openGL = WantsContext();
        m_window = window::Window::Create(desc);
        ASSERT_NE(m_window, nullptr);
        testing::internal::CaptureStdout();
        // Shadow map size 2048 and 4 splits, checked against the settings in the first device
        // test.
        graphics = std::make_unique<GraphicsProcess>(m_window.get(), nullptr, 0, 2048.0f, 4);
        testing::internal::GetCapturedStdout();
        // Film dust and scratches follow the wall clock; the pictures these tests check must
        // not.
        g_render_settings.m_editor_off = 0;
        g_render_settings.m_editor_off_dust = 0;
    }
    void TearDown() override {
        graphics.reset();
        m_window.reset();
        window::g_quit = false;
        g_render_settings = RenderSettings{};
    }
    virtual bool WantsContext() const { return true; }

    // m_sink is declared before m_window and graphics, so it is built first and destroyed last.
    // Boxes raised while the renderer is built or torn down are still recorded in m_boxes.
    std::vector<sys::MessageBoxRequest> m_boxes;
    sys::ScopedMessageBoxSink m_sink{
        [this](const sys::MessageBoxRequest& box) { m_boxes.push_back(box); }};
    std::unique_ptr<window::Window> m_window;
    std::unique_ptr<GraphicsProcess> graphics;
};

TEST_F(GraphicsProcessDevice, EachFrameClearsTheBackBufferToBlackAndPresentsIt) {
    gfx::Device* device = graphics->GetDevice();
    ASSERT_NE(device, nullptr);
    // The texel size is 1 / 2048, and at least one processor is counted.
    EXPECT_EQ(g_render_settings.m_shadow_map_size, 2048.0f);
    EXPECT_EQ(g_render_settings.m_shadow_map_texel_size, 1.0f / 2048.0f);
    EXPECT_EQ(g_render_settings.m_shadow_split_count, 4u);
    EXPECT_GE(g_render_settings.m_processor_count, 1u);

    device->SetBackBufferTarget();
    // Clearing to white first means that black after Update proves the frame cleared the back
    // buffer itself.
    device->Clear(gfx::kClearTarget, 0xFFFFFFFFu, 1.0f, 0);
    graphics->Update(0.001f);
    EXPECT_FALSE(graphics->IsFirstFrame());
    // 48 × 30 pixels at 4 RGBA bytes each makes 5760 bytes, and every pixel must read 0, 0, 0,
    // 255.
    const std::vector<u8> pixels = device->ReadBackBuffer();
    ASSERT_EQ(pixels.size(), 48u * 30u * 4u);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ(pixels[i], 0) << i;
        ASSERT_EQ(pixels[i + 1], 0) << i;
        ASSERT_EQ(pixels[i + 2], 0) << i;
        ASSERT_EQ(pixels[i + 3], 255) << i;
    }
    EXPECT_FALSE(graphics->ReportDriverError());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(GraphicsProcessDevice, PrintScreenWritesTheLastFrameAsABmp) {
    gfx::Device* device = graphics->GetDevice();
    ASSERT_NE(device, nullptr);
    // Z testing is already enabled after start-up.
    EXPECT_EQ(RenderStateCache::Get(*device, gfx::kRsZEnable), 1u);
    const ScratchDirectory scratch;
    device->SetBackBufferTarget();
    device->Clear(gfx::kClearTarget, 0xFF2040C0u, 1.0f, 0);
    // Read as x 5, y 0, 10 wide and 3 high, this viewport makes the clear paint red only into rows
    // 0 to 2 of columns 5 to 14, over the blue-grey base.
    device->SetViewport({5, 0, 10, 3});
    device->Clear(gfx::kClearTarget, 0xFFFF0000u, 1.0f, 0);
    device->Present();
    const std::vector<u8> frame = device->ReadBackBuffer();

    BaseMessage save(MSG_GRAPHICS_SAVE_SCREENSHOT);
    testing::internal::CaptureStdout();
    // The first screenshot in a fresh scratch folder is numbered 000.
    graphics->HandleMessage(&save, kAsker);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "Screenshot saved to: Screenshots/screenshot000.bmp\n");

    const std::vector<u8> bytes = package_fixture::ReadFile("Screenshots/screenshot000.bmp");
    gfx::Image image;
    ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), image));
    EXPECT_EQ(image.width, 48);
    EXPECT_EQ(image.height, 30);
    // The decoded file matches the presented frame byte for byte.
    EXPECT_EQ(image.pixels, frame);
    EXPECT_EQ(image.pixels[(0 * 48 + 5) * 4], 255);      // red at the top
    EXPECT_EQ(image.pixels[(3 * 48 + 5) * 4 + 2], 0xC0); // blue below it
}

TEST_F(GraphicsProcessDevice, ALostDeviceSkipsFramesUntilItCanBeReset) {
    gfx::Device* device = graphics->GetDevice();
    ASSERT_NE(device, nullptr);
    // While the device is lost, ReportDriverError returns true and takes at least 20 ms to do so.
    device->InjectLoss(true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(graphics->ReportDriverError());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    device->InjectLoss(false);
    EXPECT_FALSE(graphics->ReportDriverError()); // reset here
    EXPECT_EQ(device->CheckStatus(), gfx::DeviceStatus::Ok);
    graphics->Update(0.016f);
    // After the reset a frame draws again, and the first pixel's alpha byte is 255.
    EXPECT_EQ(device->ReadBackBuffer()[3], 255);
}

TEST_F(GraphicsProcessDevice, ADriverErrorIsReportedOnceAndEndsTheGame) {
    ASSERT_NE(graphics->GetDevice(), nullptr);
    graphics->GetDevice()->InjectDriverError();
    // Asked twice, the error shows only one box, and window::g_quit is set.
    EXPECT_TRUE(graphics->ReportDriverError());
    EXPECT_TRUE(graphics->ReportDriverError());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "Internal Driver Error...Exiting");
    EXPECT_TRUE(window::g_quit);
}

class GraphicsProcessWithoutContext : public GraphicsProcessDevice {
  protected:
    bool WantsContext() const override { return false; }
};

TEST_F(GraphicsProcessWithoutContext, ShowsTheStartUpErrorAndEndsTheGame) {
    // Without an OpenGL context no device is made, the start-up error box appears once, and g_quit
    // is set.
    EXPECT_EQ(graphics->GetDevice(), nullptr);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, GraphicsProcess::kStartupErrorText);
    EXPECT_TRUE(window::g_quit);
    graphics->Update(0.016f); // still safe to run
    EXPECT_FALSE(graphics->ReportDriverError());
}

} // namespace

namespace {

TEST_F(GraphicsProcessDevice, TheFilmQuadShowsTheDecodedFrameOfThePlayingFilm) {
    gfx::Device* device = graphics->GetDevice();
    ASSERT_NE(device, nullptr);
    const ScratchDirectory here;
    ASSERT_TRUE(avi_fixture::WriteTinyAvi("assets/video/FilmLeader.avi", {5}));
    // 48 × 30 at 4 bytes a pixel; the middle half spans about columns 12 to 35 and rows 7 to 22.
    graphics->Update(0.0f); // the first frame shows black
    graphics->Films().PlayFilmLeader();
    graphics->Update(0.25f); // 250 ms at 10 pictures a second: picture 2
    Video* film = VideoManager::Instance()->Videos().front();
    EXPECT_EQ(film->lastFrame, 2);
    ASSERT_NE(film->texture, nullptr);
    gfx::Texture* texture = film->texture;
    // The picture fills the middle half of the screen both ways; the rest is black. Towards
    // its edges it fades into the white of the texture's border.
    const u8 grey = avi_fixture::FrameByte(0, 2);
    const std::vector<u8> pixels = device->ReadBackBuffer();
    // Row 15, column 24 is the centre pixel, well inside the picture. Column 13 lies near the
    // picture's left edge, and column 6 and row 3 lie outside it.
    constexpr std::size_t kInside = (15 * 48 + 24) * 4;
    EXPECT_NEAR(pixels[kInside], grey, 2);
    EXPECT_NEAR(pixels[kInside + 2], grey, 2);
    EXPECT_GT(pixels[(15 * 48 + 13) * 4], grey + 20);
    for (const std::size_t at : {std::size_t{0}, std::size_t{(15 * 48 + 6) * 4},
                                 std::size_t{(3 * 48 + 24) * 4}, pixels.size() - 4}) {
        EXPECT_EQ(pixels[at], 0) << at;
        EXPECT_EQ(pixels[at + 2], 0) << at;
    }

    // The next picture goes into the same texture.
    graphics->Update(0.1f);
    EXPECT_EQ(film->lastFrame, 3);
    EXPECT_EQ(film->texture, texture);
    EXPECT_NEAR(device->ReadBackBuffer()[kInside], avi_fixture::FrameByte(0, 3), 2);
}

TEST_F(GraphicsProcessDevice, ScreenSpritesAreDrawnEveryFrameAndPauseWithTheScene) {
    gfx::Device* device = graphics->GetDevice();
    ASSERT_NE(device, nullptr);
    gfx::Image image;
    image.width = 4;
    image.height = 4;
    // A 4 × 4 image of solid red RGBA pixels.
    for (int i = 0; i < 16; ++i) {
        image.pixels.insert(image.pixels.end(), {255, 0, 0, 255});
    }
    auto texture = gfx::Texture::FromImage(image, false);
    graphics->Update(0.0f); // the first frame shows black
    auto* sprite = new SpriteComponent(graphics.get(), texture.get());
    // Placed at 8, 4, the 4 × 4 sprite covers pixel 9, 5 but not 13, 5.
    sprite->translation[0] = 8.0f;
    sprite->translation[1] = 4.0f;
    graphics->Screen().AddSprite(sprite);
    graphics->Update(0.01f);
    // The red sprite over the scene (sky behind it, which has green in it).
    const auto red = [device](u32 x, u32 row) {
        const std::vector<u8> pixels = device->ReadBackBuffer();
        const std::size_t at = (row * 48u + x) * 4u;
        return pixels[at] == 255 && pixels[at + 1] == 0;
    };
    EXPECT_TRUE(red(9, 5));
    EXPECT_FALSE(red(13, 5));

    BaseMessage pause(MSG_PAUSE_COMPONENT_UPDATE);
    // Paused, the next frame no longer draws the sprite.
    graphics->HandleMessage(&pause, kAsker);
    graphics->Update(0.01f);
    EXPECT_FALSE(red(9, 5));
    graphics->RemoveComponent(sprite);
    EXPECT_TRUE(graphics->Screen().Sprites().empty());
    g_render_settings = RenderSettings{};
}

TEST_F(GraphicsProcessMessages, SpriteComponentsAreMadeFromTheirStreamAndRemovedAgain) {
    // The name is an image path that does not exist, yet the sprite is still made and added to the
    // screen's list.
    StreamMap stream = ComponentStream("Button", "Sprite", "assets/art/none.png");
    testing::internal::CaptureStdout();
    Component* component = graphics->CreateComponent(&stream);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(component, nullptr);
    auto* sprite = dynamic_cast<SpriteComponent*>(component);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->process, graphics.get());
    ASSERT_EQ(graphics->Screen().Sprites().size(), 1u);
    {
        GameObject button("Button");
        button.AddComponent(ComponentType::Sprite, sprite);
    } // hands the sprite back to the renderer, which deletes it
    EXPECT_TRUE(graphics->Screen().Sprites().empty());
}

TEST_F(GraphicsProcessMessages, KeyVLoadsPausesAndUnloadsTheLogoVideo) {
    const ScratchDirectory here;
    ASSERT_TRUE(avi_fixture::WriteTinyAvi("assets/video/kelmorvideo.avi", {20}));
    // Each press sends V for one 0.1 s frame, with left Alt held or up, then sends an empty input
    // so the next press counts as fresh.
    const auto press = [this](bool alt) {
        InputState input;
        input.m_keys[input::key::V] = INPUT_PRESSED;
        input.m_keys[input::key::LeftAlt] = alt ? INPUT_HELD : INPUT_UP;
        Send(Message<InputState>(MSG_GRAPHIC_INPUT, input));
        graphics->Update(0.1f);
        Send(Message<InputState>(MSG_GRAPHIC_INPUT, InputState{}));
    };
    // The first plain V loads the logo video and starts it.
    press(false);
    EXPECT_TRUE(graphics->Films().IsLogoVideoLoaded());
    ASSERT_EQ(VideoManager::Instance()->Videos().size(), 1u);
    Video* logo = VideoManager::Instance()->Videos().front();
    EXPECT_TRUE(logo->playing);
    EXPECT_EQ(logo->timeMs, 100); // played in the frame it was loaded
    // A second plain V pauses it, so an Update leaves its time at 100 ms.
    press(false);
    EXPECT_FALSE(logo->playing);
    graphics->Update(0.1f);
    EXPECT_EQ(logo->timeMs, 100);
    // Alt+V unloads the logo video.
    press(true);
    EXPECT_FALSE(graphics->Films().IsLogoVideoLoaded());
    EXPECT_TRUE(VideoManager::Instance()->Videos().empty());
}

} // namespace

namespace {

TEST_F(GraphicsProcessDevice, AParticleIsDrawnFacingTheCameraAndFadesWithDistance) {
    gfx::Device* device = graphics->GetDevice();
    ASSERT_NE(device, nullptr);
    g_render_settings = RenderSettings{};
    package_fixture::ScratchFolder folder;
    const auto package =
        package_fixture::MakePackage(folder.Path(), "particles",
                                     {{"dot.txt", "SystemName = Dot\nNumParticles = 1\n"
                                                  "TextureName = assets/art/whitesquare.bmp\n"}});
    ParticleSystemManager* manager = ParticleSystemManager::Instance();
    manager->Clear();
    manager->LoadTemplates(package.string());
    ParticleSystemCPU* dot = manager->CreateParticleSystem("Dot", nullptr);
    ASSERT_NE(dot, nullptr);
    ASSERT_EQ(dot->m_particles.size(), 1u);

    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // 90 degrees high, near 1, far 1000, left-handed, looking down +z.
    const float aspect = 48.0f / 30.0f;
    // q = far / (far - near) = 1000 / 999. The -q in the last row is -q × near, with near equal to
    // 1.
    const float q = 1000.0f / 999.0f;
    const float projection[16] = {1.0f / aspect, 0, 0, 0, 0, 1, 0, 0, 0, 0, q, 1, 0, 0, -q, 0};
    const float eye[3] = {0.0f, 0.0f, 0.0f};
    // Puts the single particle straight ahead at the given distance, rewrites its quad, renders it
    // on black, and returns the red byte of the centre pixel.
    const auto centre = [&](float distance) {
        Particle& p = dot->m_particles[0];
        p = Particle{};
        p.age = 0.0f;
        p.life = 100.0f;
        p.position[2] = distance;
        p.size = distance * 0.2f; // the same size on screen at every distance
        dot->WriteVertices(p, dot->m_vertices.data());
        dot->m_invisible = false;
        device->SetBackBufferTarget();
        device->Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000u, 1.0f, 0);
        testing::internal::CaptureStdout();
        manager->Render(graphics->Resources(), eye, identity, projection);
        testing::internal::GetCapturedStdout();
        return device->ReadBackBuffer()[(15u * 48u + 24u) * 4u];
    };
    // The readings fit alpha = 1 - distance / 400. At 10 that gives 0.975, above 240 of 255; at
    // 300 it gives 0.25, and 0.25 × 255 ≈ 64; 500 is past 400, so the result is 0.
    EXPECT_GT(centre(10.0f), 240);      // alpha 0.975
    EXPECT_NEAR(centre(300.0f), 64, 4); // a quarter of the way to nothing: alpha 0.25
    EXPECT_EQ(centre(500.0f), 0);       // beyond the fog range
    EXPECT_EQ(manager->DrawnParticles(), 1u);
    // The corner of the screen stays clear: the quad is small.
    EXPECT_EQ(device->ReadBackBuffer()[0], 0);
}

} // namespace
