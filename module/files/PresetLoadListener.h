#pragma once

namespace tonarch {

struct Parameter;

// Told, while a preset document loads, of each parameter whose loaded value (or ROM id) is not
// what the module holds, or that the module could not be asked about. The record holds the
// loaded value with the one it replaced as its previous value; the listener sends it to the
// module as a user edit would (the preset editor, the command line).
class PresetLoadListener {
public:
    virtual ~PresetLoadListener() = default;
    virtual void OnLoadedValueDiffers(Parameter& parameter) = 0;
};

}  // namespace tonarch
