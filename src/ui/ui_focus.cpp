/*
 * Keeps the focused widget pointer and the last cursor position, and runs the per-frame focus
 * steps that UIProcess calls in order. ReadCursor takes one snapshot of position, movement and
 * click, which the later steps share. Edited() is the focused widget only while it reports
 * IsActive, so dragging and ending an edit come before UpdateAndHover and FollowArrows, and a
 * widget let go this frame no longer blocks hover or arrows. Link turns the screen's widget
 * centres into neighbour pointers through LinkFocusGraph; Move and FollowArrows only follow those
 * pointers.
 */
#include "ui/ui_focus.h"

#include "core/component_list.h"
#include "core/game_object.h"
#include "platform/input/keys.h"
#include "platform/system/log.h"
#include "platform/window/window.h"
#include "ui/ui_component.h"
#include "ui/widget_lookup.h"

namespace {

// Pixels a second for a keyboard drag; DragEdited multiplies it by dt, so at dt 0.016 a held arrow
// drags 16 pixels that frame.
constexpr i32 kArrowSpeed = 1000;

// The arrow keys in the order they are tried.
struct Arrow {
    u32 m_key;
    FocusDirection m_direction;
};
// FollowArrows stops at the first pressed key in this order, so Up beats Down, and both beat Left
// and Right, when several are pressed in one frame.
constexpr Arrow kArrows[] = {
    {input::key::Up, FocusDirection::Up},
    {input::key::Down, FocusDirection::Down},
    {input::key::Left, FocusDirection::Left},
    {input::key::Right, FocusDirection::Right},
};

} // namespace

UIFocus::Cursor UIFocus::ReadCursor() {
    Cursor cursor;
    cursor.m_x = m_last_cursor_x;
    cursor.m_y = m_last_cursor_y;
    // Without a window the position stays the last one read and m_moved stays false; the click
    // still comes from the snapshot.
    if (m_window != nullptr) {
        const window::Point point = window::ClientCursor(m_window);
        cursor.m_x = point.x;
        cursor.m_y = point.y;
        // The check is against the previous read, so the first read at a point other than 0, 0
        // counts as a move.
        cursor.m_moved = cursor.m_x != m_last_cursor_x || cursor.m_y != m_last_cursor_y;
        m_last_cursor_x = cursor.m_x;
        m_last_cursor_y = cursor.m_y;
    }
    cursor.m_click = m_input.Clicked();
    return cursor;
}

UIComponent* UIFocus::Edited() const {
    return m_focused != nullptr && m_focused->IsActive() ? m_focused : nullptr;
}

void UIFocus::Move(FocusDirection direction) {
    if (m_focused == nullptr) {
        return;
    }
    // A null neighbour leaves the focus where it is, so an edge of the graph without a link does
    // nothing.
    if (UIComponent* next = m_focused->Neighbour(direction)) {
        m_focused = next;
    }
}

void UIFocus::Forget(const ComponentList& components, const Component* going) {
    if (going == m_focused) {
        m_focused = nullptr;
    }
    // The cast assumes every component in the list is a UIComponent; each one drops any neighbour
    // link to the departing one.
    for (std::size_t i = 0; i < components.Size(); ++i) {
        static_cast<UIComponent*>(components.At(i))->ForgetNeighbour(going);
    }
}

void UIFocus::DragEdited(float dt, const Cursor& cursor) {
    UIComponent* edited = Edited();
    if (edited == nullptr) {
        return;
    }
    // A mouse edit gets the cursor's absolute position, so no dt scaling applies here.
    if (edited->IsMouseActivated()) {
        edited->Drag(cursor.m_x, cursor.m_y);
        return;
    }
    i32 dx = 0;
    i32 dy = 0;
    // Only one axis moves per frame: the else-if chain takes the first held key in the order Up,
    // Down, Left, Right.
    if (m_input.KeyDown(input::key::Up)) {
        dy = -kArrowSpeed;
    } else if (m_input.KeyDown(input::key::Down)) {
        dy = kArrowSpeed;
    } else if (m_input.KeyDown(input::key::Left)) {
        dx = -kArrowSpeed;
    } else if (m_input.KeyDown(input::key::Right)) {
        dx = kArrowSpeed;
    }
    // Right held at dt 0.02 gives Drag(20, 0). The cast truncates toward zero, so a frame shorter
    // than 1 ms sends 0.
    edited->Drag(static_cast<i32>(static_cast<f32>(dx) * dt),
                 static_cast<i32>(static_cast<f32>(dy) * dt));
}

