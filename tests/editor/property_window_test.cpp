/*
 * Tests the level editor's property window: its fixed controls, where each command id goes, how
 * field texts are applied to the selected objects, how keys behave while the panel has the input,
 * the Euler angle conversion, and the pages that edit type and component definitions. A test
 * builds the state, selects objects with clicks in the fake scene, types into the window's
 * controls and posts a command id. The next frame handles it. The test then checks the objects,
 * the state's definitions, the editor's action records or captured stdout. Dialogs take their
 * answers from the fixture's scripted runner, and an empty queue answers Cancel.
 */
#include <strings.h>

#include <algorithm>
#include <cmath>

#include "core/component.h"
#include "core/component_type.h"
#include "editor/euler_angles.h"
#include "game/component_index.h"
#include "property_window_fixture.h"

namespace {

using editor_test::ComponentKind;
using editor_test::NewType;
using editor_test::PropertyWindowTest;
using Kind = LevelEditor::EditorActionKind;

// Records what reaches a handler id of the state's router.
class Recorder : public MessageHandler {
  public:
    // Keeps the type of each message in arrival order, so a test can compare the exact sequence a
    // handler id received.
    void HandleMessage(BaseMessage* msg, u32) override {
        m_types.push_back(msg->type);
        // Only a message whose payload is a (type name, component index) pair is also kept as a
        // removal.
        if (const auto* removal = msg->Payload<std::pair<std::string, ComponentIndex>>()) {
            m_removals.push_back(*removal);
        }
    }
    std::vector<u32> m_types;
    std::vector<std::pair<std::string, ComponentIndex>> m_removals;
};

// editor_test::Definition writes two strings, which LampRange skips, and the range float comes
// right after them.
StreamMap Lamp(const std::string& type, float range) {
    StreamMap stream = editor_test::Definition(type, "Light");
    stream.AddFloat("Range", range);
    return stream;
}

// Lists the kinds in the order the editor holds its action records, so a test can check both the
// count and the order of recorded steps.
std::vector<u32> Kinds(const LevelEditor& editor) {
    std::vector<u32> kinds;
    for (const auto& action : editor.Actions()) {
        kinds.push_back(action->m_kind);
    }
    return kinds;
}

TEST_F(PropertyWindowTest, TheWindowStartsWithItsLabelsFieldsAndButtons) {
    Enter();
    // ControlIds drops controls with id 0, so this lists only the controls that carry an id, in
    // window order.
    EXPECT_EQ(ControlIds(), (std::vector<i32>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17}));
    const gui::Control* apply = Window().FindById(LevelEditor::ID_APPLY);
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->text, "Apply Updates");
    // Being the default button lets Enter in a field act as Apply, which a later test exercises
    // with kIdOk.
    EXPECT_TRUE(apply->isDefault);
    EXPECT_EQ(apply->rect.y, 610);
    const gui::Control* rotZ = Window().FindById(7);
    EXPECT_EQ(rotZ->rect.x, 170);
    EXPECT_EQ(rotZ->rect.y, 75);
    EXPECT_EQ(Window().Controls().front().text, "Position (x,y,z):");
    EXPECT_EQ(Window().FindById(LevelEditor::ID_LOAD_LEVEL)->text, "L&oad Level");
}

TEST_F(PropertyWindowTest, EveryCommandIdReachesItsOperation) {
    Enter();
    Recorder parser;
    parser.Bind(&m_root, HANDLER_PARSER_PROCESS);
    GameObject* block = Make("BuildingBlock", {0, 0, 0});
    SelectByClicks({block});

    // Ids that open a dialog, and the dialog.
    const struct {
        i32 id;
        u32 notification;
        const char* title;
    } dialogs[] = {{LevelEditor::ID_COMPONENT_ADD, 0, "Add new component"},
                   {LevelEditor::ID_TYPE_ADD, 0, "New object type"},
                   {LevelEditor::ID_COMPONENT_ADD, gui::kNotifySelChange, "Add new component"}};
    // The runner has no queued answers, so each dialog returns Cancel and changes nothing before
    // the next entry runs.
    for (const auto& c : dialogs) {
        m_runner.m_titles.clear();
        Command(c.id, c.notification);
        EXPECT_EQ(m_runner.m_titles, std::vector<std::string>{c.title}) << c.id;
    }
    // The level buttons ask the file dialogs.
    m_dialogs.m_answers = {"", ""};
    // Each level button takes one answer from the file dialog queue: saving leaves one of the two,
    // and loading leaves none.
    Command(LevelEditor::ID_SAVE_LEVEL);
    EXPECT_EQ(m_dialogs.m_answers.size(), 1u);
    Command(LevelEditor::ID_LOAD_LEVEL);
    EXPECT_TRUE(m_dialogs.m_answers.empty());
    // Save and Reset Updates reach the definitions' keeper through the state.
    Command(LevelEditor::ID_SAVE_UPDATES);
    Command(LevelEditor::ID_RESET_UPDATES);
    // The order matters: Save Updates arrives first and Reset Updates second.
    EXPECT_EQ(parser.m_types,
              (std::vector<u32>{MSG_PARSER_SAVE_GAME_OBJECTS, MSG_PARSER_GAME_OBJECTS}));
    // Fields, combo boxes without a new selection and unknown ids do nothing.
    m_runner.m_titles.clear();
    const std::size_t actions = m_editor->Actions().size();
    // These are posted with the clicked notification. The checks after the loop require no dialog
    // title, no new action record and no change to the block's type name.
    for (i32 id : {2, 10, 20, 21, 23, 99}) {
        Command(id);
    }
    EXPECT_TRUE(m_runner.m_titles.empty());
    EXPECT_EQ(m_editor->Actions().size(), actions);
    EXPECT_EQ(block->name, "BuildingBlock");
}

