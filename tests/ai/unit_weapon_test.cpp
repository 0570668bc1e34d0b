/*
 * Exercises FireUnitWeapon across unit type names. Each test defines a unit through the Kit with a
 * single attack state, spawns it, and passes that state's shoot-animation flag and a caller-owned
 * timer to FireUnitWeapon. The outcome is read back from the kit: live projectile counts, the
 * clips recorded on the owner's look, and the sounds played. "Rocket" and "Bullet" are entered in
 * the level's definitions before any unit fires. Across the tests, names holding "AI-Ground-Tank"
 * first show a clip and then fire on a later call. The helicopter fires only past 2.5 seconds,
 * exact jeep and truck names fire on every call, and the longer names shown never fire.
 */
#include <gtest/gtest.h>

#include <string>

#include "ai/unit_weapon.h"
#include "ai_kit.h"

namespace {

using ai_kit::Kit;
using ai_kit::UnitParams;

struct WeaponTest : ::testing::Test {
    Kit kit;

    // Builds a unit of the given type whose state list holds only the attack state, spawns it, and
    // returns its view component; the tests then fire from that unit's current state.
    AIViewComponent* Make(const std::string& type) {
        UnitParams p;
        p.states = {"STATE_TANK_ATTACK"};
        kit.DefineUnit(type, p);
        AIViewComponent* unit = Kit::Unit(kit.Spawn(type));
        // The result is discarded; the expression only indexes the owner's look entry once before
        // any weapon call, and the clip checks later index the same entry.
        kit.look.looks[unit->owner];
        return unit;
    }
    // Number of live objects of that type the kit reports; it is used to count projectile
    // requests.
    std::size_t Requests(const char* type) const { return kit.Live(type); }
};

// Steps a tank 25 frames of 0.1 s and checks that the clip appears and the rocket fires on the
// frames that shadow predicts.
TEST_F(WeaponTest, TankShowsItsClipThenFiresOnTheTwoSecondCycle) {
    kit.level.m_definitions["Rocket"];
    AIViewComponent* tank = Make("AI-Ground-Tank");
    State* state = tank->m_stateMachine->m_current;
    float timer = 0.0f;
    int clipFrame = -1;
    int rocketFrame = -1;
    int expectedClip = -1;
    int expectedRocket = -1;
    // shadow adds the same 0.1f steps as timer but is never reset, so it repeats the timer's float
    // rounding up to the first shot; this lets the expected frames be derived instead of
    // hard-coded.
    float shadow = 0.0f;
    for (int frame = 1; frame <= 25; ++frame) {
        timer += 0.1f;
        shadow += 0.1f;
        if (expectedClip < 0 && shadow > 1.75f) {
            expectedClip = frame;
        }
        // The rocket is expected only on a frame after the clip's, so the clip and the shot never
        // come from the same call.
        if (expectedRocket < 0 && shadow > 2.0f && expectedClip >= 0 && frame > expectedClip) {
            expectedRocket = frame;
        }
        FireUnitWeapon(&state->m_shootAnimPlayed, state, &timer);
        if (clipFrame < 0 && !kit.look.looks[tank->owner].clips.empty()) {
            clipFrame = frame;
        }
        if (rocketFrame < 0 && Requests("Rocket") == 1) {
            rocketFrame = frame;
            // Firing resets the caller's timer to zero, which starts the next cycle.
            EXPECT_EQ(timer, 0.0f);
        }
    }
    EXPECT_EQ(clipFrame, expectedClip);
    EXPECT_EQ(rocketFrame, expectedRocket);
    // After the reset the timer climbs back to only about 0.5 in the frames that remain, so a
    // single "Shoot" is recorded.
    EXPECT_EQ(kit.look.looks[tank->owner].clips, std::vector<std::string>{"Shoot"});
    ASSERT_FALSE(kit.audio.played.empty());
    EXPECT_EQ(kit.audio.played.back().path, "assets/sound fx/tank_shot.mp3");
    EXPECT_FLOAT_EQ(kit.audio.played.back().volume, 0.5f);
}

// A timer already past the threshold still needs two calls: the first sets the flag and shows the
// clip, and the second fires and clears the flag.
TEST_F(WeaponTest, ATankPastTwoSecondsShowsTheClipFirst) {
    kit.level.m_definitions["Rocket"];
    AIViewComponent* tank = Make("AI-Ground-TankObjective");
    State* state = tank->m_stateMachine->m_current;
    float timer = 3.0f;
    FireUnitWeapon(&state->m_shootAnimPlayed, state, &timer);
    EXPECT_EQ(Requests("Rocket"), 0u);
    EXPECT_TRUE(state->m_shootAnimPlayed);
    FireUnitWeapon(&state->m_shootAnimPlayed, state, &timer);
    EXPECT_EQ(Requests("Rocket"), 1u);
    EXPECT_FALSE(state->m_shootAnimPlayed);
}

// The comparison is strict: at exactly 2.5 nothing fires, while at 2.51 a rocket is requested and
// the timer is zeroed.
TEST_F(WeaponTest, HelicopterFiresOnlyPastTwoAndAHalfSeconds) {
    kit.level.m_definitions["Rocket"];
    AIViewComponent* heli = Make("AI-Fly-Helicopter");
    State* state = heli->m_stateMachine->m_current;
    float timer = 2.5f;
    FireUnitWeapon(&state->m_shootAnimPlayed, state, &timer);
    EXPECT_EQ(Requests("Rocket"), 0u);
    timer = 2.51f;
    FireUnitWeapon(&state->m_shootAnimPlayed, state, &timer);
    EXPECT_EQ(Requests("Rocket"), 1u);
    EXPECT_EQ(timer, 0.0f);
}

// Jeeps request bullets and trucks request rockets on each of two calls, without reading or
// resetting the timer; the same names with a trailing "X" fire nothing.
TEST_F(WeaponTest, TrucksAndJeepsFireOnEveryCallAndLongerNamesNever) {
    kit.level.m_definitions["Rocket"];
    kit.level.m_definitions["Bullet"];
    struct Case {
        const char* type;
        const char* projectile;
        std::size_t shots;
    };
    const Case cases[] = {
        {"AI-Ground-Jeep", "Bullet", 2},   {"AI-Ground-Truck", "Rocket", 2},
        {"AI-Ground-JeepX", "Bullet", 0},  {"AI-Fly-HelicopterX", "Rocket", 0},
        {"AI-Ground-TruckX", "Rocket", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Projectiles from earlier cases stay live in the shared kit, so each case counts only
        // what it added since before.
        const std::size_t before = Requests(c.projectile);
        AIViewComponent* unit = Make(c.type);
        State* state = unit->m_stateMachine->m_current;
        float timer = 5.0f;
        FireUnitWeapon(&state->m_shootAnimPlayed, state, &timer);
        FireUnitWeapon(&state->m_shootAnimPlayed, state, &timer);
        EXPECT_EQ(Requests(c.projectile) - before, c.shots);
        EXPECT_EQ(timer, 5.0f);
    }
}

// Every name holding "AI-Ground-Tank" fires as a tank, one the object-type list does not hold
// by its family's record.
TEST_F(WeaponTest, EveryTankNameShowsTheClipAndThenFires) {
    kit.level.m_definitions["Rocket"];
    for (const char* type :
         {"AI-Ground-TankObjective", "AI-Ground-Tank-Swarm", "AI-Ground-Tank-Custom"}) {
        SCOPED_TRACE(type);
        const std::size_t before = Requests("Rocket");
        AIViewComponent* unit = Make(type);
        State* state = unit->m_stateMachine->m_current;
        float timer = 5.0f;
        // The first call at 5 s only plays the clip, so the rocket count is still where it
        // started.
        FireUnitWeapon(&state->m_shootAnimPlayed, state, &timer);
        EXPECT_EQ(Requests("Rocket"), before);
        EXPECT_EQ(kit.look.looks[unit->owner].clips, std::vector<std::string>{"Shoot"});
        FireUnitWeapon(&state->m_shootAnimPlayed, state, &timer);
        EXPECT_EQ(Requests("Rocket") - before, 1u);
        EXPECT_EQ(timer, 0.0f);
    }
}

} // namespace
