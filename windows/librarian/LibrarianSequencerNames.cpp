// The module's names for a sequencer, from the Setup menu: a MIDNAM document installed for
// Ardour or saved, a REAPER bank file, or an instrument definition.
#include <optional>
#include <vector>

#include "catalogue/parameters/ModuleCapabilities.h"
#include "module/Proteus.h"
#include "module/librarian/sequencernames/MidnamInstall.h"
#include "module/librarian/sequencernames/SequencerNameExport.h"
#include "module/librarian/sequencernames/SequencerNameFiles.h"
#include "platform/UserMessages.h"
#include "services/GlobalConfigurations.h"
#include "services/ShowMessage.h"
#include "windows/librarian/LibrarianCommands.h"
#include "windows/librarian/LibrarianDialogs.h"
#include "windows/sequencernames/SequencerNamesPresenter.h"

namespace tonarch {

namespace {

// Shows the export's error under the text kTextSequencerNamesFailed, with an exclamation icon.
void TellFailure(const std::string& error) {
    ShowMessage(nullptr, kMessageBoxOk | kMessageBoxIconExclamation, true,
                kTextSequencerNamesFailed, error);
}

}  // namespace

bool LibrarianCommands::ExportSequencerNames() {
    Proteus& module = Module();
    SequencerNamesPresenter dialog(module.MemberName(module.Hardware().member),
                                   module.HasCapability(kCapabilitySectionDumps));
    if (!dialogs_.RunSequencerNames(dialog)) {
        return false;
    }
    std::optional<ChosenFile> chosen;
    // Only a saved export asks for a file; an install writes under the user's configuration home.
    if (!dialog.Install()) {
        chosen = files_.Choose(dialog.SaveRequest(dataFolder_.string()));
        if (!chosen) {
            return false;
        }
    }
    if (repaint_) {
        repaint_();
    }
    if (dialog.ChosenFormat() == SequencerNamesPresenter::kInstrumentDefinition) {
        // Its failures are shown by the export itself.
        return module.KeymapCollection().SaveInstrumentDefinition(
            chosen->path, dialog.ModuleName(), true, false, dialog.Keymaps(), false);
    }
    SequencerNameExport names(module.Link(), module, module.KeymapCollection());
    // Any format other than MIDNAM or instrument definition is written as a REAPER bank.
    const SequencerNameRequest request{dialog.ChosenFormat() == SequencerNamesPresenter::kMidnam
                                           ? SequencerNameFormat::kMidnam
                                           : SequencerNameFormat::kReabank,
                                       dialog.ModuleName(), dialog.Keymaps()};
    std::string error;
    if (!dialog.Install()) {
        if (!names.Write(request, chosen->path, error)) {
            TellFailure(error);
            return false;
        }
        return true;
    }
    std::vector<std::filesystem::path> written;
    const bool installed = names.Install(request, UserConfigurationHome(), written, error);
    if (!installed) {
        TellFailure(error);
        return false;
    }
    // The keep option is stored only after an install that worked, so the keeper starts from names
    // that were installed.
    GetConfigurations().SetBool(ConfigOption::KeepSequencerNames, dialog.KeepCurrent());
    std::string files;
    // Each installed file goes on its own line of the message, which also names the sequencer
    // model.
    for (const std::filesystem::path& file : written) {
        files += file.string() + "\r\n";
    }
    ShowMessage(
        nullptr, kMessageBoxOk, false, kTextSequencerNamesInstalled, files,
        SequencerModelName(dialog.ModuleName(), GetConfigurations().ModuleConfigurationName()));
    return true;
}

}  // namespace tonarch