TEST_F(PropertyWindowTest, EnterInAFieldAndApplyUpdatesBothMoveTheSelection) {
    // The cast gives the initializer list a single element type. Each pass enters a fresh state
    // and resets it at the end, so the second id starts from nothing.
    for (i32 id : {gui::kIdOk, static_cast<i32>(LevelEditor::ID_APPLY)}) {
        SCOPED_TRACE(id);
        Enter();
        GameObject* block = Make("BuildingBlock", {0, 0, 0});
        SelectByClicks({block});
        EXPECT_EQ(Field(0), "0.000000");
        // "12abc" is expected to apply as 12, so the leading number of the text is used. Field 4
        // takes a rotation in degrees, checked below as the y Euler angle.
        SetField(0, "12abc");
        SetField(4, "90");
        Command(id);
        EXPECT_FLOAT_EQ(block->position.x, 12.0f);
        EXPECT_NEAR(editor::QuaternionToEulerDegrees(block->orientation).y, 90.0f, 0.1f);
        // Each kind of change is recorded once, and translation comes before rotation.
        EXPECT_EQ(Kinds(*m_editor),
                  (std::vector<u32>{Kind::ACTION_TRANSLATE, Kind::ACTION_ROTATE}));
        // The state is exited and dropped so that the next Enter builds a new one.
        m_state->Exit();
        m_state.reset();
    }
}

TEST_F(PropertyWindowTest, FieldsShowOnlyWhatEverySelectedObjectSharesAndEmptyFieldsKeepOwnValues) {
    Enter();
    GameObject* a = Make("BuildingBlock", {5, 0, 0});
    GameObject* b = Make("BuildingBlock", {5, 8, 3});
    // a and b share position x (5) and scale y (1). They differ in position y and z, and in scale
    // x (1 against 2).
    b->SetScale(Vector(2, 1, 1));
    SelectByClicks({a, b});
    ASSERT_EQ(m_editor->Selection().size(), 2u);
    const std::vector<std::string> shown = {Field(0), Field(1), Field(2), Field(6), Field(7)};
    // A shared value is shown with six decimals. A value the objects disagree on is shown as an
    // empty text.
    EXPECT_EQ(shown, (std::vector<std::string>{"5.000000", "", "", "", "1.000000"}));

    // Fields 1, 2 and 6 stay empty, so each object keeps its own y and scale x: b keeps y 8 and
    // scale x 2.
    SetField(0, "-3");
    SetField(7, "-9258.326171875"); // the empty marker typed leaves the value alone
    Command(LevelEditor::ID_APPLY);
    EXPECT_FLOAT_EQ(a->position.x, -3.0f);
    EXPECT_FLOAT_EQ(b->position.x, -3.0f);
    EXPECT_FLOAT_EQ(a->position.y, 0.0f);
    EXPECT_FLOAT_EQ(b->position.y, 8.0f);
    EXPECT_FLOAT_EQ(b->scale.x, 2.0f);
    // Both objects moved, yet the move is a single translate record.
    EXPECT_EQ(Kinds(*m_editor), std::vector<u32>{Kind::ACTION_TRANSLATE}) << "one record per kind";
}

