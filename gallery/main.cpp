// The editor as it ships, watched from outside for the gallery and the smoke test; never
// installed. Once the module is connected:
//   TONARCH_GALLERY=FOLDER   pictures of every window go to FOLDER, each name followed by
//                            TONARCH_GALLERY_SUFFIX ("@2x"), and the program exits;
//   TONARCH_SMOKE_TEST=1     the program exits, after a picture of the main window when
//                            TONARCH_SCREENSHOT names a file.
// Either fails after a minute without a connection. Without either it is the editor.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "document/Document.h"
#include "gallery/Gallery.h"
#include "module/Proteus.h"
#include "ui/app/EditorProgram.h"
#include "ui/mainpanel/MainWindow.h"

namespace tonarch {
namespace {

constexpr int kPollMs = 100;
// A minute of polls.
constexpr int kMostPolls = 600;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool SmokeTest() {
    const std::string value = Environment("TONARCH_SMOKE_TEST");
    return !value.empty() && value != "0";
}

// Polls the connection; once the module is connected, done gives the exit status.
void WhenConnected(EditorRun& run, std::function<int()> done, std::function<void()> timedOut) {
    // The run is gone once the program is started; what it names lives until the window goes.
    auto* timer = new QTimer(&run.window);
    QObject::connect(timer, &QTimer::timeout, &run.window,
                     [timer, &application = run.application, &document = run.document,
                      done = std::move(done), timedOut = std::move(timedOut), polls = 0]() mutable {
                         if (document.Module().IsInitialised()) {
                             timer->stop();
                             application.exit(done());
                         } else if (++polls > kMostPolls) {
                             timer->stop();
                             timedOut();
                             application.exit(1);
                         }
                     });
    timer->start(kPollMs);
}

void Watch(EditorRun& run) {
    const std::string gallery = Environment("TONARCH_GALLERY");
    if (!gallery.empty()) {
        WhenConnected(
            run,
            [&document = run.document, &window = run.window, gallery,
             suffix = Environment("TONARCH_GALLERY_SUFFIX")] {
                return WriteGallery(document, window, gallery, suffix);
            },
            [] { std::fprintf(stderr, "gallery: the module did not connect\n"); });
    } else if (SmokeTest()) {
        WhenConnected(
            run,
            [&window = run.window] {
                // A picture of the connected window, for a person to look at.
                if (const char* picture = std::getenv("TONARCH_SCREENSHOT")) {
                    window.grab().save(QString::fromLocal8Bit(picture));
                }
                return 0;
            },
            [] {});
    }
}

}  // namespace
}  // namespace tonarch

int main(int argc, char** argv) {
    return tonarch::RunEditor(argc, argv, [](tonarch::EditorRun& run) { tonarch::Watch(run); });
}
