#include "platform/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tonarch {

namespace {
bool Enabled() {
    static const bool enabled = [] {
        const char* value = std::getenv("TONARCH_DEBUG_OUTPUT");
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
    return enabled;
}
}  // namespace

void DebugOutput(std::string_view text) {
    if (!Enabled()) {
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace tonarch
