/*
 * Carries out the load and save commands between files, the module and the preset editor. A load
 * first makes a probe edit on the module, then either uploads a SysEx file into the edit buffer or
 * loads a preset document as one step. A save writes a preset as SysEx, or the module's preset
 * document, to the remembered file. The remembered path and file type start from the options and
 * follow each load or save. The editor, when editor_ gives one, takes the upload barrier and the
 * file's description. The constructor installs the layer dialog on the module's dumps, and the
 * destructor removes it.
 */
#include "windows/librarian/LibrarianCommands.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "controls/WaitCursor.h"
#include "module/Proteus.h"
#include "module/files/SysExFile.h"
#include "platform/UserMessages.h"
#include "platform/files/Folders.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "services/ShowMessage.h"
#include "windows/chooselayer/ChooseLayerPresenter.h"
#include "windows/dumppreset/DumpPresetPresenter.h"
#include "windows/filedialogs/FileDlg.h"
#include "windows/librarian/LibrarianChoices.h"
#include "windows/librarian/LibrarianDialogs.h"
#include "windows/librarian/PresetDocumentLoad.h"
#include "windows/mainpanel/MainPanelPresenter.h"

namespace tonarch {

namespace {

constexpr int kPresetKind = 1;
constexpr int kSaveEditBufferQuestion = 302;
// The preset number that, with SIMM 0, stands for the edit buffer.
constexpr std::int32_t kEditBuffer = -1;

// Strips blanks at both ends; empty or all-blank text gives an empty string. Example: "  Pad \n"
// has its first non-blank at 2 and its last at 4, so it becomes "Pad" with length 3.
std::string TrimmedText(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

// The file type a path is loaded as, and saved as again by Save.
int FileTypeOf(std::string_view path) {
    return IsSysExPath(path) ? kSysExFileType : kPresetFileType;
}

}  // namespace

LibrarianCommands::LibrarianCommands(MainPanelPresenter& panel, LibrarianDialogs& dialogs,
                                     FileChooser& files)
    : panel_(panel), dialogs_(dialogs), files_(files), dataFolder_(DataFolder()) {
    GlobalConfigurations& options = GetConfigurations();
    presetFile_ = options.GetText(ConfigOption::PresetFile);
    const std::uint32_t filter = options.GetNumber(ConfigOption::PresetFilter);
    // A filter never stored follows the file, so that Save writes the kind of file it loaded.
    presetFilter_ = filter >= 1 && filter <= 3 ? static_cast<int>(filter) : FileTypeOf(presetFile_);
    // The callback captures this, so the destructor clears it; a cancelled dialog yields no layer.
    Module().Dumps().SetChooseLayer([this]() -> std::optional<int> {
        ChooseLayerPresenter dialog("Choose Layer", &panel_, 0);
        if (!dialogs_.RunChooseLayer(dialog)) {
            return std::nullopt;
        }
        return dialog.Ok();
    });
}

LibrarianCommands::~LibrarianCommands() {
    Module().Dumps().SetChooseLayer(nullptr);
}

Proteus& LibrarianCommands::Module() const {
    return *panel_.GetProteus();
}

// The module's answer to an ANY_PARAMETER edit; false stops Load and LoadFile before any file is
// chosen or read.
bool LibrarianCommands::ChangeProbe() {
    Parameter any = SystemParameter(ANY_PARAMETER);
    return Module().ParameterEdit(any);
}

bool LibrarianCommands::Load() {
    if (!ChangeProbe()) {
        return false;
    }
    // Closing the file dialog without a choice answers false.
    const std::optional<ChosenFile> chosen = files_.Choose(FileDlg(false, presetFile_));
    return chosen && LoadPath(chosen->path);
}

bool LibrarianCommands::LoadFile(const std::filesystem::path& path) {
    return ChangeProbe() && LoadPath(path);
}

bool LibrarianCommands::LoadPath(const std::filesystem::path& path) {
    ControlWaitCursor wait;
    if (!IsSysExPath(path.string())) {
        return LoadDocument(path);
    }
    OleProps info;
    // On failure nothing is remembered, and no barrier or reload follows.
    if (!ImportSysExFile(path, info)) {
        return false;
    }
    presetFile_ = path.string();
    presetFilter_ = kSysExFileType;
    GetConfigurations().SetText(ConfigOption::PresetFile, presetFile_);
    // As Import and Send: the edit buffer now holds the file, and selecting the channel's
    // preset again would put the stored preset back over it.
    AfterUpload();
    // Tells the module's listeners that every parameter changed, since the edit buffer was
    // replaced whole.
    Parameter reload = SystemParameter(kEveryParameterChanged);
    Module().DistributeParameterChanged(reload);
    GiveEditorTooltip(info.comment);
    return true;
}

bool LibrarianCommands::LoadDocument(const std::filesystem::path& path) {
    ControlListener* editor = editor_ ? editor_() : nullptr;
    OleProps info;
    if (!LoadPresetDocumentAsOneStep(Module(), editor != nullptr ? *editor : panel_, path, info)) {
        return false;
    }
    presetFile_ = path.string();
    presetFilter_ = kPresetFileType;
    GiveEditorTooltip(info.comment);
    return true;
}

bool LibrarianCommands::ImportSysExFile(const std::filesystem::path& path, OleProps& info) {
    DumpList dump;
    return ReadSysExFile(path, dump, info) && UploadToEditBuffer(true, dump);
}

bool LibrarianCommands::UploadToEditBuffer(bool rewrite, const DumpList& dump) {
    DumpTransfers& dumps = Module().Dumps();
    dumps.UnmuteAllLayers();
    // The mutes are forgotten whether or not the upload went through; its result is returned
    // after.
    const bool sent = dumps.UploadPreset(rewrite, kEditBuffer, -1, dump, false);
    // The remembered instruments were the replaced preset's.
    dumps.ForgetMutes();
    return sent;
}

void LibrarianCommands::AfterUpload() {
    if (ControlListener* editor = editor_ ? editor_() : nullptr) {
        Parameter upload = SystemParameter(UPLOAD_SYSEX);
        upload.value = 1;
        editor->ParameterEdit(upload);
    }
    // This is a copy of the module's record: the change reaches the module only through
    // ParameterEdit, with the old number kept as previousValue.
    Parameter select = Module().FindParameter(PRESET_SELECT);
    select.previousValue = select.value;
    select.value = kEditBuffer;
    Module().ParameterEdit(select);
}

void LibrarianCommands::GiveEditorTooltip(const std::string& comment) {
    ControlListener* editor = editor_ ? editor_() : nullptr;
    if (editor == nullptr) {
        return;
    }
    // With no editor or no tooltip record, the comment is dropped.
    Parameter* tooltip = editor->GetParameter(EDIT_TOOLTIP);
    if (tooltip == nullptr) {
        return;
    }
    tooltip->previousText = tooltip->text;
    tooltip->text = comment;
    editor->ParameterEdit(*tooltip);
}

OleProps LibrarianCommands::EditorSummary() {
    OleProps summary;
    ControlListener* editor = editor_ ? editor_() : nullptr;
    if (editor == nullptr) {
        return summary;
    }
    if (const Parameter* tooltip = editor->GetParameter(EDIT_TOOLTIP)) {
        summary.comment = TrimmedText(tooltip->text);
    }
    const Parameter& preset = Module().FindParameter(MULTIMODE_PRESET);
    // The title is the formatted number, a colon and the preset's name, trimmed as a whole, so
    // blanks inside stay.
    summary.title = TrimmedText(Proteus::FormatObjectNumber(preset.value) + ":" +
                                panel_.GetObjectName(kPresetKind, preset.romId, preset.value));
    return summary;
}

bool LibrarianCommands::Save() {
    if (presetFile_.empty()) {
        return SaveAs();
    }
    ControlWaitCursor wait;
    GlobalConfigurations& options = GetConfigurations();
    // For SysEx, Yes saves the edit buffer; any other answer asks which preset to dump, and
    // cancelling that stops the save.
    if (presetFilter_ == kSysExFileType) {
        PickedObject source{0, kEditBuffer};
        if (ShowMessage(nullptr, kMessageBoxYesNo, false, kSaveEditBufferQuestion) != kButtonYes) {
            DumpPresetPresenter dialog("Dump Preset", &panel_);
            if (!dialogs_.RunDumpPreset(dialog)) {
                return false;
            }
            source = dialog.Ok();
        }
        // The whole preset is saved with layer -1; the path is stored in the options only when
        // this succeeds.
        if (!SavePresetAsSysEx(kWholePresetDump, source.romId, source.number, -1, presetFile_)) {
            return false;
        }
        options.SetText(ConfigOption::PresetFile, presetFile_);
        return true;
    }
    const bool saved = Module().PresetDocuments().SavePresetDocument(presetFile_, EditorSummary());
    // The document's path is stored even when the save failed.
    options.SetText(ConfigOption::PresetFile, presetFile_);
    return saved;
}

bool LibrarianCommands::SavePresetAsSysEx(int subCode, std::int32_t simmId, std::int32_t preset,
                                          int layer, const std::filesystem::path& path) {
    DumpList dump;
    if (!Module().Dumps().DownloadPreset(subCode, simmId, preset, layer, true, dump)) {
        return false;
    }
    OleProps summary;
    // Any preset but the edit buffer takes its name from the panel and its description from the
    // names document. That document may be absent, which leaves the description empty.
    if (simmId != 0 || preset != kEditBuffer) {
        summary.title = TrimmedText(panel_.GetObjectName(kPresetKind, simmId, preset));
        if (GlobalResources* resources = Module().NamesDocument()) {
            summary.comment = TrimmedText(resources->GetObjectTooltip(simmId, kPresetKind, preset));
        }
    } else {
        summary = EditorSummary();
    }
    return WriteSysExFile(path, dump, summary);
}

bool LibrarianCommands::SaveAs() {
    FileRequest request = FileDlg(true, presetFile_);
    request.typeIndex = presetFilter_;
    const std::optional<ChosenFile> chosen = files_.Choose(request);
    if (!chosen) {
        return false;
    }
    presetFile_ = chosen->path.string();
    // The type picked in the dialog, not the file's extension, decides the format Save writes.
    presetFilter_ = chosen->typeIndex;
    return Save();
}

}  // namespace tonarch