void UIFocus::EndEditOnRelease(const Cursor& cursor) {
    UIComponent* edited = Edited();
    if (edited == nullptr) {
        return;
    }
    const bool byMouse = edited->IsMouseActivated();
    const bool keyboardEnd = !byMouse && (cursor.m_click || m_input.EnterPressed());
    const i32 button = m_input.MouseButton(0);
    // While button 0 is still held, the mouse edit continues; it ends on the released or up state.
    const bool mouseEnd = byMouse && (button == INPUT_RELEASED || button == INPUT_UP);
    if (keyboardEnd || mouseEnd) {
        edited->Deactivate();
    }
}

void UIFocus::UpdateAndHover(const ComponentList& components, float dt, const Cursor& cursor) {
    for (std::size_t i = 0; i < components.Size(); ++i) {
        auto* component = static_cast<UIComponent*>(components.At(i));
        component->Update(dt);
        // Hover needs a moved cursor or a click, so the focus set by the arrows stays while the
        // cursor rests over another widget.
        if ((cursor.m_moved || cursor.m_click) && IsWidget(component) &&
            component->HitTest(cursor.m_x, cursor.m_y) && Edited() == nullptr) {
            m_focused = component;
        }
    }
}

void UIFocus::FollowArrows() {
    // An edited focus keeps the arrow keys for DragEdited, so they cannot move it elsewhere
    // mid-edit.
    if (m_focused == nullptr || m_focused->IsActive()) {
        return;
    }
    for (const Arrow& arrow : kArrows) {
        if (m_input.KeyPressed(arrow.m_key)) {
            Move(arrow.m_direction);
            return;
        }
    }
}

void UIFocus::Highlight() const {
    if (m_focused != nullptr) {
        m_focused->ShowHighlight();
    }
}

void UIFocus::HighlightIfEdited() const {
    if (UIComponent* edited = Edited()) {
        edited->ShowHighlight();
    }
}

std::string UIFocus::Activate(bool justReleased, const Cursor& cursor) {
    // The key or click that ends an edit does not start another one.
    if (justReleased) {
        return {};
    }
    // A click starts an activation only when nothing is being edited; Return passes this check
    // even during an edit.
    const bool byClick = Edited() == nullptr && cursor.m_click;
    if (!byClick && !m_input.EnterPressed()) {
        return {};
    }
    // Whenever the frame has a click, it must land on the focused widget; with Return alone the
    // cursor position is ignored.
    if (m_focused == nullptr || (cursor.m_click && !m_focused->HitTest(cursor.m_x, cursor.m_y))) {
        return {};
    }
    std::string element = ObjectName(m_focused);
    if (element.empty()) {
        return {};
    }
    // The click flag passed here later decides whether DragEdited follows the cursor or the arrow
    // keys. BeginDrag runs only for a widget that became active.
    m_focused->Activate(cursor.m_click);
    if (m_focused->IsActive()) {
        m_focused->BeginDrag(cursor.m_x, cursor.m_y);
    }
    m_focused->Toggle();
    sys::Log() << "UIProcess::Activate: " << element;
    return element;
}

void UIFocus::LogChange() {
    const std::string focus = ObjectName(m_focused);
    if (focus != m_logged_focus) {
        m_logged_focus = focus;
        // An empty name is still stored, so focusing the same widget again after losing focus logs
        // it again.
        if (!focus.empty()) {
            sys::Log() << "UIProcess::Focus: " << focus;
        }
    }
}

void UIFocus::Link(const std::vector<GameObject*>& objects) {
    std::vector<UIComponent*> widgets;
    std::vector<Vector> positions;
    for (GameObject* object : objects) {
        if (UIComponent* widget = WidgetOf(object)) {
            // Widgets and positions are pushed together, so an index in the graph is an index in
            // widgets; objects without a widget are skipped.
            widgets.push_back(widget);
            positions.push_back(widget->ScreenCentre());
        }
    }
    const std::vector<FocusNeighbours> graph = LinkFocusGraph(positions);
    for (std::size_t a = 0; a < widgets.size(); ++a) {
        for (const FocusDirection direction : kFocusDirections) {
            const std::size_t to = graph[a][static_cast<std::size_t>(direction)];
            widgets[a]->SetNeighbour(direction, to != kNoNeighbour ? widgets[to] : nullptr);
        }
    }
}
