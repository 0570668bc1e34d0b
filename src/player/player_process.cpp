/*
 * Drives the robot's player components and body parts each frame and plays the scripted camera
 * sequences: the intro, the boss arriving, the boss dying and the win. StartSequence looks a
 * sequence up in the table and pauses every process but the ones it keeps. It switches the AI
 * where needed and fills the shared game camera with path and target keys built from the robot's
 * current view. SequenceStep then advances the camera time, moves the final keys to the robot's
 * latest view, and feeds the eye and listener to graphics and sound until EndSequence unpauses
 * everything. The three global flags are shared state, and the constructor resets them.
 */
#include "player/player_process.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "animation/animation_controller.h"
#include "core/component_header.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/message_types.h"
#include "game/player_info.h"
#include "game/shell_globals.h"
#include "graphics/game_camera.h"
#include "platform/system/log.h"
#include "player/player_component.h"
#include "player/robot_camera.h"

// Shared flags. The cutscene flag is true while a sequence runs. The mode becomes 1 when a holding
// sequence starts and 3 when any sequence ends. Invulnerable follows the death toggle.
bool g_player_cutscene = false;
i32 g_player_mode = 0;
bool g_player_invulnerable = false;

namespace {

// The death toggle counts as on while it is above this value, and each MSG_DISABLE_DEALTH message
// flips it.
constexpr f32 kDeathsOffAbove = -5.0f;
// Speed of the Idle clip while a sequence plays.
constexpr f32 kIdleSpeed = 0.25f;
// Delay before the triggers fire in endless levels, which skip the intro.
constexpr f32 kTriggerDelay = 0.001f;
// The intro runs at full speed until this time, then slows down to half at its end.
constexpr f32 kIntroSlowFrom = 11.0f;
// Example: at camera time 15.5 (the intro's end) the speed is 1 - (15.5 - 11) / 9 = 0.5.
constexpr f32 kIntroSlowSpan = 9.0f;
// The boss sequences re-aim their last keys at the robot from this time on.
constexpr f32 kReaimFrom = 4.0f;

// m_keep lists the handlers left running while the others are paused. m_hold sets player mode 1.
// m_duration is the camera time, in seconds, at which the sequence ends.
struct Sequence {
    const char* m_name;
    std::vector<unsigned int> m_keep;
    bool m_disable_ai;
    bool m_hold;
    f32 m_duration;
};

// Looked up by name in StartSequence. Only the intro uses fixed world points; the other sequences
// start and end at the robot's view.
const Sequence kSequences[] = {
    {"Intro",
     {HANDLER_PLAYER_PROCESS, HANDLER_PHYSX_PROCESS, HANDLER_UI_PROCESS, HANDLER_ANIMATION_PROCESS},
     true,
     false,
     15.5f},
    {"UFO",
     {HANDLER_PLAYER_PROCESS, HANDLER_PHYSX_PROCESS, HANDLER_UI_PROCESS, HANDLER_ANIMATION_PROCESS,
      HANDLER_GAME_LOGIC_PROCESS, HANDLER_PARTICLE_SYSTEM_SCRIPT_PROCESS},
     true,
     true,
     11.15f},
    {"Mothership",
     {HANDLER_PLAYER_PROCESS, HANDLER_AI_VIEW_PROCESS, HANDLER_UI_PROCESS,
      HANDLER_ANIMATION_PROCESS, HANDLER_GAME_LOGIC_PROCESS, HANDLER_PARTICLE_SYSTEM_SCRIPT_PROCESS,
      HANDLER_PHYSX_PROCESS},
     false,
     true,
     12.5f},
    {"Win",
     {HANDLER_PLAYER_PROCESS, HANDLER_AI_VIEW_PROCESS, HANDLER_UI_PROCESS,
      HANDLER_ANIMATION_PROCESS, HANDLER_BUILDING_PROCESS, HANDLER_GAME_LOGIC_PROCESS,
      HANDLER_PARTICLE_SYSTEM_SCRIPT_PROCESS},
     true,
     true,
     5.0f},
};

// A path segment that runs from start to end through the given control points in order.
GameCamera::PathSegment Path(f32 start, f32 end, std::initializer_list<Vector> points) {
    GameCamera::PathSegment segment;
    segment.startTime = start;
    segment.endTime = end;
    segment.m_curve.m_control_points.assign(points.begin(), points.end());
    return segment;
}

// Every key is a fixed world point, so the intro ignores where the robot stands.
void FillIntro(GameCamera& camera) {
    camera.AddPathKey(Path(0.0f, 15.0f,
                           {Vector(-20.0f, 110.0f, -1250.0f), Vector(-20.0f, 110.0f, -1250.0f),
                            Vector(70.0f, 100.0f, -50.0f), Vector(45.0f, 90.0f, 1708.0f),
                            Vector(-76.0f, 25.0f, 968.0f)}));
    camera.AddTargetKey(Vector(0.0f, 110.0f, -1300.0f), 0.0f);
    camera.AddTargetKey(Vector(-200.0f, 40.0f, -800.0f), 3.0f);
    camera.AddTargetKey(Vector(-76.0f, 25.0f, 926.0f), 8.0f);
}

// The boss's look-at heights, one float step below the nearest floats of 54.4, 124.4 and
// 84.4.
const f32 kBossLow = std::nextafter(54.4f, 0.0f);
const f32 kBossHigh = std::nextafter(124.4f, 0.0f);
const f32 kBossMiddle = std::nextafter(84.4f, 0.0f);

// t and v are the robot's look target and eye. The camera leaves v at 0.5, visits a, b and c, and
// is back at v by 11, looking at the boss's low, high and middle heights in between. SequenceStep
// later overwrites the end of path 3 and target key 8.
void FillUfo(GameCamera& camera, const Vector& t, const Vector& v) {
    const Vector a(-50.0f, 25.0f, -1597.0f);
    const Vector b(-50.0f, 94.0f, -1772.0f);
    const Vector c(-50.0f, 5.0f, -1647.0f);
    camera.AddPathKey(Path(0.5f, 2.5f, {v, Vector(-50.0f, 50.0f, -1522.0f), a}));
    camera.AddPathKey(Path(5.0f, 6.85f, {a, Vector(-50.0f, 25.0f, -1772.0f), b}));
    camera.AddPathKey(Path(9.0f, 9.25f, {b, c}));
    camera.AddPathKey(Path(10.0f, 11.0f, {c, v}));
    const Vector low(-50.0f, kBossLow, -1822.0f);
    const Vector high(-50.0f, kBossHigh, -1822.0f);
    const Vector middle(-50.0f, kBossMiddle, -1822.0f);
    camera.AddTargetKey(t, 0.0f);
    camera.AddTargetKey(t, 0.5f);
    camera.AddTargetKey(low, 1.0f);
    camera.AddTargetKey(low, 5.0f);
    camera.AddTargetKey(high, 6.85f);
    camera.AddTargetKey(high, 9.0f);
    camera.AddTargetKey(middle, 9.25f);
    camera.AddTargetKey(middle, 10.0f);
    camera.AddTargetKey(t, 11.0f);
}

// d is the robot's orbit. The camera stays at the wreck for 11 s and then returns to v by way of v
// + d * 0.25. SequenceStep later overwrites path 1's last point and target keys 6 and 7.
void FillMothership(GameCamera& camera, const Vector& t, const Vector& d, const Vector& v) {
    const Vector wreck(-52.0f, 22.95f, 937.0f);
    camera.AddPathKey(Path(0.0f, 11.0f, {wreck}));
    GameCamera::PathSegment back = Path(11.0f, 12.5f, {wreck});
    // From far out on the other side of the gate the way back runs around it.
    if (v.z < -360.0f && (v.x > 50.0f || v.x < -210.0f)) {
        // One detour point is added per 200 units of r, each 50 further along negative z. Example:
        // v.x = 400 gives r = 450, so there are points at z -300 and -350, and the loop stops at r
        // = 50.
        f32 r = std::fabs(v.x + 50.0f);
        for (int i = 0; r > 200.0f; ++i, r -= 200.0f) {
            back.m_curve.m_control_points.push_back(
                Vector(-90.0f, 22.95f, -300.0f - 50.0f * static_cast<f32>(i)));
        }
    }
    back.m_curve.m_control_points.push_back(v + d * 0.25f);
    back.m_curve.m_control_points.push_back(v);
    camera.AddPathKey(back);
    camera.AddTargetKey(Vector(-52.0f, 22.95f, 895.0f), 0.0f);
    camera.AddTargetKey(Vector(-52.0f, 22.95f, 895.0f), 1.5f);
    camera.AddTargetKey(Vector(-52.0f, 75.0f, 895.0f), 2.25f);
    camera.AddTargetKey(Vector(-52.0f, 75.0f, 895.0f), 3.5f);
    camera.AddTargetKey(Vector(-52.0f, 75.0f, 868.0f), 5.0f);
    camera.AddTargetKey(Vector(-52.0f, 75.0f, 500.0f), 11.0f);
    camera.AddTargetKey(t, 11.5f);
    camera.AddTargetKey(t, 12.5f);
}

void FillWin(GameCamera& camera, const Vector& t, const Vector& h, const Vector& d,
             const Vector& v) {
    // f is the flat direction from the eye to the head, and r is the orbit turned a quarter turn
    // in the ground plane. The camera swings past the target's side to a point beyond the head,
    // then closes in just above it. Meanwhile the target drops to just below the head by 3 s.
    Vector f = h - v;
    f.y = 0.0f;
    const Vector r(-d.z, 0.0f, d.x);
    const Vector low(0.0f, -0.9f, 0.0f);
    camera.AddPathKey(Path(0.5f, 2.0f, {v, t + r * 0.5f, h + f * 1.5f}));
    camera.AddPathKey(Path(2.25f, 5.0f, {h + f * 1.5f, h + f * 0.055f + low}));
    camera.AddTargetKey(t, 0.0f);
    camera.AddTargetKey(h + low, 3.0f);
}

} // namespace

