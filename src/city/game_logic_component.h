#pragma once
// The "GameLogic" component: an object that takes part in the level's rules.
#include <string>
#include <utility>

#include "content/object_types.h"
#include "core/definition_component.h"
#include "core/memory_allocator.h"

class GameLogicComponent : public DefinitionComponent, public Allocator<GameLogicComponent> {
  public:
    explicit GameLogicComponent(std::string objectType)
        : DefinitionComponent(std::move(objectType)), m_kind(m_object_type) {}

    // What the object's type name tells, made once.
    const ObjectKind& Kind() const { return m_kind; }

  private:
    const ObjectKind m_kind;
};
