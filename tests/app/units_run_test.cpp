// The built game with its units. In the endless level, with the robot left standing, its camera
// behind it, tanks and helicopters fire at it, their first hit blurs the picture, and
// screenshots taken at their shots show the bursts around it. The endless level and the
// feature film's level, each left under random input for a minute of play with the robot
// invulnerable: the unit families each sends come out of the spawn points, the armed ones
// fire, units die and no death is reported more often than its type spawned, and nothing
// faults; in the endless level calm citizens stroll and the flying boss comes down to fight.
// Play counts by the game's own clock, the game held at each health line while the run
// decides, so every machine plays the same minute (every build at the coarser step of
// GameProcess::kLongPlayStep). In the feature film's first district, with the robot standing
// in their line, the trucks fire their bursts of three as their rules say, at that step too.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/blur_shots.h"
#include "app/picture_checks.h"
#include "app/scripted_player.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;

constexpr double kPlaySeconds = 60.0;
// How long the run may go on past the minute for a family that has not yet done its part.
constexpr double kLongestSeconds = 180.0;
// A building falls, and rises again only behind the robot and far from it: in a run of
// kLongestSeconds, under a loaded machine's few frames a second, up to four times has been
// seen. A churn raises the same ones tens of times a minute.
constexpr int kMostRaisesOfOneBuilding = 8;
// How far from the middle, in x or z, the robot may stand in either level.
constexpr float kCityReach = 2500.0f;
// When, in the story level's minute, the districts are skipped up to the ambush at the latest.
constexpr double kSkipBy = 90.0;
// Screenshots taken while tanks and helicopters fire, one a burst, at most.
constexpr int kScreenshots = 8;
// The share of a frame a rocket's burst by the robot covers a tenth of a second after it is
// heard: its fire has put out 30 of its 100 flames by then, each some 4 units across and
// within a couple of units of the blast, a patch of some 7 units, a few tenths of a percent of
// the frame at the robot's distance from the camera (and less where the robot's body hides
// part of it). A few percent is what a burst covers half a second on, fully grown; one far
// off or out of view covers none.
constexpr float kFireShare = 0.003f;
// A truck's burst: once its weapon timer passes 5.5 s it fires a rocket, and again each second
// after, three in all, the third starting the timer over.
constexpr float kTruckBurstStart = 5.5f;
constexpr int kTruckBurstShots = 3;
// How long the trucks are watched once the first has fired, and the game time the health lines
// mark off meanwhile. With the robot standing in its line the wave's first truck fired three
// whole bursts in it, nine rockets, the same in every build.
constexpr double kTruckWatch = 20.0;
constexpr double kTruckClock = 0.25;
// How long the trucks of the first district's wave may take to come and fire, in game seconds
// from the robot's turn: some 30 have been seen.
constexpr double kTruckWaveBy = 90.0;
// A shot's burst, as the sound it makes says.
constexpr const char* kBurst = "SoundProcess: plays assets/sound fx/medium_explosion.mp3 once at ";

// How many times each traced payload of a message type was delivered.
std::map<std::string, int> Payloads(const std::string& output, const std::string& type) {
    const std::regex line(type + " to [0-9]+: ([^\n]*)\n");
    std::map<std::string, int> counts;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line);
         it != std::sregex_iterator(); ++it) {
        ++counts[(*it)[1].str()];
    }
    return counts;
}

// How many shots of each unit type the log reports.
std::map<std::string, int> Shots(const std::string& output) {
    static const std::regex line("AI unit \"([^\"]+)\": fires a ");
    std::map<std::string, int> counts;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line);
         it != std::sregex_iterator(); ++it) {
        ++counts[(*it)[1].str()];
    }
    return counts;
}

