#pragma once
// What a widget writes into the renderer's pictures: the visibility, size multipliers and
// offset of each of its owner's "Sprite" components, and the corners an on-screen text is
// spread between. The widgets see sprites only as components of type "Sprite"; the state
// that makes a UI process hands it the implementation that knows the renderer's sprite
// class, and tests hand theirs, which records what was written.

class Component;
class TextGraphic;

class WidgetGraphics {
  public:
    virtual ~WidgetGraphics() = default;

    virtual void SetSpriteVisible(Component* sprite, bool visible) = 0;
    virtual void SetSpriteSize(Component* sprite, float x, float y) = 0;
    virtual void SetSpriteOffset(Component* sprite, float x, float y) = 0;
    // Spreads the letters of a displayed text evenly between the two corners (pixels).
    virtual void LayOutText(TextGraphic* text, float x1, float y1, float x2, float y2) = 0;

    // The one that writes nothing: what a UI process has until it is handed another, and
    // what a widget outside a UI process writes through.
    static WidgetGraphics& None();
};
