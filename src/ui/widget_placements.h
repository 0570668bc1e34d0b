#pragma once
// Where each element of the screens sits and how big it is, by class: the place of its centre
// (x in window widths, y in usable heights), and the values that differ from the class's
// defaults. A zero size or scale keeps the default.
#include <string>

#include "core/types.h"

enum class WidgetClass { Element, Button, CheckBox, Slider, Text, Input };

struct WidgetPlacement {
    const char* m_name;
    f32 m_x = 0.0f;
    f32 m_y = 0.0f;
    f32 m_z = 0.0f;
    f32 m_width = 0.0f;
    f32 m_height = 0.0f;
    f32 m_scale_x = 0.0f;
    f32 m_scale_y = 0.0f;
    // Slider positions (0: continuous).
    i32 m_steps = 0;
    // Input fields: the letter scale inside the box.
    f32 m_text_scale_x = 0.0f;
    f32 m_text_scale_y = 0.0f;
};

// The placement listed for the element name in the class's table, or null.
const WidgetPlacement* FindPlacement(WidgetClass widgetClass, const std::string& name);