// One block selected, some fields typed, Apply: an invalid text refuses the whole apply and
// says which field it was; rotation fields left empty keep the orientation as it was.
TEST_F(PropertyWindowTest, AppliedFieldsChangeOnlyWhatTheyValidlyHold) {
    // One row of the table: the (field index, text) pairs typed, the position expected afterwards,
    // lines that must or must not appear on stdout, and the action kinds expected.
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, std::string>> typed;
        Float3 position;
        std::vector<std::string> said;
        std::vector<std::string> unsaid;
        std::vector<u32> records;
    };
    // In the first case, pos.y "7" is valid but is not applied, because other fields are invalid.
    // It is also not reported, since only invalid fields are named. Field 8 is scale z.
    const Case cases[] = {
        {"invalid texts",
         {{0, "abc"}, {8, "x1"}, {1, "7"}},
         {1, 2, 3},
         {"pos.x is an invalid value", "scale.z is an invalid value"},
         {"pos.y is an invalid value"},
         {}},
        {"empty rotation fields",
         {{3, ""}, {4, ""}, {5, ""}, {0, "4"}},
         {4, 2, 3},
         {},
         {"invalid value"},
         {Kind::ACTION_TRANSLATE}},
    };
    // The orientation is compared exactly, not within a tolerance, so any rewrite of it from the
    // rotation fields would show.
    const Quaternion odd{0.1f, 0.7f, -0.2f, 0.6782f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter();
        GameObject* block = Make("BuildingBlock", {1, 2, 3});
        block->SetOrientation(odd);
        SelectByClicks({block});
        for (const auto& [field, text] : c.typed) {
            SetField(field, text);
        }
        // Complaints about invalid fields are written to stdout, so stdout is captured around the
        // apply.
        testing::internal::CaptureStdout();
        Command(LevelEditor::ID_APPLY);
        const std::string out = testing::internal::GetCapturedStdout();
        for (const std::string& line : c.said) {
            EXPECT_NE(out.find(line), std::string::npos) << line;
        }
        for (const std::string& line : c.unsaid) {
            EXPECT_EQ(out.find(line), std::string::npos) << line;
        }
        EXPECT_FLOAT_EQ(block->position.x, c.position.x);
        EXPECT_FLOAT_EQ(block->position.y, c.position.y);
        EXPECT_FLOAT_EQ(block->position.z, c.position.z);
        // Only x and w are compared. Bit-for-bit equality means the apply left the quaternion
        // untouched.
        EXPECT_EQ(block->orientation.x, odd.x);
        EXPECT_EQ(block->orientation.w, odd.w);
        EXPECT_EQ(Kinds(*m_editor), c.records);
        // After a refused apply, the first typed text (field 0, "abc") must still be in its field.
        if (c.records.empty()) {
            EXPECT_EQ(Field(c.typed.front().first), c.typed.front().second)
                << "the texts stay as typed";
        }
        m_state->Exit();
        m_state.reset();
    }
}

class FakeFocus : public editor::PanelFocus {
  public:
    bool PanelWantsInput() const override { return m_wants; }
    bool m_wants = false;
};

TEST_F(PropertyWindowTest,
       WhileThePanelHasTheInputTheViewsKeysAreNotTheEditorsAndItsReturnIsAnnounced) {
    Enter();
    Recorder input;
    input.Bind(&m_root, HANDLER_INPUT_CONTROLS);
    FakeFocus focus;
    m_editor->SetPanelFocus(&focus);
    GameObject* block = Make("BuildingBlock", {0, 0, 0});
    SelectByClicks({block});
    // From now on the panel claims the keyboard, so the keys below must go to its fields and not
    // to the editor.
    focus.m_wants = true;
    // Delete must not delete the selection, and Space must leave the editor input on. The input
    // handler must receive nothing.
    Tap(input::key::Delete);
    Tap(input::key::Space);
    EXPECT_EQ(m_editor->Selection().size(), 1u) << "Delete typed into a field";
    EXPECT_TRUE(m_editor->EditorInputOn());
    EXPECT_TRUE(input.m_types.empty());
    // The panel's commands still run.
    SetField(0, "4");
    Command(gui::kIdOk);
    EXPECT_FLOAT_EQ(block->position.x, 4.0f);

    // When the panel gives the input back, the next frame sends one forced input update to the
    // input handler, and a second frame sends none.
    focus.m_wants = false;
    Frame();
    EXPECT_EQ(input.m_types, std::vector<u32>{MSG_INPUT_FORCE_UPDATE});
    Frame();
    EXPECT_EQ(input.m_types.size(), 1u) << "announced once";
    // focus is a local object, so the editor is given nullptr before the test ends and does not
    // keep a pointer to it.
    m_editor->SetPanelFocus(nullptr);
}

TEST(EulerAngles, RoundTripsIncludingNearAQuarterTurn) {
    // The cases include both quarter turns about y (90 and -90) and values just short of 90, where
    // x and z can no longer be told apart.
    const Float3 cases[] = {{0, 0, 0},     {0, 90, 0},     {0, -90, 0},     {30, 45, 60},
                            {-170, 10, 5}, {12, 89.9f, 3}, {0, 89.999f, 0}, {45, -60, -120}};
    for (const Float3& degrees : cases) {
        const Quaternion q = editor::EulerDegreesToQuaternion(degrees);
        const Float3 back = editor::QuaternionToEulerDegrees(q);
        ASSERT_FALSE(std::isnan(back.x) || std::isnan(back.y) || std::isnan(back.z));
        // Near a quarter turn about y only the sum or difference of x and z is defined: compare
        // the rotations, not the angles.
        const Quaternion again = editor::EulerDegreesToQuaternion(back);
        // q and -q are the same rotation, so the absolute value of the dot product of two unit
        // quaternions is near 1 exactly when they rotate alike.
        const float dot = q.x * again.x + q.y * again.y + q.z * again.z + q.w * again.w;
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f)
            << degrees.x << " " << degrees.y << " " << degrees.z;
        // Only y is compared as an angle, because it stays well defined even at the quarter turns.
        EXPECT_NEAR(back.y, degrees.y, 0.1f);
    }
    // A quaternion a hair past a quarter turn does not give NaN.
    const Quaternion past{0.0f, 0.70710683f, 0.0f, 0.70710683f};
    // Each component is a hair above 1/√2 (about 0.70710678), so the quaternion's length is just
    // over 1. The conversion must still give 90 here, not NaN.
    EXPECT_NEAR(editor::QuaternionToEulerDegrees(past).y, 90.0f, 0.01f);
}

