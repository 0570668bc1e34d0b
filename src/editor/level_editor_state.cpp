/*
 * The level editor's game state: Initialize picks or builds the editor scene, opens the tool panel
 * beside the game view, starts the editor and physics processes, binds component kinds to
 * processes, copies the object definitions and runs the level script in a fresh Lua state. Exit
 * and the destructor take these down again, objects before processes. HandleMessage offers each
 * message to the level-file requests, then to the object-type requests, and passes the rest to
 * GameState. Type edits change the state's own definitions and, for adds and removals, the
 * components of live objects of that type. The window's and device's callbacks hold a raw pointer
 * to the panel, so CloseToolWindow clears them before the panel is reset.
 */
#include "editor/level_editor_state.h"

#include <algorithm>

#include <boost/shared_ptr.hpp>

#include "PhysX/physx_process.h"
#include "audio/sound_process.h"
#include "content/file_package.h"
#include "content/lua_handler.h"
#include "core/asset_paths.h"
#include "core/component.h"
#include "core/game_object.h"
#include "core/globals.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "editor/editor_dialogs.h"
#include "editor/editor_types.h"
#include "editor/graphics_editor_scene.h"
#include "editor/level_editor.h"
#include "editor/level_script_writer.h"
#include "editor/saved_groups.h"
#include "editor/start_view.h"
#include "game/component_index.h"
#include "game/shell_globals.h"
#include "graphics/graphics_process.h"
#include "platform/gfx/device.h"
#include "platform/gui/imgui_panel.h"
#include "platform/system/log.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

namespace {

// Sent to the graphics process in Initialize, with the fade-in value below, when the editor opens.
constexpr float kEditorFogRange = 12000.0f;
constexpr float kEditorFadeIn = 0.0001f;

// Lets the editor ask whether the panel wants input without knowing the panel's type; it holds
// only a reference, so it is usable only while that panel lives.
class PanelFocusOf : public editor::PanelFocus {
  public:
    explicit PanelFocusOf(const gui::ImGuiPanel& panel) : m_panel(panel) {}
    bool PanelWantsInput() const override { return m_panel.WantsInput(); }

  private:
    const gui::ImGuiPanel& m_panel;
};

// Each entry name in the levels package, for the file dialogs; empty when the package is not
// found.
std::vector<std::string> PackagedLevelNames() {
    std::vector<std::string> names;
    if (const FilePackage* package = FilePackage::Get(asset_path::kLevelsPackage)) {
        for (const FilePackage::Entry& entry : package->Entries()) {
            names.emplace_back(entry.m_name);
        }
    }
    return names;
}

// The index-th entry of one kind in a type's component list; the list's end when it has
// fewer.
ComponentDefinitionList::iterator NthOfKind(ComponentDefinitionList& list, ComponentType ct,
                                            u32 index) {
    // Entries of one kind sit together in the range equal_range gives, and index counts within
    // that range only: with three Graphic entries, index 1 is the second of them and index 3 walks
    // to the range's end, giving list.end(); with no entries of the kind even index 0 gives
    // list.end().
    auto [entry, last] = list.equal_range(ct);
    for (u32 i = 0; i < index && entry != last; ++i) {
        ++entry;
    }
    return entry == last ? list.end() : entry;
}

} // namespace

LevelEditorState::LevelEditorState(const std::string& name, GraphicsProcess* graphics,
                                   SoundProcess* sound, InputControls* input, LuaHandler* lua,
                                   ParserProcess* parser, MessageRouter* parent)
    : GameState(name, graphics, sound, input, lua, parser, parent) {
    SetStateId(HANDLER_LEVEL_EDITOR_STATE);
}

LevelEditorState::~LevelEditorState() {
    // Closed first, so the device's and window's callbacks into the panel are cleared while the
    // panel still exists.
    CloseToolWindow();
    // The objects hand their components back to live processes before the processes go.
    DestroyObjects();
    RemoveAllProcesses();
}

void LevelEditorState::UseScene(std::unique_ptr<editor::EditorScene> scene) {
    m_scene = std::move(scene);
}

// Only the first ".lua" counts and it may sit anywhere: "levels/a.lua" gives "levels/a_temp.lua",
// "a.lua.lua" gives "a_temp.lua.lua", and a path without ".lua" is returned unchanged.
std::string LevelEditorState::TempPath(const std::string& path) {
    const std::string::size_type at = path.find(".lua");
    if (at == std::string::npos) {
        return path;
    }
    return path.substr(0, at) + "_temp" + path.substr(at);
}

