// The editor's marks as the renderer's graphic component receives them.
#include <gtest/gtest.h>

#include <memory>

#include "core/component_type.h"
#include "core/game_object.h"
#include "editor/graphics_editor_scene.h"
#include "editor/overlay_marks.h"
#include "graphics/graphic_component.h"

namespace {

// A placement preview is seen through: the main pass leaves it out and the transparent pass
// blends it at half opacity; placed, it is solid and drawn by the main pass again. Selection
// does not change which pass draws it.
TEST(GraphicsEditorSceneMarks, WhatIsNotSolidIsLeftToTheTransparentPass) {
    GameObject object("BuildingApartment");
    auto* graphic = new GraphicComponent("BuildingApartment", nullptr, nullptr, "", true, 0.0f,
                                         1.0f, false, false, "");
    object.AddComponent(ComponentType::Graphic, graphic);
    const std::unique_ptr<GraphicComponent> owned(graphic);
    editor::GraphicsEditorScene scene(nullptr);
    editor::OverlayMarks marks;

    struct Step {
        bool preview;
        bool selected;
        bool excluded;
        float alpha;
    };
    const Step steps[] = {
        {true, false, true, 0.5f},   {true, true, true, 0.5f},  {false, true, false, 1.0f},
        {false, false, false, 1.0f}, {true, false, true, 0.5f},
    };
    for (const Step& step : steps) {
        if (step.preview) {
            marks.MakePreview(object);
        } else {
            marks.MakeSolid(object);
        }
        marks.Of(object).m_selected = step.selected ? 1 : 0;
        marks.ShowAll(scene);
        EXPECT_EQ(graphic->m_excluded, step.excluded) << step.preview << step.selected;
        EXPECT_FLOAT_EQ(graphic->m_alpha, step.alpha) << step.preview << step.selected;
        EXPECT_EQ(graphic->m_highlighted, step.selected);
    }
    object.RemoveComponent(graphic, false);
}

} // namespace