// Clears the shared flags and camera state so that a new level starts outside any sequence.
PlayerProcess::PlayerProcess(ControlsSource* input, bool endless, bool tutorial)
    : m_input(input), m_editor_test(g_editor_test), m_endless(endless), m_tutorial(tutorial) {
    g_player_cutscene = false;
    g_player_mode = 0;
    g_player_invulnerable = false;
    g_game_camera.time = 0.0f;
    g_game_camera.finished = false;
}

PlayerProcess::~PlayerProcess() {
    g_game_camera.time = 0.0f;
    g_game_camera.finished = false;
    g_player_cutscene = false;
    g_player_mode = 0;
    // An empty building count clears the display, as it also does on the first update.
    SendBuildingCountClear();
}

// Returns null when the header cannot be read or the type is neither player nor child. Created
// components are also kept in the lists that Update drives.
Component* PlayerProcess::CreateComponent(StreamMap* parameters) {
    ComponentHeader header;
    if (!header.Read(parameters)) {
        return nullptr;
    }
    if (header.Type() == ComponentType::Player) {
        auto* player = m_components.Create<PlayerComponent>(this, header.m_object_type, m_input,
                                                            m_editor_test);
        m_players.push_back(player);
        return player;
    }
    if (header.Type() == ComponentType::PlayerChild) {
        auto* child = m_components.Create<PlayerChildComponent>(this, header.m_object_type);
        m_children.push_back(child);
        return child;
    }
    return nullptr;
}

