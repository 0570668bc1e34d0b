/*
 * Turns the editor's copy of keyboard and mouse input into editing, once per frame. Update either
 * gives the frame to the property panel or runs Frame, which shows the status lines and handles
 * Escape and Space. It then runs the Ctrl shortcuts and, with the cursor over the view, the mode
 * and camera keys, followed by either placing or picking, deleting and dragging. All work goes
 * through the shared parts from EditorParts: the selection, the overlay marks that hold which
 * handle is hovered, the manipulator, the history that deletions and drags are recorded in, and
 * the state link. HoverHandles must run before LeftClick in a frame, because the click reads the
 * hover marks it sets.
 */
#include "editor/editor_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "editor/action_history.h"
#include "editor/editor_files.h"
#include "editor/editor_scene.h"
#include "editor/editor_types.h"
#include "editor/groups.h"
#include "editor/manipulator.h"
#include "editor/overlay_marks.h"
#include "editor/placement.h"
#include "editor/scene_picker.h"
#include "editor/selection_set.h"
#include "editor/start_view.h"
#include "editor/state_link.h"
#include "editor/status_lines.h"
#include "editor/top_view_camera.h"
#include "editor/window_refresh.h"
#include "platform/input/keys.h"
#include "platform/system/log.h"

namespace editor {

namespace {

// How long the question to leave the editor stands.
constexpr float kLeaveQuestionSeconds = 5.0f;

// Copies the position into a Float3 so that Describe and the picker's ScreenPoint can take it.
Float3 At(const GameObject& object) {
    return {object.position.x, object.position.y, object.position.z};
}

// The object's type and transform, as the drag lines give them.
std::string Transform(const GameObject& object) {
    const Quaternion& q = object.orientation;
    char turn[96];
    std::snprintf(turn, sizeof turn, "(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(q.x),
                  static_cast<double>(q.y), static_cast<double>(q.z), static_cast<double>(q.w));
    // Modifying builds this string before and after each drag step and logs only when the two
    // differ, so a held button that moves nothing writes no line.
    return object.name + " at " + Describe(At(object)) + " turned " + turn + " scaled " +
           Describe({object.scale.x, object.scale.y, object.scale.z});
}

} // namespace

EditorControls::EditorControls(const EditorParts& parts)
    : m_scene(parts.m_scene), m_link(parts.m_link), m_status(parts.m_status),
      m_refresh(parts.m_refresh), m_marks(parts.m_marks), m_selection(parts.m_selection),
      m_picker(parts.m_picker), m_manipulator(parts.m_manipulator), m_camera(parts.m_camera),
      m_placement(parts.m_placement), m_history(parts.m_history), m_groups(parts.m_groups),
      m_files(parts.m_files) {}

// Pressed and Held are separate states: a key reads as pressed on the frame it goes down and as
// held after that, so each test matches only one of them.
bool EditorControls::Pressed(u32 key) const {
    return m_scene.EditorInput().m_keys[key] == INPUT_PRESSED;
}

bool EditorControls::Held(u32 key) const {
    return m_scene.EditorInput().m_keys[key] == INPUT_HELD;
}

// Because this tests only the held state, Ctrl counts from the frame after it goes down, not on
// the frame it is pressed.
bool EditorControls::CtrlHeld() const {
    return Held(input::key::LeftControl) || Held(input::key::RightControl);
}

bool EditorControls::ButtonIs(u32 button, u32 state) const {
    return m_scene.EditorInput().m_mouse_buttons[button] == static_cast<i32>(state);
}

// The bounds are inclusive, so a cursor exactly on the view's right or bottom edge still counts as
// inside.
bool EditorControls::CursorInside() const {
    const Float2 cursor = m_scene.Cursor();
    return cursor.x >= 0.0f && cursor.x <= m_scene.ViewWidth() && cursor.y >= 0.0f &&
           cursor.y <= m_scene.ViewHeight();
}

void EditorControls::Update(float dt) {
    if (m_panel_focus != nullptr && m_panel_focus->PanelWantsInput()) {
        // Typing into a field or working a control: the game view's keys and clicks are
        // not the editor's.
        m_panel_had_input = true;
        // The status lines keep ticking while the panel has the input, so their times still run
        // out.
        ShowStatus(dt);
        return;
    }
    // The first frame after the panel lets go sends one MSG_INPUT_FORCE_UPDATE to the input
    // controls handler before editing resumes.
    if (m_panel_had_input) {
        m_panel_had_input = false;
        MessageOf<MSG_INPUT_FORCE_UPDATE> refresh;
        m_link.SendTo(refresh, HANDLER_INPUT_CONTROLS);
    }
    Frame(dt);
}

// Turning the editor input off first makes every later Frame take its early branch and leave the
// selection, drags and placing alone.
void EditorControls::EndEditing() {
    m_editor_input = false;
    m_selection.ReleaseAll();
    m_manipulator.Stop();
    m_placement.Stop();
    m_link.SetCurrent(nullptr);
}

void EditorControls::ShowStatus(float dt) {
    // Sent every frame, empty or not, so the lines leave the screen when their time is up.
    MessageOf<MSG_BUILDING_COUNT> status(m_status.Advance(dt));
    m_link.SendTo(status, HANDLER_GRAPHICS_PROCESS);
}

void EditorControls::LeaveKey(float dt) {
    // The question counts down by dt and stops at 0; for example, 5 s after the first Escape a
    // second Escape only asks again.
    m_leave_asked = std::max(m_leave_asked - dt, 0.0f);
    const u32 escape = input::key::Escape;
    if (m_scene.GraphicsInput().m_keys[escape] != INPUT_PRESSED &&
        m_scene.EditorInput().m_keys[escape] != INPUT_PRESSED) {
        return;
    }
    // A second Escape while the question stands ends editing and tries to keep the level. If
    // keeping fails, m_keep_failed makes the next attempt pass anyway, so two more presses (one to
    // ask, one to answer) leave without the copy.
    if (m_leave_asked > 0.0f) {
        m_leave_asked = 0.0f;
        EndEditing();
        if (!m_files.KeepAndLeave(m_keep_failed)) {
            m_keep_failed = true;
            m_status.Add("The level could not be kept in " + m_files.KeptPath() +
                             ": Escape twice more leaves without keeping it",
                         kLeaveQuestionSeconds);
        }
        return;
    }
    m_leave_asked = kLeaveQuestionSeconds;
    m_status.Add("Leave the editor? Escape again goes back to the menu, keeping the level as it "
                 "stands in its _temp copy",
                 kLeaveQuestionSeconds);
}

// The order matters: the status lines, Escape and Space work even when the editor input is off,
// and the Ctrl shortcuts work with the cursor outside the view; only the keys and the mouse below
// need the cursor over it.
void EditorControls::Frame(float dt) {
    ShowStatus(dt);
    LeaveKey(dt);
    ToggleInputRouting();
    if (!m_editor_input) {
        m_manipulator.Stop();
        m_placement.Disable();
        // With the editor input off, the hover marks of the selected objects are cleared on every
        // frame, so no handle stays lit under the free camera.
        for (GameObject* object : m_selection.Objects()) {
            m_marks.SetHover(*object, false, 0);
        }
        return;
    }
    CtrlShortcuts();
    if (!CursorInside()) {
        return;
    }
    ModeAndCameraKeys(dt);
    if (m_placement.Placing()) {
        m_placement.Frame(m_scene.Cursor(), m_scene.EditorInput().m_mouse_wheel,
                          ButtonIs(input::mouse::Left, INPUT_PRESSED));
        return;
    }
    Modifying();
}

bool EditorControls::ToggleInputRouting() {
    const u32 space = input::key::Space;
    // Space counts from either the graphics input or the editor input, so it can switch in both
    // directions.
    if (m_scene.GraphicsInput().m_keys[space] != INPUT_PRESSED &&
        m_scene.EditorInput().m_keys[space] != INPUT_PRESSED) {
        return false;
    }
    m_editor_input = !m_editor_input;
    // The routing value is 1 when the editor input goes off and 2 when it comes on.
    m_scene.SetInputRouting(static_cast<u8>(m_editor_input + 1));
    m_status.Add(m_editor_input ? "Switched to Editor input mode"
                                : "Switched to Graphics input mode",
                 kInputStatusSeconds);
    return true;
}

void EditorControls::CtrlShortcuts() {
    if (!CtrlHeld()) {
        return;
    }
    // The else-if chain runs at most one shortcut per frame, in the order C, V, Z, O, S, G, U.
    // Copy, paste and undo also need no drag in progress; load, save, group and ungroup need only
    // that nothing is being placed.
    const bool placing = m_placement.Placing();
    const bool quiet = !placing && !m_manipulator.Dragging();
    if (Pressed(input::key::C)) {
        if (quiet) {
            m_history.Copy();
        }
    } else if (Pressed(input::key::V)) {
        if (quiet) {
            m_history.Paste();
            LogSelection();
            LogHandles();
        }
    } else if (Pressed(input::key::Z)) {
        if (quiet) {
            m_history.Undo();
            LogSelection();
        }
    } else if (Pressed(input::key::O)) {
        if (!placing) {
            m_files.LoadLevel(true);
        }
    } else if (Pressed(input::key::S)) {
        if (!placing) {
            m_files.SaveLevel(true);
        }
    } else if (Pressed(input::key::G)) {
        // The count is read before Group runs, so the log gives the number that was selected when
        // the shortcut was pressed.
        const std::size_t count = m_selection.Objects().size();
        if (!placing && m_groups.Group(m_selection.Objects())) {
            m_history.RecordAction(ACTION_GROUPED);
            sys::Log() << "LevelEditor: grouped " << count << " objects";
            LogSelection();
            LogHandles();
        }
    } else if (Pressed(input::key::U)) {
        if (!placing) {
            std::vector<GameObject*> list = m_selection.Objects();
            if (m_groups.Ungroup(list, true, false)) {
                LogSelection();
            }
        }
    }
}

void EditorControls::ModeAndCameraKeys(float dt) {
    const bool shiftPressed = Pressed(input::key::LeftShift) || Pressed(input::key::RightShift);
    const bool shiftHeld = Held(input::key::LeftShift) || Held(input::key::RightShift);
    // Shift toggles placing on the frame it goes down, except during a drag. While Shift is held,
    // T and P are ignored.
    if (shiftPressed && !m_manipulator.Dragging()) {
        m_placement.Switch();
    }
    if (!shiftHeld) {
        if (Pressed(input::key::T) && !m_camera.Active()) {
            m_camera.Enter();
        } else if (Pressed(input::key::P) && m_camera.Active()) {
            m_camera.Leave();
        }
    }
    if (m_camera.Active()) {
        // The top-view camera moves at 100 units per second per axis; for example, with dt 0.016 a
        // held Right key moves it 1.6, and Right held together with Left moves it 0.
        const float step = dt * 100.0f;
        const auto along = [this, step](u32 plus, u32 minus) {
            return (Held(plus) ? step : 0.0f) - (Held(minus) ? step : 0.0f);
        };
        m_camera.Move(Vector(along(input::key::Right, input::key::Left),
                             along(input::key::S, input::key::W),
                             along(input::key::Up, input::key::Down)));
    }
}

void EditorControls::Modifying() {
    // Hover is updated only when not dragging, so the handle that was grabbed stays the hovered
    // one for the whole drag.
    if (!m_manipulator.Dragging()) {
        HoverHandles();
    }
    if (ButtonIs(input::mouse::Right, INPUT_PRESSED)) {
        RightClickDelete();
    }
    if (Pressed(input::key::Delete)) {
        DeleteSelection();
    }
    // Mode keys are skipped during a drag, so the mode stays the one whose action kind LeftClick
    // recorded at the start of the drag.
    if (!m_manipulator.Dragging()) {
        ModeKeys();
    }
    if (ButtonIs(input::mouse::Left, INPUT_PRESSED)) {
        LeftClick();
    } else if (ButtonIs(input::mouse::Left, INPUT_HELD)) {
        if (m_manipulator.Dragging()) {
            m_refresh.MarkFields();
            const GameObject* dragged = m_manipulator.DragObject();
            // The string is empty when there is no drag object; the check below tests for null
            // anyway, so no comparison is made then.
            const std::string before = dragged != nullptr ? Transform(*dragged) : "";
            m_manipulator.Drag();
            if (dragged != nullptr && Transform(*dragged) != before) {
                sys::LogLine("LevelEditor: dragged " + Transform(*dragged));
            }
        }
        // The group transform is applied on every frame the left button is held, whether or not a
        // handle is being dragged.
        m_groups.ApplyGroupTransform();
    } else if (m_manipulator.Dragging()) {
        m_manipulator.Stop();
        sys::LogLine("LevelEditor: drag ends");
        LogHandles();
    } else {
        m_manipulator.Stop();
    }
    // The gizmo of the current mode is redrawn for every selected object on every frame that gets
    // this far.
    for (GameObject* object : m_selection.Objects()) {
        m_marks.ShowGizmo(*object, m_manipulator.TransformMode());
    }
}

void EditorControls::HoverHandles() {
    // The accumulators are reset on every frame without a drag, so each drag starts its steps from
    // zero.
    m_manipulator.ResetAccumulators();
    GameObject* hovered = nullptr;
    u32 handle = 0;
    bool hit = false;
    // With Ctrl held no handle is hovered, so a Ctrl-click in LeftClick changes the selection
    // instead of grabbing a handle.
    if (!CtrlHeld()) {
        const Float2 cursor = m_scene.Cursor();
        hit = m_manipulator.Hover(cursor.x, cursor.y, hovered, handle);
    }
    for (GameObject* object : m_selection.Objects()) {
        m_marks.SetHover(*object, hit && object == hovered, handle);
    }
    const i32 shown = hit ? static_cast<i32>(handle) : -1;
    if (!hit) {
        hovered = nullptr;
    }
    // A line is logged only when the hovered object or handle changes; for example, resting on
    // handle 2 logs once, and moving off logs the "no handle" line once.
    if (hovered != m_logged_hover_object || shown != m_logged_hover) {
        m_logged_hover_object = hovered;
        m_logged_hover = shown;
        if (hovered != nullptr) {
            sys::Log() << "LevelEditor: handle " << handle << " of " << hovered->name
                       << " under the pointer";
        } else {
            sys::LogLine("LevelEditor: no handle under the pointer");
        }
    }
}

void EditorControls::LogSelection() const {
    std::string line = "LevelEditor: selection:";
    if (m_selection.Empty()) {
        line += " none";
    }
    for (const GameObject* object : m_selection.Objects()) {
        // The first object is joined with a space and every later one with a comma, giving
        // "selection: A at ..., B at ...".
        line += (object == m_selection.Objects().front() ? " " : ", ") + object->name + " at " +
                Describe(At(*object));
    }
    sys::LogLine(line);
}

void EditorControls::LogHandles() const {
    if (m_selection.Empty()) {
        return;
    }
    const GameObject& object = *m_selection.Objects().front();
    // Appended piece by piece: GCC 12 at -O3 takes "literal" + std::string for an overlapping
    // copy and fails the build.
    const auto pixel = [this](const Float3& point) {
        const Float2 seen = m_picker.ScreenPoint(point);
        std::string text = "(";
        // Screen coordinates are rounded to whole pixels. Handles are numbered from 0 in the order
        // HandlePoints returns them.
        text += std::to_string(std::lround(seen.x));
        text += ", ";
        text += std::to_string(std::lround(seen.y));
        text += ")";
        return text;
    };
    std::string line = "LevelEditor: handles of ";
    line += object.name;
    line += " seen at ";
    line += pixel(At(object));
    line += ":";
    u32 handle = 0;
    for (const Float3& point : m_manipulator.HandlePoints(object)) {
        line += " ";
        line += std::to_string(handle++);
        line += " ";
        line += pixel(point);
    }
    sys::LogLine(line);
}

void EditorControls::RightClickDelete() {
    const Float2 cursor = m_scene.Cursor();
    GameObject* picked = m_picker.PickObject(cursor.x, cursor.y);
    // The robot object is never deleted by a right click, and a click on empty space does nothing.
    if (picked == nullptr || picked->name == kRobotType) {
        return;
    }
    // The object leaves the selection and loses its mark before it is deleted.
    if (m_selection.IsSelected(picked)) {
        m_marks.ClearSelected(*picked);
        m_selection.Remove(picked);
    }
    std::vector<GameObject*> doomed{picked};
    if (picked->name == kGroupType) {
        // The group goes; its members take its place and are deleted instead.
        m_groups.Ungroup(doomed, true, true);
        for (GameObject* member : doomed) {
            m_marks.ClearSelected(*member);
            m_selection.Remove(member);
        }
    }
    // The deletion is recorded while the objects still exist, and only then are they deleted
    // through the state link.
    m_history.Record(ACTION_DELETED, doomed);
    for (GameObject* object : doomed) {
        m_link.Delete(object);
    }
    m_refresh.MarkAll();
}

void EditorControls::DeleteSelection() {
    std::vector<GameObject*> list = m_selection.Objects();
    // Ungroup changes the list in place, so groups in the selection are replaced by their members
    // before the filter below.
    m_groups.Ungroup(list, true, true);
    m_selection.Clear();
    std::vector<GameObject*> doomed;
    for (GameObject* object : list) {
        // Groups, the robot and repeated entries are skipped, so each object is deleted once and
        // the robot stays in place, though deselected.
        if (object->name != kGroupType && object->name != kRobotType &&
            std::find(doomed.begin(), doomed.end(), object) == doomed.end()) {
            doomed.push_back(object);
        }
    }
    for (GameObject* object : list) {
        m_marks.ClearSelected(*object);
    }
    // With nothing to delete, no history entry is recorded.
    if (!doomed.empty()) {
        m_history.Record(ACTION_DELETED, doomed);
    }
    for (GameObject* object : doomed) {
        m_link.Delete(object);
    }
    m_refresh.MarkAll();
}

void EditorControls::ModeKeys() {
    static constexpr const char* kModeLines[3] = {"Switched to object translation mode",
                                                  "Switched to object rotation mode",
                                                  "Switched to object scaling mode"};
    const u32 before = m_manipulator.TransformMode();
    if (Pressed(input::key::Tab)) {
        // Tab cycles the mode 0, 1, 2 and back to 0, and always posts a status line. W, E and R
        // post one only when they change the mode.
        m_manipulator.SetTransformMode((m_manipulator.TransformMode() + 1) % 3);
        m_status.Add(kModeLines[m_manipulator.TransformMode()], kModeStatusSeconds);
    }
    static constexpr u8 kModeKeys[3] = {input::key::W, input::key::E, input::key::R};
    for (u32 mode = 0; mode < 3; ++mode) {
        if (Pressed(kModeKeys[mode]) && m_manipulator.TransformMode() != mode) {
            m_manipulator.SetTransformMode(mode);
            m_status.Add(kModeLines[mode], kModeStatusSeconds);
        }
    }
    // The handles are logged only when the mode actually ended up different, for example not for W
    // while already in mode 0.
    if (m_manipulator.TransformMode() != before) {
        LogHandles();
    }
}

void EditorControls::LeftClick() {
    m_refresh.MarkFields();
    GameObject* hovered = nullptr;
    // The first selected object whose handle HoverHandles marked this frame decides between
    // grabbing a handle and selecting.
    for (GameObject* object : m_selection.Objects()) {
        if (m_marks.Of(*object).m_handle_hovered) {
            hovered = object;
            break;
        }
    }
    if (hovered == nullptr) {
        const Float2 cursor = m_scene.Cursor();
        // Without a hovered handle the click selects: the picked object, which may be null for
        // empty space, goes to the selection along with whether Ctrl is held.
        GameObject* picked = m_picker.PickObject(cursor.x, cursor.y);
        m_refresh.MarkPages();
        m_selection.Click(picked, CtrlHeld());
        LogSelection();
        LogHandles();
        return;
    }
    // Each mode's drag is undone by the record of its own kind.
    static constexpr u32 kKinds[3] = {ACTION_TRANSLATE, ACTION_ROTATE, ACTION_SCALE};
    m_manipulator.BeginDrag(*hovered, m_marks.Of(*hovered).m_hovered_handle);
    // The history gets a record for the current mode, and the dragged object becomes the state's
    // current one.
    m_history.RecordAction(kKinds[m_manipulator.TransformMode()]);
    m_link.SetCurrent(hovered);
    sys::Log() << "LevelEditor: dragging handle " << m_marks.Of(*hovered).m_hovered_handle << " of "
               << hovered->name;
}

} // namespace editor
