#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "controls/WindowCommands.h"
#include "controls/dialogs/ModalDialog.h"
#include "windows/options/OptionsValues.h"

namespace tonarch {

class DocumentTextEditor;
class FileChooser;
class GlobalResources;
class Proteus;

// "Options" without its window: the look-and-feel and data options as the dialog's own records,
// and three tools: rebuilding the configuration cache, editing the name mappings and editing
// the value names. Its records' edits stay here (nothing goes to the module); the caller fills
// the values before and reads them after OK.
class OptionsPresenter : public ModalDialog {
public:
    static constexpr const char* kCaption = "Options";
    static constexpr const char* kTitle = "Tonarch Options";
    // The window's section headings, and what a colour's swatch is called after its caption.
    static constexpr const char* kColoursHeading = "Colours";
    static constexpr const char* kBehaviourHeading = "Behaviour";
    static constexpr const char* kNamesHeading = "Names and Cache";
    static constexpr const char* kSwatchSuffix = " colour";
    static constexpr int kTemplate = 180;
    static constexpr const char* kHelpTopic = "Options.htm";
    static constexpr const char* kMissingBitmap = "Background bitmap file does not exist";
    // "Are you sure you want to overwrite your initialisation file?"
    static constexpr int kRecreateQuestion = 136;
    // "Would you like to recreate the intiialisation file with the new mappings?"
    static constexpr int kRecreateAfterMappings = 162;
    // The browse dialog's types: bitmaps, then any file.
    static constexpr int kBitmapFilterText = 313;

    static constexpr std::int32_t kScreenReader = CommandNumber(WindowCommand::kScreenReader);
    static constexpr std::int32_t kSkipLcd = CommandNumber(WindowCommand::kSkipLcd);
    static constexpr std::int32_t kFirstColour = CommandNumber(WindowCommand::kFirstColour);
    static constexpr std::int32_t kRecreate = CommandNumber(WindowCommand::kRecreateCache);
    static constexpr std::int32_t kEditMappings = CommandNumber(WindowCommand::kEditMappings);
    static constexpr std::int32_t kCacheUserData = CommandNumber(WindowCommand::kCacheUserData);
    static constexpr std::int32_t kTradNames = CommandNumber(WindowCommand::kTraditionalNames);
    static constexpr std::int32_t kEditNames = CommandNumber(WindowCommand::kEditNames);
    static constexpr std::int32_t kBitmap = CommandNumber(WindowCommand::kBackgroundBitmap);
    static constexpr std::int32_t kBrowse = CommandNumber(WindowCommand::kBrowseBitmap);

    enum class ItemKind { kSwitch, kSwatch, kButton, kField };
    // One control of the dialog: its item, its caption (the swatches' are the labels beside
    // them; the field's the label before it), its kind, record and tooltip.
    struct Item {
        int item;
        const char* caption;
        ItemKind kind;
        std::int32_t record;
        int tooltip;
    };
    static constexpr std::array<Item, 18> kItems{{
        {1357, "Screen Reader Friendly", ItemKind::kSwitch, kScreenReader, 21040},
        {1358, "Skip LCD Reading", ItemKind::kSwitch, kSkipLcd, 21041},
        {1359, "Background", ItemKind::kSwatch, kFirstColour, 21042},
        {1360, "Foreground", ItemKind::kSwatch, kFirstColour + 1, 21043},
        {1369, "Group", ItemKind::kSwatch, kFirstColour + 2, 21044},
        {1362, "Highlight", ItemKind::kSwatch, kFirstColour + 3, 21045},
        {1361, "Shadow", ItemKind::kSwatch, kFirstColour + 4, 21046},
        {1363, "Disabled", ItemKind::kSwatch, kFirstColour + 5, 21047},
        {1364, "Foreground On", ItemKind::kSwatch, kFirstColour + 6, 21048},
        {1365, "Background On", ItemKind::kSwatch, kFirstColour + 7, 21049},
        {1368, "Focus", ItemKind::kSwatch, kFirstColour + 8, 21050},
        {1366, "Recreate Initialisation File", ItemKind::kButton, kRecreate, 21051},
        {1367, "Edit Mappings", ItemKind::kButton, kEditMappings, 21052},
        {1370, "Cache User Data", ItemKind::kSwitch, kCacheUserData, 21053},
        {1371, "Use Traditional Note Names", ItemKind::kSwitch, kTradNames, 21054},
        {1372, "Edit Names", ItemKind::kButton, kEditNames, 21055},
        {1351, "Background Bitmap:", ItemKind::kField, kBitmap, 21056},
        {1355, "...", ItemKind::kButton, kBrowse, 21057},
    }};

    // What the tools work on; any may be missing (its tool is then disabled or does nothing).
    struct Tools {
        Proteus* module = nullptr;
        GlobalResources* resources = nullptr;
        DocumentTextEditor* mappings = nullptr;
        DocumentTextEditor* names = nullptr;
        FileChooser* files = nullptr;
    };

    OptionsPresenter(ControlListener* parent, const OptionsValues& values, Tools tools);

    // The dialog's record of a number of kItems.
    Parameter& Record(std::int32_t number);
    // Whether an item's control can be used now: "Recreate Initialisation File" only while the
    // module is connected and identified, "Edit Mappings" and "Edit Names" only with an editor.
    bool IsItemEnabled(std::int32_t record) const;

    // The records' own edits: the values follow the switches and swatches, the buttons run their
    // tools. Every other record goes to the owner.
    bool ParameterRequest(Parameter& parameter) override;
    bool ParameterRequestWithMinMax(Parameter& parameter) override;
    bool ParameterEdit(Parameter& parameter) override;

    // OK with the field's text: false (the dialog stays open) when it names no file.
    bool Ok(const std::string& bitmapField);
    const OptionsValues& Values() const { return values_; }

private:
    bool ModuleReady() const;
    void RecreateInitialisationFile();
    void EditMappings();
    void EditNames();
    void BrowseForBitmap();
    // Every window shows what the documents now say.
    void Reload();

    OptionsValues values_;
    Tools tools_;
    std::array<Parameter, kItems.size()> records_;
};

}  // namespace tonarch
