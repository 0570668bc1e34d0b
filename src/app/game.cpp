#include "app/game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sstream>
#include <utility>

#include "PhysX/physx_component.h"
#include "animation/graphics_animation_operations.h"
#include "animation/x_animation_set_source.h"
#include "app/input_controls.h"
#include "app/intro_state.h"
#include "app/level_state.h"
#include "app/menu_state.h"
#include "audio/sound_instance_control.h"
#include "audio/sound_process.h"
#include "content/options.h"
#include "content/parser_process.h"
#include "content/settings_registry.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/globals.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "editor/level_editor_state.h"
#include "game/shell_globals.h"
#include "graphics/graphics_process.h"
#include "graphics/particle_system_manager.h"
#include "platform/input/input_script.h"
#include "platform/input/sdl_input.h"
#include "platform/system/crt_rand.h"
#include "platform/system/log.h"
#include "platform/system/message_box.h"
#include "platform/system/sleep.h"
#include "platform/window/cursor.h"
#include "player/player_component.h"
#include "player/player_process.h"
#include "player/robot_pose.h"

namespace {

bool IsScreenName(const std::string& name) {
    return std::any_of(std::begin(Game::kScreenNames), std::end(Game::kScreenNames),
                       [&name](const char* screen) { return name == screen; });
}

} // namespace

void HoldRecordedCitizen(GameObject& citizen) {
    if (auto* body = dynamic_cast<PhysXComponent*>(citizen.GetComponent(ComponentType::Physics))) {
        body->SetCollisionEnabled(false);
        body->PutToSleep();
        body->SetKinematic(true);
        body->FreezeAll();
    }
    for (const ComponentType type : {ComponentType::AIView, ComponentType::SoundPlayer}) {
        if (Component* component = citizen.GetComponent(type)) {
            citizen.RemoveComponent(component, true);
        }
    }
}

Resolution ChooseResolution(i32 storedIndex, window::ScreenMetrics screen) {
    // Menus write the index in memory and the file can be edited: never index past the table.
    const i32 index = FittingResolution(storedIndex, std::max(screen.width, 1));
    const OfferedResolution& size = GraphicsOptions::kResolutions[static_cast<std::size_t>(index)];
    Resolution chosen{index, size.m_width, size.m_height};
    // No display answered (0 high): keep the table's height rather than a window 0 high.
    if (screen.height > 0 && screen.height <= chosen.height) {
        chosen.height = screen.height;
    }
    return chosen;
}

std::shared_ptr<input::Device> GameEnvironment::PlatformInputDevice(window::Window& window) {
    return input::WithInputScript(input::CreateWindowDevice(window));
}

boost::shared_ptr<SoundProcess> GameEnvironment::PlatformSound() {
    return boost::shared_ptr<SoundProcess>(new SoundProcess());
}

boost::shared_ptr<GraphicsProcess>
GameEnvironment::PlatformGraphics(window::Window& window, float shadowMapSize, u32 shadowMapCount) {
    boost::shared_ptr<GraphicsProcess> graphics(
        new GraphicsProcess(&window, nullptr, 0, shadowMapSize, shadowMapCount));
    graphics->SetSoundControl(SoundInstanceControl::Instance());
    return graphics;
}

std::unique_ptr<GameState> GameEnvironment::PlatformState(StateKind kind, const std::string& name,
                                                          Game& game) {
    GraphicsProcess* graphics = game.Graphics();
    SoundProcess* sound = game.Sound();
    InputControls* input = game.Input();
    LuaHandler* lua = &game.Lua();
    ParserProcess* parser = game.Parser();
    MessageRouter* parent = &game.Router();
    switch (kind) {
    case StateKind::Intro:
        return std::make_unique<IntroState>(name, graphics, sound, input, lua, parser, parent);
    case StateKind::Menu:
        return std::make_unique<MenuState>(name, graphics, sound, input, lua, parser, parent);
    case StateKind::Level:
        return std::make_unique<LevelState>(name, graphics, sound, input, lua, parser, parent);
    case StateKind::LevelEditor:
        return std::make_unique<LevelEditorState>(name, graphics, sound, input, lua, parser,
                                                  parent);
    }
    return nullptr;
}

