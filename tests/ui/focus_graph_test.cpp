// The focus graph of a screen from where its widgets sit: the nearest neighbour each way,
// ties broken across and then by order, wrapping round where a direction is empty; and the
// graph walked from outside on the shipped screens, as the arrow keys walk it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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
        // wrap, goes to the button nearest in x. Sideways only x counts, so the slider stands
        // in the row between the middle and the right button.
        {"a level row is chosen from by the distance across",
         {{60, 0, 0}, {25, 90, 0}, {50, 90, 0}, {75, 90, 0}},
         {{2, 2, 2, 3}, {0, 0, 3, 2}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"a full tie keeps the earlier widget",
         {{50, 0, 0}, {40, 10, 0}, {60, 10, 0}},
         {{1, 1, 1, 2}, {0, 0, 2, 0}, {0, 0, 0, 1}}},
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
    GameObjectDefinitionMap shipped;
};

// From the default focus, the arrows reach every widget of the screen, and every step lands
// on a widget of the screen.
TEST_F(ShippedFocusGraph, EveryWidgetOfAFocusedScreenIsReachedFromItsDefaultFocus) {
    Start("Menu");
    int walked = 0;
    for (const ScreenRecord& screen : ui->Screens()) {
        if (screen.m_focus.empty()) {
            continue;
        }
        SCOPED_TRACE(screen.m_name);
        ui->ShowScreen(screen.m_name);
        Frame();
        std::set<const UIComponent*> onScreen;
        for (GameObject* object : ui->ScreenObjects()) {
            if (const UIComponent* widget = WidgetOf(object)) {
                onScreen.insert(widget);
            }
        }
        ASSERT_NE(ui->Focus(), nullptr);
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
                EXPECT_EQ(onScreen.count(next), 1u) << ObjectName(at);
                if (reached.insert(next).second) {
                    open.push_back(next);
                }
            }
        }
        EXPECT_EQ(reached, onScreen);
        ++walked;
    }
    EXPECT_EQ(walked, 9);
}

} // namespace