void LevelEditorState::Initialize() {
    // Read before the default scene is made, because it later decides whether the camera is moved
    // to the level.
    m_own_scene_given = m_scene != nullptr;
    if (!m_scene) {
        m_scene = std::make_unique<editor::GraphicsEditorScene>(m_graphics);
    }
    // The panel comes first because it creates m_file_dialogs; without a graphics device it is
    // never made and the editor gets no panel dialogs.
    OpenToolWindow();
    // Dialogs handed in through UseFileDialogs win over the state's own; with neither, files stays
    // null.
    editor::FileDialogService* files = m_given_file_dialogs;
    if (files == nullptr) {
        files = m_file_dialogs.get();
    }
    // Ownership passes to the process manager through the shared_ptr in AddProcess below; m_editor
    // is only a non-owning copy.
    auto* levelEditor = new LevelEditor(*m_scene, files);
    m_editor = levelEditor;
    // Only with a panel does the editor get the dialog service and focus check, and the panel
    // shows the editor's properties window.
    if (m_panel) {
        levelEditor->SetDialogService(m_dialog_service.get());
        levelEditor->SetPanelFocus(m_panel_focus.get());
        m_panel->Show(&levelEditor->Properties().Window());
    }
    AddProcess(boost::shared_ptr<Process>(levelEditor), HANDLER_LEVEL_EDITOR);
    auto* physics = new PhysXProcess();
    physics->SetSourceName(m_name);
    AddProcess(boost::shared_ptr<Process>(physics), HANDLER_PHYSX_PROCESS);

    // Physics components go to the new physics process; Graphic and Light are bound only when
    // there is a renderer.
    SetComponentProcess(ComponentType::Physics, physics);
    if (m_graphics != nullptr) {
        SetComponentProcess(ComponentType::Graphic, m_graphics);
        SetComponentProcess(ComponentType::Light, m_graphics);
    }
    if (m_parser != nullptr) {
        // The state keeps and edits its own copy of the parsed definitions; without a parser the
        // map stays empty.
        m_definitions = *LoadGameObjectDefinitions(m_parser, false);
    }
    RegisterObjectCallback(editor::kRobotType, [this] { return CreateRobot(); });

    // While g_editor_test is set the script is read from the _temp copy; the flag is cleared so
    // only this one open uses that copy.
    std::string path = LevelPath;
    if (g_editor_test) {
        path = TempPath(path);
        g_editor_test = false;
    }
    if (m_lua != nullptr) {
        // A fresh Lua state per open, whose objects are aimed at this state; Exit deletes it.
        m_lua_state = m_lua->CreateState();
        m_lua->SwitchState(m_lua_state);
        m_lua->SetObjectTarget(HANDLER_LEVEL_EDITOR_STATE);
        m_lua->DoScript(path);
    }
    // Groups are relinked after the script has made every object, and their count is logged.
    const u32 groups = saved_groups::Relink(m_objects);
    sys::Log() << "LevelEditorState: " << path << ": " << m_objects.size() << " objects, " << groups
               << " groups";
    if (m_graphics != nullptr && !m_own_scene_given) {
        // Opened in the game: the camera looks at the level, not wherever the menu left it.
        m_scene->SetCamera(editor::StartView(m_objects));
        const editor::CameraPose pose = m_scene->Camera();
        sys::Log() << "LevelEditorState: camera at " << editor::Describe(pose.m_position)
                   << " looking at " << editor::Describe(pose.m_look_at) << " in a "
                   << m_scene->ViewWidth() << "x" << m_scene->ViewHeight() << " view at ("
                   << m_scene->ViewOrigin().x << ", " << m_scene->ViewOrigin().y
                   << ") of the window";
    }

    // Graphics gets the fog range, fade-in and editor mode; the editor process also hears editor
    // mode, and Exit later sends false to the same two.
    MessageOf<MSG_GRAPHICS_SET_FOG_RANGE> fog(kEditorFogRange);
    SendMessage(&fog, HANDLER_GRAPHICS_PROCESS);
    MessageOf<MSG_GRAPHICS_FADE_IN> fade(kEditorFadeIn);
    SendMessage(&fade, HANDLER_GRAPHICS_PROCESS);
    MessageOf<MSG_LEVEL_EDITOR_MODE> editorMode(true);
    SendMessage(&editorMode, HANDLER_GRAPHICS_PROCESS);
    SendMessage(&editorMode, HANDLER_LEVEL_EDITOR);
    MessageOf<MSG_INPUT_SWITCH_EDITOR> switchInput;
    SendMessage(&switchInput, HANDLER_INPUT_CONTROLS);

    window::SetCursor(window::CursorShape::Arrow);
    while (window::ShowCursor(true) < 1) {
    }
    MessageOf<MSG_GAME_SET_WINDOW_FOCUS> focus;
    SendMessage(&focus, HANDLER_GAME);
    if (m_sound != nullptr) {
        m_sound->ReleaseUnusedSounds(false);
    }
    m_initialized = true;
}

