/*
 * Checks the intro screen state through a fixture that records the messages it sends in a journal.
 * Each test builds a screen with Make, calls Initialize, moves time forward with root.Update or
 * the state's own Update, and reads the journal with Lines before calling Exit. The tests cover
 * the objects each screen shows and the delayed switch it queues, the credits and unknown screens,
 * and the three-dee setting the screen saves and restores. They also cover screen state ids, the
 * loading screen's background loaders and its wait for the menu level. The last test runs a whole
 * game and times the logo chain frame by frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_fixture.h"
#include "app/intro_state.h"
#include "app/state_fixture.h"
#include "app/state_setup.h"
#include "content/resource_loader_process.h"
#include "core/threaded_process.h"

namespace {

using state_fixture::StateFixture;
using Strings = std::vector<std::string>;

// The level the fixture is told the player chose: the controls screen switches to it, and the
// second background loader loads it.
constexpr const char* kChosenLevel = "./assets/levels/tutorial_extended.lua";

// gtest builds a new fixture for every test, so what this constructor sets holds at the start of
// each test body.
class IntroStateTest : public StateFixture {
  protected:
    IntroStateTest() {
        // Declares the object types the screens create, so they can be made and then reported by
        // ObjectNames.
        Define({"VantrelLogo", "Copyright", "White", "TeamLogo", "PhysxLogo", "GameLogo", "Loading",
                "Controls", "Lose", "Win"});
        // Read by the screens that name the chosen level, as the controls row and the loader test
        // below check.
        LevelPath = kChosenLevel;
    }

    // True when any journal line equals the text exactly; a different argument after the message
    // name makes a different line.
    bool Journaled(const std::string& line) const {
        const Strings lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Marks the menu's scene as loaded, as a loader that has run to its end does.
    static void LoadMenuLevel() {
        // Null arguments are enough here; the loop relies on the loader setting killed itself once
        // its script is done, and it has no frame limit.
        ResourceLoaderProcess loader(nullptr, state_setup::kMenuLevelPath, nullptr);
        while (!loader.killed) {
            loader.Update(0.25f);
        }
    }
};

TEST_F(IntroStateTest, EachScreenShowsItsObjectsAndQueuesTheNextScreen) {
    // Per screen: the objects it shows in creation order, the state its switch message names, and
    // the seconds until that message is delivered.
    struct Row {
        const char* name;
        Strings objects;
        std::string next;
        float delay;
    };
    const Row rows[] = {
        {"Vantrel", {"VantrelLogo", "Copyright", "White"}, "Team Logo", 2.0f},
        {"Team Logo", {"TeamLogo", "White"}, "Physx Logo", 2.0f},
        {"Physx Logo", {"PhysxLogo", "White"}, "Logo", 2.0f},
        {"Logo", {"GameLogo"}, "Loading Screen", 3.0f},
        {"Controls", {"Controls"}, kChosenLevel, 3.0f},
        {"Lose", {"Lose"}, "Credits", 2.0f},
        {"Win", {"Win"}, "Credits", 2.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared per row so that a switch line left by an earlier row cannot satisfy this row's
        // checks.
        journal.Clear();
        auto state = Make<IntroState>(row.name);
        state->Initialize();
        EXPECT_TRUE(state->m_initialized);
        EXPECT_EQ(ObjectNames(*state), row.objects);

        // Journal lines read as receiver number, colon, message name and argument; a switch
        // request carries the target state's name.
        const std::string switchLine = "0:MSG_GAME_SWITCH_STATE " + row.next;
        // The switch waits on the root router, not the state's. At 0.05 s short of the delay it
        // must still be pending, for example at 1.95 s for a 2 s screen. At 0.05 s past the delay,
        // 2.05 s, it must have gone out.
        root.Update(row.delay - 0.05f);
        EXPECT_FALSE(Journaled(switchLine));
        root.Update(0.1f);
        EXPECT_TRUE(Journaled(switchLine));
        // Exit must remove every object the screen made, because the next row builds a new screen
        // on the same fixture.
        state->Exit();
        EXPECT_TRUE(state->Objects().empty());
    }
}

TEST_F(IntroStateTest, CreditsStartTheCreditsAndAnUnknownScreenStaysPut) {
    // The credits screen shows nothing itself: it asks graphics to play the credits during
    // Initialize and queues no switch on its own router.
    auto credits = Make<IntroState>("Credits");
    credits->Initialize();
    EXPECT_TRUE(credits->Objects().empty());
    EXPECT_TRUE(Journaled("1:MSG_GRAPHICS_PLAY_CREDITS"));
    EXPECT_EQ(credits->Router().QueueSize(), 0u);
    credits->Exit();

    // A name no screen knows still initialises, but it makes no objects and queues nothing, so the
    // game stays on it.
    auto unknown = Make<IntroState>("Nowhere");
    unknown->Initialize();
    EXPECT_TRUE(unknown->m_initialized);
    EXPECT_TRUE(unknown->Objects().empty());
    EXPECT_EQ(unknown->Router().QueueSize(), 0u);
    unknown->Exit();
}

TEST_F(IntroStateTest, StartsInIntroInputAndPutsTheThreeDeeSettingBack) {
    // The fixture's graphics answer the get request with this value, as the check on m_three_dee
    // shows.
    graphics.threeDee = 7;
    auto state = Make<IntroState>("Logo");
    state->Initialize();
    // Order matters: input is switched to the intro first, then the current setting is read and
    // forced to 1 for the screen.
    EXPECT_EQ(Lines(), (Strings{"3:MSG_INPUT_SWITCH_INTRO", "1:MSG_GRAPHICS_GET_THREE_DEE_SETTING",
                                "1:MSG_GRAPHICS_SET_THREE_DEE_SETTING 1"}));
    EXPECT_EQ(state->m_three_dee, 7u);

    journal.Clear();
    state->Exit();
    // Exit sends only the restore, carrying the value saved at Initialize.
    EXPECT_EQ(Lines(), (Strings{"1:MSG_GRAPHICS_SET_THREE_DEE_SETTING 7"}));
}

TEST_F(IntroStateTest, ScreensTakeTheNextScreenStateIds) {
    // The counter is global and other tests also make screens, so the ids are checked relative to
    // its current value.
    const u32 before = g_screen_state_counter;
    auto first = Make<IntroState>("Logo");
    auto second = Make<IntroState>("Logo");
    // Each construction takes the next id, which is the base id plus the counter; the counter then
    // grows by one, as the second screen shows.
    EXPECT_EQ(first->m_state_id, HANDLER_FIRST_SCREEN_STATE + before);
    EXPECT_EQ(second->m_state_id, HANDLER_FIRST_SCREEN_STATE + before + 1);
    // Scripts build their objects in the screen made last.
    EXPECT_EQ(lua.ObjectTarget(), second->m_state_id);
}

TEST_F(IntroStateTest, LoadsTheMenuLevelAndThenTheChosenLevelInTheBackground) {
    auto state = Make<IntroState>("Vantrel");
    state->Initialize();

    // SoleFreeRunningLoader finds the menu's loader at priority 0; a null result fails the test
    // before the pointer is used.
    const ResourceLoaderProcess* menuLoader = SoleFreeRunningLoader(*state, 0);
    ASSERT_NE(menuLoader, nullptr);
    EXPECT_EQ(menuLoader->ScriptPath(), state_setup::kMenuLevelPath);

    // The chosen level loads after the menu level as the menu loader's successor. That successor
    // runs threaded, not in lock step, at priority 0.
    const auto* levelLoader = dynamic_cast<ResourceLoaderProcess*>(menuLoader->successor.get());
    ASSERT_NE(levelLoader, nullptr);
    EXPECT_EQ(levelLoader->ScriptPath(), kChosenLevel);
    EXPECT_TRUE(menuLoader->successorThreaded);
    EXPECT_FALSE(menuLoader->successorLockStep);
    EXPECT_EQ(menuLoader->successorPriority, 0);
    // Both loaders are registered as resource loader handlers on the state's router.
    EXPECT_EQ(state->Router().HandlerCount(HANDLER_RESOURCE_LOADER_PROCESS), 2u);
    state->Exit();
    // Exit must stop the background loaders along with the screen.
    EXPECT_FALSE(state->m_threaded_process_manager.HasProcesses());
}

TEST_F(IntroStateTest, LoadingScreenWithTheMenuLevelLoadedGoesToTheMenuAtOnce) {
    // With the menu level already loaded, the loading screen skips the Loading object and asks for
    // the menu during Initialize.
    LoadMenuLevel();
    auto state = Make<IntroState>("Loading Screen");
    state->Initialize();
    EXPECT_EQ(ObjectNames(*state), Strings{"GameLogo"});
    EXPECT_TRUE(Journaled("0:MSG_GAME_SWITCH_STATE Menu"));

    journal.Clear();
    // A later update must not repeat the request.
    state->Update(0.01f);
    EXPECT_FALSE(Journaled("0:MSG_GAME_SWITCH_STATE Menu"));
    state->Exit();
}

TEST_F(IntroStateTest, LoadingScreenWaitsForTheMenuLevelAndThenAsksForTheMenuOnce) {
    auto state = Make<IntroState>("Loading Screen");
    state->Initialize();
    EXPECT_EQ(ObjectNames(*state), (Strings{"GameLogo", "Loading"}));
    EXPECT_FALSE(Journaled("0:MSG_GAME_SWITCH_STATE Menu"));
    // Not before the menu level is in: stop the screen's own loader so it cannot finish it.
    state->m_threaded_process_manager.RemoveAllProcesses();
    state->Update(0.01f);
    EXPECT_FALSE(Journaled("0:MSG_GAME_SWITCH_STATE Menu"));

    // Once the menu level is in, the next update sends the request; counting over two updates
    // shows it goes out only once.
    LoadMenuLevel();
    state->Update(0.01f);
    state->Update(0.01f);
    const Strings lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "0:MSG_GAME_SWITCH_STATE Menu"), 1);
    state->Exit();
}

// A scene that never finishes loading (a loader held up by a broken file) does not keep the
// loading screen: it goes on to the menu, once, with a log line.
TEST_F(IntroStateTest, LoadingScreenGoesOnToTheMenuAfterItsTimeout) {
    auto state = Make<IntroState>("Loading Screen");
    state->Initialize();
    // The loaders are stopped so the menu level never finishes and only the timeout can move the
    // screen on.
    state->m_threaded_process_manager.RemoveAllProcesses();
    testing::internal::CaptureStdout();
    // Steps of 1 s until one second short of the timeout; with a 10 s timeout the loop makes 9
    // updates. The three updates after it carry time past the timeout.
    for (float waited = 0.0f; waited < IntroState::kLoadingTimeout - 1.0f; waited += 1.0f) {
        state->Update(1.0f);
    }
    EXPECT_FALSE(Journaled("0:MSG_GAME_SWITCH_STATE Menu"));
    state->Update(1.0f);
    state->Update(1.0f);
    state->Update(1.0f);
    const std::string log = testing::internal::GetCapturedStdout();
    const Strings lines = Lines();
    // The timeout sends the request exactly once, even though updates keep coming after it.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "0:MSG_GAME_SWITCH_STATE Menu"), 1);
    EXPECT_NE(log.find("IntroState: the menu's scene is not loaded after "), std::string::npos)
        << log;
    state->Exit();
}

TEST_F(IntroStateTest, LeavingTheCreditsDiscardsTheirQueuedMessages) {
    // Each pair gives a screen and the number of messages that must remain in the root queue after
    // Exit.
    const std::vector<std::pair<std::string, std::size_t>> cases = {{"Credits", 0u}, {"Win", 1u}};
    for (const auto& [screen, left] : cases) {
        SCOPED_TRACE(screen);
        auto state = Make<IntroState>(screen);
        state->Initialize();
        // A later step of the credits sequence, waiting at the Game's router.
        Message<std::string> black(MSG_LEVEL_CREATE_OBJECT, "Black");
        // Queued with a 31.5 s delay, so it is still waiting when Exit runs.
        root.SendMessage(&black, HANDLER_LEVEL_STATE, HANDLER_GRAPHICS_PROCESS, 31.5f);
        journal.Clear();
        state->Exit();
        // Only leaving the credits clears the queue and sends the stop message; leaving the win
        // screen leaves the message in place.
        EXPECT_EQ(root.QueueSize(), left);
        EXPECT_EQ(Journaled("1:MSG_GRAPHICS_STOP_CREDITS"), screen == "Credits");
        // Emptied by hand so the next case starts with an empty root queue.
        root.ClearQueue();
    }
}

// Runs a whole game rather than one state, so the game itself pushes and switches the states.
class IntroChainTest : public game_fixture::GameFixture {};

TEST_F(IntroChainTest, LogoScreensLastTwoTwoTwoAndThreeSecondsThenTheLoadingScreen) {
    GameEnvironment environment = Environment();
    environment.createState = GameEnvironment::PlatformState;
    MakeGame(std::move(environment));

    constexpr double kFrame = 0.05;
    std::vector<std::pair<std::string, double>> shown = {{"Vantrel", 0.0}};
    double now = 0.0;
    // The 12 s cap leaves room for the 9 s of screens plus the frames each switch costs, and it
    // ends the loop if the chain stalls.
    while (now < 12.0 && shown.back().first != "Loading Screen") {
        ASSERT_TRUE(Frame(kFrame));
        now += kFrame;
        // A change of top state is stamped with the time at the end of the frame that showed it.
        if (game->TopState()->Name() != shown.back().first) {
            shown.emplace_back(game->TopState()->Name(), now);
        }
    }
    const std::vector<std::pair<std::string, double>> expected = {{"Vantrel", 2.0},
                                                                  {"Team Logo", 2.0},
                                                                  {"Physx Logo", 2.0},
                                                                  {"Logo", 3.0},
                                                                  {"Loading Screen", 0.0}};
    // The chain must visit exactly these screens in this order, with no other state between them.
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].first, expected[i].first);
    }
    // A screen is pushed at the end of a frame, initialised in the next and its switch
    // counts down from the frame after that.
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
        const double shownFor = shown[i + 1].second - shown[i].second;
        // For example, a 2 s screen that stays up 2.10 s passes: 2.10 less two 0.05 s frames is
        // 2.0, within the 0.025 s tolerance.
        EXPECT_NEAR(shownFor - 2 * kFrame, expected[i].second, kFrame / 2) << shown[i].first;
    }
}

} // namespace
