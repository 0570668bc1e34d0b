#pragma once
// A reference to a game object that whoever deletes the object clears first: the holder reads
// null from then on, never the address of a freed object (nor of another object made there
// since). Copies share one slot, so the deleting side and the holder each keep their own.
#include <memory>

class GameObject;

class ObjectHandle {
  public:
    ObjectHandle() = default;
    // A new slot holding the object.
    static ObjectHandle To(GameObject* object) {
        ObjectHandle handle;
        handle.m_slot = std::make_shared<GameObject*>(object);
        return handle;
    }

    // The object, or null once it was cleared (or for an empty handle).
    GameObject* Get() const { return m_slot != nullptr ? *m_slot : nullptr; }
    // The object is going: every copy reads null from now on.
    void Clear() const {
        if (m_slot != nullptr) {
            *m_slot = nullptr;
        }
    }
    // This copy lets go of the slot; the other copies keep it.
    void Reset() { m_slot.reset(); }

  private:
    std::shared_ptr<GameObject*> m_slot;
};
