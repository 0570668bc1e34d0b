/*
 * Provides the graphics that write nothing: one function-local static NoGraphics, shared by every
 * caller of None, whose overrides ignore their arguments.
 */
#include "ui/widget_graphics.h"

namespace {

class NoGraphics : public WidgetGraphics {
  public:
    void SetSpriteVisible(Component*, bool) override {}
    void SetSpriteSize(Component*, float, float) override {}
    void SetSpriteOffset(Component*, float, float) override {}
    void LayOutText(TextGraphic*, float, float, float, float) override {}
};

} // namespace

WidgetGraphics& WidgetGraphics::None() {
    static NoGraphics none;
    return none;
}
