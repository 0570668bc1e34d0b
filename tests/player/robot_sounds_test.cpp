/*
 * Tests how the player component drives the robot's sounds through two recorders: a RecordingAudio
 * set on the process records preloads and looping starts, and a robot_moves::Sounds component
 * (cue), attached as the robot's SoundPlayer, records one-shot cues as path and volume pairs.
 * Building is a component that answers whether it is loose with a value fixed at construction. The
 * fixture attaches the cue and the buildings to level objects and notes each in ownComponents, so
 * its destructor can detach exactly those before the members they point to are destroyed. Tests
 * set punch phases through PlayerTestAccess, Touch a named part against another object, then read
 * what was recorded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/definition_component.h"
#include "player/robot_audio.h"
#include "player/robot_sounds.h"
#include "player/struck_building.h"
#include "player_level_fixture.h"
#include "player_test_access.h"
#include "robot_moves_fixture.h"

namespace {

// Keeps every call in call order. Preload always reports success, so the code under test never
// meets a failed load here.
class RecordingAudio : public RobotAudio {
  public:
    bool Preload(GameObject& object, const std::string& path) override {
        preloaded.emplace_back(object.name, path);
        return true;
    }
    void PlayLooping(GameObject& object, const std::string& path, f32 volume, u32 group) override {
        loops.emplace_back(object.name, path, volume, group);
    }

    std::vector<std::pair<std::string, std::string>> preloaded;
    std::vector<std::tuple<std::string, std::string, f32, u32>> loops;
};

// A BuildingApartment definition whose Loose answer never changes after construction; a loose one
// must never give an impact sound.
class Building : public DefinitionComponent, public StruckBuilding {
  public:
    explicit Building(bool loose) : DefinitionComponent("BuildingApartment"), m_loose(loose) {}
    bool Loose() const override { return m_loose; }

  private:
    const bool m_loose;
};

class RobotSounds : public player_level::Level {
  protected:
    // The sound player and the buildings belong to this fixture: they leave their objects
    // before they go.
    ~RobotSounds() override {
        // For each object the fixture touched, erase_if drops from its list only the cue and the
        // buildings this fixture made, detaching each from its object, and leaves every other
        // entry where it is.
        for (auto& [object, list] : ownComponents) {
            std::erase_if(list, [&](Component* c) {
                const bool mine =
                    c == &cue || std::any_of(buildings.begin(), buildings.end(),
                                             [&](const auto& b) { return b.get() == c; });
                if (mine) {
                    object->RemoveComponent(c, false);
                }
                return mine;
            });
        }
    }

    void GiveSoundPlayer() {
        // The cue is a member of the fixture, so it is noted in ownComponents[robot] for the
        // destructor to detach. A second call would note it twice.
        robot->AddComponent(ComponentType::SoundPlayer, &cue);
        ownComponents[robot].push_back(&cue);
    }

    // A building of the kind next to the robot.
    GameObject* BuildingNearby(bool loose) {
        // Each call makes a new object and a new Building. The vector holds unique_ptrs, so
        // growing it moves only the pointers and earlier buildings keep their addresses.
        GameObject* other = Other("BuildingApartment");
        buildings.push_back(std::make_unique<Building>(loose));
        other->AddComponent(ComponentType::Building, buildings.back().get());
        ownComponents[other].push_back(buildings.back().get());
        return other;
    }

    // A linear search by name; an unknown name gives nullptr, which would then be passed on to
    // Touch.
    GameObject* PartNamed(const std::string& name) {
        for (auto& part : parts) {
            if (part->name == name) {
                return part.get();
            }
        }
        return nullptr;
    }

    RecordingAudio audio;
    robot_moves::Sounds cue;
    std::vector<std::unique_ptr<Building>> buildings;
};

// The audio and the sound player are given before Initialize, which makes the four preloads at
// once. Two frames then show the hum is started only once, not once per frame.
TEST_F(RobotSounds, TheRobotLoadsItsSoundsAndStartsItsHumOnce) {
    process->SetAudio(&audio);
    GiveSoundPlayer();
    player->Initialize();
    // Loaded at once; the hum waits for the first update, on the main thread.
    EXPECT_EQ(audio.preloaded.size(), 4u);
    EXPECT_TRUE(audio.loops.empty());
    Frames(2);

    const std::vector<std::pair<std::string, std::string>> preloads = {
        {"RobotBase", "./assets/sound fx/punch.mp3"},
        {"RobotBase", "./assets/sound fx/walk.mp3"},
        {"RobotBase", "./assets/sound fx/hum.mp3"},
        {"RobotBase", "./assets/sound fx/laser.mp3"}};
    EXPECT_EQ(audio.preloaded, preloads);
    ASSERT_EQ(audio.loops.size(), 1u);
    EXPECT_EQ(audio.loops[0], std::make_tuple(std::string("RobotBase"),
                                              std::string("./assets/sound fx/hum.mp3"), 0.25f, 0u));
}

// With audio set but no SoundPlayer component on the robot, neither the preloads nor the hum
// happen.
TEST_F(RobotSounds, WithoutASoundPlayerNothingIsLoadedOrStarted) {
    process->SetAudio(&audio);
    player->Initialize();
    Frames(1);
    EXPECT_TRUE(audio.preloaded.empty());
    EXPECT_TRUE(audio.loops.empty());
}

TEST_F(RobotSounds, APunchingArmSoundsOnAStandingBuildingOnlyWhileReleasingOrAtRest) {
    GiveSoundPlayer();
    struct Case {
        const char* part;
        bool loose;
        i32 right;
        i32 left;
        bool sounds;
    };
    // Each row gives the touching part, whether the building is loose, the right and left punch
    // phases, and whether the impact sounds. Only the touching arm's own phase counts: in row
    // three the right arm is charging while the left releases, so nothing sounds. The body never
    // sounds, even with both arms releasing.
    const Case cases[] = {
        {"RobotRightArm", false, PunchState::kRelease, PunchState::kStart, true},
        {"RobotRightArm", false, PunchState::kRest, PunchState::kStart, true},
        {"RobotRightArm", false, PunchState::kCharge, PunchState::kRelease, false},
        {"RobotRightArm", false, PunchState::kRocketFlight, PunchState::kStart, false},
        {"RobotLeftArm", false, PunchState::kStart, PunchState::kRelease, true},
        {"RobotLeftArm", false, PunchState::kRelease, PunchState::kCharge, false},
        {"RobotRightArm", true, PunchState::kRelease, PunchState::kRelease, false},
        {"RobotBody", false, PunchState::kRelease, PunchState::kRelease, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part) + (c.loose ? " loose" : " standing") + " " +
                     std::to_string(c.right) + "/" + std::to_string(c.left));
        // Cleared on each pass so a sound from an earlier case is not counted again; each pass
        // also touches a new building.
        cue.played.clear();
        PlayerTestAccess::RightPunch(*player).phase = c.right;
        PlayerTestAccess::LeftPunch(*player).phase = c.left;
        Touch(PartNamed(c.part), BuildingNearby(c.loose), Vector(0.0f, 5.0f, 0.0f));
        // Matches both the path and the volume 0.9 exactly; this cue path has no leading "./",
        // unlike the preloaded ones.
        const bool impact =
            std::find(cue.played.begin(), cue.played.end(),
                      std::make_pair(std::string("assets/sound fx/punch_impact.mp3"), 0.9f)) !=
            cue.played.end();
        EXPECT_EQ(impact, c.sounds);
    }
}

TEST_F(RobotSounds, AnyArmHittingSomethingOtherThanABuildingMakesNoImpactSound) {
    GiveSoundPlayer();
    PlayerTestAccess::RightPunch(*player).phase = PunchState::kRelease;
    Touch(PartNamed("RobotRightArm"), Other("AI-Ground-Citizen"), Vector(0.0f, 5.0f, 0.0f));
    EXPECT_TRUE(cue.played.empty());
}

// The exact list shows that the fence gives one cue and nothing else.
TEST_F(RobotSounds, AnElectricFenceCracklesOnTheRobotsSoundPlayer) {
    GiveSoundPlayer();
    Touch(PartNamed("RobotLeg"), Other("GateBlocker01"), Vector(0.0f, 1.0f, 0.0f));
    const std::vector<std::pair<std::string, float>> expected = {
        {"assets/sound fx/electrical_explosion.mp3", 0.4f}};
    EXPECT_EQ(cue.played, expected);
}

TEST_F(RobotSounds, WithoutASoundPlayerAFenceStillSparksSilently) {
    Touch(PartNamed("RobotLeg"), Other("GateBlocker01"), Vector(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(cue.played.empty());
    // The spark still reaches the graphics process as a particle-system request.
    EXPECT_FALSE(Received(HANDLER_GRAPHICS_PROCESS, MSG_CREATE_PARTICLE_SYSTEM).empty());
}

} // namespace
