/*
 * Checks PlayerProcess against the shared level-process checker: its name, handler id, the count
 * 11 the checker takes, and that it builds PlayerComponent and PlayerChildComponent for their
 * types. A second test shows the constructor keeps its controls source and its endless and
 * tutorial flags.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/controls_source.h"
#include "player/player_component.h"
#include "player/player_process.h"
#include "support/level_process_check.h"

namespace {

using level_process_check::Is;

TEST(LevelProcesses, PlayerProcessHasItsHandlerIdAndCreatesExactlyItsComponentTypes) {
    level_process_check::ExpectLevelProcess(
        {"PlayerProcess",
         [] { return std::make_unique<PlayerProcess>(nullptr, true, false); },
         PlayerProcess::kHandlerId,
         11,
         {{ComponentType::Player, Is<PlayerComponent>},
          {ComponentType::PlayerChild, Is<PlayerChildComponent>}}});
}

TEST(LevelProcesses, PlayerProcessKeepsItsConstructorArguments) {
    // A do-nothing controls source; only its address is compared.
    struct Controls : ControlsSource {
        const BoundControls& GetBoundControls() const override { return bound; }
        void ResetState() override {}
        BoundControls bound;
    } controls;
    const PlayerProcess player(&controls, true, false);
    EXPECT_EQ(player.Controls(), &controls);
    EXPECT_TRUE(player.Endless());
    EXPECT_FALSE(player.Tutorial());
}

} // namespace