void PlayerProcess::RemoveComponent(Component* component) {
    // A component sits in at most one of the lists, and erasing from the other does nothing.
    std::erase(m_players, component);
    std::erase(m_children, component);
    m_components.Remove(component);
}

void PlayerProcess::SendBuildingCountClear() {
    MessageOf<MSG_BUILDING_COUNT> clear{std::string()};
    SendMessage(&clear, HANDLER_GRAPHICS_PROCESS);
}

void PlayerProcess::HandleMessage(BaseMessage* msg, u32 /*fromId*/) {
    if (msg == nullptr) {
        return;
    }
    switch (msg->type) {
    case MSG_PLAYER_POWERUP_LEVEL_INCREASE:
        for (PlayerComponent* player : m_players) {
            player->IncreasePowerLevel();
        }
        break;
    case MSG_PLAYER_XP: {
        // Some senders give the experience as a float.
        const double xp = ValueFor<MSG_PLAYER_XP>(*msg, 0.0);
        // The experience is forwarded to each player's owner object; players without an owner get
        // nothing.
        for (PlayerComponent* player : m_players) {
            if (player->owner != nullptr) {
                MessageOf<MSG_PLAYER_XP> forward(xp);
                SendMessage(&forward, player->owner->id);
            }
        }
        break;
    }
    case MSG_CAMERA_BOSS_ARRIVE:
        StartSequence("UFO");
        break;
    case MSG_CAMERA_BOSS_DIE:
        StartSequence("Mothership");
        break;
    case MSG_CAMERA_PLAYER_WIN:
        StartSequence("Win");
        break;
    case MSG_DISABLE_DEALTH:
        // Flips between off (kDeathsOff, invulnerable) and on (0).
        if (m_death_toggle > kDeathsOffAbove) {
            m_death_toggle = kDeathsOff;
            g_player_invulnerable = true;
        } else {
            m_death_toggle = 0.0f;
            g_player_invulnerable = false;
        }
        break;
    default:
        break;
    }
}