bool GameEnvironment::RandomPlayRequested() {
    return std::getenv("GORVANE_RANDOM_INPUT") != nullptr;
}

bool GameEnvironment::CheatKeysRequested() {
    return std::getenv("GORVANE_CHEATS") != nullptr;
}

double GameEnvironment::HealthSecondsFrom(const char* text) {
    if (text == nullptr || *text == '\0') {
        return 0.0;
    }
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (end != text && *end == '\0' && std::isfinite(seconds) && seconds > 0.0) {
        return seconds;
    }
    sys::Log() << "GORVANE_HEALTH_SECONDS: \"" << sys::Excerpt(text)
               << "\" is no number of seconds above 0; no health lines are written";
    return 0.0;
}

double GameEnvironment::HealthSecondsRequested() {
    return HealthSecondsFrom(std::getenv("GORVANE_HEALTH_SECONDS"));
}

std::string GameEnvironment::LevelRequested() {
    const char* const level = std::getenv("GORVANE_LEVEL");
    return level != nullptr ? level : "";
}

namespace {

// The game's scripts stop as soon as the window closes or a signal asks the game to end,
// even while one holds the frame's thread.
lua_sandbox::Limits GameScriptLimits() {
    lua_sandbox::Limits limits;
    limits.quit = &window::g_quit;
    return limits;
}

} // namespace

Game::Game(GameEnvironment environment)
    : m_environment(std::move(environment)), m_lua(GameScriptLimits()),
      m_health(m_environment.healthSeconds) {
    window::g_quit = false;
    // An object that finds a component without a process tells the player, not stderr.
    GameObject::SetReporter(
        [](const char* text) { sys::ShowMessageBox("", text, sys::MessageBoxIcon::Information); });
    sys::SetFixedStep(m_environment.fixedStep);
    if (m_environment.seed) {
        // Every thread draws from the seed, not only this one.
        crt::SetThreadSeed(*m_environment.seed);
        crt::SeedRand(*m_environment.seed);
    } else {
        crt::SeedRand(static_cast<u32>(std::time(nullptr)));
    }
    if (!m_environment.level.empty()) {
        // The logo screens load the level ahead, so it is the next level from the start.
        g_feature_film_level = m_environment.level;
        LevelPath = m_environment.level;
    }

    Bind(&m_router, HANDLER_GAME);
    m_lua.Bind(&m_router, HANDLER_LUA_HANDLER);

    const boost::shared_ptr<ParserProcess> parser(new ParserProcess());
    m_parser = parser.get();
    m_process_manager.AddProcess(parser);
    parser->Bind(&m_router, HANDLER_PARSER_PROCESS);

    const GraphicsOptions* options = ParserProcess::LoadGraphicsOptions(m_parser, true);
    const window::ScreenMetrics screen = m_environment.screen();
    const Resolution resolution = ChooseResolution(options->m_resolution, screen);
    // The option keeps the player's choice: on a larger screen it is used again.
    if (resolution.index < options->m_resolution &&
        options->m_resolution < GraphicsOptions::kResolutionCount) {
        const OfferedResolution& chosen =
            GraphicsOptions::kResolutions[static_cast<std::size_t>(options->m_resolution)];
        sys::Log() << "graphics_options.xml: Resolution " << options->m_resolution << " ("
                   << chosen.m_width << "x" << chosen.m_height << ") is wider than the screen ("
                   << screen.width << "); " << resolution.width << "x" << resolution.height
                   << " is used on it, and the choice is kept";
    }
    g_render_width = resolution.width;
    g_render_height = resolution.height;
    const float shadowMapSize =
        GraphicsOptions::Choice(GraphicsOptions::kShadowMapSizes, options->m_shadow_map_size);
    const u32 shadowMapCount =
        GraphicsOptions::Choice(GraphicsOptions::kShadowSplitCounts, options->m_shadow_map_count);

    if (CreateGameWindow()) {
        const boost::shared_ptr<InputControls> input(
            new InputControls(ParserProcess::LoadKeyboardControls(m_parser, true)));
        m_input = input.get();
        input->SetRandomPlay(m_environment.randomPlay);
        input->SetCheatKeys(m_environment.cheatKeys);
        m_process_manager.AddProcess(input);
        input->Bind(&m_router, HANDLER_INPUT_CONTROLS);
        input->CreateDevices(m_environment.createInputDevice(*m_window));

        if (const boost::shared_ptr<SoundProcess> sound = m_environment.createSound()) {
            m_sound = sound.get();
            m_process_manager.AddProcess(sound);
            sound->Bind(&m_router, HANDLER_SOUND_PROCESS);
        }
        if (const boost::shared_ptr<GraphicsProcess> graphics =
                m_environment.createGraphics(*m_window, shadowMapSize, shadowMapCount)) {
            m_graphics = graphics.get();
            // The renderer reaches the meshes' animation maps through these.
            graphics->SetAnimationOperations(m_animation_operations.get());
            // Scripts reach the renderer's particle systems while it exists.
            m_lua.SetParticleSystems(&ParticleSystemManager::Instance()->ScriptLink());
            m_process_manager.AddProcess(graphics);
            graphics->Bind(&m_router, HANDLER_GRAPHICS_PROCESS);
            graphics->SetCitizenHold(HoldRecordedCitizen);
            // In play the renderer's debug keys belong to no one (a player would set them off
            // by accident), unless the cheat keys are asked for: then they work there too,
            // less the keys the robot is steered with. The graphic-input mode and the editor
            // feed them their own snapshots.
            if (m_environment.cheatKeys) {
                graphics->SetPlayKeyBindings(&input->GetBindings());
            }
        }

        SendStoredOptions();
        if (m_graphics != nullptr) {
            // A frame is on screen before the first state is built.
            m_graphics->Update(kFirstFrameTime);
        }
        PushState(m_environment.createState(StateKind::Intro, kFirstStateName, *this));
    } else {
        window::g_quit = true;
        m_start_failed = true;
    }
    m_last = ReadCounter();
}

