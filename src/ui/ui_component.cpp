/*
 * Widgets of the UI, each laid out on the window from its placement entry and drawn through the
 * owner's Sprite components. Place takes the placement: a position given as a fraction of the
 * screen, and sizes in units of 1/1024 of the window width. Each Update runs Layout, which turns
 * these into the owner's top-left pixel position and sprite sizes, and then shows the subtype's
 * sprite for its state. ScreenSpace reads the window size from the owning UIProcess and keeps
 * positions within a band at most 16:10 tall, centred vertically. Sliders keep a raw and a snapped
 * value, text widgets post their TextGraphic to the graphics process, and input fields shrink
 * their text to fit.
 */
#include "ui/ui_component.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "ui/ui_process.h"
#include "ui/widget_graphics.h"
#include "ui/widget_placements.h"

namespace {

constexpr f32 kVirtualWidth = 1024.0f;
// The usable band's height is at most 0.625 of the width; a taller window gets empty margins above
// and below.
constexpr f32 kWidestUsableRatio = 0.625f; // 16:10

// The table counts positions; a slider keeps the intervals between them.
i32 IntervalsOf(const WidgetPlacement* placement) {
    // For example, 11 positions give 10 intervals. A null entry, or zero positions, gives 0, which
    // leaves the slider without snapping.
    return placement != nullptr && placement->m_steps > 0 ? placement->m_steps - 1 : 0;
}

f32 SnapToSteps(f32 value, i32 steps) {
    // Rounds to the nearest step. For example, 10 steps and 0.36 give floor(3.6 + 0.5) / 10 = 0.4.
    return std::floor(static_cast<f32>(steps) * value + 0.5f) / static_cast<f32>(steps);
}

} // namespace

// ---- UIComponent -------------------------------------------------------------------------

UIComponent::UIComponent(std::string elementName) : m_element_name(std::move(elementName)) {}

void UIComponent::Place(const WidgetPlacement* placement, f32 width, f32 height,
                        const Vector& scale) {
    m_width = width;
    m_height = height;
    m_scale = scale;
    // The defaults are kept without a placement; with one, only its positive sizes and scale
    // replace them. scale_y is taken together with scale_x.
    if (placement == nullptr) {
        return;
    }
    m_position = Vector(placement->m_x, placement->m_y, placement->m_z);
    if (placement->m_width > 0.0f) {
        m_width = placement->m_width;
    }
    if (placement->m_height > 0.0f) {
        m_height = placement->m_height;
    }
    if (placement->m_scale_x > 0.0f) {
        m_scale = Vector(placement->m_scale_x, placement->m_scale_y, 0.0f);
    }
}

void UIComponent::ForgetNeighbour(const Component* widget) {
    // Every matching link is cleared, duplicates included. The slot stays, now null.
    for (UIComponent*& link : m_neighbours) {
        if (link == widget) {
            link = nullptr;
        }
    }
}

void UIComponent::Update(float) {
    Layout();
}

void UIComponent::InitializeByName() {
    // Defaults are 200 by 50 units at scale 1. Update lays the widget out at once.
    Place(FindPlacement(WidgetClass::Element, ElementName()), 200.0f, 50.0f,
          Vector(1.0f, 1.0f, 0.0f));
    Update(0.0f);
}

bool UIComponent::HitTest(i32, i32) {
    // The base widget is never hit.
    return false;
}

UIComponent::Screen UIComponent::ScreenSpace() const {
    Screen screen;
    const auto* ui = dynamic_cast<const UIProcess*>(process);
    // Without a UIProcess, the Screen keeps its declared values.
    if (ui == nullptr) {
        return screen;
    }
    screen.m_width = static_cast<f32>(ui->WindowWidth());
    screen.m_height = static_cast<f32>(ui->WindowHeight());
    screen.m_unit = screen.m_width / kVirtualWidth;
    // For example, 1920x1080 gives a unit of 1.875 and a ratio of 0.5625, below 0.625, so the
    // usable height is 1080 and the top is 0. At 1280x1024 the ratio is 0.8, so the usable height
    // is 800 and the top is 112. A zero width skips the division.
    if (screen.m_width > 0.0f) {
        screen.m_usable =
            std::min(screen.m_height / screen.m_width, kWidestUsableRatio) * screen.m_width;
    }
    screen.m_top = (screen.m_height - screen.m_usable) * 0.5f;
    return screen;
}

