// The editor's program: start-up, the built-in virtual module, the document and the main window.
#include <QApplication>
#include <QMetaObject>
#include <QPixmap>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "application/ApplicationStartup.h"
#include "controls/ControlTexts.h"
#include "document/Document.h"
#include "emulator/BuiltInVirtualModule.h"
#include "emulator/ModuleProfile.h"
#include "midi/MidiDevices.h"
#include "midi/RtMidiBackend.h"
#include "platform/Folders.h"
#include "platform/SettingsStore.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/ProgramVersion.h"
#include "ui/ControlDialogs.h"
#include "ui/Gallery.h"
#include "ui/QtUserMessages.h"
#include "ui/Style.h"
#include "ui/configuredevice/ConfigureDeviceDialog.h"
#include "ui/keyboard/KeyboardWidget.h"
#include "ui/mainpanel/MainWindow.h"

namespace tonarch {
namespace {

// Everything after the program's name, as the configuration name.
std::string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (!line.empty()) {
            line += ' ';
        }
        line += argv[i];
    }
    return line;
}

// The ports' mailboxes are drained by the Qt event loop: a post from a MIDI thread asks the loop
// to dispatch on the window's thread.
void DrainWithQt(HiddenWindow& window, QObject& context) {
    window.SetWakeHook([&window, &context] {
        QMetaObject::invokeMethod(
            &context, [&window] { window.DispatchPending(); }, Qt::QueuedConnection);
    });
    window.DispatchPending();
}

// "--version" or "--help" alone is answered on standard output before Qt starts, so it needs no
// display; any other command line names a configuration.
std::optional<int> AnswerAlone(int argc, char** argv) {
    if (argc != 2) {
        return std::nullopt;
    }
    const std::string_view argument = argv[1];
    if (argument == "--version") {
        std::printf("tonarch %.*s\n", static_cast<int>(ProgramVersionText().size()),
                    ProgramVersionText().data());
        return 0;
    }
    if (argument == "--help" || argument == "-h") {
        std::fputs(
            "usage: tonarch [CONFIGURATION]\n"
            "Starts the editor of a Proteus 2000 family sound module. Everything after the\n"
            "program's name names a configuration: its own settings, cache and instance\n"
            "(default: the default configuration). Without configured MIDI devices the editor\n"
            "connects to its built-in virtual module.\n"
            "\n"
            "  --version  print the version and exit\n"
            "  --help     this text\n"
            "\n"
            "Environment: TONARCH_SETTINGS (the settings file), TONARCH_DATA_DIR (the data\n"
            "folder), TONARCH_MIDI_API (alsa or jack).\n",
            stdout);
        return 0;
    }
    return std::nullopt;
}

