/*
 * Opens the preset editor through the panel switch and pictures five of its sub-editors in turn,
 * each opened and closed by its own switch on the editor. It then closes the preset editor and
 * pictures a bank map dialog built from the module's bank map. A window that is missing is
 * reported on stderr and skipped. Only the links picture makes an edit, and that edit is taken
 * back after it.
 */
#include "gallery/windows/SubEditorGallery.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdio>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "document/Document.h"
#include "module/Proteus.h"
#include "ui/bankmap/BankMapWindow.h"
#include "ui/mainpanel/MainWindow.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/preseteditor/PresetEditorWindow.h"
#include "ui/subeditors/SubEditorWindow.h"
#include "windows/bankmap/BankMapPresenter.h"
#include "windows/links/LinksPopup.h"
#include "windows/mainpanel/PanelControls.h"

namespace tonarch {

namespace {

// The ROM used by both the link and the bank map entries.
constexpr std::int32_t kGalleryRom = 3;
constexpr std::int32_t kGalleryLinkedPreset = 12;

// Five rounds of event processing let a newly opened sub-editor lay itself out.
void SettleSubEditors() {
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
}

// Returns null when the editor owns no popup of that name or its window is not a SubEditorWindow.
SubEditorWindow* OwnedWindow(EditPopup& editor, const char* name) {
    auto* made = dynamic_cast<QtPanelPopup*>(editor.OwnedPopup(name));
    return made != nullptr ? dynamic_cast<SubEditorWindow*>(made->Window()) : nullptr;
}

void PictureBankMap(Document& document, MainWindow& window, const PictureWindow& picture) {
    // Starts from the module's bank map; each value is copied into the presenter's map narrowed to
    // 16 bits.
    BankMapValues values{};
    document.Module().OtherDumps().GetBankMap(values);
    BankMapPresenter logic("Bank Map", window.Presenter());
    BankMapPresenter::Map map{};
    for (std::size_t i = 0; i < map.size(); ++i) {
        map[i] = static_cast<std::int16_t>(values[i]);
    }
    // Programs 17 and 18 select presets of the ROM, as a user maps them.
    map[16] = 12;
    // Entry 128 + n holds the ROM for entry n, so map[16] = 12 pairs with map[144] = 3, and
    // map[17] = 40 with map[145] = 3.
    map[128 + 16] = static_cast<std::int16_t>(kGalleryRom);
    map[17] = 40;
    map[128 + 17] = static_cast<std::int16_t>(kGalleryRom);
    logic.SetMap(map);
    // Clicks the presenter's Next control before the window is made, so the window opens on the
    // state it leaves.
    logic.Next().Click();
    BankMapWindow dialog(logic, &window);
    dialog.adjustSize();
    dialog.show();
    picture("BankMap", dialog);
    dialog.hide();
}

}  // namespace

void PictureSubEditors(Document& document, MainWindow& window, const PictureWindow& picture) {
    MainPanelPresenter& panel = window.Presenter();
    PopupSwitchCtrl& editSwitch = panel.PopupSwitch(panel_item::kEditPreset);
    editSwitch.Click();
    auto* made = dynamic_cast<QtPanelPopup*>(panel.FindPanelPopup(EditPopup::kName));
    auto* shown = made != nullptr ? dynamic_cast<PresetEditorWindow*>(made->Window()) : nullptr;
    if (shown == nullptr) {
        std::fprintf(stderr, "gallery: the preset editor was not made by the main panel\n");
        return;
    }
    EditPopup& editor = shown->Editor();
    struct Shot {
        int item;
        const char* popup;
        const char* picture;
    };
    for (const Shot& shot : {Shot{edit_item::kLinks, LinksPopup::kName, "PresetLinks"},
                             Shot{edit_item::kPresetArp, "PresetArp", "PresetArp"},
                             Shot{edit_item::kSplits, "Splits", "Splits"},
                             Shot{edit_item::kPresetCords, "PresetPatchCords", "PresetCords"},
                             Shot{edit_item::kLayerCords, "LayerPatchCords", "LayerCords"}}) {
        SubEditorWindow* popup = OwnedWindow(editor, shot.popup);
        if (popup == nullptr) {
            std::fprintf(stderr, "gallery: %s was not made by the preset editor\n", shot.popup);
            continue;
        }
        PopupSwitchCtrl& popupSwitch = *editor.Made(shot.item).popupSwitch;
        popupSwitch.Click();
        SettleSubEditors();
        // Records whether OnSelect made the link, so the edit is taken back only in that case.
        bool linked = false;
        if (shot.item == edit_item::kLinks) {
            // The links editor's second preset item selects preset 12 of ROM 3.
            linked = popup->Editor()
                         .Made(LinksPopup::kPresetItems[1])
                         .selector->OnSelect(kObjectPreset, kGalleryRom, kGalleryLinkedPreset);
        }
        // A scrolled window is settled again and scrolled to its bottom; any other window is sized
        // to its contents.
        if (QScrollArea* scroller = popup->Scroller()) {
            SettleSubEditors();
            scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
        } else {
            popup->adjustSize();
        }
        picture(shot.picture, *popup);
        if (linked) {
            // The link is taken back before the switch closes the sub-editor.
            editor.TakeBackLastEdit();
        }
        popupSwitch.Click();
    }
    // The preset editor is closed before the bank map is pictured.
    editSwitch.Click();
    PictureBankMap(document, window, picture);
}

}  // namespace tonarch