WidgetGraphics& UIComponent::Graphics() const {
    const auto* ui = dynamic_cast<const UIProcess*>(process);
    // Without a UIProcess, the widget draws through WidgetGraphics::None().
    return ui != nullptr ? ui->Graphics() : WidgetGraphics::None();
}

std::array<Component*, UIComponent::kMaxSprites> UIComponent::Sprites(u32 count) const {
    std::array<Component*, kMaxSprites> sprites{};
    Component* sprite = owner != nullptr ? owner->GetComponent(ComponentType::Sprite) : nullptr;
    // Follows the owner's chain of Sprite components, so index i is the i-th sprite in that chain.
    // Slots past the chain's end, or past kMaxSprites, stay null.
    for (u32 i = 0; i < count && i < kMaxSprites && sprite != nullptr; ++i) {
        sprites[i] = sprite;
        sprite = sprite->nextOfType;
    }
    return sprites;
}

void UIComponent::ShowSprites(u32 count, std::initializer_list<u32> visible) const {
    const auto sprites = Sprites(count);
    for (u32 i = 0; i < count; ++i) {
        if (sprites[i] != nullptr) {
            // Each of the first `count` sprites is shown only if its index is listed and is hidden
            // otherwise.
            const bool shown = std::find(visible.begin(), visible.end(), i) != visible.end();
            Graphics().SetSpriteVisible(sprites[i], shown);
        }
    }
}

Vector UIComponent::OwnerPosition() const {
    return owner != nullptr ? owner->position : Vector(0.0f, 0.0f, 0.0f);
}

bool UIComponent::InBox(i32 x, i32 y, f32 w, f32 h) const {
    const Vector p = OwnerPosition();
    const f32 fx = static_cast<f32>(x);
    const f32 fy = static_cast<f32>(y);
    // A box from the owner's top-left, edges included.
    return p.x <= fx && fx <= p.x + w && p.y <= fy && fy <= p.y + h;
}

void UIComponent::Layout() {
    const Screen screen = ScreenSpace();
    const f32 s = screen.m_unit;
    if (owner != nullptr) {
        // The placement position is the widget's centre; the owner gets the top-left. For example,
        // x 0.5 on a 1024-wide window, width 200 and scale 1 give 512 - 100 = 412. y is placed
        // within the usable band and moved down by its top margin.
        owner->SetPosition(
            Vector(m_position.x * screen.m_width - m_width * m_scale.x * s * 0.5f,
                   m_position.y * screen.m_usable - m_height * m_scale.y * s * 0.5f + screen.m_top,
                   m_position.z));
    }
    Component* sprite = owner != nullptr ? owner->GetComponent(ComponentType::Sprite) : nullptr;
    for (; sprite != nullptr; sprite = sprite->nextOfType) {
        // Every sprite in the chain gets the scale times the unit.
        Graphics().SetSpriteSize(sprite, m_scale.x * s, m_scale.y * s);
    }
}

// ---- Button ------------------------------------------------------------------------------

void ButtonUIComponent::Update(float) {
    Layout();
    // Sprite 0 is the plain look and sprite 1 the highlight.
    ShowSprites(2, {0});
}

void ButtonUIComponent::InitializeByName() {
    Place(FindPlacement(WidgetClass::Button, ElementName()), 200.0f, 50.0f,
          Vector(1.0f, 1.0f, 0.0f));
    Update(0.0f);
}

bool ButtonUIComponent::HitTest(i32 x, i32 y) {
    const f32 s = ScreenSpace().m_unit;
    return InBox(x, y, Width() * s, Height() * s);
}