bool SmokeTest() {
    const char* value = std::getenv("TONARCH_SMOKE_TEST");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

// The folder the gallery's pictures go to (TONARCH_GALLERY), empty when the program runs as
// usual; TONARCH_GALLERY_SUFFIX is added to each picture's name ("@2x").
std::string GalleryFolder() {
    const char* value = std::getenv("TONARCH_GALLERY");
    return value != nullptr ? std::string(value) : std::string();
}

std::string GallerySuffix() {
    const char* value = std::getenv("TONARCH_GALLERY_SUFFIX");
    return value != nullptr ? std::string(value) : std::string();
}

int Run(int argc, char** argv) {
    QApplication application(argc, argv);
    // Qt takes the system's locale; the program's own number formatting stays in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Tonarch"));
    // The keyboard's hotkeys work in every window of the program.
    KeyboardHotkeyFilter hotkeys;
    application.installEventFilter(&hotkeys);

    QtUserMessages userMessages;
    SetUserMessages(&userMessages);
    GlobalConfigurations& options = GetConfigurations();
    GlobalResources resources(options, GetSettingsStore());
    std::string lockRefusal;
    const std::filesystem::path lockFolder = RuntimeFolder(&lockRefusal);
    if (!lockRefusal.empty()) {
        std::fprintf(stderr, "tonarch: %s\n", lockRefusal.c_str());
    }
    ApplicationStartup startup(options, GetSettingsStore(), &resources, lockFolder);
    switch (startup.Start(CommandLine(argc, argv))) {
        case ApplicationStartup::Outcome::kRun:
            if (!lockRefusal.empty()) {
                TONARCH_LOG(kLogWarning, "%s", lockRefusal);  // in this run's log file
            }
            break;
        case ApplicationStartup::Outcome::kAlreadyRunning:
            SetUserMessages(nullptr);
            return 1;
        case ApplicationStartup::Outcome::kFailed:
            std::fprintf(stderr, "tonarch: %s\n", startup.Failure().c_str());
            SetUserMessages(nullptr);
            return 1;
    }

    // The built-in virtual module is always there, first in the device lists, so that the
    // editor works without hardware; the system's MIDI devices follow it.
    const std::uint8_t deviceId = Proteus::StoredDeviceId(options);
    MidiDevices& devices = GetMidiDevices();
    auto virtualModule = std::make_unique<emulator::BuiltInVirtualModule>(
        devices, emulator::ArpModuleProfile(), deviceId);
    devices.AddBackend(std::make_shared<RtMidiBackend>(MidiApiFromEnvironment(MidiApi::Alsa)));

    SetControlResources(&resources);
    Style style(&resources);
    ControlDialogs controlDialogs;
    QtDeviceDialog dialog;
    int status = 0;
    {
        Document document(devices, SystemClock(), &dialog);
        // The virtual module's B input is the second output of its backend.
        document.SetFallbackPorts(0, 0, 1);
        document.Module().SetNamesDocument(&resources);
        {
            MainWindow window(document, startup.ConfigurationName());
            dialog.SetParent(&window);
            userMessages.SetFallbackOwner(&window);
            window.show();
            DrainWithQt(document.Module().Window(), window);
            DrainWithQt(document.Alternate().Window(), window);
            QTimer::singleShot(0, &window, [&document] { document.NewDocument(); });

            QTimer smokeTimer;
            const std::string gallery = GalleryFolder();
            if (!gallery.empty()) {
                // Pictures of every window once the module is connected; fails after a minute
                // without.
                int ticks = 0;
                QObject::connect(&smokeTimer, &QTimer::timeout, &window, [&] {
                    if (document.Module().IsInitialised()) {
                        smokeTimer.stop();
                        application.exit(
                            WriteGallery(document, window, dialog, gallery, GallerySuffix()));
                    } else if (++ticks > 600) {
                        std::fprintf(stderr, "gallery: the module did not connect\n");
                        application.exit(1);
                    }
                });
                smokeTimer.start(100);
            } else if (SmokeTest()) {
                // Quits once the module is connected; fails after a minute without.
                int ticks = 0;
                QObject::connect(&smokeTimer, &QTimer::timeout, &window, [&] {
                    if (document.Module().IsInitialised()) {
                        // A picture of the connected window, for a person to look at.
                        if (const char* picture = std::getenv("TONARCH_SCREENSHOT")) {
                            window.grab().save(QString::fromLocal8Bit(picture));
                        }
                        application.exit(0);
                    } else if (++ticks > 600) {
                        application.exit(1);
                    }
                });
                smokeTimer.start(100);
            }
            status = application.exec();
            document.Module().Window().SetWakeHook(nullptr);
            document.Alternate().Window().SetWakeHook(nullptr);
            userMessages.SetFallbackOwner(nullptr);
            dialog.SetParent(nullptr);
        }
    }
    virtualModule.reset();
    SetControlResources(nullptr);
    startup.Exit();
    SetUserMessages(nullptr);
    return status;
}

}  // namespace
}  // namespace tonarch

int main(int argc, char** argv) {
    if (const std::optional<int> answered = tonarch::AnswerAlone(argc, argv)) {
        return *answered;
    }
    return tonarch::Run(argc, argv);
}