class PropertyPagesTest : public PropertyWindowTest {
  protected:
    // Physics definitions here hold test values: no physics component is made of them.
    class NullProcess : public ComponentProcess {
      public:
        // Nothing is updated and no physics component is ever built, so the physics definitions
        // can hold arbitrary test values.
        void Update(float) override {}
        Component* CreateComponent(StreamMap*) override { return nullptr; }
        // The process takes ownership of what it is given to remove and deletes it.
        void RemoveComponent(Component* component) override { delete component; }
    };

    // Tests here build the state themselves, sometimes without Enter, so the fixture exits it only
    // when one exists and then drops it.
    ~PropertyPagesTest() override {
        if (m_state) {
            m_state->Exit();
        }
        m_state.reset();
    }

    // The state's definitions once it exists.
    void AddTypes() {
        // The definitions map a type name to a list keyed by component kind. Several entries of
        // one kind can sit side by side, as the two Light entries of Lamps do.
        auto& defs = m_state->m_definitions;
        StreamMap values = editor_test::Definition("Valued", "Physics");
        values.AddString("Mesh", "crate.x");
        values.AddInt("Count", -4);
        values.AddLong("Big", 70000);
        values.AddFloat("BoundingSphere.Radius", 0.5f);
        values.AddDouble("Mass", 2.25);
        values.AddBool("Static", true);
        values.AddVector3("OBB.e", 1, 2, 3);
        const float four[4] = {1, 0.5f, 0.25f, 1};
        values.AddVector4("Colour", four);
        // The Valued type has a Physics entry with one parameter of each value type: string, int,
        // long, float, double, bool, vector3 and vector4.
        defs["Valued"] = editor_test::GraphicOnly("Valued");
        defs["Valued"].emplace(ComponentType::Physics, values);
        defs["Lamps"] = editor_test::GraphicOnly("Lamps");
        defs["Lamps"].emplace(ComponentType::Light, Lamp("Lamps", 10));
        defs["Lamps"].emplace(ComponentType::Light, Lamp("Lamps", 20));
        // DUMMY acts as the template. Its Graphic mesh "dummy.x" and its Light range 99 reappear
        // in types and components created later.
        StreamMap dummyGraphic = editor_test::Definition("DUMMY", "Graphic");
        dummyGraphic.AddString("Mesh", "dummy.x");
        // Assigning an empty list first means DUMMY holds only these two entries.
        defs["DUMMY"] = {};
        defs["DUMMY"].emplace(ComponentType::Graphic, dummyGraphic);
        defs["DUMMY"].emplace(ComponentType::Light, Lamp("DUMMY", 99));
    }

    // The types and the physics process are set before Initialize, so they already exist when the
    // state initializes. Space switches to the editor, and the dialog service can only be set once
    // the editor exists.
    void EnterWithTypes() {
        MakeState();
        AddTypes();
        auto scene = std::make_unique<editor_test::FakeScene>(*m_state);
        m_scene = scene.get();
        m_state->UseScene(std::move(scene));
        m_state->SetComponentProcess(ComponentType::Physics, &m_null_process);
        m_state->Initialize();
        m_editor = m_state->Editor();
        Tap(input::key::Space);
        m_editor->SetDialogService(&m_service);
        Frame();
    }

    // Acts like the user picking a component: the combo's selection is set first, and then the
    // selection-change command is posted.
    void ChooseComponent(i32 index) {
        Window().SetCurSel(m_editor->Properties().ComponentCombo(), index);
        Command(LevelEditor::ID_COMPONENT_COMBO, gui::kNotifySelChange);
    }

    std::vector<std::string> Items(gui::ControlHandle combo) {
        const gui::Control* control = Window().Find(combo);
        return control != nullptr ? control->items : std::vector<std::string>{"<none>"};
    }

    // which counts Light entries in list order and must be below their number. For example, which
    // 1 on Lamps steps once and reads range 20.
    float LampRange(const std::string& type, std::size_t which) {
        auto [first, last] = m_state->m_definitions[type].equal_range(ComponentType::Light);
        for (std::size_t i = 0; i < which; ++i) {
            ++first;
        }
        // A copy is read so that the stored definition's read position is left as it was. The two
        // strings skipped are the type and kind names that Definition writes.
        StreamMap read(first->second);
        read.BeginRead();
        std::string skip;
        read.ReadString(skip);
        read.ReadString(skip);
        float range = -1;
        read.ReadFloat(range);
        return range;
    }

    NullProcess m_null_process;
};

