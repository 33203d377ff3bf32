/*
 * Produces a sequencer name file (MIDNAM or reabank) from the module's current names. Text can
 * refresh the controller numbers and collect keymaps first, then builds the model and renders it.
 * Write and Install both go through Text, and Install always asks for the MIDNAM format. The model
 * name combines the module name with the current configuration name.
 */
#include "module/librarian/sequencernames/SequencerNameExport.h"

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/AssignableControllers.h"
#include "catalogue/parameters/ModuleCapabilities.h"
#include "module/librarian/keymaps/Keymaps.h"
#include "module/librarian/sequencernames/MidnamInstall.h"
#include "module/librarian/sequencernames/SequencerNameFiles.h"
#include "module/librarian/sequencernames/SequencerNames.h"
#include "module/link/ModuleLink.h"
#include "platform/files/AtomicFile.h"
#include "platform/text/Format.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

// The controller numbers the module is set to now (the panel reads them only when a window
// shows them). False when a read fails.
bool ReadControllerNumbers(ModuleLink& link, ProteusData& data) {
    // When the link is unusable or in test UI mode, the module is not asked anything and the call
    // still succeeds, so the controller numbers last seen are written.
    if (!link.IsUsable() || link.TestUI()) {
        return true;
    }
    const bool sixteen = link.HasCapability(kCapability16Controllers);
    for (const AssignableController& controller : AssignableControllerTable()) {
        // Controllers that need the 16-controller capability are skipped on modules without it.
        if (controller.needs16 != 0 && !sixteen) {
            continue;
        }
        // Stops at the first request that fails, so later controllers are not read.
        if (!link.ParameterRequest(data.FindParameter(controller.parameter))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool SequencerNameExport::Text(const SequencerNameRequest& request, std::string& text,
                               std::string& error) {
    if (request.readControllers && !ReadControllerNumbers(link_, data_)) {
        error = "the controller numbers could not be read from the module";
        return false;
    }
    PresetKeymaps keymaps;
    // Unlike the instrument definition export, this collects no beat keymaps and skips no user
    // presets.
    if (request.includeKeymaps && !keymaps_.CollectKeymapData(false, false, {}, keymaps)) {
        error = "the keymaps of the presets could not be collected from the module";
        return false;
    }
    const SequencerNameModel model = MakeSequencerNameModel(link_, data_, keymaps);
    const std::string modelName =
        SequencerModelName(request.moduleName, GetConfigurations().ModuleConfigurationName());
    // Any format other than kMidnam produces reabank text.
    text = request.format == SequencerNameFormat::kMidnam ? MidnamText(model, modelName)
                                                          : ReabankText(model, modelName);
    return true;
}

bool SequencerNameExport::Write(const SequencerNameRequest& request,
                                const std::filesystem::path& path, std::string& error) {
    std::string text;
    if (!Text(request, text, error)) {
        return false;
    }
    std::string problem;
    // The file is replaced only after the whole text has been built, so an earlier failure leaves
    // the existing file untouched.
    if (!ReplaceFileAtomically(path, text, problem)) {
        error = Format("cannot write %s: %s", path.string(), problem);
        return false;
    }
    TONARCH_LOG(kLogInfo, "Sequencer names written to %s", path.string());
    return true;
}

bool SequencerNameExport::Install(const SequencerNameRequest& request,
                                  const std::filesystem::path& configHome,
                                  std::vector<std::filesystem::path>& written, std::string& error) {
    SequencerNameRequest midnam = request;
    // Only the format changes; includeKeymaps, readControllers and the module name are kept as
    // requested.
    midnam.format = SequencerNameFormat::kMidnam;
    std::string text;
    if (!Text(midnam, text, error)) {
        return false;
    }
    const std::string modelName =
        SequencerModelName(request.moduleName, GetConfigurations().ModuleConfigurationName());
    // The model name is computed the same way Text computes it, so the file name matches the Model
    // element inside the document.
    return InstallMidnam(configHome, modelName, text, written, error);
}

}  // namespace tonarch
