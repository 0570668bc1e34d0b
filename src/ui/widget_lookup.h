#pragma once
// Finding the UI's components: by the object type name of their owner (which is the element
// name of a screen, "MasterVolumeSlider"), and the widget of an object, the component that
// takes the focus and clicks.
#include <string>

class Component;
class ComponentList;
class GameObject;
class UIComponent;

// The object type name of the component's owner, or empty.
const std::string& ObjectName(const Component* component);

// The first component of the list whose owner has the name, or null.
UIComponent* FindByObjectName(const ComponentList& components, const std::string& name);
template <class T> T* FindByObjectNameAs(const ComponentList& components, const std::string& name) {
    return dynamic_cast<T*>(FindByObjectName(components, name));
}

// The widget of an object (button, check box, slider, input), or null: plain elements and
// texts take no focus and no clicks.
UIComponent* WidgetOf(GameObject* object);
// Whether the component is a widget in that sense.
bool IsWidget(const Component* component);
