/*
 * Looks up UI components by their owner's object type name, and picks an object's focusable widget
 * by probing its component types.
 */
#include "ui/widget_lookup.h"

#include "core/component_list.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "ui/ui_component.h"

const std::string& ObjectName(const Component* component) {
    // A static empty string lets the function return a reference even when the component or its
    // owner is null.
    static const std::string none;
    return component != nullptr && component->owner != nullptr ? component->owner->name : none;
}

UIComponent* FindByObjectName(const ComponentList& components, const std::string& name) {
    for (std::size_t i = 0; i < components.Size(); ++i) {
        // Treats each entry of the list as a UIComponent; the first whose owner's name matches, in
        // list order, is returned.
        auto* component = static_cast<UIComponent*>(components.At(i));
        if (component->owner != nullptr && component->owner->name == name) {
            return component;
        }
    }
    return nullptr;
}

UIComponent* WidgetOf(GameObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    // Tries these types in this order, and the first component that casts to UIComponent wins; an
    // object with none of them yields null.
    for (const u32 type :
         {ComponentType::UIButton, ComponentType::UICheckBox, ComponentType::UISlider,
          ComponentType::UIDropDown, ComponentType::UIInput}) {
        if (auto* widget = dynamic_cast<UIComponent*>(object->GetComponent(type))) {
            return widget;
        }
    }
    return nullptr;
}

bool IsWidget(const Component* component) {
    return dynamic_cast<const ButtonUIComponent*>(component) != nullptr ||
           dynamic_cast<const CheckBoxUIComponent*>(component) != nullptr ||
           dynamic_cast<const SliderUIComponent*>(component) != nullptr ||
           dynamic_cast<const InputUIComponent*>(component) != nullptr;
}
