// The constant operation table of each kind.
#pragma once

#include "objects/scene_object.h"

namespace sw::objects {

// The kind's table; null for a light (and for a kind outside 0 to 13).
const ObjectOps* ops_for_kind(ObjectKind kind);

} // namespace sw::objects
