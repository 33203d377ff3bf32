/*
 * Writes a picture of each of the editor's windows into a folder. WriteGallery shows the main
 * window, then each popup, dialog and sampler in a fixed order. It hands each one to a Writer,
 * which grabs it, rejects it through PictureFault when it is empty or a single colour, and saves
 * it as the name plus the suffix plus .png. Failures go to stderr and mark the run, so the result
 * is 1 when any picture failed and 0 otherwise. Modal dialogs are pictured and rejected by a
 * zero-delay timer that fires inside their own event loop.
 */
#include "gallery/Gallery.h"
#include "gallery/windows/SceneGallery.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdio>
#include <set>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "document/Document.h"
#include "emulator/model/GeneratedContent.h"
#include "emulator/model/ModuleProfile.h"
#include "gallery/samplers/ControlSampler.h"
#include "gallery/samplers/EnvGraphSampler.h"
#include "gallery/windows/ArpGallery.h"
#include "gallery/windows/ControllersGallery.h"
#include "gallery/windows/GallerySession.h"
#include "gallery/windows/LibrarianGallery.h"
#include "gallery/windows/LibraryGallery.h"
#include "gallery/windows/LinkDoctorGallery.h"
#include "gallery/windows/MappingsGallery.h"
#include "gallery/windows/OptionsGallery.h"
#include "gallery/windows/SetupMasterGallery.h"
#include "gallery/windows/SubEditorGallery.h"
#include "gallery/windows/TuningGallery.h"
#include "services/Logger.h"
#include "ui/about/AboutWindow.h"
#include "ui/configurekeyboard/ConfigureKeyboardWindow.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/help/HelpWindow.h"
#include "ui/keyboard/KeyboardStrip.h"
#include "ui/logwindow/LoggerPopup.h"
#include "ui/mainpanel/MainWindow.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/preseteditor/PresetEditorWindow.h"
#include "ui/savepreset/SavePresetWindow.h"
#include "ui/widgets/ControlWidgets.h"
#include "ui/widgets/EnvGraphWidget.h"
#include "ui/widgets/MenuPopup.h"

namespace tonarch {

namespace {

// Lets the window system lay out and paint what was just shown.
void Settle() {
    // Several rounds are needed: one round of layout or painting can post further events that the
    // next round handles.
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
}

// Collects the pictures of one run. Once any picture fails, Failed stays true for the rest of the
// run.
class Writer {
public:
    Writer(std::string folder, std::string suffix)
        : folder_(std::move(folder)), suffix_(std::move(suffix)) {}

    void Picture(const std::string& name, QWidget& window) {
        // A hidden widget counts as a failure before any grab is tried.
        if (!window.isVisible()) {
            Fail(name, "was not shown");
            return;
        }
        Settle();
        const QImage picture = window.grab().toImage();
        // An empty string means the picture has detail. Anything else is the reason it is
        // rejected.
        const std::string fault = PictureFault(picture);
        if (!fault.empty()) {
            Fail(name, fault);
            return;
        }
        // For example, name "Help" with suffix "-dark" is written as Help-dark.png in the folder.
        const QString path = QDir(QString::fromStdString(folder_))
                                 .filePath(QString::fromStdString(name + suffix_ + ".png"));
        if (!picture.save(path)) {
            Fail(name, "could not be written to " + path.toStdString());
            return;
        }
        // Pictures that were written are listed on stdout; failures go to stderr through Fail.
        std::printf("gallery: %s\n", path.toLocal8Bit().constData());
    }

