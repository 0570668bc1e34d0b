// The focus graph of a screen from where its widgets sit: the nearest neighbour each way, a
// step across weighing twice a step along, wrapping round where a direction is empty; and
// the graph of every shipped screen walked as the arrow keys walk it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/input/keys.h"
#include "shipped_definitions.h"
#include "ui/focus_graph.h"
#include "ui/widget_lookup.h"
#include "ui_fixture.h"

namespace {

constexpr std::size_t kNone = kNoNeighbour;

struct GraphCase {
    const char* layout;
    std::vector<Vector> positions;
    // Up, down, left, right of each widget.
    std::vector<FocusNeighbours> expected;
};

TEST(FocusGraph, LinksNearestNeighboursAndWrapsWhereADirectionIsEmpty) {
    const std::vector<GraphCase> cases = {
        {"a column wraps top to bottom and has nothing beside it",
         {{0, 0, 0}, {0, 10, 0}, {0, 20, 0}},
         {{2, 1, kNone, kNone}, {0, 2, kNone, kNone}, {1, 0, kNone, kNone}}},
        {"a row wraps left to right",
         {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}},
         {{kNone, kNone, 2, 1}, {kNone, kNone, 0, 2}, {kNone, kNone, 1, 0}}},
        // A slider above a row of three level buttons: down from it, and up from it round the
        // wrap, goes to the button nearest in x. Sideways the buttons keep to their row,
        // though the slider lies nearer in x than the next button.
        {"a row keeps its sideways moves however near a widget above stands",
         {{60, 0, 0}, {25, 90, 0}, {50, 90, 0}, {75, 90, 0}},
         {{2, 2, 2, 3}, {0, 0, 3, 2}, {0, 0, 1, 3}, {0, 0, 2, 1}}},
        {"a full tie keeps the earlier widget",
         {{50, 0, 0}, {40, 10, 0}, {60, 10, 0}},
         {{1, 1, 1, 2}, {0, 0, 2, 2}, {0, 0, 1, 1}}},
        // An option page: a column of sliders, a column of boxes to its right and lower down,
        // and a row of buttons at the foot. The sliders run on into the boxes and the boxes
        // into the button below them, and each step comes back up the same way; the row of
        // buttons wraps within itself.
        {"two columns over a row of buttons",
         {{700, 60, 0},
          {700, 130, 0},
          {920, 250, 0},
          {920, 450, 0},
          {260, 580, 0},
          {510, 580, 0},
          {770, 580, 0}},
         {{6, 1, 5, 2},
          {0, 2, 5, 2},
          {1, 3, 1, 1},
          {2, 6, 6, 4},
          {1, 0, 6, 5},
          {1, 0, 4, 6},
          {3, 0, 5, 3}}},
        {"a lone widget has no neighbour", {{5, 5, 0}}, {{kNone, kNone, kNone, kNone}}},
        {"no widgets, no graph", {}, {}},
    };
    for (const GraphCase& c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(LinkFocusGraph(c.positions), c.expected);
    }
}

class ShippedFocusGraph : public ui_fixture::UIFixture {
  protected:
    void SetUp() override {
        shipped = ui_fixture::ShippedDefinitions();
        definitions = &shipped;
    }

    std::set<const UIComponent*> WidgetsOnScreen() const {
        std::set<const UIComponent*> widgets;
        for (GameObject* object : ui->ScreenObjects()) {
            if (const UIComponent* widget = WidgetOf(object)) {
                widgets.insert(widget);
            }
        }
        return widgets;
    }

    // The centre of a widget along the direction's axis.
    static f32 Along(const UIComponent* widget, FocusDirection direction) {
        const Vector c = widget->ScreenCentre();
        return direction == FocusDirection::Up || direction == FocusDirection::Down ? c.y : c.x;
    }
    static f32 Across(const UIComponent* widget, FocusDirection direction) {
        const Vector c = widget->ScreenCentre();
        return direction == FocusDirection::Up || direction == FocusDirection::Down ? c.x : c.y;
    }

    GameObjectDefinitionMap shipped;
};

FocusDirection Opposite(FocusDirection direction) {
    switch (direction) {
    case FocusDirection::Up:
        return FocusDirection::Down;
    case FocusDirection::Down:
        return FocusDirection::Up;
    case FocusDirection::Left:
        return FocusDirection::Right;
    case FocusDirection::Right:
        break;
    }
    return FocusDirection::Left;
}