int Game::ExitStatus() const {
    return m_start_failed ? kStartFailed : 0;
}

bool Game::CheckContent() {
    if (m_parser == nullptr || !LoadGameObjectDefinitions(m_parser, true)->empty()) {
        return true;
    }
    const std::string text = "The game's object types cannot be read from its levels package (" +
                             m_parser->m_definitions_problem +
                             "). Please reinstall the game's content.";
    sys::ShowMessageBox("Error", text, sys::MessageBoxIcon::Error);
    sys::LogLine(text);
    m_start_failed = true;
    return false;
}

Game::~Game() {
    while (!m_states.empty()) {
        PopState();
    }
    m_pending.reset();
    m_lua.SetParticleSystems(nullptr);
    m_process_manager.RemoveAllProcesses();
    GameObject::SetReporter(nullptr);
}

bool Game::CreateGameWindow() {
    window::WindowDesc desc;
    desc.title = "Gorvane";
    desc.className = "Tovask";
    desc.width = g_render_width;
    desc.height = g_render_height;
    m_window = m_environment.createWindow(desc);
    if (!m_window) {
        return false;
    }
    m_window->SetEventHook(
        [](const window::Event& event) { return g_editor_dialog && g_editor_dialog(event); });
    return true;
}

void Game::SendStoredOptions() {
    const settings::MessageSink send = [this](BaseMessage& message, u32 to) {
        SendMessage(&message, to);
    };
    settings::ApplyAll(*ParserProcess::LoadGraphicsOptions(m_parser, true), send);
    settings::ApplyAll(*ParserProcess::LoadSoundOptions(m_parser, true), send);
}

u64 Game::ReadCounter() const {
    return m_environment.clock != nullptr ? m_environment.clock->Counter()
                                          : sys::PerformanceCounter();
}

u64 Game::CounterFrequency() const {
    return m_environment.clock != nullptr ? m_environment.clock->Frequency()
                                          : sys::PerformanceFrequency();
}