void ButtonUIComponent::ShowHighlight() {
    ShowSprites(2, {1});
}

// ---- Check box ---------------------------------------------------------------------------

void CheckBoxUIComponent::Update(float) {
    Layout();
    // Four looks: 0 unchecked, 1 unchecked highlighted, 2 checked, 3 checked highlighted.
    ShowSprites(4, {m_checked ? 2u : 0u});
}

void CheckBoxUIComponent::InitializeByName() {
    Place(FindPlacement(WidgetClass::CheckBox, ElementName()), 50.0f, 50.0f,
          Vector(1.0f, 1.0f, 0.0f));
    Update(0.0f);
}

bool CheckBoxUIComponent::HitTest(i32 x, i32 y) {
    const f32 s = ScreenSpace().m_unit;
    return InBox(x, y, Width() * s, Height() * s);
}

void CheckBoxUIComponent::ShowHighlight() {
    ShowSprites(4, {m_checked ? 3u : 1u});
}

void CheckBoxUIComponent::Toggle() {
    // The new look shows highlighted straight away, since the box was just pressed.
    m_checked = !m_checked;
    ShowHighlight();
}

// ---- Slider ------------------------------------------------------------------------------

SliderUIComponent::SliderUIComponent(std::string elementName)
    : PooledUIComponent(std::move(elementName)) {
    // The steps are set here already, so GetStep and SetStep work before InitializeByName.
    m_steps = IntervalsOf(FindPlacement(WidgetClass::Slider, ElementName()));
}

void SliderUIComponent::Update(float) {
    Layout();
    // Sprite 0 is the track and sprite 1 the knob; sprites 2 and 3 are knob looks for the
    // highlight. Sprites 1 to 3 share one offset, so whichever shows sits at the value. For
    // example, value 0.5, width 200 and knob 24 at unit 1 give 88.
    ShowSprites(4, {0, 1});
    const f32 s = ScreenSpace().m_unit;
    const f32 knobX = (m_value * Width() - m_knob_width * 0.5f) * Scale().x * s;
    const auto sprites = Sprites(4);
    for (u32 i = 1; i < 4; ++i) {
        if (sprites[i] != nullptr) {
            Graphics().SetSpriteOffset(sprites[i], knobX, 0.0f);
        }
    }
}

void SliderUIComponent::InitializeByName() {
    const WidgetPlacement* placement = FindPlacement(WidgetClass::Slider, ElementName());
    Place(placement, 200.0f, 24.0f, Vector(1.0f, 1.0f, 0.0f));
    m_knob_width = 24.0f;
    m_knob_height = 24.0f;
    m_steps = IntervalsOf(placement);
    Update(0.0f);
}

bool SliderUIComponent::HitTest(i32 x, i32 y) {
    const f32 s = ScreenSpace().m_unit;
    const Vector p = OwnerPosition();
    // Only the knob is hit, centred on the value along the track.
    const f32 left = p.x + (m_value * Width() - m_knob_width * 0.5f) * s * Scale().x;
    const f32 right = p.x + (m_value * Width() + m_knob_width * 0.5f) * s * Scale().x;
    const f32 top = p.y + (Height() - m_knob_height) * s * Scale().y;
    const f32 bottom = p.y + m_knob_height * s * Scale().y;
    const f32 fx = static_cast<f32>(x);
    const f32 fy = static_cast<f32>(y);
    return left <= fx && fx <= right && top <= fy && fy <= bottom;
}

void SliderUIComponent::ShowHighlight() {
    // The track stays shown, and the knob shows look 3 while active and look 2 otherwise.
    ShowSprites(4, {0, IsActive() ? 3u : 2u});
}

void SliderUIComponent::Activate(bool byMouse) {
    UIComponent::Activate(byMouse);
    SetActive(true);
}

void SliderUIComponent::BeginDrag(i32 x, i32 y) {
    // The raw value restarts from the snapped value at each drag.
    m_raw_value = m_value;
    m_drag_x = x;
    m_drag_y = y;
}

