// The module object's steps of its setup buffer at a change of the module's data, at connection
// and at disconnection, and the basic channel's preset as the buffer holds it.
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/Proteus.h"

namespace tonarch {

void Proteus::ReloadSetupBuffer() {
    setupBuffer_.Reload();
}

void Proteus::LoadSetupBuffer() {
    // Taken a moment ago for the connection's values: nothing changed it since.
    if (warmStart_.TakeSetupLoaded()) {
        return;
    }
    setupBuffer_.Reload();
}

void Proteus::ClearSetupBuffer() {
    setupBuffer_.Discard();
}

bool Proteus::SetupBufferChannelPreset(Parameter& parameter) {
    return setupBuffer_.GetSetupParameter(FindParameter(MULTIMODE_BASIC_CHANNEL).value, parameter);
}

}  // namespace tonarch