void LevelEditorState::Update(float dt) {
    // Only the processes are stepped; the objects are moved by the editor and physics processes.
    m_process_manager.Update(dt);
}

void LevelEditorState::OpenToolWindow() {
    gfx::Device* device = m_graphics != nullptr ? m_graphics->GetDevice() : nullptr;
    // Returns without a device, as in tests, and when a panel already exists, so a second call
    // never replaces the panel the callbacks point at.
    if (device == nullptr || m_panel) {
        return;
    }
    window::Window& window = device->GetWindow();
    // The back buffer size is kept so CloseToolWindow can shrink the window back to it.
    m_view_width = device->BackBufferWidth();
    m_view_height = device->BackBufferHeight();
    m_panel = std::make_unique<gui::ImGuiPanel>(window);
    m_panel->SetViewSize(m_view_width, m_view_height);
    m_dialog_service = std::make_unique<editor::DialogService>(*m_panel);
    m_file_dialogs = std::make_unique<editor::LevelFileDialogs>(*m_panel, asset_path::kLevelsFolder,
                                                                PackagedLevelNames());
    m_panel_focus = std::make_unique<PanelFocusOf>(*m_panel);
    // The callbacks capture this raw pointer; they stay valid only because CloseToolWindow clears
    // them before the panel is reset.
    gui::ImGuiPanel* panel = m_panel.get();
    window.SetEventFeed([panel](const window::Event& event) { panel->Feed(event); });
    device->SetPresentCopy([panel, device] { panel->Present(device->BackBufferFramebuffer()); });
    device->SetPictureReader(
        [panel](i32& width, i32& height) { return panel->ReadPicture(width, height); });
    // A back buffer 1280 wide makes the window 1280 + kWidth wide, the extra width holding the
    // panel.
    window.Resize(m_view_width + gui::ImGuiPanel::kWidth, m_view_height);
}

void LevelEditorState::CloseToolWindow() {
    if (!m_panel) {
        return;
    }
    // The panel stops showing the editor's window before the editor and device lose their links to
    // it.
    m_panel->Show(nullptr);
    // Without a device the callbacks and window size are left as they are.
    if (gfx::Device* device = m_graphics != nullptr ? m_graphics->GetDevice() : nullptr) {
        device->SetPresentCopy(nullptr);
        device->SetPictureReader(nullptr);
        device->GetWindow().SetEventFeed(nullptr);
        device->GetWindow().Resize(m_view_width, m_view_height);
    }
    // The editor's dialog service and focus check point into the panel, so they are cleared before
    // it goes.
    if (m_editor != nullptr) {
        m_editor->SetDialogService(nullptr);
        m_editor->SetPanelFocus(nullptr);
    }
    m_panel.reset();
}

void LevelEditorState::Exit() {
    // Order matters: the panel goes, editor mode is turned off, objects are destroyed while their
    // processes live, sounds are marked, then processes go and m_editor, whose process owned it,
    // is dropped.
    CloseToolWindow();
    MessageOf<MSG_LEVEL_EDITOR_MODE> editorMode(false);
    SendMessage(&editorMode, HANDLER_GRAPHICS_PROCESS);
    SendMessage(&editorMode, HANDLER_LEVEL_EDITOR);
    DestroyObjects();
    if (m_sound != nullptr) {
        m_sound->MarkSoundsUnused();
    }
    RemoveAllProcesses();
    m_editor = nullptr;
    // Zero marks no Lua state, so a later Exit does not delete it again.
    if (m_lua != nullptr && m_lua_state != 0) {
        m_lua->DeleteState(m_lua_state);
        m_lua_state = 0;
    }
}

GameObject* LevelEditorState::CreateRobot() {
    // Null when the robot's editor definition cannot be built; the object is then renamed to the
    // saved type name.
    GameObject* robot = CreateObjectFromDefinition(editor::kRobotEditorType);
    if (robot == nullptr) {
        return nullptr;
    }
    robot->name = editor::kRobotType;
    AdoptObject(robot);
    return robot;
}