    void Fail(const std::string& name, const std::string& why) {
        std::fprintf(stderr, "gallery: %s %s\n", name.c_str(), why.c_str());
        failed_ = true;
    }
    bool Failed() const { return failed_; }

private:
    std::string folder_;
    std::string suffix_;
    bool failed_ = false;
};

// The channel plays the session's preset, as the musician left it.
void ChooseSessionPreset(Document& document, MainWindow& window) {
    // Sets the multimode preset to the session preset in the session ROM, then sends it through
    // the panel presenter so the window follows.
    Parameter preset = document.Module().FindParameter(MULTIMODE_PRESET);
    preset.ChangeValue(SessionPreset(), kSessionRom);
    window.Presenter().ParameterEdit(preset);
    Settle();
}

// The preset editor opened by the panel's switch on a three-layer preset: layer 2 selected,
// layer 3 muted, one filter edit to undo. Everything is taken back afterwards.
void PicturePresetEditor(Document& document, MainWindow& window, Writer& writer) {
    MainPanelPresenter& panel = window.Presenter();
    ChooseSessionPreset(document, window);
    PopupSwitchCtrl& editSwitch = panel.PopupSwitch(panel_item::kEditPreset);
    editSwitch.Click();
    // The editor window is found through the panel's popup of that name. Either cast gives null
    // when the popup is missing or holds another kind of window.
    auto* made = dynamic_cast<QtPanelPopup*>(panel.FindPanelPopup(EditPopup::kName));
    auto* shown = made != nullptr ? dynamic_cast<PresetEditorWindow*>(made->Window()) : nullptr;
    if (shown == nullptr) {
        writer.Fail("PresetEditor", "was not made by the main panel");
        return;
    }
    EditPopup& editor = shown->Editor();
    // The layer control is zero-based, so 1 selects the second layer.
    editor.Control(edit_item::kLayer)->Commit(1);
    // The first mute plus 2 is the third layer's mute toggle. It is clicked again after the
    // picture to unmute the layer.
    editor.Made(edit_item::kFirstMute + 2).toggle->Click();
    TrackerCtrl& frequency = *editor.Made(edit_item::kFrequency).tracker;
    // The value moves 40 away from whichever side it is near. For example, 130 becomes 90 and 60
    // becomes 100.
    frequency.Commit(frequency.Value() > 100 ? frequency.Value() - 40 : frequency.Value() + 40);
    shown->adjustSize();
    writer.Picture("PresetEditor", *shown);
    // The filter edit is undone and the mute toggled back. Then a second click on the switch
    // closes the editor.
    editor.TakeBackLastEdit();
    editor.Made(edit_item::kFirstMute + 2).toggle->Click();
    editSwitch.Click();
}

}  // namespace

// Rejects a picture that is null or has no area, or whose pixels all equal the top-left one. A 1×1
// picture is therefore always rejected.
std::string PictureFault(const QImage& picture) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        return "gave an empty picture";
    }
    // RGB32 gives one QRgb per pixel with alpha forced opaque, so pixels that differ only in alpha
    // compare equal.
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (line[x] != first) {
                // The scan stops at the first pixel that differs.
                return {};
            }
        }
    }
    return "gave a picture of one colour";
}

