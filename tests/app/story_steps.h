#pragma once
// The steps of the feature film's objective script, in the order it enters them (3 and 8 never
// are: the tanks lead straight to the gas stations), and the line the game logs for each.

#include <string>

namespace game_process {

struct StoryStep {
    int number;
    const char* what;
};

inline constexpr StoryStep kStorySteps[] = {
    {1, "the high-class buildings"},
    {2, "the tanks"},
    {4, "the gas stations"},
    {5, "the headquarters"},
    {6, "the ambush"},
    {7, "the power objects"},
    {9, "the boss UFO"},
    {10, "the mothership"},
};

inline std::string StepLine(const StoryStep& step) {
    return "GameLogicProcess: objective step " + std::to_string(step.number) + " (" + step.what +
           ")\n";
}

} // namespace game_process
