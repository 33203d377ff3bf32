/*
 * Keeps the Options dialog's state apart from its window. Each of kItems gets a Parameter built
 * from a copy of the values. Edits to those records either update the copy or run a tool. The
 * caller reads the copy back once Ok accepts. Records that are not the dialog's own go on to the
 * ModalDialog base, and so does the reload notice that the tools send after changing a document.
 */
#include "windows/options/OptionsPresenter.h"

#include <filesystem>
#include <system_error>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "controls/WaitCursor.h"
#include "editors/UndoRedo.h"
#include "module/Proteus.h"
#include "platform/UserMessages.h"
#include "resources/GlobalResources.h"
#include "services/ShowMessage.h"
#include "services/StringTable.h"
#include "windows/filedialogs/FileDlg.h"
#include "windows/options/DocumentTextEditor.h"

namespace tonarch {

namespace {

// Colours keep only their low 24 bits, so 0xFF123456 becomes 0x00123456.
constexpr std::int32_t kLargestColour = 0x00FFFFFF;
// Ours: the background reader takes PNG and JPEG pictures as well.
constexpr const char* kPictureFilter = "Pictures (*.png *.jpg *.jpeg)";

// Linear search of kItems by record number; an unknown number yields kItems.size(), which makes
// Record's at() throw std::out_of_range instead of reading past the array.
std::size_t ItemIndex(std::int32_t record) {
    for (std::size_t i = 0; i < OptionsPresenter::kItems.size(); ++i) {
        if (OptionsPresenter::kItems[i].record == record) {
            return i;
        }
    }
    return OptionsPresenter::kItems.size();
}

// True for the kColours consecutive numbers starting at kFirstColour; a colour's index is its
// number minus kFirstColour.
bool IsColour(std::int32_t record) {
    return record >= OptionsPresenter::kFirstColour &&
           record <
               OptionsPresenter::kFirstColour + static_cast<std::int32_t>(OptionsValues::kColours);
}

// Starts every record as a switch that is off with a range of 0 to 1, then fills it from the
// values: switches from their flags, the field from its text, and swatches with a 0 to 0xFFFFFF
// range and their masked colour; buttons stay at 0.
Parameter OptionsRecord(const OptionsPresenter::Item& item, const OptionsValues& values) {
    Parameter record = SystemParameter(item.record);
    record.minimum = 0;
    record.maximum = 1;
    record.value = 0;
    switch (item.record) {
        case OptionsPresenter::kScreenReader:
            record.value = values.screenReader ? 1 : 0;
            break;
        case OptionsPresenter::kSkipLcd:
            record.value = values.skipLcd ? 1 : 0;
            break;
        case OptionsPresenter::kCacheUserData:
            record.value = values.cacheUserData ? 1 : 0;
            break;
        case OptionsPresenter::kTradNames:
            record.value = values.tradNames ? 1 : 0;
            break;
        case OptionsPresenter::kBitmap:
            record.text = values.backgroundBitmap;
            break;
        default:
            if (IsColour(item.record)) {
                record.maximum = kLargestColour;
                record.value =
                    static_cast<std::int32_t>(values.colours[static_cast<std::size_t>(
                                                  item.record - OptionsPresenter::kFirstColour)] &
                                              kLargestColour);
            }
            break;
    }
    // The default is the value the dialog opened with.
    record.defaultValue = record.value;
    return record;
}

// Only the Yes button counts as consent.
bool Confirmed(int textId) {
    return ShowMessage(nullptr, kMessageBoxYesNo, false, textId) == kButtonYes;
}

void BuildCache(Proteus& module) {
    // The wait cursor lasts for the whole rebuild.
    const ControlWaitCursor wait;
    module.Caches().BuildConfigurationCache();
}

}  // namespace

OptionsPresenter::OptionsPresenter(ControlListener* parent, const OptionsValues& values,
                                   Tools tools)
    : ModalDialog(kTitle, false, parent, kHelpTopic), values_(values), tools_(tools) {
    SetTooltipId(0);
    // The records are built and registered in place in records_, a fixed array, so the registered
    // records never move.
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        records_[i] = OptionsRecord(kItems[i], values_);
        RegisterParameter(records_[i]);
    }
}

Parameter& OptionsPresenter::Record(std::int32_t number) {
    return records_.at(ItemIndex(number));
}

bool OptionsPresenter::ModuleReady() const {
    // The pointer is checked first; a module is ready only when it is both connected and
    // initialised.
    return tools_.module != nullptr && tools_.module->IsModuleConnected() &&
           tools_.module->IsInitialised();
}

bool OptionsPresenter::IsItemEnabled(std::int32_t record) const {
    switch (record) {
        case kRecreate:
            return ModuleReady();
        case kEditMappings:
            return tools_.mappings != nullptr && tools_.resources != nullptr;
        case kEditNames:
            return tools_.names != nullptr && tools_.resources != nullptr;
        case kBrowse:
            return tools_.files != nullptr;
        default:
            return true;
    }
}

bool OptionsPresenter::ParameterRequest(Parameter& parameter) {
    return OwnParameter(parameter.number) != nullptr || ModalDialog::ParameterRequest(parameter);
}