bool LevelEditorState::SaveLevelScript(const std::string& path) {
    // Groups are written as their group object and its members after it, so they come back.
    return level_script::Write(saved_groups::SaveOrder(m_objects), path);
}

void LevelEditorState::HandleMessage(BaseMessage* msg, u32 fromId) {
    // Level-file requests are tried first, then type requests; only a message neither takes
    // reaches GameState.
    if (!HandleLevelRequest(msg, fromId) && !HandleTypeRequest(msg, fromId)) {
        GameState::HandleMessage(msg, fromId);
    }
}

bool LevelEditorState::HandleLevelRequest(BaseMessage* msg, u32 fromId) {
    switch (msg->type) {
    // A save without a string payload is dropped but still counts as handled, so GameState never
    // sees it; placement is turned off before writing and the sender gets the write's result.
    case MSG_EDITOR_SAVE: {
        const std::string* path = PayloadFor<MSG_EDITOR_SAVE, std::string>(*msg);
        if (path == nullptr) {
            break;
        }
        MessageOf<MSG_EDITOR_DISABLE_PLACEMENT> disable;
        SendMessage(&disable, HANDLER_LEVEL_EDITOR);
        MessageOf<MSG_EDITOR_SAVE, bool> reply(SaveLevelScript(*path));
        SendMessage(&reply, fromId);
        break;
    }
    case MSG_EDITOR_LOAD: {
        const std::string* given = PayloadFor<MSG_EDITOR_LOAD>(*msg);
        if (given == nullptr) {
            break;
        }
        MessageOf<MSG_EDITOR_DISABLE_PLACEMENT> disable;
        SendMessage(&disable, HANDLER_LEVEL_EDITOR);
        // Backslashes become forward slashes, so "levels\a.lua" is stored as "levels/a.lua"; the
        // game then switches to the editor state by name, and its Initialize loads LevelPath.
        std::string path = *given;
        std::replace(path.begin(), path.end(), '\\', '/');
        sys::LogLine(path);
        LevelPath = path;
        MessageOf<MSG_GAME_SWITCH_STATE> rebuild{std::string(kLevelEditorName)};
        SendMessage(&rebuild, HANDLER_GAME);
        break;
    }
    case MSG_EDITOR_TEST: {
        // A test message carrying a bool is an answer like the one sent below, not a request, so
        // it is dropped rather than starting another run.
        if (msg->Holds<bool>()) {
            break;
        }
        MessageOf<MSG_EDITOR_DISABLE_PLACEMENT> disable;
        SendMessage(&disable, HANDLER_LEVEL_EDITOR);
        // A run on a copy that was never written would start on an old or missing file. The
        // asker hears which, so the editor can say so on its status lines.
        const bool written = SaveLevelScript(TempPath(LevelPath));
        MessageOf<MSG_EDITOR_TEST, bool> answer(written);
        SendMessage(&answer, fromId);
        if (!written) {
            sys::Log() << "Test run not started: " << TempPath(LevelPath) << " was not written";
            break;
        }
        // Set only after the temp copy was written, so the next editor open reads that copy; the
        // game is asked to switch with the level path as payload.
        g_editor_test = true;
        MessageOf<MSG_GAME_SWITCH_STATE> play(LevelPath);
        SendMessage(&play, HANDLER_GAME);
        break;
    }
    default:
        return false;
    }
    return true;
}

