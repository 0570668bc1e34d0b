// Registers the factories of one family's states from the list in state_id_list.h. Included
// inside a family's register function, where its state classes are declared, after
// defining that family's REGISTER_<FAMILY>_STATE(id, cls); the other families' entries
// expand to nothing. No include guard on purpose.

#ifndef REGISTER_UNIT_STATE
#define REGISTER_UNIT_STATE(id, cls)
#endif
#ifndef REGISTER_FLYER_STATE
#define REGISTER_FLYER_STATE(id, cls)
#endif
#ifndef REGISTER_MOTHERSHIP_STATE
#define REGISTER_MOTHERSHIP_STATE(id, cls)
#endif
#ifndef REGISTER_MOTHERSHIP_PART_STATE
#define REGISTER_MOTHERSHIP_PART_STATE(id, cls)
#endif
#define REGISTER_NONE_STATE(id, cls)

#define STATE_ID(id, family, cls) REGISTER_##family##_STATE(id, cls)
#include "ai/state_id_list.h"
#undef STATE_ID

#undef REGISTER_UNIT_STATE
#undef REGISTER_FLYER_STATE
#undef REGISTER_MOTHERSHIP_STATE
#undef REGISTER_MOTHERSHIP_PART_STATE
#undef REGISTER_NONE_STATE
