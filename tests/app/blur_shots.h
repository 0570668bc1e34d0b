#pragma once
// The renderer's motion blur as a game run sees it: the blur timer's log lines ("FrameRenderer:
// motion blur for <seconds> s" at a start, "FrameRenderer: motion blur ends" at the end) and
// frames taken while it runs. While the timer runs the view jitters up and down, which the
// motion blur smears along; scaled by the frame rate that smear is faint at a slow build's few
// frames a second, the jitter is not. So some frames taken while it runs show the scene beside
// the robot lower than a still frame of the same view, and every frame taken when none has
// run since the frame before shows it in place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/picture_checks.h"
#include "app/scripted_player.h"

namespace game_process {

inline constexpr const char* kBlurStarts = "FrameRenderer: motion blur for ";
inline constexpr const char* kBlurEnds = "FrameRenderer: motion blur ends";

// Whether a blur runs after the game wrote text: the last of its start and end lines in text
// says; with neither, running keeps its value.
inline void FollowTheBlur(const std::string& text, bool& running) {
    const std::size_t started = text.rfind(kBlurStarts);
    const std::size_t ended = text.rfind(kBlurEnds);
    if (started != std::string::npos || ended != std::string::npos) {
        running = started != std::string::npos && (ended == std::string::npos || started > ended);
    }
}

// Follows the blur over the text the game wrote before a frame was saved, and says whether
// that frame shows the scene in place: no blur ran before the text, and the text neither
// starts nor ends one. A screenshot holds the frame drawn before its key was read, so a blur
// that ended in the frame that read the key still moves the saved picture.
inline bool FollowTheBlurToAStillFrame(const std::string& text, bool& running) {
    const bool still = !running && text.find(kBlurStarts) == std::string::npos &&
                       text.find(kBlurEnds) == std::string::npos;
    FollowTheBlur(text, running);
    return still;
}

struct BlurShot {
    ScreenshotImage frame;
    bool blurring = false;
    // No blur ran since the shot before: the frame shows the scene in place.
    bool still = false;
    // Where the game's output stood when the frame was saved.
    std::size_t at = 0;
};

// A frame taken while the game is held (see ScriptedPlayer::HeldScreenshot), lines going in
// first, with whether a blur ran when it was taken; running follows the blur from shot to
// shot. False when a frame could not be read.
inline bool TakeBlurShot(ScriptedPlayer& player, const std::string& lines, const std::string& after,
                         bool& running, std::vector<BlurShot>& shots) {
    const std::size_t from = player.Position();
    BlurShot shot;
    if (!player.HeldScreenshot(shot.frame, after, lines)) {
        return false;
    }
    shot.still =
        FollowTheBlurToAStillFrame(player.Output().substr(from, player.Position() - from), running);
    shot.blurring = running;
    shot.at = player.Position();
    shots.push_back(std::move(shot));
    return true;
}

// A frame of the view while no blur runs, to hold the frames taken while one runs against
// (a robot leaning on a wall blurs the picture each time a part of it touches the wall anew):
// screenshots a quarter second of play apart until one is taken with no blur run since the one
// before, at most tries.
inline bool TakeAStillShot(ScriptedPlayer& player, ScreenshotImage& still, int tries = 60) {
    bool running = false;
    FollowTheBlur(player.Output().substr(0, player.Position()), running);
    std::vector<BlurShot> shots;
    for (int i = 0; i < tries; ++i) {
        if (!TakeBlurShot(player, "", "0.25", running, shots)) {
            return false;
        }
        if (shots.back().still) {
            still = std::move(shots.back().frame);
            return true;
        }
    }
    return false;
}

// How many pixels lower than the still frame a frame taken while the blur ran shows the scene
// beside the robot, at least, to count as jittered.
inline constexpr int kBlurredDrop = 2;

// Against a still frame of the same view: some frame taken while the blur ran shows the scene
// lower, and none taken with no blur run since the shot before moved the scene. what names
// the blur's cause in failures.
inline void ExpectTheBlurToMoveTheScene(const std::vector<BlurShot>& shots,
                                        const ScreenshotImage& still, const std::string& what) {
    int blurred = 0;
    int dropped = 0;
    std::string drops;
    for (const BlurShot& shot : shots) {
        const int drop = picture_checks::SceneDrop(shot.frame, still);
        drops += std::to_string(drop) +
                 (shot.blurring ? " blurring, " : (shot.still ? ", " : " blur ended, "));
        if (shot.blurring) {
            ++blurred;
            dropped += drop >= kBlurredDrop ? 1 : 0;
        } else if (shot.still) {
            EXPECT_LE(std::abs(drop), 1) << what << ": " << drops;
        }
    }
    EXPECT_GT(blurred, 0) << what << ": " << drops;
    EXPECT_GT(dropped, 0) << what << ": " << drops;
}

} // namespace game_process