bool Game::Update() {
    m_now = ReadCounter();
    const u64 frequency = std::max<u64>(CounterFrequency(), 1);
    const double realSeconds = static_cast<double>(m_now - m_last) / static_cast<double>(frequency);
    m_last = m_now;
    if (WaitForLoading()) {
        m_health.Frame(realSeconds, 0.0);
        EndFrame();
        return !m_states.empty() && m_process_manager.HasProcesses();
    }
    const double step = sys::FixedStep();
    const double clockSeconds = step > 0.0 ? step : realSeconds;
    sys::AdvanceGameClock();
    m_health.Frame(realSeconds, clockSeconds);
    float dt = static_cast<float>(clockSeconds) * m_time_scale;
    if (dt >= kMaxFrameTime) {
        dt = kMaxFrameTime;
    }

    if (m_input != nullptr) {
        m_input->active = window::g_window_active.load();
    }

    // A lost device or a driver error skips the frame's work.
    if (m_graphics == nullptr || !m_graphics->ReportDriverError()) {
        if (m_router_dispatch) {
            m_router.Update(dt);
        }
        if (GameState* top = TopState()) {
            if (!top->m_initialized) {
                top->Initialize();
            }
            top->Update(dt);
        }
        m_process_manager.Update(dt);
        if (m_health.On()) {
            AddFrameShares();
        }
    }
    EndFrame();
    return !m_states.empty() && m_process_manager.HasProcesses();
}

bool Game::WaitForLoading() {
    GameState* const top = TopState();
    if (sys::FixedStep() <= 0.0 || top == nullptr || !top->m_initialized ||
        !top->WaitsForLoading()) {
        return false;
    }
    top->StepLoading();
    // The loaders run on threads of their own; this thread only looks in on them.
    sys::Sleep(1);
    return true;
}

void Game::EndFrame() {
    // Runs on skipped frames too: a close or the driver's quit request arrives here.
    if (m_window) {
        m_window->PumpEvents();
    }

    const bool quitting = window::g_quit;
    if (quitting) {
        // A level's script may be running on the loader's thread, which the level waits for
        // as it goes.
        m_lua.StopScripts();
        for (const std::unique_ptr<GameState>& state : m_states) {
            state->m_exit = true;
        }
    }
    while (!m_states.empty() && m_states.back()->m_exit) {
        PopState();
    }
    if (m_pending) {
        if (quitting) {
            // The game ends with this frame; a state pushed now would run once more first.
            SetPendingState(nullptr);
        } else {
            PushState(std::move(m_pending));
        }
    }
}

void Game::AddFrameShares() {
    if (m_graphics != nullptr) {
        const GraphicsProcess::FrameTimings& steps = m_graphics->LastFrameTimings();
        m_health.AddShare("culling", steps.m_culling);
        m_health.AddShare("particles", steps.m_particles);
        m_health.AddShare("skinning", steps.m_skinning);
        m_health.AddShare("components", steps.m_component_update);
    }
    GameState* const top = TopState();
    if (top == nullptr) {
        return;
    }
    struct Share {
        u32 id;
        const char* name;
    };
    static constexpr Share kShares[] = {{HANDLER_AI_VIEW_PROCESS, "ai"},
                                        {HANDLER_PHYSX_PROCESS, "physics"},
                                        {HANDLER_BUILDING_PROCESS, "buildings"},
                                        {HANDLER_ANIMATION_PROCESS, "animation"}};
    // The state's manager keeps the last frame's time of each process once asked to.
    top->m_process_manager.timingEnabled = true;
    for (const ProcessTiming& timing : top->m_process_manager.timings) {
        for (const Share& share : kShares) {
            if (timing.process->id == share.id) {
                m_health.AddShare(share.name, timing.seconds);
            }
        }
    }
    AddRobotReadings(*top);
}

void Game::AddRobotReadings(GameState& state) {
    for (const boost::shared_ptr<Process>& process : state.m_process_manager.processes) {
        const auto* players = dynamic_cast<const PlayerProcess*>(process.get());
        if (players == nullptr || players->Players().empty()) {
            continue;
        }
        const RobotPose pose = PoseOf(players->Players().front()->Link());
        const auto text = [](f32 value) {
            std::ostringstream number;
            number << value;
            return number.str();
        };
        m_health.SetReading("robot_at", text(pose.position.x) + "," + text(pose.position.y) + "," +
                                            text(pose.position.z));
        m_health.SetReading("robot_tilt_deg", text(pose.tilt_degrees));
        m_health.SetReading("robot_reach", text(pose.farthest_part));
        return;
    }
}

