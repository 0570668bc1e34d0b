#pragma once
// The user-interface components: a plain element ("UIElement") and the widgets built on it,
// each its own pooled class: button ("UIButton"), check box ("UICheckBox"), slider
// ("UISlider"), text ("UIText") and text input ("UIInput").
//
// A widget is a game object named after its element ("PlayButton"). Its UI component places
// the object in a virtual screen 1024 units wide, picks which of the object's "Sprite"
// components show (its looks), answers whether a point is over it and what activating it
// does to itself. Texts draw a string through the renderer's on-screen text instead.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>

#include "core/component.h"
#include "core/memory_allocator.h"
#include "core/types.h"
#include "core/vector.h"
#include "graphics/text_graphic.h"
#include "ui/focus_graph.h"

class UIProcess;
class WidgetGraphics;
struct WidgetPlacement;

class UIComponent : public Component, public Allocator<UIComponent> {
  public:
    static constexpr u32 kMaxSprites = 4;

    explicit UIComponent(std::string elementName);
    ~UIComponent() override = default;

    // Lays the widget out and shows its normal look.
    void Update(float dt) override;
    // Places the widget by its element name (the table of its class) and updates it.
    virtual void InitializeByName();
    void Finalize() override {}
    // Whether the client-area pixel (x, y) is over the part of the widget that takes clicks.
    virtual bool HitTest(i32 x, i32 y);
    virtual void ShowHighlight() {}
    virtual void Toggle() {}
    virtual void Activate(bool byMouse) { m_mouse_activated = byMouse; }
    virtual void Deactivate() {}
    virtual bool IsActive() const { return m_active; }
    virtual void BeginDrag(i32 x, i32 y) {}
    virtual void Drag(i32 x, i32 y) {}
    virtual bool IsMouseActivated() const { return m_mouse_activated; }
    // Writes the object position from the widget's place, size and scale.
    virtual void Layout();

    const std::string& ElementName() const { return m_element_name; }
    // Keyboard-navigation neighbours, set when a screen is shown; null where there is none.
    UIComponent* Neighbour(FocusDirection direction) const {
        return m_neighbours[static_cast<std::size_t>(direction)];
    }
    void SetNeighbour(FocusDirection direction, UIComponent* widget) {
        m_neighbours[static_cast<std::size_t>(direction)] = widget;
    }
    // Clears every link to a widget that is going.
    void ForgetNeighbour(const Component* widget);
    // Centre of the widget: x in window widths, y in usable heights; z goes to the object.
    const Vector& Position() const { return m_position; }
    // The centre in client-area pixels (z as the object's).
    Vector ScreenCentre() const;
    const Vector& Scale() const { return m_scale; }
    // In 1024-wide units; for texts the size of one letter.
    f32 Width() const { return m_width; }
    f32 Height() const { return m_height; }

  protected:
    // The window size and pixels per unit of the owning process (0 without one).
    struct Screen {
        f32 m_width = 0.0f;
        f32 m_height = 0.0f;
        f32 m_unit = 0.0f;   // pixels per unit of the 1024-wide screen
        f32 m_usable = 0.0f; // the usable height, at most 16:10 of the width
        f32 m_top = 0.0f;    // where the usable area starts
    };
    Screen ScreenSpace() const;
    WidgetGraphics& Graphics() const;
    // The owner's first sprites in chain order, null past the end of the chain.
    std::array<Component*, kMaxSprites> Sprites(u32 count = kMaxSprites) const;
    // Shows exactly the listed sprites of the first count.
    void ShowSprites(u32 count, std::initializer_list<u32> visible) const;
    // The owner's position, or the origin without an owner.
    Vector OwnerPosition() const;
    // Whether (x, y) lies in the box from the owner's corner, width w and height h pixels.
    bool InBox(i32 x, i32 y, f32 w, f32 h) const;
    // Sets the class's default size and scale and then what the placement lists, if any.
    void Place(const WidgetPlacement* placement, f32 width, f32 height, const Vector& scale);
    void SetActive(bool active) { m_active = active; }

  private:
    const std::string m_element_name;
    std::array<UIComponent*, 4> m_neighbours{};
    Vector m_position{0.0f, 0.0f, 0.0f};
    Vector m_scale{0.0f, 0.0f, 0.0f};
    f32 m_width = 0.0f;
    f32 m_height = 0.0f;
    bool m_active = false;
    bool m_mouse_activated = false;
};