bool LevelEditorState::HandleTypeRequest(BaseMessage* msg, u32 fromId) {
    switch (msg->type) {
    // The type's list is copied into the reply; an unknown type answers with an empty list.
    case MSG_COMPONENT_LIST:
        if (const std::string* type = PayloadFor<MSG_COMPONENT_LIST, std::string>(*msg)) {
            MessageOf<MSG_COMPONENT_LIST, ComponentDefinitionList> reply(GetComponentList(*type));
            SendMessage(&reply, fromId);
        }
        break;
    case MSG_UPDATE_COMPONENT:
    case MSG_ADD_COMPONENT:
        // ChangeComponent tells the two apart by the message type and payload shape.
        ChangeComponent(*msg);
        break;
    case MSG_REMOVE_COMPONENT:
        if (const auto* which = PayloadFor<MSG_REMOVE_COMPONENT>(*msg)) {
            RemoveComponentFromType(which->first, which->second.m_type, which->second.m_index);
        }
        break;
    case MSG_ADD_GAME_OBJECT:
        if (const auto* type = PayloadFor<MSG_ADD_GAME_OBJECT>(*msg)) {
            AddObjectType(type->first, type->second);
        }
        break;
    case MSG_REMOVE_GAME_OBJECT:
        if (const std::string* type = PayloadFor<MSG_REMOVE_GAME_OBJECT>(*msg)) {
            RemoveObjectType(*type);
        }
        break;
    case MSG_SAVE_XML: {
        // As with the test request, a bool payload is an answer and is ignored here.
        if (msg->Holds<bool>()) {
            break;
        }
        // The parser answers during the send; the asker hears whether the file was written
        // (nothing when no parser answered).
        m_definitions_saved.reset();
        MessageOf<MSG_PARSER_SAVE_GAME_OBJECTS, GameObjectDefinitionMap> save(m_definitions);
        SendMessage(&save, HANDLER_PARSER_PROCESS);
        if (m_definitions_saved) {
            MessageOf<MSG_SAVE_XML, bool> answer(*m_definitions_saved);
            SendMessage(&answer, fromId);
        }
        // Cleared so no answer outlives this save.
        m_definitions_saved.reset();
        break;
    }
    case MSG_PARSER_SAVE_GAME_OBJECTS:
        if (const bool* saved = PayloadFor<MSG_PARSER_SAVE_GAME_OBJECTS, bool>(*msg)) {
            m_definitions_saved = *saved;
        }
        break;
    case MSG_RESET_XML: {
        // ApplyDefinitions then pushes whatever m_definitions holds to the components of kinds
        // that have a process.
        MessageOf<MSG_PARSER_GAME_OBJECTS, NoPayload> reload;
        SendMessage(&reload, HANDLER_PARSER_PROCESS);
        ApplyDefinitions();
        break;
    }
    case MSG_PARSER_GAME_OBJECTS:
        if (GameObjectDefinitionMap* const* definitions =
                PayloadFor<MSG_PARSER_GAME_OBJECTS, GameObjectDefinitionMap*>(*msg)) {
            // A null map leaves the current definitions as they are.
            if (*definitions != nullptr) {
                SetDefinitions(**definitions);
            }
        }
        break;
    case MSG_GET_OBJECT_NAMES_WITH_TYPE:
        if (const ComponentType* ct =
                PayloadFor<MSG_GET_OBJECT_NAMES_WITH_TYPE, ComponentType>(*msg)) {
            MessageOf<MSG_GET_OBJECT_NAMES_WITH_TYPE, std::vector<std::string>> reply(
                GetObjectNamesWithType(*ct));
            SendMessage(&reply, fromId);
        }
        break;
    default:
        return false;
    }
    return true;
}

void LevelEditorState::ChangeComponent(BaseMessage& msg) {
    // A payload with a ComponentIndex changes only that entry; a bare StreamMap changes every
    // entry of the kind.
    if (msg.type == MSG_UPDATE_COMPONENT) {
        // The editor names which entry of the kind it changes.
        if (const auto* update =
                PayloadFor<MSG_UPDATE_COMPONENT, std::pair<StreamMap, ComponentIndex>>(msg)) {
            // A copy is read so the stored payload keeps its read position; the whole stream, type
            // name included, is then stored as the definition.
            StreamMap read(update->first);
            read.BeginRead();
            std::string type;
            read.ReadString(type);
            UpdateComponentOfType(type, update->second.m_type, update->first,
                                  update->second.m_index);
            return;
        }
    }
    // Here the stream starts with the type name and then the component's name, which picks the
    // kind.
    const StreamMap* payload = msg.type == MSG_UPDATE_COMPONENT
                                   ? PayloadFor<MSG_UPDATE_COMPONENT, StreamMap>(msg)
                                   : PayloadFor<MSG_ADD_COMPONENT>(msg);
    if (payload == nullptr) {
        return;
    }
    StreamMap read(*payload);
    read.BeginRead();
    std::string type;
    std::string componentName;
    read.ReadString(type);
    read.ReadString(componentName);
    const ComponentType ct = ComponentType::FromName(componentName);
    if (msg.type == MSG_UPDATE_COMPONENT) {
        UpdateComponentOfType(type, ct, *payload);
    } else {
        AddComponentToType(type, ct, *payload);
    }
}

// --- object types ---

ComponentDefinitionList LevelEditorState::GetComponentList(const std::string& type) const {
    // A copy of the type's list, empty for an unknown type.
    const auto found = m_definitions.find(type);
    return found != m_definitions.end() ? found->second : ComponentDefinitionList{};
}

