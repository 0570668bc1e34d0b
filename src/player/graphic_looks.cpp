/*
 * Reads and sets how an object's graphics are drawn. The getters and the highlight and brightness
 * setters act on the one component that GetComponent returns for the Graphic type, found through
 * FirstGraphic. When there is no such component, or it is not a GraphicComponent, the getters give
 * none (or false) and the setters do nothing. SetShown instead walks the whole list stored under
 * the Graphic key, so every graphic the object holds changes together.
 */
#include "player/graphic_looks.h"

#include "core/component_type.h"
#include "core/game_object.h"
#include "graphics/graphic_component.h"

namespace graphic_looks {

namespace {

// Null when the object has no Graphic component or the one it has is not a GraphicComponent.
GraphicComponent* FirstGraphic(const GameObject& object) {
    return dynamic_cast<GraphicComponent*>(object.GetComponent(ComponentType::Graphic));
}

} // namespace

bool Highlighted(const GameObject& object) {
    const GraphicComponent* const graphic = FirstGraphic(object);
    // False rather than none without a graphic, unlike the other getters.
    return graphic != nullptr && graphic->m_highlighted;
}

std::optional<f32> Brightness(const GameObject& object) {
    const GraphicComponent* const graphic = FirstGraphic(object);
    return graphic != nullptr ? std::optional<f32>(graphic->GetHdrMultiplier()) : std::nullopt;
}

std::optional<bool> Shown(const GameObject& object) {
    const GraphicComponent* const graphic = FirstGraphic(object);
    return graphic != nullptr ? std::optional<bool>(graphic->m_drawn) : std::nullopt;
}

void SetHighlight(GameObject& object, bool on) {
    if (GraphicComponent* const graphic = FirstGraphic(object)) {
        graphic->m_highlighted = on;
    }
}

void SetBrightness(GameObject& object, f32 brightness) {
    if (GraphicComponent* const graphic = FirstGraphic(object)) {
        graphic->SetHdrMultiplier(brightness);
    }
}

void SetShown(GameObject& object, bool shown) {
    const auto graphics = object.components.find(ComponentType::Graphic);
    if (graphics == object.components.end()) {
        return;
    }
    // Entries that are not GraphicComponents are skipped; the rest all get the same value.
    for (Component* c : graphics->second) {
        if (auto* graphic = dynamic_cast<GraphicComponent*>(c)) {
            graphic->m_drawn = shown;
        }
    }
}

} // namespace graphic_looks
