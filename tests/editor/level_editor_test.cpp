/*
 * Drives the level editor through a fixture that feeds input one frame at a time. Each test sets
 * keys, mouse buttons, the cursor or the wheel on the scene's editor or graphics input, then runs
 * Frame or Tap. It then checks the editor's selection, action records and status lines, the
 * objects in the state, and what the scene, renderer and game were sent. LevelEditorTest builds on
 * EditorTest and enters the editor in its constructor, so every test starts in it; its helpers
 * cover placing mode, handle drags, camera distance and status text. Tests that reset m_state call
 * Exit on it first, and several write level files under ./assets/levels and read them back.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "animation/graphics_animation.h"
#include "content/parser_process.h"
#include "editor_fixture.h"

namespace {

using editor_test::EditorTest;
using Kind = LevelEditor::EditorActionKind;

// Adds helpers on top of the shared editor fixture. The ASSERTs inside these void helpers return
// only from the helper, not from the calling test, so a failed precondition still lets the test's
// later steps run.
class LevelEditorTest : public EditorTest {
  protected:
    LevelEditorTest() { EnterEditor(); }

    // Left Shift toggles placing mode both ways, so calling this while already placing would
    // switch placing off and fail the assert.
    void EnterPlacing() {
        Tap(input::key::LeftShift);
        ASSERT_TRUE(m_editor->Placing());
    }

    // The same Shift tap as EnterPlacing, expected to leave placing mode this time.
    void LeavePlacing() {
        Tap(input::key::LeftShift);
        ASSERT_FALSE(m_editor->Placing());
    }

    // Three blocks placed on empty ground (no surface: 100 units along the ray, snapped).
    std::vector<GameObject*> PlaceThree() {
        // Placing mode is entered once for all three placements; each Place call is expected to
        // hand back the object it left in the level.
        EnterPlacing();
        std::vector<GameObject*> placed;
        for (float x : {-10.0f, 0.0f, 10.0f}) {
            // The three points lie 10 apart along x, so the blocks stay apart after snapping and
            // each can be clicked on its own.
            placed.push_back(Place({x, 0.0f, 0.0f}));
        }
        // Leaves placing so the caller's later clicks select rather than place.
        LeavePlacing();
        return placed;
    }

    // Drags the handle of an axis of the selected object by whole frames of motion.
    void DragHandle(GameObject& object, u32 axis, i32 dx, i32 dy, int frames) {
        // The translation handle's box lies along the axis, half a handle length out.
        const float length = m_editor->Selection().empty() ? 0.0f : 0.25f * Distance(object);
        // The handle length is a quarter of the camera distance, and the grip is half of it along
        // the axis. For example, an object 40 units from the eye gives a length of 10 and a grip 5
        // units out. With an empty selection the length is 0 and the grip is the object's centre.
        Float3 grip{object.position.x, object.position.y, object.position.z};
        (&grip.x)[axis] += 0.5f * length;
        m_scene->m_cursor = m_scene->ScreenOf(grip);
        // A frame with the cursor resting on the grip lets the editor work out the hover before
        // the button goes down; without it the press would not land on the handle.
        Frame();
        ASSERT_EQ(m_scene->m_shown[&object].m_handle_hovered, 1);
        ASSERT_EQ(m_scene->m_shown[&object].m_hovered_handle, axis);
        // The press frame starts the drag. Each later frame then needs the button marked held
        // again and carries dx and dy as that frame's mouse motion, so the total motion is dx and
        // dy times frames.
        m_scene->m_editor_input.m_mouse_buttons[input::mouse::Left] = INPUT_PRESSED;
        Frame();
        for (int i = 0; i < frames; ++i) {
            m_scene->m_editor_input.m_mouse_buttons[input::mouse::Left] = INPUT_HELD;
            m_scene->m_editor_input.m_mouse_x = dx;
            m_scene->m_editor_input.m_mouse_y = dy;
            Frame();
        }
    }

    // The same eye-to-object length that DragHandle and the scaling test scale the handle size by.
    float Distance(const GameObject& object) const {
        const Float3& eye = m_scene->m_camera.m_position;
        const Vector d = object.position - Vector(eye);
        return d.Length();
    }

    // Copies only the text of each status line, in the editor's order, so tests can compare plain
    // strings.
    std::vector<std::string> StatusTexts() const {
        std::vector<std::string> texts;
        for (const auto& line : m_editor->StatusLines()) {
            texts.push_back(line.m_text);
        }
        return texts;
    }

    std::string LastShownStatus() const {
        for (auto it = m_renderer.m_texts.rbegin(); it != m_renderer.m_texts.rend(); ++it) {
            if (it->first == MSG_BUILDING_COUNT) {
                return it->second;
            }
        }
        return "<none>";
    }
};

TEST_F(LevelEditorTest, StatusLinesShowInOrderAndLeaveOnceTheirTimeIsBelowZero) {
    m_editor->AddStatus("one", 0.05f);
    m_editor->AddStatus("two", 1.0f);
    m_editor->AddStatus("three", 1.0f);
    // After one frame the display is expected to join the lines in order, each ending with a
    // newline.
    Frame();
    EXPECT_NE(LastShownStatus().find("one\ntwo\nthree\n"), std::string::npos);
    const auto shown = [this](const char* text) {
        const std::vector<std::string> texts = StatusTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // dt takes "one" to exactly 0.0: it stays this frame.
    m_state->Update(0.05f - EditorTest::kDt);
    EXPECT_TRUE(shown("one"));
    // Any time past zero removes "one", while "two", with nearly a second left, stays.
    m_state->Update(0.001f);
    EXPECT_FALSE(shown("one"));
    EXPECT_TRUE(shown("two"));
}

TEST_F(LevelEditorTest, AnEmptyStatusListStillClearsTheDisplay) {
    // With no status lines at all, the display is still expected to be sent as an empty string
    // rather than left unsent.
    m_state->Update(10.0f);
    EXPECT_EQ(LastShownStatus(), "");
}

TEST_F(LevelEditorTest, WithTheCursorOutsideOnlyTheShortcutsRun) {
    PlaceThree();
    // A cursor this far out is expected to count as outside the editor's area.
    m_scene->m_cursor = {-5.0f, 100.0f};
    // Shift (a mode key) does nothing outside, Ctrl+S still saves.
    Tap(input::key::LeftShift);
    EXPECT_FALSE(m_editor->Placing());
    Tap(input::key::S, true);
    // Ctrl+S is expected to write the quick-save file, which this checks simply by opening it.
    EXPECT_TRUE(std::ifstream(LevelEditor::kQuickLevel).good());
    EXPECT_NE(StatusTexts().back().find("Saved: ./assets/levels/level_temp.lua"),
              std::string::npos);
}

TEST_F(LevelEditorTest, SwitchingToGraphicsInputWhilePlacingDropsThePreview) {
    EnterPlacing();
    const std::size_t withPreview = m_state->Objects().size();
    // Space on the graphics input hands input back to the graphics side. m_routing counts the
    // switches the scene was told about, and the preview object is expected to leave the state.
    m_scene->m_graphics_input.m_keys[input::key::Space] = INPUT_PRESSED;
    Frame();
    EXPECT_FALSE(m_editor->EditorInputOn());
    EXPECT_EQ(m_scene->m_routing, 1);
    EXPECT_FALSE(m_editor->Placing());
    EXPECT_EQ(m_state->Objects().size(), withPreview - 1);
    // Space on the editor input routes back again, but placing is not resumed and no new preview
    // appears.
    Tap(input::key::Space);
    EXPECT_EQ(m_scene->m_routing, 2);
    EXPECT_FALSE(m_editor->Placing());
    EXPECT_EQ(m_state->Objects().size(), withPreview - 1);
}

TEST_F(LevelEditorTest, PlacedBlocksAreSolidSnappedAndRecorded) {
    const std::vector<GameObject*> placed = PlaceThree();
    ASSERT_EQ(ObjectsNamed("BuildingBlock").size(), 3u);
    for (GameObject* block : placed) {
        // Placements are snapped, so x and z are whole numbers.
        EXPECT_EQ(block->position.x, std::round(block->position.x));
        EXPECT_EQ(block->position.z, std::round(block->position.z));
        // Once placed, a block is drawn as a solid object rather than a see-through preview.
        EXPECT_EQ(m_scene->m_shown[block].m_preview, 0);
        EXPECT_EQ(m_scene->m_shown[block].m_opacity, 1.0f);
    }
    // One creation record per placed block, the first of kind ACTION_CREATED.
    ASSERT_EQ(m_editor->Actions().size(), 3u);
    EXPECT_EQ(m_editor->Actions()[0]->m_kind, static_cast<u32>(Kind::ACTION_CREATED));
}

TEST_F(LevelEditorTest, APlacementRestsAgainstTheFaceUnderTheCursor) {
    EnterPlacing();
    GameObject* base = Place({0.0f, 0.0f, 0.0f});
    ASSERT_NE(base, nullptr);
    // The base is put exactly at the origin so the top face the cursor aims at has a known place.
    base->SetPosition(Vector(0.0f, 0.0f, 0.0f));
    // Looking at the top face of the block: the next one sits on it.
    m_scene->m_cursor = m_scene->ScreenOf({0.0f, 1.0f, 0.0f});
    Frame();
    GameObject* preview = m_editor->PreviewObject();
    ASSERT_NE(preview, nullptr);
    // The top face is at y 1 above a centre at 0, so the next block, of the same height, centres
    // at y 2.
    EXPECT_EQ(preview->position.y, 2.0f);
    EXPECT_EQ(preview->position.x, 0.0f);
}

TEST_F(LevelEditorTest, ASpawnPointStaysTranslucentWhenPlaced) {
    // Initialize is expected to fetch the type names listed below.
    m_editor->Initialize();
    EnterPlacing();
    // The names are sorted: BuildingBlock, Group, RobotEditor, SpawnPointA, Tiny.
    m_scene->m_editor_input.m_mouse_wheel = -3 * 120;
    // -360 is three notches of 120, and negative wheel steps forward through the list, so
    // BuildingBlock at index 0 moves to SpawnPointA at index 3.
    Frame();
    EXPECT_EQ(m_editor->ObjectType(), "SpawnPointA");
    GameObject* spawn = Place({0.0f, 0.0f, 0.0f});
    ASSERT_NE(spawn, nullptr);
    // Unlike a block, a placed spawn point keeps the preview flag and half opacity.
    EXPECT_EQ(m_scene->m_shown[spawn].m_preview, 1);
    EXPECT_EQ(m_scene->m_shown[spawn].m_opacity, 0.5f);
}

TEST_F(LevelEditorTest, TheWheelWrapsAroundTheTypeNames) {
    // Each step's wheel moves from the type the previous step left. From BuildingBlock, +120 wraps
    // back to Tiny and -120 wraps forward to BuildingBlock. -120 then gives Group, and +240 goes
    // two back, past BuildingBlock, to Tiny.
    EnterPlacing();
    const struct {
        i32 wheel;
        const char* type;
    } steps[] = {{120, "Tiny"},
                 {-120, "BuildingBlock"},
                 {-120, "Group"},
                 {240, "Tiny"},
                 {-120, "BuildingBlock"}};
    for (const auto& step : steps) {
        m_scene->m_editor_input.m_mouse_wheel = step.wheel;
        Frame();
        EXPECT_EQ(m_editor->ObjectType(), step.type) << step.wheel;
        // Changing the type is expected to replace the preview with an object of the new type.
        EXPECT_EQ(m_editor->PreviewObject()->name, step.type);
    }
}

TEST_F(LevelEditorTest, TheWheelWithoutTypeNamesDoesNothing) {
    // Answering the name query with an empty list before Initialize leaves the editor with no type
    // names to step through.
    Message<std::vector<std::string>> none(MSG_GET_OBJECT_NAMES_WITH_TYPE,
                                           std::vector<std::string>{});
    m_editor->HandleMessage(&none, HANDLER_LEVEL_EDITOR_STATE);
    m_editor->Initialize();
    ASSERT_TRUE(m_editor->TypeNames().empty());
    EnterPlacing();
    m_scene->m_editor_input.m_mouse_wheel = 120;
    Frame();
    // With nothing to step through, the wheel keeps the default type, and a preview is still made.
    EXPECT_EQ(m_editor->ObjectType(), "BuildingBlock");
    EXPECT_NE(m_editor->PreviewObject(), nullptr);
}

TEST_F(LevelEditorTest, ATranslationDragMovesInWholeUnitsAndUndoPutsItBack) {
    const std::vector<GameObject*> placed = PlaceThree();
    GameObject& block = *placed[1];
    const Vector start = block.position;
    // A click on the block's centre selects it; the drag below needs a selection so the handle has
    // its length.
    ClickAt({block.position.x, block.position.y, block.position.z});
    ASSERT_EQ(m_editor->Selection(), std::vector<GameObject*>{&block});
    // A little motion along x gathers without moving; more makes exactly one unit.
    DragHandle(block, 0, 1, 0, 1);
    EXPECT_EQ(block.position.x, start.x);
    // Motion of one pixel per frame builds up, and the block moves only once a whole unit is
    // reached. The cap of 200 frames keeps the loop finite if it never does.
    for (int i = 0; i < 200 && block.position.x == start.x; ++i) {
        m_scene->m_editor_input.m_mouse_buttons[input::mouse::Left] = INPUT_HELD;
        m_scene->m_editor_input.m_mouse_x = 1;
        Frame();
    }
    // The position moves in whole units only, so the first visible move is exactly one unit.
    EXPECT_EQ(block.position.x, start.x + 1.0f);
    EXPECT_EQ(block.position.y, start.y);
    // This frame sets no held button, and the translate record is checked only after it.
    Frame();
    ASSERT_EQ(m_editor->Actions().back()->m_kind, static_cast<u32>(Kind::ACTION_TRANSLATE));
    // Tap with true adds Ctrl, so this is Ctrl+Z.
    Tap(input::key::Z, true);
    EXPECT_EQ(block.position.x, start.x);
}

TEST_F(LevelEditorTest, ScalingNeverGoesBelowTheFloor) {
    const std::vector<GameObject*> placed = PlaceThree();
    GameObject& block = *placed[0];
    ClickAt({block.position.x, block.position.y, block.position.z});
    // R selects the third transform mode, numbered 2, which is scaling.
    Tap(input::key::R);
    EXPECT_EQ(m_editor->TransformMode(), 2u);
    // A scale record is taken before the scale is set by hand to 0.1, which is where the drag
    // below starts from.
    m_editor->RecordAction(Kind::ACTION_SCALE);
    block.SetScale(Vector(0.1f, 1.0f, 1.0f));
    // A big shrink on the x handle: dragging left.
    const float l = 0.25f * Distance(block);
    // The scale handle's grip is at 0.625 of the handle length along x, further out than the
    // translation grip DragHandle uses.
    Float3 grip{block.position.x + 0.625f * l, block.position.y, block.position.z};
    m_scene->m_cursor = m_scene->ScreenOf(grip);
    Frame();
    m_scene->m_editor_input.m_mouse_buttons[input::mouse::Left] = INPUT_PRESSED;
    Frame();
    for (int i = 0; i < 30; ++i) {
        m_scene->m_editor_input.m_mouse_buttons[input::mouse::Left] = INPUT_HELD;
        // Thirty frames of -200 pixels is far more shrink than 0.1 allows, so the result shows the
        // floor.
        m_scene->m_editor_input.m_mouse_x = -200;
        Frame();
    }
    // x stops at 0.05 however far the drag goes, and y is left alone.
    EXPECT_FLOAT_EQ(block.scale.x, 0.05f);
    EXPECT_FLOAT_EQ(block.scale.y, 1.0f);
    Frame();
    // Undo is expected to bring x back to the 0.1 the drag started from.
    Tap(input::key::Z, true);
    EXPECT_FLOAT_EQ(block.scale.x, 0.1f);
}

TEST_F(LevelEditorTest, ModeKeysCycleAndAnnounceOnlyChanges) {
    Tap(input::key::W);
    // W asks for the mode already in use, so only the input-switch line is on the list.
    EXPECT_TRUE(StatusTexts().size() == 1u) << "only the input switch";
    Tap(input::key::Tab);
    // Tab cycles through three modes: 0, 1, 2 and back to 0.
    EXPECT_EQ(m_editor->TransformMode(), 1u);
    Tap(input::key::Tab);
    Tap(input::key::Tab);
    EXPECT_EQ(m_editor->TransformMode(), 0u);
    Tap(input::key::E);
    EXPECT_EQ(m_editor->TransformMode(), 1u);
    // E sets rotation mode directly, and a change is announced.
    EXPECT_EQ(StatusTexts().back(), "Switched to object rotation mode");
}

TEST_F(LevelEditorTest, SelectionWithAndWithoutCtrl) {
    const std::vector<GameObject*> placed = PlaceThree();
    const auto at = [](GameObject* o) {
        return Float3{o->position.x, o->position.y, o->position.z};
    };
    ClickAt(at(placed[0]));
    // Ctrl is set again before each click; the test does not rely on it staying held across
    // frames.
    m_scene->m_editor_input.m_keys[input::key::LeftControl] = INPUT_HELD;
    ClickAt(at(placed[2]));
    EXPECT_EQ(m_editor->Selection(), (std::vector<GameObject*>{placed[0], placed[2]}));
    // Ctrl on a selected object takes only that one out.
    m_scene->m_editor_input.m_keys[input::key::LeftControl] = INPUT_HELD;
    // A Ctrl click on an already selected object removes only that object and keeps the rest.
    ClickAt(at(placed[0]));
    EXPECT_EQ(m_editor->Selection(), std::vector<GameObject*>{placed[2]});
    // Ctrl on empty sky keeps the selection; a plain click there empties it.
    const auto clickSky = [this] {
        // A point in empty sky, where the click hits no object.
        m_scene->m_cursor = {500.0f, 10.0f};
        m_scene->m_editor_input.m_mouse_buttons[input::mouse::Left] = INPUT_PRESSED;
        Frame();
    };
    m_scene->m_editor_input.m_keys[input::key::LeftControl] = INPUT_HELD;
    clickSky();
    EXPECT_EQ(m_editor->Selection().size(), 1u);
    clickSky();
    EXPECT_TRUE(m_editor->Selection().empty());
    // A plain click on nothing clears the selection, and the renderer is told the object is no
    // longer marked selected.
    EXPECT_EQ(m_scene->m_shown[placed[2]].m_selected, 0);
}

TEST_F(LevelEditorTest, DeleteSkipsTheRobotAndUndoBringsTheOthersBack) {
    const std::vector<GameObject*> placed = PlaceThree();
    GameObject* robot = m_state->CreateObject("Robot");
    ASSERT_NE(robot, nullptr);
    // The robot is set apart from the blocks so no click or placement touches it.
    robot->SetPosition(Vector(0.0f, 0.0f, 20.0f));
    const Vector where = placed[0]->position;
    m_editor->Select(*placed[0]);
    m_editor->Select(*robot);
    // Delete removes the selected block but leaves the robot, and the whole selection is cleared
    // either way.
    Tap(input::key::Delete);
    EXPECT_TRUE(m_editor->Selection().empty());
    EXPECT_EQ(ObjectsNamed("BuildingBlock").size(), 2u);
    EXPECT_EQ(ObjectsNamed("Robot").size(), 1u);
    // The restored block is a new object added at the end, at the place the old one had.
    Tap(input::key::Z, true);
    EXPECT_EQ(ObjectsNamed("BuildingBlock").size(), 3u);
    EXPECT_EQ(ObjectsNamed("Robot").size(), 1u) << "undo makes no second robot";
    const std::vector<GameObject*> blocks = ObjectsNamed("BuildingBlock");
    EXPECT_EQ(blocks.back()->position.x, where.x);
}

TEST_F(LevelEditorTest, RightClickNeitherDeselectsNorDeletesTheRobot) {
    GameObject* robot = m_state->CreateObject("Robot");
    ASSERT_NE(robot, nullptr);
    m_editor->Select(*robot);
    // Right-click at the origin; the robot must stay both selected and in the level.
    ClickAt({0.0f, 0.0f, 0.0f}, input::mouse::Right);
    EXPECT_EQ(m_editor->Selection(), std::vector<GameObject*>{robot});
    EXPECT_EQ(ObjectsNamed("Robot").size(), 1u);
}

TEST_F(LevelEditorTest, UndoOfADeleteRenamesLaterRecordsToTheNewObjects) {
    const std::vector<GameObject*> placed = PlaceThree();
    GameObject& block = *placed[0];
    m_editor->Select(block);
    // The translate record is taken by hand before the block is moved 5 units along x.
    m_editor->RecordAction(Kind::ACTION_TRANSLATE);
    const Vector before = block.position;
    block.SetPosition(before + Vector(5.0f, 0.0f, 0.0f));
    // Right-click deletes the moved block, so undo first re-creates it where it was deleted.
    ClickAt({block.position.x, block.position.y, block.position.z}, input::mouse::Right);
    Tap(input::key::Z, true);
    // The re-created block is a different object from block; it is taken from the end of the list.
    GameObject* back = ObjectsNamed("BuildingBlock").back();
    EXPECT_EQ(back->position.x, before.x + 5.0f);
    // The older translate record must now apply to the re-created block, moving it back by 5.
    Tap(input::key::Z, true);
    EXPECT_EQ(back->position.x, before.x);
}

TEST_F(LevelEditorTest, PasteTwiceMakesTwoCopiesAndUndoRemovesExactlyTheLast) {
    const std::vector<GameObject*> placed = PlaceThree();
    m_editor->Select(*placed[0]);
    m_editor->Select(*placed[1]);
    // Ctrl+C copies both selected blocks, and each Ctrl+V pastes both again.
    Tap(input::key::C, true);
    ASSERT_NE(m_editor->Clipboard(), nullptr);
    Tap(input::key::V, true);
    Tap(input::key::V, true);
    // 3 originals plus two pastes of 2 gives 7.
    EXPECT_EQ(ObjectsNamed("BuildingBlock").size(), 7u);
    const std::vector<GameObject*> copies = m_editor->Selection();
    ASSERT_EQ(copies.size(), 2u);
    // A paste lands where its originals stand, and the copies become the selection.
    EXPECT_EQ(copies[0]->position.x, placed[0]->position.x);
    Tap(input::key::Z, true);
    // One undo takes away only the last paste: 7 - 2 = 5, and those pointers are gone from the
    // state.
    EXPECT_EQ(ObjectsNamed("BuildingBlock").size(), 5u);
    for (GameObject* copy : copies) {
        EXPECT_EQ(std::count(m_state->Objects().begin(), m_state->Objects().end(), copy), 0);
    }
}

TEST_F(LevelEditorTest, CopyWithNothingSelectedKeepsTheClipboard) {
    const std::vector<GameObject*> placed = PlaceThree();
    m_editor->Select(*placed[0]);
    Tap(input::key::C, true);
    // The clipboard pointer is kept to check that the empty copy below leaves it unchanged.
    const LevelEditor::EditorAction* kept = m_editor->Clipboard();
    m_editor->DeselectAll();
    Tap(input::key::C, true);
    EXPECT_EQ(m_editor->Clipboard(), kept);
}

TEST_F(LevelEditorTest, GroupingASingleObjectDoesNothing) {
    const std::vector<GameObject*> placed = PlaceThree();
    m_editor->Select(*placed[0]);
    const std::size_t records = m_editor->Actions().size();
    // Ctrl+G with fewer than two objects makes no group and adds no record.
    Tap(input::key::G, true);
    EXPECT_TRUE(ObjectsNamed("Group").empty());
    EXPECT_EQ(m_editor->Actions().size(), records);
}

TEST_F(LevelEditorTest, GroupAndUngroupAndTheirUndo) {
    const std::vector<GameObject*> placed = PlaceThree();
    m_editor->Select(*placed[0]);
    m_editor->Select(*placed[1]);
    // Ctrl+G on two blocks is expected to make one Group object, selected in place of them.
    Tap(input::key::G, true);
    ASSERT_EQ(ObjectsNamed("Group").size(), 1u);
    GameObject* group = ObjectsNamed("Group")[0];
    EXPECT_EQ(m_editor->Selection(), std::vector<GameObject*>{group});
    // Members keep the order in which they were selected, and each points back to the group.
    EXPECT_EQ(group->childObjects, (std::vector<GameObject*>{placed[0], placed[1]}));
    EXPECT_EQ(placed[0]->parentObject, group);
    // The group sits in the middle of its members' boxes.
    EXPECT_FLOAT_EQ(group->position.x, (placed[0]->position.x + placed[1]->position.x) * 0.5f);
    // Clicking a member picks its group.
    ClickAt({placed[0]->position.x, placed[0]->position.y, placed[0]->position.z});
    EXPECT_EQ(m_editor->Selection(), std::vector<GameObject*>{group});

    // Ctrl+U removes the group and unlinks its members.
    Tap(input::key::U, true);
    EXPECT_TRUE(ObjectsNamed("Group").empty());
    EXPECT_EQ(placed[0]->parentObject, nullptr);
    // Undoing the ungroup makes a new group object, so it is looked up again by name.
    Tap(input::key::Z, true);
    ASSERT_EQ(ObjectsNamed("Group").size(), 1u);
    GameObject* regrouped = ObjectsNamed("Group")[0];
    EXPECT_EQ(regrouped->childObjects.size(), 2u);
    // The next undo reverses the first grouping and leaves no group.
    Tap(input::key::Z, true);
    EXPECT_TRUE(ObjectsNamed("Group").empty());
    EXPECT_EQ(placed[1]->parentObject, nullptr);
}

TEST_F(LevelEditorTest, RightClickOnAGroupDeletesItsMembersAndUndoRegroupsThem) {
    const std::vector<GameObject*> placed = PlaceThree();
    m_editor->Select(*placed[0]);
    m_editor->Select(*placed[1]);
    Tap(input::key::G, true);
    m_editor->DeselectAll();
    // A right-click on one member deletes the whole group with both its members, leaving only the
    // third block.
    ClickAt({placed[1]->position.x, placed[1]->position.y, placed[1]->position.z},
            input::mouse::Right);
    EXPECT_TRUE(ObjectsNamed("Group").empty());
    EXPECT_EQ(ObjectsNamed("BuildingBlock").size(), 1u);
    EXPECT_TRUE(m_editor->Selection().empty());
    // Undo re-creates the members, then the group around them.
    Tap(input::key::Z, true);
    EXPECT_EQ(ObjectsNamed("BuildingBlock").size(), 3u);
    Tap(input::key::Z, true);
    ASSERT_EQ(ObjectsNamed("Group").size(), 1u);
    EXPECT_EQ(ObjectsNamed("Group")[0]->childObjects.size(), 2u);
}

TEST_F(LevelEditorTest, ExtendingAGroupDropsTheRecordsOfTheGroupsItSwallows) {
    const std::vector<GameObject*> placed = PlaceThree();
    m_editor->Select(*placed[0]);
    m_editor->Select(*placed[1]);
    Tap(input::key::G, true);
    GameObject* group = m_editor->Selection()[0];
    // A block selected alongside an existing group, then grouped, joins that group instead of
    // making a second one.
    m_editor->Select(*placed[2]);
    Tap(input::key::G, true);
    EXPECT_EQ(ObjectsNamed("Group").size(), 1u);
    EXPECT_EQ(group->childObjects.size(), 3u);
    // Every grouped record is expected to refer to the one group that survived.
    for (const auto& action : m_editor->Actions()) {
        if (action->m_kind == Kind::ACTION_GROUPED) {
            EXPECT_EQ(action->m_objects, std::vector<GameObject*>{group});
        }
    }
    // Extending again with a second group: its members move over and it goes.
    GameObject* other = m_state->CreateObject("BuildingBlock");
    GameObject* more = m_state->CreateObject("BuildingBlock");
    // The two new blocks stand well away from the first three, at z 30.
    other->SetPosition(Vector(0.0f, 0.0f, 30.0f));
    more->SetPosition(Vector(4.0f, 0.0f, 30.0f));
    m_editor->DeselectAll();
    m_editor->Select(*other);
    m_editor->Select(*more);
    Tap(input::key::G, true);
    GameObject* second = m_editor->Selection()[0];
    m_editor->Select(*group);
    // Grouping two groups merges the second one's members into the first, 3 + 2 = 5, and the
    // second group is deleted.
    Tap(input::key::G, true);
    EXPECT_EQ(ObjectsNamed("Group").size(), 1u);
    EXPECT_EQ(group->childObjects.size(), 5u);
    for (const auto& action : m_editor->Actions()) {
        // No record may still name the deleted group; Names is expected to tell whether a record
        // refers to it.
        EXPECT_FALSE(action->Names(second)) << action->m_kind;
    }
    // Every undo left acts on live objects.
    while (!m_editor->Actions().empty()) {
        Tap(input::key::Z, true);
    }
}

TEST_F(LevelEditorTest, AMemberOfATurnedGroupSitsWhereTheRendererDrawsIt) {
    const std::vector<GameObject*> placed = PlaceThree();
    m_editor->Select(*placed[0]);
    m_editor->Select(*placed[2]);
    Tap(input::key::G, true);
    GameObject* group = m_editor->Selection()[0];
    // The member's offset from the group before the turn, with the group at the middle of its two
    // members.
    const Vector offset = placed[0]->position - group->position;
    const float half = std::sqrt(0.5f);
    // (0, √½, 0, √½) is a quarter turn about y.
    group->SetOrientation(Quaternion{0.0f, half, 0.0f, half});
    // ApplyGroupTransform is expected to carry the group's new orientation over to its members'
    // world places.
    m_editor->ApplyGroupTransform();
    // Where the renderer draws the member: its place relative to the group, turned and
    // moved with the group.
    const Float4x4 groupMatrix =
        Math::MatrixRotationQuaternion(group->orientation) *
        Math::MatrixTranslation(group->position.x, group->position.y, group->position.z);
    // Row-vector order: the offset is turned first, then moved by the group's position. An offset
    // of (d, 0, 0) ends up |d| from the group along z.
    const Float3 drawn = Math::Vec3TransformCoord({offset.x, offset.y, offset.z}, groupMatrix);
    EXPECT_NEAR(placed[0]->position.x, drawn.x, 1e-3f);
    EXPECT_NEAR(placed[0]->position.y, drawn.y, 1e-3f);
    EXPECT_NEAR(placed[0]->position.z, drawn.z, 1e-3f);
    // A quarter turn about y takes the offset along x over to z.
    EXPECT_NEAR(std::abs(placed[0]->position.z - group->position.z), std::abs(offset.x), 1e-3f);
}

TEST_F(LevelEditorTest, SavingAndLoadingGoThroughTheFileDialog) {
    PlaceThree();
    // The dialog answers are used in order. The empty first answer stands for a cancel and writes
    // nothing; the second gives the path.
    m_dialogs.m_answers = {"", "./assets/levels/picked.lua"};
    m_editor->SaveLevel(false);
    EXPECT_FALSE(std::ifstream("./assets/levels/picked.lua").good()) << "a cancel saves nothing";
    m_editor->SaveLevel(false);
    EXPECT_TRUE(std::ifstream("./assets/levels/picked.lua").good());
    EXPECT_EQ(StatusTexts().back(), "Saved: ./assets/levels/picked.lua");
    m_dialogs.m_answers = {"./assets/levels/picked.lua"};
    // Loading through the dialog is expected to set LevelPath to the chosen file and report it.
    m_editor->LoadLevel(false);
    EXPECT_EQ(LevelPath, "./assets/levels/picked.lua");
    EXPECT_EQ(StatusTexts().back(), "Loaded: ./assets/levels/picked.lua");
}

TEST_F(LevelEditorTest, AFailedSaveSaysSo) {
    // A path in a folder that does not exist cannot be written, and the status line reports the
    // path.
    m_dialogs.m_answers = {"./no-such-folder/level.lua"};
    m_editor->SaveLevel(false);
    EXPECT_EQ(StatusTexts().back(), "Save failed: ./no-such-folder/level.lua");
}

// The object types saved where they cannot be written (a folder stands in the file's place)
// and a test run whose copy cannot be written say so on the status lines, on screen, not only
// in the log; what could be written says nothing more.
TEST_F(LevelEditorTest, ObjectTypesAndATestRunThatCannotBeWrittenSaySoOnScreen) {
    // A parser process is bound to the fixture's root under its own handler id, so the
    // save-updates command below has somewhere to go.
    ParserProcess parser;
    parser.Bind(&m_root, ParserProcess::kHandlerId);
    // A directory with the file's name makes writing the file fail.
    std::filesystem::create_directories("./assets/levels/game_objects.xml");
    const std::size_t before = StatusTexts().size();
    m_editor->Properties().OnPropertyCommand(LevelEditor::ID_SAVE_UPDATES);
    Frame();
    // Exactly one new status line, and the following frame also puts it in the displayed text.
    ASSERT_EQ(StatusTexts().size(), before + 1);
    EXPECT_EQ(StatusTexts().back(), "Save failed: ./assets/levels/game_objects.xml");
    EXPECT_NE(LastShownStatus().find("Save failed: ./assets/levels/game_objects.xml\n"),
              std::string::npos)
        << LastShownStatus();
    // With the directory gone, the same command writes the file and adds no further status line.
    std::filesystem::remove("./assets/levels/game_objects.xml");
    m_editor->Properties().OnPropertyCommand(LevelEditor::ID_SAVE_UPDATES);
    EXPECT_TRUE(std::ifstream("./assets/levels/game_objects.xml").good());
    EXPECT_EQ(StatusTexts().size(), before + 1);

    // The test run's copy is named from LevelPath with _temp before .lua, so level.lua becomes
    // level_temp.lua in the same missing folder.
    LevelPath = "./no-such-folder/level.lua";
    BaseMessage test(MSG_EDITOR_TEST);
    m_editor->SendMessage(&test, HANDLER_LEVEL_EDITOR_STATE);
    Frame();
    EXPECT_EQ(StatusTexts().back(),
              "Test run not started: ./no-such-folder/level_temp.lua could not be written");
    EXPECT_NE(LastShownStatus().find("Test run not started"), std::string::npos);
    // The game received nothing, so no test run was started.
    EXPECT_TRUE(m_game.m_texts.empty());
}

// ---- Leaving for the menu ------------------------------------------------------------------

// Whether the Game was asked to switch to the menu.
bool AskedForTheMenu(const editor_test::Recorder& game) {
    // The game recorder keeps (message id, text) pairs; a switch-state request to "Menu" means
    // leaving was asked for.
    return std::find(game.m_texts.begin(), game.m_texts.end(),
                     std::pair<u32, std::string>{MSG_GAME_SWITCH_STATE, "Menu"}) !=
           game.m_texts.end();
}

// Escape asks; a second Escape while the question stands keeps the level as it stands in its
// _temp copy and leaves for the menu, the level file left as it was saved.
TEST_F(LevelEditorTest, EscapeTwiceKeepsTheLevelInItsTempCopyAndLeavesForTheMenu) {
    // The three blocks give the temp copy something to hold.
    PlaceThree();
    Tap(input::key::Escape);
    EXPECT_FALSE(AskedForTheMenu(m_game));
    // rfind from position 0 is a starts-with check on the question's text.
    EXPECT_EQ(StatusTexts().back().rfind("Leave the editor?", 0), 0u) << StatusTexts().back();
    Tap(input::key::Escape);
    EXPECT_TRUE(AskedForTheMenu(m_game));
    // The level's _temp copy, here small_temp.lua, is expected to hold the placed blocks.
    std::ifstream kept("./assets/levels/small_temp.lua");
    const std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_NE(text.find("BuildingBlock"), std::string::npos) << text;
    // The level file itself must still be empty, untouched by leaving.
    std::ifstream level(kLevel);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(level)), {}), "");
}

// The question lapses after five seconds: the next Escape asks again. The graphics input's
// Escape asks as the editor's does.
TEST_F(LevelEditorTest, TheQuestionToLeaveLapses) {
    // Enough frames run after the first Escape for the question to lapse before the next Escape.
    Tap(input::key::Escape);
    for (int i = 0; i < 320; ++i) {
        Frame();
    }
    m_scene->m_graphics_input.m_keys[input::key::Escape] = INPUT_PRESSED;
    Frame();
    // The graphics-input Escape asks the question again instead of confirming the lapsed one.
    EXPECT_FALSE(AskedForTheMenu(m_game));
    EXPECT_EQ(StatusTexts().back().rfind("Leave the editor?", 0), 0u) << StatusTexts().back();
}

// A copy that cannot be written keeps the editor open and says so; asked twice more, it leaves
// without the copy.
TEST_F(LevelEditorTest, ACopyThatCannotBeWrittenKeepsTheEditorUntilAskedAgain) {
    // The temp copy would go to ./no-such-folder/level_temp.lua, which cannot be written.
    LevelPath = "./no-such-folder/level.lua";
    Tap(input::key::Escape);
    Tap(input::key::Escape);
    // The second Escape confirms, but the failed copy keeps the editor open and says where it
    // could not be kept.
    EXPECT_FALSE(AskedForTheMenu(m_game));
    EXPECT_NE(StatusTexts().back().find("could not be kept in ./no-such-folder/level_temp.lua"),
              std::string::npos)
        << StatusTexts().back();
    // The third Escape asks again, and the fourth leaves without a copy.
    Tap(input::key::Escape);
    Tap(input::key::Escape);
    EXPECT_TRUE(AskedForTheMenu(m_game));
    EXPECT_EQ(StatusTexts().back(), "Back to the menu; the level was not kept");
}

TEST_F(LevelEditorTest, TopViewAndBack) {
    const editor::CameraPose before = m_scene->m_camera;
    // T switches to the top view, with the camera 300 units up.
    Tap(input::key::T);
    EXPECT_TRUE(m_editor->TopView());
    EXPECT_EQ(m_scene->m_camera.m_position.y, 300.0f);
    // P goes back to the perspective camera, restoring its z.
    Tap(input::key::P);
    EXPECT_FALSE(m_editor->TopView());
    EXPECT_EQ(m_scene->m_camera.m_position.z, before.m_position.z);
}

TEST_F(LevelEditorTest, LeavingTheEditorInTheTopViewGivesThePerspectiveCameraBack) {
    const editor::CameraPose before = m_scene->m_camera;
    Tap(input::key::T);
    // Holding Up moves the top-view camera, so the pose no longer matches the saved one.
    m_scene->m_editor_input.m_keys[input::key::Up] = INPUT_HELD;
    Frame();
    ASSERT_NE(m_scene->m_camera.m_position.y, before.m_position.y);
    // Exit is expected to restore the perspective pose from before the top view, not the moved
    // top-view pose.
    m_state->Exit();
    EXPECT_EQ(m_scene->m_camera.m_position.x, before.m_position.x);
    EXPECT_EQ(m_scene->m_camera.m_position.y, before.m_position.y);
    EXPECT_EQ(m_scene->m_camera.m_position.z, before.m_position.z);
    EXPECT_EQ(m_scene->m_camera.m_look_at.z, before.m_look_at.z);
    // The state is dropped here, after Exit, so the fixture does not exit it again.
    m_state.reset();
}

// The state ends editing (as it does on leaving): the input goes back to the free camera and
// nothing stays selected, dragged or placed, so the next frame touches no object.
TEST_F(LevelEditorTest, WhenEditingEndsNothingStaysSelectedOrPlaced) {
    // Two blocks are selected and a preview exists, so ending editing has both a selection and a
    // placement to drop.
    const std::vector<GameObject*> placed = PlaceThree();
    m_editor->Select(*placed[0]);
    m_editor->Select(*placed[1]);
    EnterPlacing();
    const std::size_t withPreview = m_state->Objects().size();
    Message<bool> done(MSG_LEVEL_EDITOR_MODE, false);
    // MSG_LEVEL_EDITOR_MODE with false ends editing, as leaving would.
    m_editor->HandleMessage(&done, HANDLER_LEVEL_EDITOR_STATE);
    EXPECT_FALSE(m_editor->EditorInputOn());
    EXPECT_FALSE(m_editor->Placing());
    EXPECT_EQ(m_editor->PreviewObject(), nullptr);
    EXPECT_TRUE(m_editor->Selection().empty());
    // The frame after must show neither block as selected.
    Frame();
    EXPECT_EQ(m_scene->m_shown[placed[0]].m_selected, 0);
    EXPECT_EQ(m_scene->m_shown[placed[1]].m_selected, 0);
    EXPECT_EQ(m_state->Objects().size(), withPreview) << "the preview is the state's to delete";
}

// The whole round: place, drag, undo, group, copy and paste, save through the dialog, and
// the saved script read into a fresh editor state puts the same objects in the same places.
TEST_F(LevelEditorTest, AnEditedLevelSavedAndLoadedHasTheSameObjectsInTheSamePlaces) {
    // The third block is dragged, grouped with the first and then pasted, so the saved level holds
    // a moved-and-undone block, a group and a pasted copy of it.
    const std::vector<GameObject*> placed = PlaceThree();
    GameObject& block = *placed[2];
    ClickAt({block.position.x, block.position.y, block.position.z});
    const Vector start = block.position;
    // Axis 1 is y; upward mouse motion, -40 pixels per frame for 40 frames, raises the block.
    DragHandle(block, 1, 0, -40, 40);
    EXPECT_GT(block.position.y, start.y);
    // An idle frame ends the drag before the undo that puts y back.
    Frame();
    Tap(input::key::Z, true);
    EXPECT_EQ(block.position.y, start.y);
    // Select adds to the click selection, so the group holds the first and third blocks.
    m_editor->Select(*placed[0]);
    Tap(input::key::G, true);
    Tap(input::key::C, true);
    Tap(input::key::V, true);
    m_dialogs.m_answers = {"./assets/levels/edited.lua"};
    m_editor->SaveLevel(false);

    // A group's members are written right after it, so the order may change; what stands
    // where may not.
    const auto standing = [this] {
        // Name plus position per object, sorted, so the two lists line up regardless of the order
        // in which objects were written.
        std::vector<std::tuple<std::string, float, float, float>> objects;
        for (GameObject* object : m_state->Objects()) {
            objects.emplace_back(object->name, object->position.x, object->position.y,
                                 object->position.z);
        }
        std::sort(objects.begin(), objects.end());
        return objects;
    };
    const auto saved = standing();
    // Exit then reset ends the first state, so the load below starts from nothing.
    m_state->Exit();
    m_state.reset();

    LevelPath = "./assets/levels/edited.lua";
    // EnterEditor builds a new state that loads the saved script from LevelPath.
    EnterEditor();
    const auto loaded = standing();
    ASSERT_EQ(loaded.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(std::get<0>(loaded[i]), std::get<0>(saved[i]));
        // Positions go through the saved text, so they are compared within 1e-3 rather than
        // exactly.
        EXPECT_NEAR(std::get<1>(loaded[i]), std::get<1>(saved[i]), 1e-3f);
        EXPECT_NEAR(std::get<2>(loaded[i]), std::get<2>(saved[i]), 1e-3f);
        EXPECT_NEAR(std::get<3>(loaded[i]), std::get<3>(saved[i]), 1e-3f);
    }
}

// A group is a designer's work: copied and pasted it comes with copies of its members,
// grouped again (and an undo of the paste takes them all away); saved and loaded it comes
// back with its members, where they stood, and a click on a member still picks the group.
TEST_F(LevelEditorTest, AGroupKeepsItsMembersThroughCopyPasteSaveAndLoad) {
    // The first two blocks are grouped and copied; the clipboard then holds the group.
    const std::vector<GameObject*> placed = PlaceThree();
    m_editor->Select(*placed[0]);
    m_editor->Select(*placed[1]);
    Tap(input::key::G, true);
    GameObject* group = m_editor->Selection()[0];
    Tap(input::key::C, true);

    Tap(input::key::V, true);
    // The paste is expected to make a second Group with two new member blocks: 3 + 2 = 5 blocks.
    ASSERT_EQ(ObjectsNamed("Group").size(), 2u);
    ASSERT_EQ(m_editor->Selection().size(), 1u);
    GameObject* pasted = m_editor->Selection()[0];
    ASSERT_EQ(pasted->name, "Group");
    ASSERT_EQ(pasted->childObjects.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const GameObject& copy = *pasted->childObjects[i];
        EXPECT_NE(&copy, group->childObjects[i]) << "members are copies";
        EXPECT_EQ(copy.parentObject, pasted);
        EXPECT_EQ(copy.position.x, group->childObjects[i]->position.x);
    }
    EXPECT_EQ(ObjectsNamed("BuildingBlock").size(), 5u);
    // One undo removes the pasted group along with both its members.
    Tap(input::key::Z, true);
    EXPECT_EQ(ObjectsNamed("Group").size(), 1u);
    EXPECT_EQ(ObjectsNamed("BuildingBlock").size(), 3u);

    Tap(input::key::V, true);
    // The copy is moved off the original as a group, its members with it.
    GameObject* moved = m_editor->Selection()[0];
    // The pasted group is moved 25 along z, and ApplyGroupTransform carries the move to its
    // members, so no member stands on top of an original.
    moved->SetPosition(moved->position + Vector(0.0f, 0.0f, 25.0f));
    m_editor->ApplyGroupTransform();
    // The positions of all four members are sorted so they can be compared with the loaded ones in
    // any order.
    std::vector<std::tuple<float, float, float>> membersBefore;
    for (const GameObject* group : ObjectsNamed("Group")) {
        for (const GameObject* member : group->childObjects) {
            membersBefore.emplace_back(member->position.x, member->position.y, member->position.z);
        }
    }
    std::sort(membersBefore.begin(), membersBefore.end());
    ASSERT_EQ(membersBefore.size(), 4u);
    m_dialogs.m_answers = {"./assets/levels/grouped.lua"};
    m_editor->SaveLevel(false);
    m_state->Exit();
    m_state.reset();

    LevelPath = "./assets/levels/grouped.lua";
    // Reloading the grouped file into a fresh state, with one frame run so the editor has seen the
    // objects.
    EnterEditor();
    Frame();
    const std::vector<GameObject*> groups = ObjectsNamed("Group");
    ASSERT_EQ(groups.size(), 2u);
    std::vector<std::tuple<float, float, float>> membersAfter;
    for (const GameObject* loaded : groups) {
        // Each loaded group has both its members back, linked to it and still of type
        // BuildingBlock.
        ASSERT_EQ(loaded->childObjects.size(), 2u);
        for (const GameObject* member : loaded->childObjects) {
            EXPECT_EQ(member->parentObject, loaded);
            EXPECT_EQ(member->name, "BuildingBlock");
            membersAfter.emplace_back(member->position.x, member->position.y, member->position.z);
        }
    }
    std::sort(membersAfter.begin(), membersAfter.end());
    ASSERT_EQ(membersAfter.size(), membersBefore.size());
    for (std::size_t i = 0; i < membersAfter.size(); ++i) {
        EXPECT_NEAR(std::get<0>(membersAfter[i]), std::get<0>(membersBefore[i]), 1e-3f);
        EXPECT_NEAR(std::get<1>(membersAfter[i]), std::get<1>(membersBefore[i]), 1e-3f);
        EXPECT_NEAR(std::get<2>(membersAfter[i]), std::get<2>(membersBefore[i]), 1e-3f);
    }
    // One block outside the groups plus two groups of two gives 5.
    EXPECT_EQ(ObjectsNamed("BuildingBlock").size(), 5u);
    GameObject* member = groups[1]->childObjects[0];
    // A click on a loaded member selects its group, as it did before saving.
    ClickAt({member->position.x, member->position.y, member->position.z});
    EXPECT_EQ(m_editor->Selection(), std::vector<GameObject*>{groups[1]});
    // Moving the loaded group moves its members along.
    const Vector before = member->position;
    groups[1]->SetPosition(groups[1]->position + Vector(3.0f, 0.0f, 0.0f));
    // Moving the loaded group and applying its transform moves the member by the same 3 units.
    m_editor->ApplyGroupTransform();
    EXPECT_NEAR(member->position.x, before.x + 3.0f, 1e-3f);
}

// Selecting an object steps through its animations, from where the last one was, pausing
// after the last and starting over; deselecting stops them. "Tiny" plays them all when
// selected and has its pose reset either way.
TEST_F(LevelEditorTest, SelectionStepsThroughAnObjectsAnimations) {
    // Three animation sets, a, b and c, are shared by the block and later by Tiny.
    GraphicsAnimationMap animations;
    for (const char* name : {"a", "b", "c"}) {
        animations.m_animations[name] = std::make_unique<GraphicsAnimation>();
    }
    const auto active = [&animations] {
        std::string text;
        for (const auto& [name, set] : animations.m_animations) {
            // The text lists each active set's name; a paused set gets "=" after its name, and
            // inactive sets are skipped.
            text += set->m_active ? (set->m_paused ? name + "=" : name) : "";
        }
        return text;
    };
    const std::vector<GameObject*> placed = PlaceThree();
    GameObject& block = *placed[1];
    // The scene hands this map out as the block's animations.
    m_scene->m_animations[&block] = &animations;
    // On the block, on the near side away from its handles, which start at its middle: a
    // click there selects it again rather than taking a handle.
    const Float3 at{block.position.x - 1.2f, block.position.y - 1.2f, block.position.z - 1.2f};
    // The expected state after one click on the block.
    struct Step {
        const char* active; // the sets playing after the click, "=" marking a paused one
        float carried;      // the time the new set starts at
    };
    // Clicks run a, b, c, then c paused, then a again. Before each click the playing set's time is
    // set to 0.4, so every set after the first starts at the 0.4 the last one reached.
    const Step steps[] = {{"a", 0.0f}, {"b", 0.4f}, {"c", 0.4f}, {"c=", 0.4f}, {"a", 0.4f}};
    for (const Step& step : steps) {
        // SCOPED_TRACE labels any failure with the step's expected text.
        SCOPED_TRACE(step.active);
        for (const auto& [name, set] : animations.m_animations) {
            if (set->m_active) {
                set->m_time = 0.4f;
            }
        }
        ClickAt(at);
        EXPECT_EQ(active(), step.active);
        EXPECT_FLOAT_EQ(GetAnimationTimeAt(animations, animations.m_currentIndex), step.carried);
    }
    // A click on the empty sky at the top corner deselects.
    m_scene->m_cursor = {5.0f, 5.0f};
    m_scene->m_editor_input.m_mouse_buttons[input::mouse::Left] = INPUT_PRESSED;
    Frame();
    ASSERT_TRUE(m_editor->Selection().empty());
    EXPECT_EQ(active(), "");
    // A block's pose is never reset, neither on selection nor on deselection.
    EXPECT_EQ(m_scene->m_pose_resets[&block], 0);

    // "Tiny", in front of the blocks.
    GameObject* tiny = m_state->CreateObject("Tiny");
    // Tiny is put in front of the blocks so the click hits it and not a block behind it.
    tiny->SetPosition(Vector(0.0f, 20.0f, -30.0f));
    m_scene->m_animations[tiny] = &animations;
    ClickAt({0.0f, 20.0f, -30.0f});
    ASSERT_EQ(m_editor->Selection(), std::vector<GameObject*>{tiny});
    // Tiny is expected to play all three sets at once, and selecting it resets its pose once.
    EXPECT_EQ(active(), "abc");
    EXPECT_EQ(m_scene->m_pose_resets[tiny], 1);
    m_editor->DeselectAll();
    EXPECT_EQ(active(), "");
    // Deselecting stops them all and resets the pose a second time.
    EXPECT_EQ(m_scene->m_pose_resets[tiny], 2);
}

// While an editor lives the renderer shows its marks and handles.
TEST_F(LevelEditorTest, TheEditorTurnsTheRenderersEditorDisplayOnWhileItLives) {
    // The renderer's editor display is on from the start, since the constructor entered the
    // editor, and Exit turns it off.
    EXPECT_TRUE(m_scene->m_editor_display);
    m_state->Exit();
    EXPECT_FALSE(m_scene->m_editor_display);
    m_state.reset();
}

} // namespace
