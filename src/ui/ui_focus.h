#pragma once
// The focus and the input it follows: which widget of the screen has the keyboard, the
// snapshot of keys and buttons, and the cursor. Each frame the cursor is read, the widget
// being edited is dragged and let go, hovering and the arrow keys move the focus along the
// screen's focus graph, and Return or a click activates the focused widget.
//
// The graph is the neighbours each widget holds (UIComponent::Neighbour), linked from where
// the widgets sit when a screen is shown; Move follows it, so a test can walk a screen's
// graph from its default focus the way the arrow keys do.
#include <string>
#include <vector>

#include "core/types.h"
#include "ui/focus_graph.h"
#include "ui/input_snapshot.h"

class Component;
class ComponentList;
class GameObject;
class UIComponent;

namespace window {
class Window;
}

class UIFocus {
  public:
    // Where the cursor is this frame and what mouse button 0 did.
    struct Cursor {
        i32 m_x = 0;
        i32 m_y = 0;
        bool m_moved = false;
        bool m_click = false;
    };

    InputSnapshot& Input() { return m_input; }
    const InputSnapshot& Input() const { return m_input; }
    // The window the cursor is read in; without one the cursor stays where it was last.
    void SetWindow(window::Window* window) { m_window = window; }
    Cursor ReadCursor();

    UIComponent* Focused() const { return m_focused; }
    void SetFocus(UIComponent* widget) { m_focused = widget; }
    // The focused widget while it is being edited (slider dragged, input capturing), or null.
    UIComponent* Edited() const;
    // Moves the focus to its neighbour in the direction, when it has one.
    void Move(FocusDirection direction);
    // Nothing keeps pointing at a widget that is going: neither the focus nor a neighbour.
    void Forget(const ComponentList& components, const Component* going);

    // Drags the edited widget: by the held arrow key (1000 pixels a second) when the keyboard
    // started the edit, else to the cursor.
    void DragEdited(float dt, const Cursor& cursor);
    // Ends a keyboard edit on a click or Return, a mouse edit when the button is up.
    void EndEditOnRelease(const Cursor& cursor);
    // Updates every component; a widget the cursor moved or clicked onto takes the focus
    // unless the focused one is being edited (the last one hit wins).
    void UpdateAndHover(const ComponentList& components, float dt, const Cursor& cursor);
    // The first arrow pressed this frame moves an idle focus.
    void FollowArrows();
    void Highlight() const;
    void HighlightIfEdited() const;
    // Activates the focused widget on a click (when it is idle) or Return; the element name
    // activated, or empty. The click or key that ended an edit this frame (justReleased)
    // starts nothing, and a click beside the focused widget activates nothing.
    std::string Activate(bool justReleased, const Cursor& cursor);
    // Writes the focused element's name to the log when it changed since the last time.
    void LogChange();

    // Links the widgets among the objects into the screen's focus graph.
    static void Link(const std::vector<GameObject*>& objects);

  private:
    InputSnapshot m_input;
    window::Window* m_window = nullptr;
    i32 m_last_cursor_x = 0;
    i32 m_last_cursor_y = 0;
    UIComponent* m_focused = nullptr;
    // The focused element last written to the log, so only changes are written.
    std::string m_logged_focus;
};