// Requires at least one player, and uses the last one. The head sits kCameraHeight above the
// owner, or above the origin when there is no owner. The target adds the camera offset, and the
// eye adds the orbit to the target.
PlayerProcess::View PlayerProcess::RobotView() const {
    const PlayerComponent* player = m_players.back();
    const Vector position =
        player->owner != nullptr ? player->owner->position : Vector(0.0f, 0.0f, 0.0f);
    View view;
    view.m_head = position + Vector(0.0f, RobotCamera::kCameraHeight, 0.0f);
    view.m_target = view.m_head + player->CameraOffset();
    view.m_orbit = player->Orbit();
    view.m_eye = view.m_target + view.m_orbit;
    return view;
}

void PlayerProcess::StartSequence(const std::string& name) {
    const Sequence* sequence = nullptr;
    for (const Sequence& s : kSequences) {
        if (name == s.m_name) {
            sequence = &s;
        }
    }
    // An unknown name, or no robot, leaves the current state untouched.
    if (sequence == nullptr || m_players.empty() || m_players.back() == nullptr) {
        return;
    }
    PlayerComponent* const player = m_players.back();

    MessageOf<MSG_LEVEL_PAUSE_PROCESSES> pause(sequence->m_keep);
    SendMessage(&pause, HANDLER_LEVEL_STATE);
    // The AI switch toggles: a sequence that cuts into one that switched the AI off only
    // toggles when it wants the other setting, so its end leaves the AI on.
    if (sequence->m_disable_ai != m_ai_disabled) {
        MessageOf<MSG_DISABLE_AI> ai;
        SendMessage(&ai, HANDLER_AI_VIEW_PROCESS);
    }
    m_ai_disabled = sequence->m_disable_ai;

    g_player_cutscene = true;
    GameCamera& camera = g_game_camera;
    camera.time = 0.0f;
    camera.finished = false;
    camera.name = sequence->m_name;

    if (name == "Mothership") {
        // This is set before RobotView below, so the orbit used for the return point already has
        // this pitch.
        player->SetCameraPitch(std::numbers::pi_v<f32> / 2.0f);
    }
    if (name == "Win") {
        player->PlayAfter("Victory", 2.1f);
    }
    const View view = RobotView();
    // Keys from any earlier sequence are cleared before the new ones are added.
    camera.ClearPathKeys();
    camera.linearTarget = true;
    camera.ClearTargetKeys();
    if (name == "Intro") {
        FillIntro(camera);
    } else if (name == "UFO") {
        FillUfo(camera, view.m_target, view.m_eye);
    } else if (name == "Mothership") {
        FillMothership(camera, view.m_target, view.m_orbit, view.m_eye);
    } else {
        FillWin(camera, view.m_target, view.m_head, view.m_orbit, view.m_eye);
    }
    camera.duration = sequence->m_duration;
    sys::Log() << "PlayerProcess: camera sequence " << camera.name << " starts";
    // Only holding sequences set mode 1; the intro leaves the mode as it is.
    if (sequence->m_hold) {
        g_player_mode = 1;
    }
}

void PlayerProcess::Update(float dt) {
    m_play_time += dt;
    // Endless levels fire the triggers at once. Story levels play the intro, whose end fires them.
    // The tutorial does neither.
    if (m_first_update) {
        if (m_endless) {
            ActivateTriggers(kTriggerDelay);
        } else if (!m_tutorial) {
            StartSequence("Intro");
        }
        SendBuildingCountClear();
        m_first_update = false;
    }
    // The sequence step runs before the players update, so they see this frame's camera flags.
    if (g_player_cutscene) {
        SequenceStep(dt);
    }
    for (PlayerComponent* player : m_players) {
        player->Update(dt);
    }
    for (PlayerChildComponent* child : m_children) {
        child->Update(dt);
    }
}