// The farthest from the city's middle, in x or z, that the robot said it stood (where it
// halts, lands, punches or grabs).
float FarthestRobotSpot(const std::string& output) {
    static const std::regex line("PlayerComponent: [^\n]* at (-?[0-9.e+]+), -?[0-9.e+]+, "
                                 "(-?[0-9.e+]+)");
    float farthest = 0.0f;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line);
         it != std::sregex_iterator(); ++it) {
        for (const int part : {1, 2}) {
            farthest =
                std::max(farthest, std::fabs(std::strtof((*it)[part].str().c_str(), nullptr)));
        }
    }
    return farthest;
}

// How many times text occurs in output.
int Occurrences(const std::string& output, const std::string& text) {
    int count = 0;
    for (std::size_t at = output.find(text); at != std::string::npos;
         at = output.find(text, at + 1)) {
        ++count;
    }
    return count;
}

// The few lines of output before each occurrence of text, for a failure to show what led to it.
std::string LeadUps(const std::string& output, const std::string& text) {
    constexpr std::size_t kLeadUp = 600;
    std::string leadUps;
    for (std::size_t at = output.find(text); at != std::string::npos;
         at = output.find(text, at + 1)) {
        const std::size_t from = at > kLeadUp ? at - kLeadUp : 0;
        leadUps += "\n...\n" + output.substr(from, at - from + text.size());
    }
    return leadUps;
}

int Starting(const std::map<std::string, int>& counts, const std::string& prefix) {
    int total = 0;
    for (const auto& [name, count] : counts) {
        total += name.rfind(prefix, 0) == 0 ? count : 0;
    }
    return total;
}

// What a level's minute at random must show: the families that spawn (as prefixes of their
// types), those among them that fire, and lines the units must log.
struct Expected {
    std::vector<std::string> families;
    std::vector<std::string> armed;
    std::vector<std::string> told = {};
};

// Starts and ends of camera sequences logged in text.
int Sequences(const std::string& text) {
    return Occurrences(text, "PlayerProcess: camera sequence ");
}

// What the log of a stretch of play counts of each type.
struct Tally {
    explicit Tally(const std::string& played)
        : spawned(Payloads(played, "MSG_OBJECT_LEVEL_SPAWN")),
          died(Payloads(played, "MSG_AGENT_DIED")), shots(Shots(played)) {}

    std::map<std::string, int> spawned;
    std::map<std::string, int> died;
    std::map<std::string, int> shots;
};

bool AllDone(const std::string& played, const Expected& expected) {
    const Tally tally(played);
    bool done = !tally.died.empty();
    for (const std::string& family : expected.families) {
        done = done && Starting(tally.spawned, family) > 0;
    }
    for (const std::string& family : expected.armed) {
        done = done && Starting(tally.shots, family) > 0;
    }
    for (const std::string& line : expected.told) {
        done = done && played.find(line) != std::string::npos;
    }
    return done;
}