void SliderUIComponent::Drag(i32 x, i32) {
    const f32 s = ScreenSpace().m_unit;
    const f32 track = Scale().x * Width();
    if (IsMouseActivated()) {
        if (track > 0.0f && s > 0.0f) {
            // A mouse drag adds the pixel movement over the track's pixel length. For example, a
            // 200-unit track at unit 1 moved 50 pixels gives +0.25.
            m_raw_value += static_cast<f32>(x - m_drag_x) / track / s;
        }
        m_drag_x = x;
    } else {
        // Without the mouse, x is a push and 0 resets the raw value. Each push adds little
        // (0.000625 for 10 steps on a 200-unit track at unit 1), so the raw value gathers pushes
        // until snapping reaches the next step.
        if (x == 0) {
            m_raw_value = m_value;
        }
        const f32 k = m_steps != 0 ? 10.0f / static_cast<f32>(m_steps) : 1.0f;
        if (track > 0.0f) {
            m_raw_value += static_cast<f32>(x) * 0.001f * s * 125.0f / track * k;
        }
    }
    ClampAndSnap();
}

void SliderUIComponent::ClampAndSnap() {
    // Only the shown value is clamped; the raw value keeps any overshoot past either end.
    m_value = std::clamp(m_raw_value, 0.0f, 1.0f);
    if (m_steps != 0) {
        m_value = SnapToSteps(m_value, m_steps);
    }
}

i32 SliderUIComponent::GetStep() const {
    // The nearest step, which is 0 without steps.
    return static_cast<i32>(std::floor(static_cast<f32>(m_steps) * m_value + 0.5f));
}

void SliderUIComponent::SetStep(i32 step) {
    // Without steps, the value is left as it is.
    if (m_steps != 0) {
        m_value = static_cast<f32>(step) / static_cast<f32>(m_steps);
    }
}

void SliderUIComponent::Snap() {
    if (m_steps != 0) {
        m_value = SnapToSteps(m_value, m_steps);
    }
}

// ---- Text --------------------------------------------------------------------------------

TextUIComponent::TextUIComponent(std::string elementName, std::string text)
    : PooledUIComponent(std::move(elementName)), m_text(std::move(text)) {
    // A placeholder text and box until DisplayOnce or SetText points the graphic at m_text.
    m_text_graphic.text = "Initialize me";
    m_text_graphic.topLeft[0] = 0.0f;
    m_text_graphic.topLeft[1] = 0.0f;
    m_text_graphic.bottomRight[0] = 100.0f;
    m_text_graphic.bottomRight[1] = 30.0f;
}

TextUIComponent::~TextUIComponent() {
    // A displayed text is taken back from the graphics process.
    if (m_displayed) {
        Withdraw();
    }
}

void TextUIComponent::InitializeByName() {
    Place(FindPlacement(WidgetClass::Text, ElementName()), 64.0f, 64.0f, Vector(0.4f, 0.5f, 0.0f));
    DisplayOnce();
    Update(0.0f);
}

void TextUIComponent::DisplayOnce() {
    // The graphic points into m_text's buffer, so it is refreshed before any display.
    m_text_graphic.text = m_text.c_str();
    if (!m_displayed) {
        Display();
        m_displayed = true;
    }
}

void TextUIComponent::SetText(const std::string& text) {
    m_text = text;
    m_text_graphic.text = m_text.c_str();
    // The old graphic is withdrawn and the new text posted again, so the renderer shows the
    // current string.
    if (m_displayed) {
        Withdraw();
    }
    Display();
    m_displayed = true;
}

void TextUIComponent::Display() {
    MessageOf<MSG_GRAPHICS_DISPLAY_GRAPHICS_TEXT> show(&m_text_graphic);
    SendMessage(&show, HANDLER_GRAPHICS_PROCESS);
}

void TextUIComponent::Withdraw() {
    MessageOf<MSG_GRAPHICS_UNDISPLAY_GRAPHICS_TEXT> hide(m_text_graphic.textGraphic);
    SendMessage(&hide, HANDLER_GRAPHICS_PROCESS);
}