void PlayerProcess::SequenceStep(float dt) {
    GameCamera& camera = g_game_camera;
    const bool robot = !m_players.empty() && m_players.back() != nullptr;
    f32 speed = 1.0f;
    if (camera.name == "Intro") {
        if (camera.time > kIntroSlowFrom) {
            speed = 1.0f - (camera.time - kIntroSlowFrom) / kIntroSlowSpan;
        }
    } else if (camera.name == "UFO") {
        // From 4 s on, each frame moves the return path's end and the last target key to the
        // robot's current view, so the sequence ends at the robot's own camera. The size checks
        // guard the indices used.
        if (camera.time > kReaimFrom && robot && camera.pathKeys.size() >= 4 &&
            camera.targetKeys.size() >= 9) {
            const View view = RobotView();
            GameCamera::PathSegment& back = camera.GetPathKey(3);
            back.m_curve.m_control_points.back() = view.m_eye;
            back.m_rebuild = true;
            camera.GetTargetKey(8) = {view.m_target, 11.0f};
        }
    } else if (camera.name == "Mothership") {
        if (camera.time > kReaimFrom && robot && camera.pathKeys.size() >= 2 &&
            camera.targetKeys.size() >= 8) {
            const View view = RobotView();
            GameCamera::PathSegment& back = camera.GetPathKey(1);
            back.m_rebuild = true;
            back.m_curve.m_control_points.back() = view.m_eye;
            camera.GetTargetKey(6) = {view.m_target, 11.5f};
            camera.GetTargetKey(7) = {view.m_target, 12.5f};
        }
    }

    if (camera.finished) {
        EndSequence();
        return;
    }
    // Without a positive duration the time is not advanced here, and the sequence ends only once
    // camera.finished is set.
    if (camera.duration > 0.0f) {
        camera.time += speed * dt;
        if (camera.time >= camera.duration) {
            // Keeps the remainder. Example: duration 5 and time 5.02 leave 0.02.
            while (camera.time >= camera.duration) {
                camera.time -= camera.duration;
            }
            camera.finished = true;
            EndSequence();
            return;
        }
    }

    const Vector eye = camera.EvaluatePath();
    const Vector target = camera.GetTarget();
    PlayerInfo info;
    info.m_target = target;
    info.m_eye = eye;
    MessageOf<MSG_PLAYER_CAMERA> feed(info);
    SendMessage(&feed, HANDLER_GRAPHICS_PROCESS);
    // The sound listener sits kListenerDistance in front of the eye, along the line of sight.
    Vector look = target - eye;
    look.Normalize();
    MessageOf<MSG_SOUND_LISTENER_POSITION> listener(eye + look * RobotCamera::kListenerDistance);
    SendMessage(&listener, HANDLER_SOUND_PROCESS);
    // The robot's idle clip plays at a quarter speed during the sequence.
    if (robot && m_players.back()->Animation() != nullptr) {
        m_players.back()->Animation()->SetAnimationSpeed("Idle", kIdleSpeed);
    }
}

void PlayerProcess::EndSequence() {
    sys::Log() << "PlayerProcess: camera sequence " << g_game_camera.name << " ends";
    // An empty list is sent to unpause the processes.
    MessageOf<MSG_LEVEL_UNPAUSE_PROCESSES> unpause{std::vector<unsigned int>()};
    SendMessage(&unpause, HANDLER_LEVEL_STATE);
    g_player_cutscene = false;
    g_player_mode = 3;
    // The AI is switched back on only if this process switched it off.
    if (m_ai_disabled) {
        MessageOf<MSG_DISABLE_AI> ai;
        SendMessage(&ai, HANDLER_AI_VIEW_PROCESS);
        m_ai_disabled = false;
    }
    // The intro's end fires the level's triggers, which endless levels fire on their first update
    // instead.
    if (g_game_camera.name == "Intro") {
        ActivateTriggers(0.0f);
    }
}

void PlayerProcess::ActivateTriggers(float delay) {
    sys::Log() << "PlayerProcess: triggers activated " << m_play_time << " s into the level";
    MessageOf<MSG_TRIGGERS_ACTIVATE> triggers;
    // The delay travels with the message to the trigger process.
    SendMessage(&triggers, HANDLER_TRIGGER_PROCESS, delay);
}