TEST_F(PropertyPagesTest, PagesFollowTheSelection) {
    EnterWithTypes();
    GameObject* a = Make("BuildingBlock", {0, 0, 0});
    GameObject* b = Make("Tiny", {10, 0, 0});
    GameObject* c = Make("Tiny", {-10, 0, 0});
    // A handle of 0 means that part of the page was not built.
    EXPECT_EQ(m_editor->Properties().TypeCombo(), 0u) << "nothing selected: no page";
    EXPECT_EQ(Field(0), "");

    SelectByClicks({a, b});
    EXPECT_EQ(m_editor->Properties().ComponentCombo(), 0u);
    ASSERT_NE(m_editor->Properties().TypeCombo(), 0u);
    // With mixed types the type combo is still shown, but no entry is selected, and there is no
    // component combo.
    EXPECT_EQ(Window().GetCurSel(m_editor->Properties().TypeCombo()), gui::kError)
        << "mixed types show none";

    SelectByClicks({b, c});
    EXPECT_EQ(m_editor->Properties().CurrentTypeName(), "Tiny");
    // Tiny's definition holds only a Graphic entry, so its component combo offers just that.
    EXPECT_EQ(Items(m_editor->Properties().ComponentCombo()), std::vector<std::string>{"Graphic"});
    std::string shown;
    Window().GetLBText(m_editor->Properties().TypeCombo(),
                       Window().GetCurSel(m_editor->Properties().TypeCombo()), shown);
    EXPECT_EQ(shown, "Tiny");

    GameObject* robot = m_state->CreateObject("Robot");
    robot->SetPosition(Vector(0, 0, 20));
    // Unlike the BuildingBlock and Tiny mix above, this mix gets no type combo and no component
    // combo at all.
    SelectByClicks({b, robot});
    EXPECT_EQ(m_editor->Properties().TypeCombo(), 0u);
    EXPECT_EQ(m_editor->Properties().ComponentCombo(), 0u);
}

TEST_F(PropertyPagesTest, ARefreshWithTheSamePageKeepsUnappliedEdits) {
    EnterWithTypes();
    GameObject* a = Make("Lamps", {0, 0, 0});
    GameObject* b = Make("Lamps", {-10, 0, 0}); // clear of a's handles
    SelectByClicks({a});
    // Index 1 is the first Light (range 10), after Graphic at index 0.
    ChooseComponent(1);
    ASSERT_EQ(Rows().size(), 1u);
    Window().SetText(m_editor->Properties().ParameterControls()[1], "55");
    // A plain click replaces the selection with b. b has the same type and page as a, so the rows
    // are not rebuilt.
    ClickAt({b->position.x, b->position.y, b->position.z});
    ASSERT_EQ(m_editor->Selection(), std::vector<GameObject*>{b});
    // The unapplied "55" survives the refresh, and Light stays the chosen component.
    EXPECT_EQ(Rows()[0].second, "55");
    EXPECT_EQ(m_editor->Properties().CurrentComponentName(), "Light");
}

TEST_F(PropertyPagesTest, ParameterRowsShowAndApplyEveryValueType) {
    EnterWithTypes();
    GameObject* object = Make("Valued", {0, 0, 0});
    SelectByClicks({object});
    ChooseComponent(1);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Mesh (string)", "crate.x"},   {"Count (int)", "-4"},
        {"Big (long)", "70000"},        {"BoundingSphere.Radius (float)", "0.5"},
        {"Mass (double)", "2.25"},      {"Static (bool)", "true"},
        {"OBB.e (vector3)", "1, 2, 3"}, {"Colour (vector4)", "1, 0.5, 0.25, 1"}};
    EXPECT_EQ(Rows(), expected);
    ASSERT_NE(Window().FindById(LevelEditor::ID_BOUNDING_VOLUMES), nullptr);
    // The bounding volumes button sits below the rows: 200 plus 20 per row, here 200 + 20 × 8 =
    // 360.
    EXPECT_EQ(Window().FindById(LevelEditor::ID_BOUNDING_VOLUMES)->rect.y, 200 + 20 * 8);

    // Texts as typed, and what they apply as.
    const char* typed[] = {"box.x", "12x", "oops", "1.5e2", "-0.125", "True", "1,,2, 3", "9"};
    // ParameterControls alternates label and text, so row i's text is at 2 × i + 1.
    for (std::size_t i = 0; i < 8; ++i) {
        Window().SetText(m_editor->Properties().ParameterControls()[2 * i + 1], typed[i]);
    }
    Command(LevelEditor::ID_APPLY);
    // Switching away and back rebuilds the rows from the stored definition, so the texts below
    // show what was stored, not what was typed.
    ChooseComponent(0);
    ChooseComponent(1);
    // Traced: "12x" → 12, "oops" → 0, "1.5e2" → 150, capitalised "True" → false, the empty item in
    // "1,,2, 3" is dropped, and a short vector4 "9" is padded with zeros.
    const std::vector<std::string> applied = {"box.x",  "12",    "0",       "150",
                                              "-0.125", "false", "1, 2, 3", "9, 0, 0, 0"};
    std::vector<std::string> shown;
    for (const auto& row : Rows()) {
        shown.push_back(row.second);
    }
    EXPECT_EQ(shown, applied);
}

