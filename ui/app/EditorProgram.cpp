#include "ui/app/EditorProgram.h"

#include <QApplication>
#include <QMetaObject>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "application/ApplicationStartup.h"
#include "application/EditorArguments.h"
#include "controls/ControlTexts.h"
#include "document/Document.h"
#include "emulator/attachments/BuiltInVirtualModule.h"
#include "emulator/model/ModuleProfile.h"
#include "midi/MidiDevices.h"
#include "midi/RtMidiBackend.h"
#include "platform/files/Folders.h"
#include "platform/settings/SettingsStore.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "ui/app/SessionLink.h"
#include "ui/configuredevice/ConfigureDeviceWindow.h"
#include "ui/dialogs/ControlDialogs.h"
#include "ui/dialogs/QtUserMessages.h"
#include "ui/keyboard/KeyboardWidget.h"
#include "ui/mainpanel/MainWindow.h"
#include "ui/mappings/TreeDialogWindow.h"
#include "ui/style/Style.h"
#include "windows/librarian/KeptCopiesNotice.h"

namespace tonarch {
namespace {

// Everything after the program's name: a configuration name and a file to load.
EditorArguments CommandLine(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return SplitEditorArguments(arguments);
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

}  // namespace

int RunEditor(int argc, char** argv, const EditorStarted& started) {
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
    const EditorArguments arguments = CommandLine(argc, argv);
    switch (startup.Start(arguments.configuration)) {
        case ApplicationStartup::Outcome::kRun:
            if (!lockRefusal.empty()) {
                TONARCH_LOG(kLogWarning, "%s", lockRefusal);  // in this run's log file
            }
            break;
        case ApplicationStartup::Outcome::kAlreadyRunning:
            // Said where a start from a shell is watched too, not only in the box.
            std::fprintf(stderr, "tonarch: Tonarch is already running for the configuration %s\n",
                         startup.ConfigurationName().c_str());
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
        TreeDocumentEditors treeEditors(&document.Module());
        {
            MainWindow window(document, startup.ConfigurationName());
            dialog.SetParent(&window);
            userMessages.SetFallbackOwner(&window);
            window.show();
            DrainWithQt(document.Module().Window(), window);
            DrainWithQt(document.Alternate().Window(), window);
            DrainWithQt(document.PortWatchWindow(), window);
            QTimer::singleShot(0, &window, [&window, &document] {
                // Named before the connection, which the user may want to use to put them back.
                ShowKeptCopies(&window, DataFolder());
                document.NewDocument();
            });
            if (!arguments.fileToLoad.empty()) {
                window.LoadWhenConnected(arguments.fileToLoad);
            }

            // Under a session manager, the session's scene and window follow its messages.
            const std::unique_ptr<SessionLink> session =
                SessionLink::FromEnvironment(document, window, argc > 0 ? argv[0] : "tonarch");
            if (started) {
                EditorRun run{application, document, window};
                started(run);
            }
            status = application.exec();
            document.Module().Window().SetWakeHook(nullptr);
            document.Alternate().Window().SetWakeHook(nullptr);
            document.PortWatchWindow().SetWakeHook(nullptr);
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

}  // namespace tonarch