// Gives a widget class its own pool instead of the one of UIComponent's size.
template <class T, class Base = UIComponent>
class PooledUIComponent : public Base, public Allocator<T> {
  public:
    using Base::Base;
    using Allocator<T>::operator new;
    using Allocator<T>::operator delete;
};

class ButtonUIComponent : public PooledUIComponent<ButtonUIComponent> {
  public:
    using PooledUIComponent::PooledUIComponent;
    void Update(float dt) override;
    void InitializeByName() override;
    bool HitTest(i32 x, i32 y) override;
    void ShowHighlight() override;
};

class CheckBoxUIComponent : public PooledUIComponent<CheckBoxUIComponent> {
  public:
    using PooledUIComponent::PooledUIComponent;
    void Update(float dt) override;
    void InitializeByName() override;
    bool HitTest(i32 x, i32 y) override;
    void ShowHighlight() override;
    void Toggle() override;

    bool IsChecked() const { return m_checked; }
    // Sets the state without changing the look; the next frame shows it.
    void SetChecked(bool checked) { m_checked = checked; }

  private:
    bool m_checked = false;
};

class SliderUIComponent : public PooledUIComponent<SliderUIComponent> {
  public:
    // Takes its steps from its element's table entry at once, so a page filled before the
    // widget is placed already snaps to them.
    explicit SliderUIComponent(std::string elementName);
    void Update(float dt) override;
    void InitializeByName() override;
    bool HitTest(i32 x, i32 y) override;
    void ShowHighlight() override;
    void Activate(bool byMouse) override;
    void Deactivate() override { SetActive(false); }
    void BeginDrag(i32 x, i32 y) override;
    // With the mouse x is the cursor's x; from the keyboard a signed speed (pixels a frame).
    void Drag(i32 x, i32 y) override;

    // 0 .. 1 along the track.
    f32 Value() const { return m_value; }
    // As given, not snapped to the steps (Snap does that).
    void SetValue(f32 value) { m_value = value; }
    // Intervals of a stepped slider; 0 for a continuous one.
    i32 Steps() const { return m_steps; }
    // The position of the knob on a stepped slider, 0 .. Steps().
    i32 GetStep() const;
    void SetStep(i32 step);
    void Snap();

  private:
    void ClampAndSnap();

    f32 m_value = 1.0f;
    // Unclamped while dragging, so a knob pushed past an end waits for the way back.
    f32 m_raw_value = 0.0f;
    i32 m_drag_x = 0;
    i32 m_drag_y = 0;
    i32 m_steps = 0;
    f32 m_knob_width = 0.0f;
    f32 m_knob_height = 0.0f;
};

class TextUIComponent : public PooledUIComponent<TextUIComponent> {
  public:
    TextUIComponent(std::string elementName, std::string text);
    // Takes a displayed text off the screen.
    ~TextUIComponent() override;
    TextUIComponent(const TextUIComponent&) = delete;
    TextUIComponent& operator=(const TextUIComponent&) = delete;

    void InitializeByName() override;
    void Layout() override;
    // Replaces the text on screen: a displayed one is withdrawn first, so the widget never
    // owns more than one text on screen. An empty text has nothing to show and is not sent.
    void SetText(const std::string& text);
    const std::string& Text() const { return m_text; }
    // A hidden text stays off the screen, its changes kept for when it shows again.
    void SetHidden(bool hidden);
    bool IsDisplayed() const { return m_displayed; }
    // What the renderer is handed: the characters, the corners and its handle of the text.
    const TextGraphicStruct& Graphic() const { return m_text_graphic; }

  protected:
    // Shows the text when it is not on screen yet (and is neither empty nor hidden).
    void DisplayOnce();
    // Sets the corners of the text and has the renderer spread the letters between them.
    void PlaceText(f32 x1, f32 y1, f32 x2, f32 y2);

  private:
    void Display();
    void Withdraw();

    std::string m_text;
    TextGraphicStruct m_text_graphic;
    // The text is on screen (the renderer holds it).
    bool m_displayed = false;
    bool m_hidden = false;
};

class InputUIComponent : public PooledUIComponent<InputUIComponent, TextUIComponent> {
  public:
    using PooledUIComponent::PooledUIComponent;
    void Update(float dt) override;
    void InitializeByName() override;
    bool HitTest(i32 x, i32 y) override;
    void ShowHighlight() override;
    void Activate(bool byMouse) override;
    void Deactivate() override { SetActive(false); }
    void Layout() override;

  private:
    f32 m_letter_width = 0.0f;
    f32 m_letter_height = 0.0f;
    Vector m_text_scale{0.0f, 0.0f, 0.0f};
};