TEST_F(PropertyPagesTest, BoundingVolumesComeFromTheObjectsBoxAndAreApplied) {
    // Crate is added by hand before Initialize, with zeroed volumes, so that only the button can
    // give them values.
    MakeState();
    AddTypes();
    StreamMap body = editor_test::Definition("Crate", "Physics");
    body.AddFloat("Mass", 3.0f);
    body.AddFloat("BoundingSphere.Radius", 0.0f);
    body.AddFloat("OBB.e.x", 0.0f);
    body.AddFloat("OBB.e.y", 0.0f);
    body.AddFloat("OBB.e.z", 0.0f);
    m_state->m_definitions["Crate"] = editor_test::GraphicOnly("Crate");
    m_state->m_definitions["Crate"].emplace(ComponentType::Physics, body);
    auto scene = std::make_unique<editor_test::FakeScene>(*m_state);
    m_scene = scene.get();
    m_state->UseScene(std::move(scene));
    m_state->SetComponentProcess(ComponentType::Physics, &m_null_process);
    m_state->Initialize();
    m_editor = m_state->Editor();
    Tap(input::key::Space);
    GameObject* crate = Make("Crate", {0, 0, 0});
    // A box from (-1,-2,-3) to (1,2,3) has half extents 1, 2 and 3.
    m_scene->m_boxes[crate] = {{-1, -2, -3}, {1, 2, 3}};
    SelectByClicks({crate});
    ChooseComponent(1);
    Command(LevelEditor::ID_BOUNDING_VOLUMES);
    ChooseComponent(0);
    ChooseComponent(1);
    // The OBB half extents are 1, 2 and 3. The sphere radius is the half diagonal, √(1+4+9) = √14
    // ≈ 3.74166. Mass keeps its 3.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Mass (float)", "3"},
        {"BoundingSphere.Radius (float)", "3.74166"},
        {"OBB.e.x (float)", "1"},
        {"OBB.e.y (float)", "2"},
        {"OBB.e.z (float)", "3"}};
    EXPECT_EQ(Rows(), expected);
}

TEST_F(PropertyPagesTest, ApplyChangesOnlyTheChosenEntryOfAKind) {
    EnterWithTypes();
    GameObject* lamp = Make("Lamps", {0, 0, 0});
    SelectByClicks({lamp});
    EXPECT_EQ(Items(m_editor->Properties().ComponentCombo()),
              (std::vector<std::string>{"Graphic", "Light", "Light"}));
    // Index 2 is the second Light, with range 20.
    ChooseComponent(2);
    EXPECT_EQ(Rows(), (std::vector<std::pair<std::string, std::string>>{{"Range (float)", "20"}}));
    Window().SetText(m_editor->Properties().ParameterControls()[1], "33");
    Command(LevelEditor::ID_APPLY);
    // The first Light keeps 10, so Apply writes only the chosen entry, not every entry of its
    // kind.
    EXPECT_FLOAT_EQ(LampRange("Lamps", 0), 10.0f);
    EXPECT_FLOAT_EQ(LampRange("Lamps", 1), 33.0f);
}

TEST_F(PropertyPagesTest, AddComponentCopiesTheTemplateAndShowsTheNewEntry) {
    EnterWithTypes();
    GameObject* lamp = Make("Lamps", {0, 0, 0});
    SelectByClicks({lamp});
    m_runner.m_answers.push_back(ComponentKind("Light"));
    Command(LevelEditor::ID_COMPONENT_ADD);
    // The new Light is copied from DUMMY's Light, which is why its range is 99.
    EXPECT_EQ(m_state->m_definitions["Lamps"].count(ComponentType::Light), 3u);
    EXPECT_FLOAT_EQ(LampRange("Lamps", 2), 99.0f);
    // Combo index 3 is Graphic plus three Lights: the newly appended entry is selected.
    EXPECT_EQ(Window().GetCurSel(m_editor->Properties().ComponentCombo()), 3)
        << "the last Light entry";
    EXPECT_EQ(m_editor->Properties().CurrentComponentIndex(), 3u);
    EXPECT_EQ(Rows()[0].second, "99");

    // The dialog offers every kind, sorted; a kind the template lacks adds nothing.
    m_runner.m_answers.push_back(ComponentKind("Trigger"));
    Command(LevelEditor::ID_COMPONENT_ADD);
    std::vector<std::string> offered;
    for (const gui::Control& control : m_runner.m_last_controls) {
        if (control.id == editor::ID_COMPONENT_KIND) {
            offered = control.items;
        }
    }
    // m_last_controls holds the dialog as it was when opened. It offers 23 kinds, sorted without
    // regard to case.
    ASSERT_EQ(offered.size(), 23u);
    EXPECT_EQ(offered.front(), "AIView");
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end(), [](const auto& x, const auto& y) {
        return strcasecmp(x.c_str(), y.c_str()) < 0;
    }));
    // The list still has one Graphic and three Lights, because DUMMY has no Trigger entry to copy.
    EXPECT_EQ(m_state->m_definitions["Lamps"].size(), 4u);

    // Cancel sends nothing.
    m_runner.m_answers.push_back(editor_test::Cancel());
    // The Cancel answer returns kIdCancel, and the count stays 4.
    Command(LevelEditor::ID_COMPONENT_ADD);
    EXPECT_EQ(m_state->m_definitions["Lamps"].size(), 4u);
}