void Game::PushState(std::unique_ptr<GameState> state) {
    if (!state) {
        return;
    }
    sys::Log() << "Game::PushState: " << state->Name();
    if (m_environment.seed) {
        // Each screen and level draws from the seed afresh, so a level plays the same however
        // long the menus before it took.
        crt::SeedRand(*m_environment.seed);
    }
    // And its health lines count from its start, so they read it at the same frames of its
    // play: counted from the game's start, they read a level at frames that moved with the
    // menus' length, which a run steered by the log does not fix.
    m_health.Restart();
    m_states.push_back(std::move(state));
}

void Game::PopState() {
    GameState* top = m_states.back().get();
    // A state whose Initialize has not finished (a skipped frame, a quit before it ran) is
    // not exited: its Exit would put back settings it never read.
    if (top->m_initialized) {
        top->Exit();
    }
    // Before the state is destroyed: nothing routed from the root may reach it meanwhile.
    m_router.RemoveChild(&top->Router());
    sys::Log() << "Game::PopState: " << top->Name();
    m_states.pop_back();
}

void Game::RequestStateExit() {
    if (GameState* top = TopState()) {
        top->m_exit = true;
    }
}

void Game::SetPendingState(std::unique_ptr<GameState> state) {
    // A replaced state detaches its router from ours as it is destroyed.
    m_pending = std::move(state);
}

void Game::SetWindowFocus() {
    if (m_window) {
        m_window->Focus();
    }
}

void Game::SwitchState(const std::string& name) {
    if (IsScreenName(name)) {
        RequestStateExit();
        SetPendingState(m_environment.createState(StateKind::Intro, name, *this));
    } else if (name == kMenuName) {
        RequestStateExit();
        SetPendingState(m_environment.createState(StateKind::Menu, name, *this));
    } else if (name == kLevelEditorName) {
        RequestStateExit();
        SetPendingState(m_environment.createState(StateKind::LevelEditor, name, *this));
        window::ShowCursor(true);
        SetWindowFocus();
    } else if (name == LevelPath || name == EditorLevelPath) {
        // A level is not restarted by a repeated request, in the same frame or while it runs.
        const GameState* top = TopState();
        if ((top != nullptr && top->Name() == name) || (m_pending && m_pending->Name() == name)) {
            return;
        }
        RequestStateExit();
        SetPendingState(m_environment.createState(StateKind::Level, name, *this));
    }
}

void Game::HandleMessage(BaseMessage* msg, u32 fromId) {
    switch (msg->type) {
    case MSG_GAME_SWITCH_STATE:
        if (const std::string* name = PayloadFor<MSG_GAME_SWITCH_STATE>(*msg)) {
            SwitchState(*name);
        }
        break;
    case MSG_GAME_PUSH_STATE:
        if (const std::string* name = PayloadFor<MSG_GAME_PUSH_STATE>(*msg)) {
            SetPendingState(m_environment.createState(StateKind::Level, *name, *this));
        }
        break;
    case MSG_GAME_POP_STATE:
        RequestStateExit();
        break;
    case MSG_GAME_QUIT:
        window::g_quit = true;
        break;
    case MSG_GAME_HWND: {
        MessageOf<MSG_GAME_HWND, window::Window*> reply(m_window.get());
        SendMessage(&reply, fromId);
        break;
    }
    case MSG_GAME_SET_WINDOW_FOCUS:
        SetWindowFocus();
        break;
    case MSG_GAME_DT_MODIFIER:
        m_time_scale = ValueFor<MSG_GAME_DT_MODIFIER>(*msg, m_time_scale);
        break;
    case MSG_PAUSE_COMPONENT_UPDATE:
        m_router_dispatch = false;
        break;
    case MSG_UNPAUSE_COMPONENT_UPDATE:
        m_router_dispatch = true;
        break;
    default:
        break;
    }
}