int WriteGallery(Document& document, MainWindow& window, const std::string& folder,
                 const std::string& suffix) {
    Writer writer(folder, suffix);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QString::fromStdString(folder))) {
        writer.Fail("gallery", "folder " + folder + " cannot be made");
        return 1;
    }
    // Without a connected module none of the windows have values to show, so the run stops here.
    if (!document.Module().IsInitialised()) {
        writer.Fail("MainWindow", "is not connected to the module");
        return 1;
    }

    ChooseSessionPreset(document, window);
    window.adjustSize();
    window.show();
    writer.Picture("MainWindow", window);

    {
        // The lines the session logged up to now: taken before the other pictures, whose runs (the
        // link doctor's quick run among them) log lines of the gallery's own.
        LoggerPopup& log = window.MessageLog();
        // The first toggle shows the log for the picture and the second hides it again.
        window.ToggleMessageLog();
        writer.Picture("MessageLog", log);
        window.ToggleMessageLog();
    }

    {
        // The strip with latch on and a note held.
        KeyboardStrip& strip = window.Keyboard();
        KeyboardPanel& switches = strip.Panel();
        Parameter& latch = switches.Latch();
        // previousValue is saved before each change. The edit goes to the module and to the
        // panel's controls, first to latch, then back to off.
        latch.previousValue = latch.value;
        latch.value = 1;
        switches.ParameterEdit(latch);
        switches.NotifyControls(latch);
        // Note 64 at velocity 100 is pressed and held by the latch for the picture.
        strip.Keyboard().Engine().KeyEvent(true, 64, 100);
        Settle();
        writer.Picture("Keyboard", static_cast<QWidget&>(strip));
        latch.previousValue = latch.value;
        latch.value = 0;
        switches.ParameterEdit(latch);
        switches.NotifyControls(latch);
    }
    {
        // The presenter and the dialog are local to this block, so both are gone before the next
        // picture.
        ConfigureKeyboardPresenter logic(&window.Presenter(), KeyboardSettings::FromOptions());
        ConfigureKeyboardWindow dialog(logic, &window);
        dialog.adjustSize();
        dialog.show();
        writer.Picture("ConfigureKeyboard", dialog);
    }

    // The dialog is modal: once its own event loop runs it is pictured and cancelled.
    bool shown = false;
    // The timer fires only once ConfigureDevice's modal loop is running. That loop returns when
    // the dialog is rejected.
    QTimer::singleShot(0, &window, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->adjustSize();
            writer.Picture("ConfigureDevice", *dialog);
            dialog->reject();
        }
    });
    document.ConfigureDevice();
    // shown stays false when no modal dialog was active as the timer fired.
    if (!shown) {
        writer.Fail("ConfigureDevice", "was not shown");
    }

    {
        ControlSampler sampler(window.Presenter(), &window);
        sampler.adjustSize();
        sampler.show();
        writer.Picture("ControlSampler", sampler);
        // The sampler's value menus open: the filter types in columns, the glide curves with
        // their pictures.
        std::set<std::string> pictured;
        // Only the first enabled menu of each kind is pictured. A menu whose first item carries a
        // picture counts as PictureMenu, any other as ValueMenu.
        for (ControlWidget* widget : sampler.Widgets()) {
            auto* menu = dynamic_cast<MenuWidget*>(widget);
            if (menu == nullptr || !menu->isEnabled()) {
                continue;
            }
            const auto items = static_cast<MenuCtrl&>(menu->Model()).Items();
            const std::string name =
                !items.empty() && items.front().picture ? "PictureMenu" : "ValueMenu";
            if (!pictured.insert(name).second) {
                continue;
            }
            MenuPopup popup(items, menu);
            // The popup opens at the menu's top-left corner in screen coordinates.
            popup.Popup(menu->mapToGlobal(QPoint(0, 0)));
            writer.Picture(name, popup);
            popup.close();
        }
    }
    {
        // The layer's three envelopes, shaped on the module first; the auxiliary one zoomed in.
        struct Shape {
            std::int32_t first;
            std::array<std::int32_t, EnvGraphCtrl::kRecords> values;
        };
        // Each row holds the first parameter of an envelope and twelve values. EnvelopeNumbers
        // gives the numbers that take them, matched by index.
        const Shape shapes[] = {
            {LAYER_VENV_ATK1_RATE, {30, 60, 90, 110, 100, 120, 100, 82, 64, 50, 18, 0}},
            {LAYER_FENV_ATK1_RATE, {40, 40, 70, 80, 60, 90, 90, 40, 62, -20, -60, 0}},
            {LAYER_AENV_ATK1_RATE, {20, 35, 50, 30, 45, 60, 100, -40, 70, 10, -80, 0}},
        };
        Proteus& proteus = document.Module();
        for (const Shape& shape : shapes) {
            const auto numbers = EnvelopeNumbers(shape.first);
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                Parameter record = proteus.FindParameter(numbers[i]);
                // The record's range is fetched from the module before the value is changed and
                // sent.
                proteus.ParameterRequestWithMinMax(record);
                record.ChangeValue(shape.values[i]);
                proteus.ParameterEdit(record);
            }
        }
        EnvGraphSampler graphs(window.Presenter(), &window);
        // Keypad plus zooms the auxiliary graph in.
        graphs.Auxiliary().Graph().KeyPress(ControlKeyCode::kKeypadPlus, {});
        graphs.adjustSize();
        graphs.show();
        writer.Picture("EnvelopeGraph", graphs);
    }
    PicturePresetEditor(document, window, writer);
    PictureSubEditors(document, window, [&writer](const std::string& name, QWidget& popup) {
        writer.Picture(name, popup);
    });
    {
        AboutWindow about(&document.Module(), &window);
        about.show();
        writer.Picture("About", about);
    }
    // ShowHelp gives null when the page cannot be found.
    if (HelpWindow* help = ShowHelp("MainView.htm", &window)) {
        writer.Picture("Help", *help);
        help->close();
    } else {
        writer.Fail("Help", "found no page");
    }
    {
        // The preset selection, filtered and sorted by Location, standing on a preset.
        // The panel's own popup, made at the connection.
        auto* made =
            dynamic_cast<QtPanelPopup*>(window.Presenter().FindPanelPopup("PresetSelection"));
        auto* shownPopup =
            made != nullptr ? dynamic_cast<NameSelectionPopup*>(made->Window()) : nullptr;
        if (shownPopup == nullptr) {
            writer.Fail("PresetSelection", "was not made by the main panel");
            // Unlike the other failures, this one ends the run and skips every later picture.
            return 1;
        }
        NameSelectionPopup& popup = *shownPopup;
        // A listener that always lets the selection close, so Close below is not refused.
        struct Holder : PopupListener {
            bool OnPopupClosing() override { return true; }
        } holder;
        popup.Selection().Open(&holder, "Select Preset");
        popup.FilterField().setText(QStringLiteral("pad"));
        popup.Selection().SortBy(kColumnLocation);
        const auto& rows = popup.Selection().List().Rows();
        // The third row is selected only when the filtered list has more than two rows.
        if (rows.size() > 2) {
            popup.Selection().SetSelection(ItemListModel::SimmOf(rows[2]),
                                           ItemListModel::NumberOf(rows[2]));
        }
        writer.Picture("PresetSelection", popup);
        popup.Selection().Close();
    }

    PictureLibrarianWindows(window, [&writer](const std::string& name, QWidget& librarian) {
        writer.Picture(name, librarian);
    });
    PictureSceneQuestion(window, [&writer](const std::string& name, QWidget& question) {
        writer.Picture(name, question);
    });
    PictureArpWindows(document, window, [&writer](const std::string& name, QWidget& arp) {
        writer.Picture(name, arp);
    });
    PictureTuningEditor(window, [&writer](const std::string& name, QWidget& tuning) {
        writer.Picture(name, tuning);
    });
    PictureLibraryWindow(window, [&writer](const std::string& name, QWidget& library) {
        writer.Picture(name, library);
    });
    PictureLinkDoctorWindow(window, [&writer](const std::string& name, QWidget& doctor) {
        writer.Picture(name, doctor);
    });
    PictureSetupAndMasterEditors(window, [&writer](const std::string& name, QWidget& editor) {
        writer.Picture(name, editor);
    });
    PictureOptionsAndStaff(window, [&writer](const std::string& name, QWidget& optional) {
        writer.Picture(name, optional);
    });
    PictureControllerWindows(window, [&writer](const std::string& name, QWidget& editor) {
        writer.Picture(name, editor);
    });
    PictureMappingDialogs(document.Module(), [&writer](const std::string& name, QWidget& tree) {
        writer.Picture(name, tree);
    });
    {
        // "Save Preset" standing on user preset 9; modal, so pictured once its own event loop
        // runs, then cancelled.
        bool saveShown = false;
        QTimer::singleShot(0, &window, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                saveShown = true;
                dialog->adjustSize();
                writer.Picture("SavePreset", *dialog);
                dialog->reject();
            }
        });
        // This blocks in the dialog's own loop until the timer above pictures it and rejects it.
        ChooseSavePreset(&window, window.Presenter(), 9);
        if (!saveShown) {
            writer.Fail("SavePreset", "was not shown");
        }
    }

    // The result is 1 if any picture failed along the way, even when later ones succeeded.
    return writer.Failed() ? 1 : 0;
}

}  // namespace tonarch