// Plays on at random from playFrom for the minute, and on past it until every family has done
// its part or kLongestSeconds have gone. The game is held at each health line, where at(seconds
// played) may send keys. A tank trigger the robot walks into switches the units' thinking off:
// the run switches it on again there (F11), so that every family keeps acting. Then ends the
// game and checks the minute: units spawned, fired and died, no unit's death was reported more
// often than its type spawned, and nothing faulted.
void PlayTheMinute(GameProcess& game, ScriptedPlayer& player, std::size_t playFrom,
                   const Expected& expected, const std::function<void(double)>& at) {
    double first = -1.0;
    double reached = 0.0;
    int walkedIn = 0;
    const auto sequencePlays = [&game, playFrom] {
        return Sequences(game.Output().substr(playFrom)) % 2 == 1;
    };
    // On past the minute while a family has not done its part, and to the end of a camera
    // sequence that plays, which switches the units' thinking as it ends.
    while (first < 0.0 || reached - first < kPlaySeconds ||
           (reached - first < kLongestSeconds &&
            (!AllDone(game.Output().substr(playFrom), expected) || sequencePlays()))) {
        std::string line;
        ASSERT_TRUE(player.SendAndHold("", "Health: seconds=", line))
            << game.Output().substr(playFrom);
        reached = std::strtod(line.c_str() + line.find('=') + 1, nullptr);
        if (first < 0.0) {
            first = reached;
        }
        const int walks =
            Occurrences(game.Output().substr(playFrom), " switches the AI as the robot walks in\n");
        for (; walkedIn < walks; ++walkedIn) {
            ASSERT_TRUE(player.SendAndHold("0 tap F11\n", "MSG_DISABLE_AI to "))
                << game.Output().substr(playFrom);
        }
        at(reached - first);
    }
    game.Signal(SIGTERM);
    const int status = game.Finish();
    const std::string& output = game.Output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // A unit that expires on its first update was made where it cannot live (a citizen beyond
    // 251 of the robot): wherever the robot runs, the spawn points make none such.
    for (const char* fault : {"Sanitizer", "runtime error", "LUA ERROR", "input script",
                              "expires on its first update"}) {
        EXPECT_EQ(output.find(fault), std::string::npos) << fault << "\n" << output;
    }

    const std::string played = output.substr(playFrom);
    // Play went on for the whole minute: it never reached its end.
    EXPECT_EQ(played.find("UIProcess::EndOfPlay"), std::string::npos);
    // Nothing flung the robot out of the city (both levels lie within 2000 of the middle).
    EXPECT_LT(FarthestRobotSpot(played), kCityReach);
    const Tally tally(played);
    for (const std::string& family : expected.families) {
        EXPECT_GT(Starting(tally.spawned, family), 0) << family << " never spawned";
    }
    for (const std::string& family : expected.armed) {
        EXPECT_GT(Starting(tally.shots, family), 0) << family << " never fired";
    }
    for (const std::string& line : expected.told) {
        EXPECT_NE(played.find(line), std::string::npos) << "never told: " << line;
    }
    EXPECT_FALSE(tally.died.empty()) << "no unit died";
    // A unit's death reaches the game logic once: never more deaths of a type than units of
    // it, counted from the level's start (units placed by its script or spawned before the
    // minute die in it too).
    const std::map<std::string, int> everSpawned = Payloads(output, "MSG_OBJECT_LEVEL_SPAWN");
    for (const auto& [name, count] : Payloads(output, "MSG_AGENT_DIED")) {
        EXPECT_LE(count, everSpawned.count(name) != 0 ? everSpawned.at(name) : 0) << name;
    }
    std::string record;
    for (const auto& [name, count] : tally.spawned) {
        record +=
            name + ": " + std::to_string(count) + " spawned, " +
            std::to_string(tally.died.count(name) != 0 ? tally.died.at(name) : 0) + " died, " +
            std::to_string(tally.shots.count(name) != 0 ? tally.shots.at(name) : 0) + " shots\n";
    }
    std::printf("%s", record.c_str());
    if (::testing::Test::HasFailure()) {
        std::printf("%s", played.c_str());
    }
}

// A game's environment for a minute at random with the cheat keys on, its health line every
// five seconds, tracing spawns, deaths and the messages named in traced.
std::vector<std::string> RandomPlay(const InputScriptFile& keys, const std::string& traced) {
    return {keys.Variable(),
            GameProcess::kLongPlayStep,
            "GORVANE_RANDOM_INPUT=1",
            "GORVANE_CHEATS=1",
            "GORVANE_HEALTH_SECONDS=5",
            "GORVANE_TRACE_MESSAGES=MSG_OBJECT_LEVEL_SPAWN,MSG_AGENT_DIED," + traced};
}

