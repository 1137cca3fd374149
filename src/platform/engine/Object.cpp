#include "platform/engine/Object.h"

namespace fps {

// Out of line on purpose: inlined twice for one token (two Refs to one object
// ending in the same scope), g++ 12 at -O2 and above cannot tell that the
// first call left the token alive and reports a use after free
// (-Wuse-after-free) that cannot happen. One call per Ref costs nothing here.
void LifeToken::Release(LifeToken* t) {
    if (t && --t->refs == 0) delete t;
}

}  // namespace fps
