#pragma once
// The renderer's view of the animation maps (graphics/animation_map_operations.h), served
// by the operations of graphics_animation.h.
#include <memory>

#include "graphics/animation_map_operations.h"

class AnimationSetSource;

// Operations that load a mesh's sets through source (not owned; null: no mesh has sets). The
// shell makes one for the program and hands it to the renderer.
std::unique_ptr<AnimationMapOperations> MakeGraphicsAnimationOperations(AnimationSetSource* source);