// The endless level, a minute at random from its start.
void PlayAMinuteOfTheEndlessLevel() {
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kCheapGraphics);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     RandomPlay(keys, "MSG_DISABLE_DEALTH,MSG_DISABLE_AI"));
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);

    // The endless level: PLAY, then the play screen's second button.
    ASSERT_TRUE(player.StartLevel("PlayEndlessButton", true)) << game.Output();
    // The cheat key F10 makes the robot invulnerable: the robot's death ends an endless
    // level's play (the score screen stops every process), and the minute would go on with
    // nothing left to come.
    ASSERT_TRUE(player.SendAndHold("0.5 tap F10\n", "MSG_DISABLE_DEALTH to ")) << game.Output();
    const std::size_t playFrom = player.Position();
    // Besides the waves: the calm citizens stroll out of their own spawners, and the flying
    // boss comes once, diving from high up to fight.
    const Expected expected = {
        {"AI-Ground-Tank", "AI-Fly-Helicopter", "AI-Ground-Citizen", "AI-Boss-Fly-Flythra"},
        {"AI-Ground-Tank", "AI-Fly-Helicopter"},
        {"AI unit \"AI-Ground-Citizen\": walks from ",
         "AI unit \"AI-Boss-Fly-Flythra\": comes down to fight at "}};
    PlayTheMinute(game, player, playFrom, expected, [](double) {});
    // The city is made again where it fell and where the robot left it, not over and over: no
    // building rises again more than a few times in the run. (A building raised far from the
    // robot was culled at once and raised again, and a tower's blocks cleared one another
    // away as they rose: the same few, hundreds of times a minute.) The flying boss flings
    // the robot across the city, which leaves whole streets behind to fall and rise again.
    const std::string& output = game.Output();
    const std::string remembers = "BuildingProcess: remembers ";
    const std::size_t at = output.find(remembers);
    ASSERT_NE(at, std::string::npos);
    const int placed = std::atoi(output.c_str() + at + remembers.size());
    EXPECT_GT(placed, 0);
    std::map<int, int> raises;
    static const std::regex raise("BuildingProcess: raises [^\n]* \\(record ([0-9]+)\\)");
    const std::string played = output.substr(playFrom);
    for (auto it = std::sregex_iterator(played.begin(), played.end(), raise);
         it != std::sregex_iterator(); ++it) {
        ++raises[std::atoi((*it)[1].str().c_str())];
    }
    int raised = 0;
    int most = 0;
    std::string again;
    for (const auto& [record, count] : raises) {
        raised += count;
        most = std::max(most, count);
        if (count > 1) {
            again += " record " + std::to_string(record) + " x" + std::to_string(count);
        }
    }
    EXPECT_LE(most, kMostRaisesOfOneBuilding)
        << raised << " raised of " << placed << " placed; more than once:" << again;
    testing::Test::RecordProperty("raised_again", raised);
    testing::Test::RecordProperty("most_raises_of_one", most);
    testing::Test::RecordProperty("placed", placed);
}