TEST_F(PropertyPagesTest, DeleteComponentNamesTheEntryAmongItsKind) {
    EnterWithTypes();
    GameObject* lamp = Make("Lamps", {0, 0, 0});
    SelectByClicks({lamp});
    // Index 2 is the second Light (range 20), so the one left is the range 10 entry.
    ChooseComponent(2);
    Command(LevelEditor::ID_COMPONENT_DELETE);
    EXPECT_EQ(m_state->m_definitions["Lamps"].count(ComponentType::Light), 1u);
    EXPECT_FLOAT_EQ(LampRange("Lamps", 0), 10.0f);
    EXPECT_EQ(Items(m_editor->Properties().ComponentCombo()),
              (std::vector<std::string>{"Graphic", "Light"}));
    // After the delete, the chosen component falls back to index 0.
    EXPECT_EQ(m_editor->Properties().CurrentComponentIndex(), 0u);

    // With no entry chosen nothing goes.
    Window().SetCurSel(m_editor->Properties().ComponentCombo(), -1);
    // A selection of -1 means no entry is chosen. Both entries, Graphic and Light, remain.
    Command(LevelEditor::ID_COMPONENT_DELETE);
    EXPECT_EQ(m_state->m_definitions["Lamps"].size(), 2u);
}

TEST_F(PropertyPagesTest, NewTypesAreCopiedOrMadeFromTheTemplateAndDuplicatesRefused) {
    EnterWithTypes();
    GameObject* lamp = Make("Lamps", {0, 0, 0});
    SelectByClicks({lamp});
    // Without a copy-from name, the entry offered by the dialog is kept. For this selection that
    // is Lamps, so all three of its entries are copied.
    m_runner.m_answers.push_back(NewType("Lamps2", true));
    Command(LevelEditor::ID_TYPE_ADD);
    ASSERT_EQ(m_state->m_definitions.count("Lamps2"), 1u);
    // The second Light of the copy still has range 20.
    EXPECT_EQ(m_state->m_definitions["Lamps2"].size(), 3u);
    EXPECT_FLOAT_EQ(LampRange("Lamps2", 1), 20.0f);
    EXPECT_EQ(m_editor->TypeNames().back(), "Lamps2");
    ASSERT_EQ(m_editor->Selection().size(), 1u);
    EXPECT_EQ(m_editor->Selection()[0]->name, "Lamps2") << "the selection takes the new type";

    m_runner.m_answers.push_back(NewType("Bare", false));
    Command(LevelEditor::ID_TYPE_ADD);
    const ComponentDefinitionList& bare = m_state->m_definitions["Bare"];
    // Without copying, the new type gets one entry built from DUMMY's Graphic, under the new
    // type's name.
    ASSERT_EQ(bare.size(), 1u);
    StreamMap read(bare.begin()->second);
    read.BeginRead();
    std::string type, kind, mesh;
    read.ReadString(type);
    read.ReadString(kind);
    read.ReadString(mesh);
    // The stream holds the type name, then the kind, then the Mesh string.
    EXPECT_EQ(type + "/" + kind + "/" + mesh, "Bare/Graphic/dummy.x");

    const std::size_t names = m_editor->TypeNames().size();
    // Each of these is refused: a name that already exists, and names containing a quote, a
    // backslash or a tab. Only the duplicate's message text is checked.
    for (const char* refused : {"Lamps", "quo\"te", "back\\slash", "tab\there"}) {
        m_runner.m_answers.push_back(NewType(refused, false));
        testing::internal::CaptureStdout();
        Command(LevelEditor::ID_TYPE_ADD);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(m_editor->TypeNames().size(), names) << refused;
        if (std::string(refused) == "Lamps") {
            EXPECT_NE(out.find("Duplicate object name."), std::string::npos);
        }
    }
    EXPECT_EQ(m_state->m_definitions.count("quo\"te"), 0u);
}

TEST_F(PropertyPagesTest, ChangingTheTypeKeepsPlacesAndSelectionAndUndoesAsOneStep) {
    EnterWithTypes();
    GameObject* a = Make("BuildingBlock", {0, 0, 0});
    GameObject* b = Make("Tiny", {10, 0, 0});
    b->SetScale(Vector(2, 2, 2));
    SelectByClicks({a, b});
    const auto combo = m_editor->Properties().TypeCombo();
    // The type is chosen by its text and then the selection-change command is posted, as the panel
    // would do.
    Window().SetCurSel(combo, Window().FindStringExact(combo, -1, "Lamps"));
    Command(LevelEditor::ID_TYPE_COMBO, gui::kNotifySelChange);
    ASSERT_EQ(m_editor->Selection().size(), 2u);
    EXPECT_EQ(m_editor->Selection()[0]->name, "Lamps");
    EXPECT_EQ(m_editor->Selection()[1]->name, "Lamps");
    EXPECT_FLOAT_EQ(m_editor->Selection()[1]->position.x, 10.0f);
    EXPECT_FLOAT_EQ(m_editor->Selection()[1]->scale.y, 2.0f);
    // Two objects give two type-change records, yet the single Undo below reverts both of them and
    // leaves no records.
    EXPECT_EQ(Kinds(*m_editor),
              (std::vector<u32>{Kind::ACTION_TYPE_CHANGED, Kind::ACTION_TYPE_CHANGED}));
    EXPECT_EQ(ObjectsNamed("BuildingBlock").size(), 0u);
    EXPECT_EQ(m_editor->Properties().CurrentTypeName(), "Lamps");

    // Undo restores both original types, and Tiny gets back its scale of 2.
    m_editor->Undo();
    EXPECT_EQ(ObjectsNamed("Lamps").size(), 0u);
    EXPECT_EQ(ObjectsNamed("BuildingBlock").size(), 1u);
    ASSERT_EQ(ObjectsNamed("Tiny").size(), 1u);
    EXPECT_FLOAT_EQ(ObjectsNamed("Tiny")[0]->scale.x, 2.0f);
    EXPECT_TRUE(m_editor->Actions().empty());
}

