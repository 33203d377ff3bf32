// The configuration and user caches, through the module object's part that keeps them
// (ModuleCaches).
#include "module/Proteus.h"

namespace tonarch {

bool Proteus::LoadConfigurationCache() {
    return caches_.LoadConfigurationCache();
}

bool Proteus::BuildConfigurationCache() {
    return caches_.BuildConfigurationCache();
}

bool Proteus::LoadUserCache() {
    return caches_.LoadUserCache();
}

bool Proteus::SaveUserCache() {
    return caches_.SaveUserCache();
}

}  // namespace tonarch