// The feature film's level. Its enemies come with the story: the waves begin when the first
// district's apartments fall. The cheat keys take the run there: F10 makes the robot
// invulnerable (random play would otherwise lose it within the minute), F9 skips the
// apartments, and the first district's wave sends tanks, helicopters, trucks and jeeps, and
// the spawners citizens and cars. Once each armed family of the wave has fired (the trucks
// aside, below) (or at the
// latest kSkipBy into the run), F9 four times more skips the districts up to the headquarters:
// the ambush follows, with transports carrying the swarm tanks in (the citizens have left by
// then); dropped, the swarm tanks land and fire. The run checks that nothing put the units to
// sleep on the way.
void PlayAMinuteOfTheStoryLevel() {
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kCheapGraphics);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     RandomPlay(keys, "MSG_DISABLE_DEALTH,MSG_DISABLE_AI,MSG_DISABLE_OBJECTIVE"));
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);

    // PLAY, then the play screen's first button, the feature film; the cheats, each once and
    // in this order, once the triggers have woken at the opening flight's end.
    ASSERT_TRUE(player.StartLevel("", true)) << game.Output();
    ASSERT_TRUE(player.SendAndHold("", "PlayerProcess: triggers activated ")) << game.Output();
    ASSERT_TRUE(player.SendAndHold("0.5 tap F10\nawait MSG_DISABLE_DEALTH to \n0.5 tap F9\n",
                                   "MSG_DISABLE_OBJECTIVE to "))
        << game.Output();
    const std::size_t playFrom = player.Position();

    // The trucks are armed too, but their burst wants one unbroken stretch of five and a half
    // seconds lined up with the robot in their attack band, which a robot at random never
    // gives them: they spawn and die here, and are not counted among those that must fire.
    const std::vector<std::string> firstWave = {"AI-Ground-Tank", "AI-Fly-Helicopter",
                                                "AI-Ground-Jeep"};
    const Expected expected = {
        {"AI-Ground-Tank", "AI-Fly-Helicopter", "AI-Ground-Truck", "AI-Ground-Jeep",
         "AI-Ground-Citizen", "AI-Ground-CarGame", "AI-Fly-Transport", "AI-Ground-Tank-Swarm"},
        {"AI-Ground-Tank", "AI-Fly-Helicopter", "AI-Ground-Jeep", "AI-Ground-Tank-Swarm"},
        {"GameLogicProcess: objective step 6 (the ambush)\n"}};
    int skipped = 0;
    PlayTheMinute(game, player, playFrom, expected, [&](double seconds) {
        const Tally tally(game.Output().substr(playFrom));
        const bool waveFired =
            std::all_of(firstWave.begin(), firstWave.end(), [&tally](const std::string& family) {
                return Starting(tally.shots, family) > 0;
            });
        for (; (waveFired || seconds >= kSkipBy) && skipped < 4; ++skipped) {
            ASSERT_TRUE(player.SendAndHold("0.5 tap F9\n", "MSG_DISABLE_OBJECTIVE to "))
                << game.Output().substr(playFrom);
        }
    });
    EXPECT_EQ(skipped, 4);
    // The units stayed awake: nothing left them asleep. The switch toggles, and the level
    // flips it by design: a tank trigger as it wakes (its tanks wait; the triggers woke before
    // this play) and again when the robot walks into it, whenever random play takes it there
    // (the run switched it back on each time, F11), and a camera sequence as it starts and
    // ends (the run ended with none playing). The triggers log each switch; the others leave
    // it as they found it: an even count.
    const std::string played = game.Output().substr(playFrom);
    const int switches = Occurrences(played, "MSG_DISABLE_AI to ");
    const int triggered = Occurrences(played, " switches the AI as ");
    const int walkedIn = Occurrences(played, " switches the AI as the robot walks in\n");
    EXPECT_EQ(Sequences(played) % 2, 0) << "a camera sequence still plays";
    EXPECT_EQ((switches - triggered - walkedIn) % 2, 0)
        << switches << " switches, " << triggered << " of them by triggers, " << walkedIn
        << " switched back by the run" << LeadUps(played, "MSG_DISABLE_AI to ");
    EXPECT_EQ(Occurrences(played, "MSG_DISABLE_OBJECTIVE to "), skipped);
}

// A truck's rocket as the log tells it: which truck fired it, the truck's weapon timer then and
// when, in game seconds from the start of what was watched (by the health lines before it).
struct TruckShot {
    int unit = 0;
    float timer = 0.0f;
    double at = 0.0;
};

// The game time the health lines in text mark off.
double TruckClock(const std::string& text) {
    int ticks = 0;
    for (std::size_t at = text.find("\nHealth: seconds="); at != std::string::npos;
         at = text.find("\nHealth: seconds=", at + 1)) {
        ++ticks;
    }
    return ticks * kTruckClock;
}

std::vector<TruckShot> TruckShots(const std::string& watched) {
    static const std::regex line(R"(AI unit "AI-Ground-Truck": fires a Rocket \(unit ([0-9]+), )"
                                 R"(its weapon timer at ([-0-9.e+]+) s\)|\nHealth: seconds=)");
    std::vector<TruckShot> shots;
    int ticks = 0;
    for (auto it = std::sregex_iterator(watched.begin(), watched.end(), line);
         it != std::sregex_iterator(); ++it) {
        if (!(*it)[1].matched) {
            ++ticks;
            continue;
        }
        shots.push_back(
            {std::atoi((*it)[1].str().c_str()), std::stof((*it)[2].str()), ticks * kTruckClock});
    }
    return shots;
}

