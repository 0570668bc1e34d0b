/*
 * Builds the level editor from its parts and drives them. The constructor hands each part
 * references to the others and turns on the renderer's editor display, which the destructor turns
 * off again. Initialize runs on the first Update. HandleMessage passes the state's answers and
 * notices on to the part that handles them. Each frame, Update applies the property-window
 * commands, runs the input controls, pushes the marks to the scene and refreshes the window, in
 * that order.
 */
#include "editor/level_editor.h"

#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "editor/editor_types.h"

// Members are built in the order the header declares them, not the order listed here. Some parts
// therefore receive references to siblings not yet built, such as m_history to m_groups; those
// references must not be used inside the constructors.
LevelEditor::LevelEditor(editor::EditorScene& scene, editor::FileDialogService* dialogs)
    : m_scene(scene), m_selection(scene, m_marks), m_picker(scene, m_marks),
      m_manipulator(scene, m_selection, m_picker),
      m_link(*this, m_selection, m_marks, m_manipulator), m_camera(scene, m_status),
      m_history(m_link, m_selection, m_groups, m_refresh),
      m_groups(scene, m_link, m_selection, m_marks, m_history, m_refresh),
      m_placement(m_link, m_marks, m_picker, m_history, m_status, m_refresh),
      m_files(m_link, m_status, dialogs), m_controls(Parts()), m_window(Parts()) {
    m_scene.SetEditorDisplay(true);
}

LevelEditor::~LevelEditor() {
    m_scene.SetEditorDisplay(false);
}

editor::EditorParts LevelEditor::Parts() {
    return {m_scene,       m_link,   m_status,    m_refresh, m_marks,  m_selection, m_picker,
            m_manipulator, m_camera, m_placement, m_history, m_groups, m_files};
}

void LevelEditor::Initialize() {
    m_placement.Initialize();
    // The groups a loaded level brought along keep their members where they stand.
    for (GameObject* object : m_scene.DrawnObjects()) {
        // Empty groups are left exactly as they were loaded.
        if (object->name == editor::kGroupType && !object->childObjects.empty()) {
            m_groups.FitGroup(*object);
        }
    }
}

void LevelEditor::HandleMessage(BaseMessage* msg, u32) {
    switch (msg->type) {
    case MSG_LEVEL_EDITOR_MODE:
        // A mode message without a value counts as on, so only an explicit false ends editing.
        if (!ValueFor<MSG_LEVEL_EDITOR_MODE>(*msg, true)) {
            m_controls.EndEditing();
        }
        break;
    case MSG_LEVEL_OBJECT_CREATED:
        m_link.OnCreated(ValueFor<MSG_LEVEL_OBJECT_CREATED>(*msg, nullptr));
        break;
    case MSG_EDITOR_DISABLE_PLACEMENT:
        m_placement.Disable();
        break;
    case MSG_EDITOR_SAVE:
        // The state's answer to a save request.
        if (const bool* saved = PayloadFor<MSG_EDITOR_SAVE, bool>(*msg)) {
            m_files.OnSaved(*saved);
        }
        break;
    case MSG_SAVE_XML:
        // The state's answer to saving the object types.
        if (const bool* saved = PayloadFor<MSG_SAVE_XML, bool>(*msg)) {
            m_files.OnDefinitionsSaved(*saved);
        }
        break;
    case MSG_EDITOR_TEST:
        // The state's answer to a test run.
        if (const bool* started = PayloadFor<MSG_EDITOR_TEST, bool>(*msg)) {
            m_files.OnTestRun(*started);
        }
        break;
    case MSG_COMPONENT_LIST:
        if (const auto* components =
                PayloadFor<MSG_COMPONENT_LIST, ComponentDefinitionList>(*msg)) {
            m_link.OnComponentList(*components);
        }
        break;
    case MSG_GET_OBJECT_NAMES_WITH_TYPE:
        if (const auto* names =
                PayloadFor<MSG_GET_OBJECT_NAMES_WITH_TYPE, std::vector<std::string>>(*msg)) {
            m_placement.OnTypeNames(*names);
        }
        break;
    default:
        break;
    }
}

void LevelEditor::Update(float dt) {
    // Initialize runs once, on the first frame, before any input is handled.
    if (m_first_update) {
        m_first_update = false;
        Initialize();
    }
    // What the user did in the property window since the last frame.
    m_window.DrainCommands();
    // Window commands are applied before this frame's input. Marks are shown after the controls,
    // so the renderer draws this frame's selection. The window is refreshed last, so it reflects
    // both.
    m_controls.Update(dt);
    m_marks.ShowAll(m_scene);
    m_window.RefreshPropertyWindow();
}
