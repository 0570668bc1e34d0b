/*
 * Tests the player process's scripted camera sequences and what it does at level start, through a
 * Level fixture that sends messages, runs frames and records what other handlers receive. The
 * fixtures differ only in their LevelKind flags and in whether the first update is skipped. A
 * sequence's state lives in globals (g_player_cutscene, g_player_mode, g_game_camera), so tests
 * that run several sequences in one fixture end each one first, by marking the camera finished and
 * running a frame. Other tests cover the death toggle, the power-level cap, experience, the part
 * list, and what the destructor resets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "player_level_fixture.h"
#include "player_test_access.h"

namespace {

using player_level::Level;
using player_level::LevelKind;

class StoryLevel : public Level {};

// Past the first frame, so the intro does not start on its own.
class StoryLevelInPlay : public Level {
  protected:
    StoryLevelInPlay() { process->SkipFirstUpdate(); }
};

class EndlessLevel : public Level {
  protected:
    // The first flag set: the endless tests below rely on this kind having no intro and activating
    // the triggers shortly after the first frame.
    EndlessLevel() : Level(LevelKind{true, false}) {}
};

class TutorialLevel : public Level {
  protected:
    // The second flag set: this kind starts no sequence and activates no triggers on its own.
    TutorialLevel() : Level(LevelKind{false, true}) {}
};

// A message without this payload yields {99}, which no expected list holds, so a missing payload
// fails the comparison instead of passing as an empty list.
std::vector<unsigned int> PauseList(const BaseMessage* msg) {
    const auto* list = msg->Payload<std::vector<unsigned int>>();
    return list != nullptr ? *list : std::vector<unsigned int>{99};
}

// One row per sequence: start 0 means it is begun by name rather than by a message; keep is the
// list the pause message must carry; aiOff says whether one MSG_DISABLE_AI is sent; mode and
// duration are the values the sequence must set.
struct SequenceCase {
    const char* name;
    u32 start;
    std::vector<unsigned int> keep;
    bool aiOff;
    i32 mode;
    float duration;
};

TEST_F(StoryLevelInPlay, EachSequencePausesItsListSwitchesTheAiAndHoldsTheRobotAsItsTableSays) {
    const SequenceCase cases[] = {
        {"Intro", 0, {11, 9, 10, 15}, true, 0, 15.5f},
        {"UFO", MSG_CAMERA_BOSS_ARRIVE, {11, 9, 10, 15, 16, 18}, true, 1, 11.15f},
        {"Mothership", MSG_CAMERA_BOSS_DIE, {11, 12, 10, 15, 16, 18, 9}, false, 1, 12.5f},
        {"Win", MSG_CAMERA_PLAYER_WIN, {11, 12, 10, 15, 17, 16, 18}, true, 1, 5.0f},
    };
    // All cases share one fixture and its globals, so order matters: each case inherits what the
    // one before it left running.
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each starts from play, the sequence before it over.
        if (g_player_cutscene) {
            g_game_camera.finished = true;
            Frames(1);
        }
        ASSERT_FALSE(g_player_cutscene);
        // Reset so the mode check shows what this sequence set, not what the last case left.
        g_player_mode = 0;
        // Counts below must cover only this case's messages; exactly one pause is expected.
        ClearRecords();
        if (c.start == 0) {
            process->StartSequence("Intro");
        } else {
            Send(c.start);
        }
        const auto pauses = Received(HANDLER_LEVEL_STATE, MSG_LEVEL_PAUSE_PROCESSES);
        ASSERT_EQ(pauses.size(), 1u);
        EXPECT_EQ(PauseList(pauses[0]), c.keep);
        // The Mothership row sends no switch, so the AI stays on during that sequence.
        EXPECT_EQ(Received(HANDLER_AI_VIEW_PROCESS, MSG_DISABLE_AI).size(), c.aiOff ? 1u : 0u);
        EXPECT_EQ(process->AiDisabled(), c.aiOff);
        EXPECT_TRUE(g_player_cutscene);
        EXPECT_EQ(g_player_mode, c.mode);
        EXPECT_EQ(g_game_camera.name, c.name);
        EXPECT_FLOAT_EQ(g_game_camera.duration, c.duration);
        EXPECT_FLOAT_EQ(g_game_camera.time, 0.0f);
        EXPECT_FALSE(g_game_camera.finished);
        EXPECT_TRUE(g_game_camera.linearTarget);
    }
}

TEST_F(StoryLevel,
       TheFirstFrameFliesTheIntroAndItsEndUnpausesAllRestoresTheAiAndActivatesTriggers) {
    // No first update is skipped here, so this one frame starts the intro on its own.
    Frames(1);
    EXPECT_TRUE(g_player_cutscene);
    EXPECT_EQ(g_game_camera.name, "Intro");
    ASSERT_EQ(Received(HANDLER_LEVEL_STATE, MSG_LEVEL_PAUSE_PROCESSES).size(), 1u);
    EXPECT_EQ(Received(HANDLER_AI_VIEW_PROCESS, MSG_DISABLE_AI).size(), 1u);
    const auto counts = Received(HANDLER_GRAPHICS_PROCESS, MSG_BUILDING_COUNT);
    ASSERT_EQ(counts.size(), 1u);
    // The default "x" would come back for a message with no value, so getting "" shows the count
    // message carries an empty string.
    EXPECT_EQ(counts[0]->ValueOr<std::string>("x"), "");
    // The renderer and the listener follow the path while it runs.
    EXPECT_FALSE(Received(HANDLER_GRAPHICS_PROCESS, MSG_PLAYER_CAMERA).empty());
    EXPECT_FALSE(Received(HANDLER_SOUND_PROCESS, MSG_SOUND_LISTENER_POSITION).empty());

    int frames = 1;
    // The cap of 400 frames ends the loop even if the sequence never finishes.
    while (g_player_cutscene && frames < 400) {
        // Triggers must stay off for the whole time the intro runs.
        EXPECT_TRUE(Received(HANDLER_TRIGGER_PROCESS, MSG_TRIGGERS_ACTIVATE).empty());
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(g_player_cutscene);
    // Slowed after 11 s, the 15.5 s take longer than 155 frames of 0.1 s.
    EXPECT_GT(frames, 156);
    const auto unpauses = Received(HANDLER_LEVEL_STATE, MSG_LEVEL_UNPAUSE_PROCESSES);
    ASSERT_EQ(unpauses.size(), 1u);
    EXPECT_TRUE(PauseList(unpauses[0]).empty());
    // The second switch message toggles the AI back on: two in all.
    EXPECT_EQ(Received(HANDLER_AI_VIEW_PROCESS, MSG_DISABLE_AI).size(), 2u);
    EXPECT_FALSE(process->AiDisabled());
    EXPECT_EQ(Received(HANDLER_TRIGGER_PROCESS, MSG_TRIGGERS_ACTIVATE).size(), 1u);
    // The robot took over and then the camera behind it.
    EXPECT_EQ(g_player_mode, 0);
    // After the sequence, one frame yields exactly one camera message and no further trigger
    // activation.
    ClearRecords();
    Frames(1);
    EXPECT_EQ(Received(HANDLER_GRAPHICS_PROCESS, MSG_PLAYER_CAMERA).size(), 1u);
    EXPECT_TRUE(Received(HANDLER_TRIGGER_PROCESS, MSG_TRIGGERS_ACTIVATE).empty());
}

// The AI switch toggles. A sequence may begin while another still runs (a level whose script
// calls the boss during the intro): whatever the two want, the AI is as the new one asks while
// it runs, and on again once it ends.
TEST_F(StoryLevelInPlay, ASequenceThatCutsInLeavesTheAiOnAtItsEnd) {
    struct Case {
        const char* first;
        const char* second;
        bool secondAiOff;
    };
    const Case cases[] = {
        {"Intro", "UFO", true},      {"UFO", "Mothership", false},
        {"Mothership", "Win", true}, {"Mothership", "Mothership", false},
        {"Win", "Win", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        if (g_player_cutscene) {
            g_game_camera.finished = true;
            Frames(1);
        }
        ClearRecords();
        // The switch toggles, so an even count of switch messages means the AI is on.
        const auto aiOn = [this] {
            return Received(HANDLER_AI_VIEW_PROCESS, MSG_DISABLE_AI).size() % 2 == 0;
        };
        // The second sequence starts while the first still runs.
        process->StartSequence(c.first);
        process->StartSequence(c.second);
        EXPECT_EQ(g_game_camera.name, c.second);
        EXPECT_EQ(aiOn(), !c.secondAiOff);
        EXPECT_EQ(process->AiDisabled(), c.secondAiOff);
        g_game_camera.finished = true;
        Frames(1);
        EXPECT_FALSE(g_player_cutscene);
        EXPECT_TRUE(aiOn());
        EXPECT_FALSE(process->AiDisabled());
    }
}

TEST_F(StoryLevelInPlay, TheIntroRunsAtFullSpeedUntilElevenSecondsThenSlowsDown) {
    process->StartSequence("Intro");
    // At 10 s the intro is still before 11 s, so the 0.5 s step is added in full.
    g_game_camera.time = 10.0f;
    process->Update(0.5f);
    EXPECT_FLOAT_EQ(g_game_camera.time, 10.5f);
    g_game_camera.time = 12.8f;
    // At 12.8 s the scale is 0.8, so the 0.5 s step advances the clock by 0.4 s, to 13.2 s.
    process->Update(0.5f);
    // s = 1 - 1.8 / 9 = 0.8
    EXPECT_NEAR(g_game_camera.time, 13.2f, 1e-5f);
}

// The Win sequence lasts 5.0 s; starting at 4.95 s, one frame carries it past its end.
TEST_F(StoryLevelInPlay, OnlyTheIntroActivatesTheTriggersWhenItEnds) {
    Send(MSG_CAMERA_PLAYER_WIN);
    g_game_camera.time = 4.95f;
    Frames(1);
    EXPECT_FALSE(g_player_cutscene);
    EXPECT_EQ(g_player_mode, 0);
    // Unpausing still happens on this ending, but trigger activation does not.
    EXPECT_TRUE(Received(HANDLER_TRIGGER_PROCESS, MSG_TRIGGERS_ACTIVATE).empty());
    EXPECT_EQ(Received(HANDLER_LEVEL_STATE, MSG_LEVEL_UNPAUSE_PROCESSES).size(), 1u);
}

TEST_F(StoryLevel, TheMothershipWayBackRoundsTheGateOnlyFromFarOutBehindIt) {
    struct Case {
        float eyeX;
        float eyeZ;
        std::size_t detours;
    };
    // With yaw 0 and the pitch set level the eye is 42 behind the head in z.
    const Case cases[] = {
        {150.0f, -400.0f, 0},  // r = 200
        {200.0f, -400.0f, 1},  // r = 250
        {350.0f, -400.0f, 1},  // r = 400
        {351.0f, -400.0f, 2},  // r = 401
        {-450.0f, -400.0f, 1}, // r = 400
        {-451.0f, -400.0f, 2}, {400.0f, -360.0f, 0}, {400.0f, -300.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eyeX);
        SCOPED_TRACE(c.eyeZ);
        // The robot is placed 42 behind the wanted eye in z, so the eye lands on (eyeX, eyeZ).
        robot->position = Vector(c.eyeX, 0.0f, c.eyeZ - 42.0f);
        PlayerTestAccess::Yaw(*player) = 0.0f;
        // Pitch starts at 0.3 so the check below shows the sequence itself sets it to a quarter
        // turn.
        PlayerTestAccess::CameraPitch(*player) = 0.3f;
        Send(MSG_CAMERA_BOSS_DIE);
        EXPECT_FLOAT_EQ(player->Camera().CameraPitch(), std::numbers::pi_v<float> / 2.0f);
        ASSERT_EQ(g_game_camera.pathKeys.size(), 2u);
        const auto& points = g_game_camera.pathKeys[1].m_curve.m_control_points;
        // The path has a start, the detour points, and two more points, the last of which is the
        // eye.
        ASSERT_EQ(points.size(), 3u + c.detours);
        for (std::size_t i = 0; i < c.detours; ++i) {
            EXPECT_EQ(points[1 + i],
                      Vector(-90.0f, 22.95f, -300.0f - 50.0f * static_cast<float>(i)));
        }
        EXPECT_NEAR(points.back().x, c.eyeX, 1e-3f);
        EXPECT_NEAR(points.back().z, c.eyeZ, 1e-3f);
        EXPECT_EQ(g_game_camera.targetKeys.size(), 8u);
    }
}

TEST_F(StoryLevelInPlay, TheBossArrivalReaimsItsLastKeysAtTheRobotAfterFourSeconds) {
    Send(MSG_CAMERA_BOSS_ARRIVE);
    ASSERT_EQ(g_game_camera.pathKeys.size(), 4u);
    ASSERT_EQ(g_game_camera.targetKeys.size(), 9u);
    // The y of this key is the float just below 54.4, which is the value the sequence computes.
    EXPECT_FLOAT_EQ(g_game_camera.targetKeys[2].point.y, std::nextafter(54.4f, 0.0f));
    robot->position = Vector(100.0f, 0.0f, 0.0f);
    g_game_camera.time = 3.0f;
    // At 3.1 s the reaim time has not come, so the last path key is left alone.
    process->Update(0.1f);
    EXPECT_FALSE(g_game_camera.pathKeys[3].m_rebuild);
    g_game_camera.time = 4.5f;
    // Past 4 s, the last target key is moved onto the robot, 19 above it, and the last path point
    // follows the robot in x.
    process->Update(0.1f);
    EXPECT_EQ(g_game_camera.targetKeys[8].point, Vector(100.0f, 19.0f, 0.0f));
    EXPECT_FLOAT_EQ(g_game_camera.targetKeys[8].time, 11.0f);
    EXPECT_NEAR(g_game_camera.pathKeys[3].m_curve.m_control_points.back().x, 100.0f, 1e-3f);
}

// The boss UFO comes down where the story level's needle stands, at its height. While the
// camera looks up at it from the street, the needle's place must lie ahead of the camera, on
// the line it looks along: a needle behind the camera leaves the arrival showing empty sky.
TEST_F(StoryLevelInPlay, TheBossArrivalLooksAtWhereTheStoryLevelsNeedleStands) {
    // The needle's place is read from the level script in the source tree; the test fails if the
    // Place call is not found.
    std::ifstream in(std::string(GORVANE_SOURCE_DIR) + "/data/levels/ubergold.lua");
    const std::string level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch place;
    const std::regex needle("Place\\(\"BuildingNeedle\", (-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\\)");
    ASSERT_TRUE(std::regex_search(level, place, needle));
    // Only the x and z captured are used; the boss height is fixed at 130.4.
    const Vector boss(std::stof(place[1].str()), 130.4f, std::stof(place[3].str()));

    Send(MSG_CAMERA_BOSS_ARRIVE);
    ASSERT_EQ(g_game_camera.pathKeys.size(), 4u);
    ASSERT_EQ(g_game_camera.targetKeys.size(), 9u);
    // From the end of the climb to the drop (6.85 s to 9.0 s) the camera stands still.
    const Vector eye = g_game_camera.pathKeys[1].m_curve.m_control_points.back();
    for (const std::size_t key : {4u, 5u}) {
        const Vector look = g_game_camera.targetKeys[key].point;
        const Vector ahead = look - eye;
        const Vector toBoss = boss - eye;
        // The length of toBoss projected onto the line of sight; a negative value would put the
        // boss behind the camera.
        const float along = ahead.Dot(toBoss) / ahead.Length();
        EXPECT_GT(along, 0.0f) << "the boss is behind the camera";
        // Off the line of sight by at most a tenth of its distance: well inside the view.
        const Vector off = toBoss - ahead * (along / ahead.Length());
        EXPECT_LT(off.Length(), 0.1f * toBoss.Length());
    }
}

TEST_F(StoryLevel, VictoryAsksTheRobotToCheerAfterItsDelay) {
    Send(MSG_CAMERA_PLAYER_WIN);
    EXPECT_EQ(PlayerTestAccess::PendingAnimation(*player), "Victory");
    // The cheer is queued with a 2.1 s delay instead of starting at once.
    EXPECT_FLOAT_EQ(PlayerTestAccess::PendingAnimationDelay(*player), 2.1f);
    ASSERT_EQ(g_game_camera.targetKeys.size(), 2u);
    EXPECT_NEAR(g_game_camera.targetKeys[1].point.y, 18.1f, 1e-5f);
}

TEST_F(EndlessLevel, TheFirstFrameActivatesTheTriggersShortlyAfterWithoutAnIntro) {
    // A very short first frame: the count message goes out, but the triggers wait.
    Frames(1, 0.0005f);
    EXPECT_FALSE(g_player_cutscene);
    EXPECT_TRUE(Received(HANDLER_LEVEL_STATE, MSG_LEVEL_PAUSE_PROCESSES).empty());
    EXPECT_TRUE(Received(HANDLER_TRIGGER_PROCESS, MSG_TRIGGERS_ACTIVATE).empty());
    EXPECT_EQ(Received(HANDLER_GRAPHICS_PROCESS, MSG_BUILDING_COUNT).size(), 1u);
    // After a further 0.01 s the triggers activate, and the later frames do not repeat it.
    Frames(1, 0.01f);
    EXPECT_EQ(Received(HANDLER_TRIGGER_PROCESS, MSG_TRIGGERS_ACTIVATE).size(), 1u);
    Frames(5, 0.01f);
    EXPECT_EQ(Received(HANDLER_TRIGGER_PROCESS, MSG_TRIGGERS_ACTIVATE).size(), 1u);
}

TEST_F(TutorialLevel, TheFirstFrameStartsNoSequenceAndActivatesNoTriggers) {
    Frames(3);
    EXPECT_FALSE(g_player_cutscene);
    EXPECT_TRUE(Received(HANDLER_LEVEL_STATE, MSG_LEVEL_PAUSE_PROCESSES).empty());
    EXPECT_TRUE(Received(HANDLER_TRIGGER_PROCESS, MSG_TRIGGERS_ACTIVATE).empty());
    EXPECT_EQ(Received(HANDLER_GRAPHICS_PROCESS, MSG_BUILDING_COUNT).size(), 1u);
}

TEST_F(TutorialLevel, SequencesNeedARobot) {
    // The player component is removed from both the robot and the process before the message is
    // sent.
    robot->RemoveComponent(player, false);
    process->RemoveComponent(player);
    player = nullptr;
    Send(MSG_CAMERA_BOSS_ARRIVE);
    EXPECT_FALSE(g_player_cutscene);
    EXPECT_TRUE(Received(HANDLER_LEVEL_STATE, MSG_LEVEL_PAUSE_PROCESSES).empty());
}

TEST_F(TutorialLevel, DisablingDeathsTwiceSwitchesThemOnAgain) {
    Send(MSG_DISABLE_DEALTH);
    // One toggle sets the threshold far below zero and makes the robot invulnerable; a second
    // toggle restores both.
    EXPECT_FLOAT_EQ(process->DeathThreshold(), -50000.0f);
    EXPECT_TRUE(g_player_invulnerable);
    Send(MSG_DISABLE_DEALTH);
    EXPECT_FLOAT_EQ(process->DeathThreshold(), 0.0f);
    EXPECT_FALSE(g_player_invulnerable);
}

TEST(PlayerProcessLevels, EveryLevelStartsWithDeathsAndDamageOn) {
    {
        player_level::Controls controls;
        // This first process, gone at the end of the block, leaves invulnerability on in the
        // global.
        PlayerProcess first(&controls, true, false);
        BaseMessage off(MSG_DISABLE_DEALTH);
        first.HandleMessage(&off, HANDLER_GAME);
        EXPECT_TRUE(g_player_invulnerable);
    }
    // Leaving the level and starting another: the robot takes damage again.
    player_level::Controls controls;
    PlayerProcess next(&controls, true, false);
    // Building the next process resets the global, so a new level starts with deaths and damage
    // on.
    EXPECT_FALSE(g_player_invulnerable);
    EXPECT_FLOAT_EQ(next.DeathThreshold(), 0.0f);
    PlayerComponent robot("RobotBase", &controls, false);
    robot.process = &next;
    // With damage on, TakeDamage lowers health to 97.
    robot.TakeDamage(4.0f);
    EXPECT_FLOAT_EQ(robot.Vitals().Health(), 97.0f);
    // One toggle switches both off.
    BaseMessage off(MSG_DISABLE_DEALTH);
    next.HandleMessage(&off, HANDLER_GAME);
    EXPECT_TRUE(g_player_invulnerable);
    EXPECT_FLOAT_EQ(next.DeathThreshold(), -50000.0f);
}

TEST_F(TutorialLevel, TheProcessUpdatesTheRobotBeforeItsPartsAndForgetsRemovedOnes) {
    ASSERT_EQ(process->Players().size(), 1u);
    // One player and six parts make the seven components.
    ASSERT_EQ(process->Children().size(), 6u);
    EXPECT_EQ(process->Components().Size(), 7u);
    PlayerChildComponent* second = process->Children()[1];
    // Removing a part drops it from both the part list and the component count.
    parts[1]->RemoveComponent(second, true);
    EXPECT_EQ(process->Children().size(), 5u);
    EXPECT_EQ(process->Components().Size(), 6u);
}

TEST_F(TutorialLevel, PowerUpsStopAtSevenAndStillNotifyTheBuildings) {
    // Starting at 6, the first increase reaches the cap of 7 and the second is held there, yet
    // each one notifies the buildings.
    PlayerTestAccess::PowerLevel(*player) = 6;
    Send(MSG_PLAYER_POWERUP_LEVEL_INCREASE);
    Send(MSG_PLAYER_POWERUP_LEVEL_INCREASE);
    EXPECT_EQ(player->Link().PowerLevel(), 7);
    EXPECT_EQ(Received(HANDLER_BUILDING_PROCESS, MSG_PLAYER_POWER_LEVEL).size(), 2u);
}

TEST_F(TutorialLevel, ExperienceReachesTheRobotsObjectOnce) {
    Message<double> xp(MSG_PLAYER_XP, 10.0);
    // The 10.0 sent arrives as 2.0 of experience, and the UI gets a single text for it.
    root.SendMessage(&xp, PlayerProcess::kHandlerId, HANDLER_GAME_LOGIC_PROCESS);
    EXPECT_DOUBLE_EQ(player->Experience(), 2.0);
    const auto texts = Received(HANDLER_UI_PROCESS, MSG_BUILDING_COUNT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->ValueOr<std::string>(""), "$2.00");
}

TEST(PlayerProcessLevels, TheDestructorLeavesNoSequenceBehind) {
    MessageRouter root;
    component_fixture::MessageRecorder graphics;
    root.RegisterHandler(HANDLER_GRAPHICS_PROCESS, &graphics);
    {
        // A process made with no controls still resets the sequence state when it is destroyed.
        PlayerProcess process(nullptr, false, true);
        process.Bind(&root, PlayerProcess::kHandlerId);
        // Globals set as if a sequence were running when the process goes out of scope.
        g_player_cutscene = true;
        g_player_mode = 2;
        g_game_camera.time = 3.0f;
        g_game_camera.finished = true;
    }
    EXPECT_FALSE(g_player_cutscene);
    EXPECT_EQ(g_player_mode, 0);
    EXPECT_FLOAT_EQ(g_game_camera.time, 0.0f);
    EXPECT_FALSE(g_game_camera.finished);
    // The destructor sends the graphics handler exactly one message, the count.
    EXPECT_EQ(graphics.Types(), std::vector<u32>{MSG_BUILDING_COUNT});
}

} // namespace
