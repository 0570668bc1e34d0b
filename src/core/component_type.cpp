/*
 * Converts component kinds to their names and back, using one name table built from the same list
 * as the enum.
 */
#include "core/component_type.h"

namespace {

constexpr const char* kNames[ComponentType::kCount] = {
#define COMPONENT_TYPE(name) #name,
#include "core/component_type_list.h"
#undef COMPONENT_TYPE
};

} // namespace

ComponentType ComponentType::FromName(const std::string& name) {
    // Stops before Invalid, so the name "Invalid" itself falls through to Invalid.
    for (u32 i = 0; i < Invalid; ++i) {
        if (name == kNames[i]) {
            return ComponentType(i);
        }
    }
    return Invalid;
}

const char* ComponentType::Name(u32 type) {
    return kNames[type < kCount ? type : Invalid];
}
