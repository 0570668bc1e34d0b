#pragma once
// What the renderer draws of an object, as the robot changes it: the highlight byte and the
// brightness (the HDR multiplier) of its first graphic, and whether its graphics are drawn.
// This is the one way the robot lights, flashes and hides its own parts, its health meter's
// segments and the unit a throw aims at; an object without graphics is left as it is.
#include <optional>

#include "core/types.h"

class GameObject;

namespace graphic_looks {

bool Highlighted(const GameObject& object);
// The brightness the renderer draws the object at; none without a graphic.
std::optional<f32> Brightness(const GameObject& object);
// Whether its first graphic is drawn; none without a graphic.
std::optional<bool> Shown(const GameObject& object);
void SetHighlight(GameObject& object, bool on);
void SetBrightness(GameObject& object, f32 brightness);
// Every graphic of the object (a body part's cables with it).
void SetShown(GameObject& object, bool shown);

} // namespace graphic_looks