// The robot stands still, invulnerable, in the feature film's first district once its wave has
// come: trucks drive up, line up with it (nose or tail) and fire their bursts. From the first
// rocket, for kTruckWatch game seconds: each rocket leaves as the truck's weapon timer passes
// 5.5, 6.5 or 7.5 s (within a frame), a truck's shots follow one another a second apart in
// that order, and a burst that ended (or a truck that left its line and came back) fires again
// only 5.5 s later at the soonest, by the game's clock as well as by the timer. The trucks fire
// whole bursts of three while the robot stands in their line.
void WatchTheTrucksFire() {
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kCheapGraphics);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), "GORVANE_CHEATS=1",
                      "GORVANE_HEALTH_SECONDS=" + std::to_string(kTruckClock),
                      "GORVANE_TRACE_MESSAGES=MSG_DISABLE_DEALTH,MSG_DISABLE_OBJECTIVE",
                      GameProcess::kLongPlayStep});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);
    // Every build plays the long runs' tenth of a second a frame.
    const float frame = 0.1f;

    // PLAY, then the feature film; once the triggers have woken, F10 makes the robot
    // invulnerable and F9 skips the apartments, which brings the first district's wave.
    ASSERT_TRUE(player.StartLevel("", true)) << game.Output();
    ASSERT_TRUE(player.SendAndHold("", "PlayerProcess: triggers activated ")) << game.Output();
    ASSERT_TRUE(player.SendAndHold("0.5 tap F10\nawait MSG_DISABLE_DEALTH to \n0.5 tap F9\n",
                                   "MSG_DISABLE_OBJECTIVE to "))
        << game.Output();
    // The robot stands as it started, looking south, where the district's spawn points lie.
    // The game goes on a second at a time (a sanitized build takes minutes over the wave's
    // arrival) until a truck has fired, and then until kTruckWatch seconds have passed since.
    const std::size_t turned = player.Position();
    const std::string fires = "AI unit \"AI-Ground-Truck\": fires a ";
    for (double played = 0.0;
         played < kTruckWaveBy && game.Output().find(fires, turned) == std::string::npos;
         ++played) {
        ASSERT_TRUE(player.Hold("1 wait\n")) << game.Output().substr(turned);
    }
    std::size_t from = game.Output().find(fires, turned);
    ASSERT_NE(from, std::string::npos) << "no truck fired in " << kTruckWaveBy << " s";
    from = game.Output().rfind('\n', from) + 1;
    while (TruckClock(game.Output().substr(from)) < kTruckWatch) {
        ASSERT_TRUE(player.Hold("1 wait\n")) << game.Output().substr(from);
    }
    std::vector<TruckShot> shots = TruckShots(game.Output().substr(from));
    shots.erase(std::remove_if(shots.begin(), shots.end(),
                               [](const TruckShot& shot) { return shot.at >= kTruckWatch; }),
                shots.end());

    std::map<int, const TruckShot*> last;
    std::map<int, int> burstOf;
    int bursts = 0;
    std::string seen;
    for (const TruckShot& shot : shots) {
        seen += "\n  truck " + std::to_string(shot.unit) + " at " + std::to_string(shot.at) +
                " s, timer " + std::to_string(shot.timer);
        // Which of the burst's shots: its threshold lies within a frame below the timer.
        const int k = static_cast<int>(std::floor(shot.timer - kTruckBurstStart));
        EXPECT_TRUE(k >= 0 && k < kTruckBurstShots &&
                    shot.timer - (kTruckBurstStart + k) <= frame + 1e-3f)
            << "truck " << shot.unit << " fired at a weapon timer of " << shot.timer;
        const auto before = last.find(shot.unit);
        if (before != last.end()) {
            const int previous =
                static_cast<int>(std::floor(before->second->timer - kTruckBurstStart));
            const double gap = shot.at - before->second->at;
            // The clock's marks are kTruckClock apart, and each shot waits for a frame.
            const double slack = kTruckClock + frame + 1e-3;
            if (k == previous + 1) {
                EXPECT_NEAR(gap, 1.0, slack) << "truck " << shot.unit << "'s shot " << k + 1;
            } else {
                EXPECT_EQ(k, 0) << "truck " << shot.unit << " after its shot " << previous + 1;
                EXPECT_GE(gap, kTruckBurstStart - slack) << "truck " << shot.unit;
            }
        }
        burstOf[shot.unit] = k == 0 ? 1 : (burstOf[shot.unit] == k ? k + 1 : 0);
        bursts += burstOf[shot.unit] == kTruckBurstShots ? 1 : 0;
        last[shot.unit] = &shot;
    }
    // Two whole bursts at least. A truck rolls on as it arrives and may come within its inner
    // band, backing off and lining up again with its timer started over, so not every truck
    // fires every 7.5 s; the wave's first truck has fired three bursts in the watch.
    EXPECT_GE(bursts, 2) << shots.size() << " rockets in " << kTruckWatch << " s:" << seen;
    std::printf("%zu truck rockets in %g game s:%s\n", shots.size(), kTruckWatch, seen.c_str());
    testing::Test::RecordProperty("truck_rockets", static_cast<int>(shots.size()));
    testing::Test::RecordProperty("truck_bursts", bursts);
    ASSERT_TRUE(player.LeaveForTheMenu()) << game.Output().substr(from);
    game_process::ExpectACleanExit(player.QuitFromTheMenu(), game.Output());
}