bool OptionsPresenter::ParameterRequestWithMinMax(Parameter& parameter) {
    return OwnParameter(parameter.number) != nullptr ||
           ModalDialog::ParameterRequestWithMinMax(parameter);
}

bool OptionsPresenter::ParameterEdit(Parameter& parameter) {
    Parameter* own = OwnParameter(parameter.number);
    if (own == nullptr) {
        return ModalDialog::ParameterEdit(parameter);
    }
    // A control may pass a copy; its value fields are copied into the dialog's own record so that
    // the switch below reads the edited value.
    if (own != &parameter) {
        CopyValueFields(parameter, *own);
    }
    // Buttons run their tool whatever the value; for switches, any nonzero value means on.
    const bool on = own->value != 0;
    switch (own->number) {
        case kScreenReader:
            values_.screenReader = on;
            break;
        case kSkipLcd:
            values_.skipLcd = on;
            break;
        case kCacheUserData:
            values_.cacheUserData = on;
            break;
        case kTradNames:
            values_.tradNames = on;
            break;
        case kBitmap:
            values_.backgroundBitmap = own->text;
            break;
        case kRecreate:
            RecreateInitialisationFile();
            break;
        case kEditMappings:
            EditMappings();
            break;
        case kEditNames:
            EditNames();
            break;
        case kBrowse:
            BrowseForBitmap();
            break;
        default:
            // A swatch stores its colour with the top byte cleared, the same way OptionsRecord
            // loaded it.
            if (IsColour(own->number)) {
                values_.colours[static_cast<std::size_t>(own->number - kFirstColour)] =
                    static_cast<std::uint32_t>(own->value) & kLargestColour;
            }
            break;
    }
    // Every own edit is shown back to the controls, including a button's after its tool ran.
    NotifyControls(*own);
    return true;
}

void OptionsPresenter::RecreateInitialisationFile() {
    // Readiness is checked again because the module may have gone since the button was enabled;
    // the user must also answer Yes.
    if (!ModuleReady() || !Confirmed(kRecreateQuestion)) {
        return;
    }
    BuildCache(*tools_.module);
}

void OptionsPresenter::EditMappings() {
    if (!IsItemEnabled(kEditMappings)) {
        return;
    }
    std::string text = tools_.resources->GetMappingsXML();
    // A cancelled edit, or a document the resources refuse, stops here: no cache rebuild and no
    // reload.
    if (!tools_.mappings->Edit(text) || !tools_.resources->SetMappingsXML(text)) {
        return;
    }
    // The cache holds the names as the mappings gave them: it is built again on request.
    if (ModuleReady() && Confirmed(kRecreateAfterMappings)) {
        BuildCache(*tools_.module);
    }
    Reload();
}

void OptionsPresenter::EditNames() {
    if (!IsItemEnabled(kEditNames)) {
        return;
    }
    std::string text = tools_.resources->GetNamesXML();
    if (!tools_.names->Edit(text) || !tools_.resources->SetNamesXML(text)) {
        return;
    }
    // The module rebuilds its value names only when one is given; the reload goes out either way.
    if (tools_.module != nullptr) {
        tools_.module->RebuildValueNames();
    }
    Reload();
}

void OptionsPresenter::Reload() {
    // The notice skips this class's own handling and goes straight to the base.
    Parameter reload = SystemParameter(SETUP_RELOAD_NOTIFIER);
    ModalDialog::ParameterEdit(reload);
}

void OptionsPresenter::BrowseForBitmap() {
    if (tools_.files == nullptr) {
        return;
    }
    FileRequest request;
    request.title = "Background Bitmap";
    request.filters = QtFileFilters(StringText(kBitmapFilterText));
    // The picture filter goes second, right after the string table's first entry, or first if the
    // table gives none: for example, [bitmaps, any file] becomes [bitmaps, pictures, any file].
    request.filters.insert(request.filters.begin() + (request.filters.empty() ? 0 : 1),
                           kPictureFilter);
    request.defaultExtension = "bmp";
    request.initialPath = Record(kBitmap).text;
    const std::optional<ChosenFile> chosen = tools_.files->Choose(request);
    if (!chosen) {
        return;
    }
    Parameter& field = Record(kBitmap);
    // The chosen path goes into the record and the values together, then to the controls.
    field.ChangeText(chosen->path.string());
    values_.backgroundBitmap = field.text;
    NotifyControls(field);
}

bool OptionsPresenter::Ok(const std::string& bitmapField) {
    // The typed text is kept in both the values and the record even when OK is refused.
    values_.backgroundBitmap = bitmapField;
    Record(kBitmap).text = bitmapField;
    std::error_code error;
    // An empty field means no bitmap and passes; the error_code overload does not throw, and any
    // failure to check the path counts as missing.
    if (!bitmapField.empty() && !std::filesystem::is_regular_file(bitmapField, error)) {
        GetUserMessages().Show(nullptr, kTitle, kMissingBitmap, kMessageBoxOk);
        return false;
    }
    return true;
}

}  // namespace tonarch
