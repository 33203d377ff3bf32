// The configuration cache loaded at connection: a seam a subclass may give other work; the
// module object's part ModuleCaches does it here.
#include "module/link/Proteus.h"

namespace tonarch {

bool Proteus::LoadConfigurationCache() {
    return caches_.LoadConfigurationCache();
}

}  // namespace tonarch