TEST_F(PropertyPagesTest, DeletingATypeForgetsItsObjectsEverywhereFirst) {
    EnterWithTypes();
    GameObject* a = Make("Tiny", {0, 0, 0});
    GameObject* b = Make("Tiny", {10, 0, 0});
    GameObject* keep = Make("BuildingBlock", {-10, 0, 0});
    SelectByClicks({a, b});
    // Control stays held from the clicks, so the tap is Ctrl+C, which fills the clipboard with the
    // selected Tiny objects.
    m_scene->m_editor_input.m_keys[input::key::LeftControl] = INPUT_HELD;
    Tap(input::key::C);
    SetField(0, "3");
    Command(LevelEditor::ID_APPLY);
    ASSERT_FALSE(m_editor->Actions().empty());
    // A translate record and a clipboard now both refer to the Tiny objects that the delete will
    // free.
    ASSERT_NE(m_editor->Clipboard(), nullptr);

    const std::string firstName = m_editor->TypeNames().front();
    // Deletes the type shown on the page, Tiny, together with its objects.
    Command(LevelEditor::ID_TYPE_DELETE);
    EXPECT_TRUE(ObjectsNamed("Tiny").empty());
    EXPECT_EQ(m_state->m_definitions.count("Tiny"), 0u);
    EXPECT_EQ(std::count(m_editor->TypeNames().begin(), m_editor->TypeNames().end(), "Tiny"), 0);
    // The clipboard is emptied, and every record naming the freed objects is dropped.
    EXPECT_EQ(m_editor->Clipboard(), nullptr);
    for (const auto& action : m_editor->Actions()) {
        EXPECT_NE(action->m_kind, Kind::ACTION_TRANSLATE)
            << "the move of the freed objects is gone";
    }
    // The editor's object type falls back to the first type name, which was captured before the
    // delete.
    EXPECT_EQ(m_editor->ObjectType(), firstName);
    // Undoing and pasting now touch nothing that was freed (the sanitizers watch).
    while (!m_editor->Actions().empty()) {
        // Each remaining undo, and the Ctrl+V paste after it, must run without touching a freed
        // object.
        m_editor->Undo();
    }
    m_scene->m_editor_input.m_keys[input::key::LeftControl] = INPUT_HELD;
    Tap(input::key::V);
    EXPECT_EQ(keep->name, "BuildingBlock");

    // With no entry chosen nothing happens.
    SelectByClicks({keep});
    // With no type chosen, Delete removes no type name.
    Window().SetCurSel(m_editor->Properties().TypeCombo(), -1);
    const std::size_t names = m_editor->TypeNames().size();
    Command(LevelEditor::ID_TYPE_DELETE);
    EXPECT_EQ(m_editor->TypeNames().size(), names);
}

TEST_F(PropertyPagesTest, TheNewTypeDialogStartsFromTheCurrentType) {
    EnterWithTypes();
    GameObject* lamp = Make("Lamps", {0, 0, 0});
    SelectByClicks({lamp});
    m_runner.m_answers.push_back(editor_test::Cancel());
    Command(LevelEditor::ID_TYPE_ADD);
    std::vector<std::string> items;
    // -2 is neither a valid index nor -1, so the assertion also fails when no copy-from combo is
    // found.
    i32 selection = -2;
    bool checked = false;
    // RunModal stores the controls before the Cancel answer runs, so these are the dialog's
    // initial settings.
    for (const gui::Control& control : m_runner.m_last_controls) {
        if (control.id == editor::ID_COPY_FROM) {
            items = control.items;
            selection = control.selection;
        }
        if (control.id == editor::ID_COPY_FROM_CHECK) {
            checked = control.checked;
        }
    }
    ASSERT_GE(selection, 0);
    EXPECT_EQ(items[static_cast<std::size_t>(selection)], "Lamps");
    // The copy box starts checked and the current type, Lamps, is preselected.
    EXPECT_TRUE(checked);
    // The template type DUMMY is not offered as a source to copy from.
    EXPECT_EQ(std::count(items.begin(), items.end(), "DUMMY"), 0);
}

} // namespace