// Every screen of the menu and the pause menu, built from the shipped definitions: each of
// its elements is defined, a screen with widgets names one of them as its focus, the arrows
// reach every widget from there, every link lands on a widget of the screen, and a step down
// (or right along a row) is undone by the step back.
TEST_F(ShippedFocusGraph, EveryScreenIsWalkedFromItsFocusToEveryWidgetAndBack) {
    // Screens without a widget are pictures that any key leaves.
    const std::set<std::string> pictures = {"Display Controls"};
    Start("Menu");
    for (const ScreenRecord& screen : ui->Screens()) {
        SCOPED_TRACE(screen.m_name);
        for (const std::string& element : screen.m_elements) {
            EXPECT_EQ(shipped.count(element), 1u) << "no definition of " << element;
        }
        ui->ShowScreen(screen.m_name);
        Frame();
        const std::set<const UIComponent*> onScreen = WidgetsOnScreen();
        if (onScreen.empty()) {
            EXPECT_EQ(pictures.count(screen.m_name), 1u) << "a screen without a widget";
            EXPECT_TRUE(screen.m_focus.empty());
            continue;
        }
        ASSERT_NE(ui->Focus(), nullptr) << "no focus (" << screen.m_focus << ")";
        EXPECT_EQ(ObjectName(ui->Focus()), screen.m_focus);

        std::set<const UIComponent*> reached{ui->Focus()};
        std::vector<const UIComponent*> open{ui->Focus()};
        while (!open.empty()) {
            const UIComponent* at = open.back();
            open.pop_back();
            for (const FocusDirection direction : kFocusDirections) {
                const UIComponent* next = at->Neighbour(direction);
                if (next == nullptr) {
                    continue;
                }
                EXPECT_EQ(onScreen.count(next), 1u) << ObjectName(at) << " links off screen";
                if (reached.insert(next).second) {
                    open.push_back(next);
                }
            }
        }
        for (const UIComponent* widget : onScreen) {
            EXPECT_EQ(reached.count(widget), 1u) << ObjectName(widget) << " is unreachable";
        }

        for (const UIComponent* from : onScreen) {
            for (const FocusDirection direction : {FocusDirection::Down, FocusDirection::Right}) {
                const UIComponent* to = from->Neighbour(direction);
                if (to == nullptr || Along(to, direction) <= Along(from, direction)) {
                    continue; // none, or round the wrap
                }
                // Down always comes back; sideways within a row.
                if (direction == FocusDirection::Right &&
                    Across(to, direction) != Across(from, direction)) {
                    continue;
                }
                EXPECT_EQ(to->Neighbour(Opposite(direction)), from)
                    << ObjectName(from) << " and back from " << ObjectName(to);
            }
        }
    }
}

struct Walk {
    const char* screen;
    std::vector<u8> keys;
    const char* lands;
};

// The arrows as a player presses them, from each screen's focus.
TEST_F(ShippedFocusGraph, ArrowKeysLandWhereTheLayoutLeads) {
    using namespace input::key;
    const std::vector<Walk> walks = {
        {"Highscore Display", {}, "CancelButton"},
        {"Highscore Display", {Down, Up, Left}, "CancelButton"},
        // Down the sliders and boxes to the buttons, then along their row and round it.
        {"Graphics Options", {Down, Down, Down, Down, Down, Down, Down}, "CancelButton"},
        {"Graphics Options", {Up, Left}, "DefaultButton"},
        {"Graphics Options", {Up, Left, Left}, "ApplyButton"},
        {"Graphics Options", {Up, Left, Left, Left}, "CancelButton"},
        {"Graphics Options", {Up, Up}, "FullscreenCheckBox"},
        {"Sound Options", {Down, Down, Down}, "CancelButton"},
        {"Sound Options", {Down, Down, Down, Left, Left}, "ApplyButton"},
        {"Sound Options", {Down, Down, Down, Right}, "ApplyButton"},
        {"Controls Options", {Down, Down, Down, Down, Down}, "DefaultButton"},
        {"Controls Options", {Right, Left}, "InvertYAxisCheckBox"},
        {"Controls Options", {Right, Down, Down, Down, Down, Down, Down}, "CancelButton"},
        {"Main", {Up}, "LevelEditorButton"},
        {"Main", {Up, Up}, "QuitButton"},
        {"In-Game", {Up}, "QuitButton"},
        {"Main Quit", {Up}, "ConfirmQuitButton"},
    };
    Start("Menu");
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.screen + std::string(" after ") + std::to_string(walk.keys.size()));
        ui->ShowScreen(walk.screen);
        Frame();
        for (const u8 key : walk.keys) {
            Press(key);
            Frame();
        }
        EXPECT_EQ(FocusName(), walk.lands);
    }
}

} // namespace