// A shot's hit blurs the picture as it lands: the robot names the shot, and the renderer's
// blur timer starts at once, for half a second after a rocket or a laser pulse, a quarter after
// a bullet. The line after the hit's must say so: a blur that was running already (the flying
// boss's dive keeps one for as long as it dives) is not the hit's.
void ExpectTheHitToBlur(const std::string& output, std::size_t hit) {
    const std::size_t end = output.find('\n', hit);
    const bool bullet = output.substr(hit, end - hit).find(" a Bullet hits ") != std::string::npos;
    const std::string next = output.substr(end + 1, output.find('\n', end + 1) - end - 1);
    EXPECT_EQ(next, std::string(game_process::kBlurStarts) + (bullet ? "0.25 s" : "0.5 s"))
        << output.substr(hit, 400);
}

// The robot left standing, its camera behind it looking south where the tanks come from (the
// random camera of the first run mostly looks at the sky). The first hit flashes the robot (its
// body drawn highlighted and brighter) and a rocket that bursts is heard where it burst; from
// then on the robot takes no damage; the first shot that hits blurs the picture. Once a tank
// and a helicopter have fired, frames at the bursts that follow. The game is held at each point
// the run decides from, so the run plays the same in every build.
void WatchTheFight() {
    const ScopedTempHome home;
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), GameProcess::kLongPlayStep, "GORVANE_CHEATS=1",
                      "GORVANE_HEALTH_SECONDS=5",
                      "GORVANE_TRACE_MESSAGES=MSG_DISABLE_DEALTH,MSG_OBJECT_LEVEL_SPAWN"});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);
    // The endless level: PLAY, then the play screen's second button.
    ASSERT_TRUE(player.StartLevel("PlayEndlessButton", true)) << game.Output();
    const std::size_t playFrom = player.Position();
    // The first hit: the robot flashes, drawn brighter and highlighted; a rocket that burst
    // was heard there, once, at a distant blast's volume.
    std::string flash;
    ASSERT_TRUE(player.SendAndHold(
        "", "PlayerComponent: the robot flashes, its body drawn at brightness ", flash))
        << game.Output().substr(playFrom);
    EXPECT_NE(flash.find(" at brightness 1.8, highlighted"), std::string::npos) << flash;
    // Pictures of the flash: it blinks every other frame, so two frames an odd number of frames
    // apart, three (Print Screen must be let go a frame before it is pressed again).
    for (int i = 0; i < 2; ++i) {
        ScreenshotImage frame;
        ASSERT_TRUE(player.HeldScreenshot(frame, i == 0 ? "0" : GameProcess::kLongPlayThreeFrames))
            << game.Output().substr(playFrom);
        game_process::ExpectALitTexturedScene(frame, "the robot flashing");
    }
    EXPECT_NE(game.Output().find("SoundProcess: plays assets/sound fx/medium_explosion.mp3 once "
                                 "at volume 0.2 at ",
                                 playFrom),
              std::string::npos)
        << game.Output().substr(playFrom);
    // The cheat key F10 makes the robot invulnerable: standing still under fire it would
    // otherwise be shot down before the helicopters come.
    ASSERT_TRUE(player.SendAndHold("0.5 tap F10\n", "MSG_DISABLE_DEALTH to ")) << game.Output();
    // The first shot that hit blurred the picture as it hit. When the buildings around the
    // robot stop the tanks' rockets, the flying boss's beams may hit it first, as it dives:
    // they hurt without a blur of their own. Then the run waits for a shot.
    const std::string hits = " hits the robot at ";
    if (game.Output().find(hits, playFrom) == std::string::npos) {
        ASSERT_TRUE(player.SendAndHold("", hits)) << game.Output().substr(playFrom);
    }
    ExpectTheHitToBlur(game.Output(),
                       game.Output().rfind('\n', game.Output().find(hits, playFrom)) + 1);
    if (game.Output().find("AI unit \"AI-Ground-Tank\": fires a ", playFrom) == std::string::npos) {
        ASSERT_TRUE(player.SendAndHold("", "AI unit \"AI-Ground-Tank\": fires a "))
            << game.Output().substr(playFrom);
    }
    // The helicopters come with a later wave.
    if (game.Output().find("AI unit \"AI-Fly-Helicopter\": fires a ", playFrom) ==
        std::string::npos) {
        ASSERT_TRUE(player.SendAndHold("", "AI unit \"AI-Fly-Helicopter\": fires a "))
            << game.Output().substr(playFrom);
    }
    // Their rockets burst around the robot: at least one of the frames taken just after a burst
    // is heard shows the fire of an explosion (see kFireShare).
    float fire = 0.0f;
    for (int i = 0; i < kScreenshots && fire < kFireShare; ++i) {
        ScreenshotImage fight;
        ASSERT_TRUE(player.HeldScreenshot(fight, "0.1", "await " + std::string(kBurst) + "\n"))
            << game.Output().substr(playFrom);
        game_process::ExpectALitTexturedScene(fight, "the fight");
        fire = std::max(fire, picture_checks::FireShare(fight));
    }
    EXPECT_GE(fire, kFireShare);
    ASSERT_TRUE(player.LeaveForTheMenu()) << game.Output().substr(playFrom);
    game_process::ExpectACleanExit(player.QuitFromTheMenu(), game.Output());
}

TEST(EndlessLevelUnits, TanksAndHelicoptersFireAndTheirShotsBurstAroundTheRobot) {
    WatchTheFight();
}

TEST(EndlessLevelUnits, SpawnFireAndDieUnderRandomPlayWithoutAFault) {
    PlayAMinuteOfTheEndlessLevel();
}

TEST(StoryLevelUnits, TrucksFireWholeBurstsAtARobotInTheirLine) {
    WatchTheTrucksFire();
}

TEST(StoryLevelUnits, SpawnFireAndDieUnderRandomPlayWithoutAFault) {
    PlayAMinuteOfTheStoryLevel();
}

} // namespace