void LevelEditorState::UpdateComponentOfType(const std::string& type, ComponentType ct,
                                             const StreamMap& params) {
    const auto found = m_definitions.find(type);
    if (found == m_definitions.end()) {
        return;
    }
    // Every entry of the kind gets the same params: a type with two Light entries has both
    // overwritten, and each is rewound before UpdateComponent reads it.
    const auto [first, last] = found->second.equal_range(ct);
    for (auto entry = first; entry != last; ++entry) {
        entry->second = params;
        entry->second.BeginRead();
        UpdateComponent(ct, &entry->second);
    }
}

void LevelEditorState::UpdateComponentOfType(const std::string& type, ComponentType ct,
                                             const StreamMap& params, u32 index) {
    const auto found = m_definitions.find(type);
    if (found == m_definitions.end()) {
        return;
    }
    // An index past the kind's count, such as 2 with two entries, changes nothing.
    const auto entry = NthOfKind(found->second, ct, index);
    if (entry == found->second.end()) {
        return;
    }
    entry->second = params;
    entry->second.BeginRead();
    UpdateComponent(ct, &entry->second);
}

void LevelEditorState::AddComponentToType(const std::string& type, ComponentType ct,
                                          const StreamMap& params) {
    const auto found = m_definitions.find(type);
    if (found == m_definitions.end()) {
        return;
    }
    // Live objects whose name equals the type also get the component, each built from its own
    // rewound copy so every one reads the stream from its start.
    found->second.emplace(ct, params);
    for (GameObject* object : m_objects) {
        if (object->name != type) {
            continue;
        }
        StreamMap copy(params);
        copy.BeginRead();
        if (Component* component = CreateComponent(ct, &copy)) {
            object->AddComponent(ct.value, component);
            component->Initialize();
        }
    }
}

void LevelEditorState::RemoveComponentFromType(const std::string& type, ComponentType ct,
                                               u32 index) {
    const auto found = m_definitions.find(type);
    if (found == m_definitions.end()) {
        return;
    }
    const auto entry = NthOfKind(found->second, ct, index);
    if (entry == found->second.end()) {
        return;
    }
    // The definition goes first; then the index-th component of the kind is taken from each
    // matching object, and an object with fewer of that kind is skipped.
    found->second.erase(entry);
    for (GameObject* object : m_objects) {
        if (object->name != type) {
            continue;
        }
        const auto components = object->components.find(ct.value);
        if (components == object->components.end() || index >= components->second.size()) {
            continue;
        }
        Component* component = components->second[index];
        // With destroy the object hands the component to its process.
        object->RemoveComponent(component, true);
    }
}

void LevelEditorState::AddObjectType(const std::string& name,
                                     const ComponentDefinitionList& components) {
    // Replaces any list already stored under the name; live objects are not changed.
    m_definitions[name] = components;
}

void LevelEditorState::RemoveObjectType(const std::string& name) {
    m_definitions.erase(name);
    sys::Log() << m_objects.size() << " " << name;
    // Collected first, then deleted, so the loop over m_objects is not running while DeleteObject
    // does.
    std::vector<GameObject*> doomed;
    for (GameObject* object : m_objects) {
        if (object->name == name) {
            doomed.push_back(object);
        }
    }
    for (GameObject* object : doomed) {
        DeleteObject(object);
    }
    sys::Log() << m_objects.size();
}

std::vector<std::string> LevelEditorState::GetObjectNamesWithType(ComponentType ct) const {
    // The map's order, made stable so the answer does not depend on hashing.
    std::vector<std::string> names;
    for (const auto& [name, components] : m_definitions) {
        // The dummy type is never offered as a name.
        if (name != editor::kDummyType && components.count(ct) != 0) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void LevelEditorState::SetDefinitions(const GameObjectDefinitionMap& definitions) {
    // Skips assigning the map to itself when handed m_definitions.
    if (&definitions != &m_definitions) {
        m_definitions = definitions;
    }
}

void LevelEditorState::ApplyDefinitions() {
    for (auto& [name, components] : m_definitions) {
        for (auto& [ct, stream] : components) {
            // Each stream is rewound, and updated only for kinds with a bound process: Physics
            // always, Graphic and Light only when Initialize had a renderer.
            stream.BeginRead();
            if (GetComponentProcess(ct) != nullptr) {
                UpdateComponent(ct, &stream);
            }
        }
    }
}
