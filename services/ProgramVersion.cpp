/*
 * Returns the build's version text, as TONARCH_VERSION_TEXT supplies it.
 */
#include "services/ProgramVersion.h"

namespace tonarch {

std::string_view ProgramVersionText() {
    return TONARCH_VERSION_TEXT;
}

}  // namespace tonarch