void TextUIComponent::Layout() {
    const Screen screen = ScreenSpace();
    const f32 s = screen.m_unit;
    const f32 n = static_cast<f32>(m_text.size());
    // Each character is Width units wide times the scale, and the box starts half of one character
    // left of the position. For example, 5 characters at width 64, scale 0.4 and unit 1 give a box
    // 128 wide that starts 12.8 left of the position.
    const f32 x1 = Position().x * screen.m_width - Width() * s * Scale().x * 0.5f;
    const f32 y1 = Position().y * screen.m_usable - Scale().y * Height() * s * 0.5f + screen.m_top;
    PlaceText(x1, y1, x1 + n * Width() * s * Scale().x, y1 + Scale().y * Height() * s);
}

void TextUIComponent::PlaceText(f32 x1, f32 y1, f32 x2, f32 y2) {
    // The box is stored for a later display, and a graphic the renderer already made is laid out
    // at once.
    m_text_graphic.topLeft[0] = x1;
    m_text_graphic.topLeft[1] = y1;
    m_text_graphic.bottomRight[0] = x2;
    m_text_graphic.bottomRight[1] = y2;
    if (m_text_graphic.textGraphic != nullptr) {
        Graphics().LayOutText(m_text_graphic.textGraphic, x1, y1, x2, y2);
    }
}

// ---- Input -------------------------------------------------------------------------------

void InputUIComponent::Update(float) {
    Layout();
    // Three looks: 0 plain, 1 highlighted, 2 active.
    ShowSprites(3, {0});
}

void InputUIComponent::InitializeByName() {
    const WidgetPlacement* placement = FindPlacement(WidgetClass::Input, ElementName());
    Place(placement, 150.0f, 50.0f, Vector(1.0f, 1.0f, 0.0f));
    m_letter_width = 64.0f;
    m_letter_height = 64.0f;
    // The text scale defaults to 0.4 by 0.5; a placement with a positive text scale x replaces
    // both values.
    m_text_scale = Vector(0.4f, 0.5f, 0.0f);
    if (placement != nullptr && placement->m_text_scale_x > 0.0f) {
        m_text_scale = Vector(placement->m_text_scale_x, placement->m_text_scale_y, 0.0f);
    }
    DisplayOnce();
    Update(0.0f);
}

bool InputUIComponent::HitTest(i32 x, i32 y) {
    const f32 s = ScreenSpace().m_unit;
    return InBox(x, y, Width() * Scale().x * s, Height() * Scale().y * s);
}

void InputUIComponent::ShowHighlight() {
    ShowSprites(3, {IsActive() ? 2u : 1u});
}

void InputUIComponent::Activate(bool byMouse) {
    UIComponent::Activate(byMouse);
    SetActive(true);
}

void InputUIComponent::Layout() {
    UIComponent::Layout();
    const Screen screen = ScreenSpace();
    const f32 s = screen.m_unit;
    const f32 n = static_cast<f32>(Text().size());
    f32 fit = 1.0f;
    // Text wider than the field is shrunk to fit. For example, 10 letters at 64 by 0.4 make 256
    // against a width of 150, so fit = 150 / 640 / 0.4 ≈ 0.586, and the text is exactly 150 wide,
    // centred on the position.
    if (m_text_scale.x * m_letter_width * n > Scale().x * Width()) {
        fit = (Scale().x * Width()) / (m_letter_width * n) / m_text_scale.x;
    }
    const f32 x1 =
        Position().x * screen.m_width - m_text_scale.x * m_letter_width * fit * s * n * 0.5f;
    const f32 y1 =
        Position().y * screen.m_usable - m_letter_height * m_text_scale.y * s * 0.5f + screen.m_top;
    PlaceText(x1, y1, x1 + m_letter_width * n * fit * s * m_text_scale.x,
              y1 + m_text_scale.y * m_letter_height * s);
}
