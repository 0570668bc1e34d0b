#pragma once
// The ids of the AI states, made from the one list in state_id_list.h.
#include <string>

#include "core/types.h"

enum StateId : i32 {
#define STATE_ID(id, family, cls) id,
#include "ai/state_id_list.h"
#undef STATE_ID
};

// The ids of the list; the name table has one more entry, "Invalid", at this index.
inline constexpr i32 kStateIdCount = 0
#define STATE_ID(id, family, cls) +1
#include "ai/state_id_list.h"
#undef STATE_ID
    ;
inline constexpr i32 kInvalidStateId = kStateIdCount;

// The name of an id; "Invalid" for kInvalidStateId and anything outside the table.
const char* StateIdName(i32 id);
// A linear scan of the ids for an exact, case-sensitive match; kInvalidStateId when none
// matches.
i32 StateIdFromName(const std::string& name);
// Whether the list gives the id a state class (a family other than NONE).
bool StateIdHasClass(i32 id);
