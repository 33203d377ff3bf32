#pragma once

#include <functional>

class QApplication;

namespace tonarch {

class Document;
class MainWindow;

// What the editor hands a program built on it once the main window is shown and the first
// connection is asked for, before the event loop starts.
struct EditorRun {
    QApplication& application;
    Document& document;
    MainWindow& window;
};
using EditorStarted = std::function<void(EditorRun&)>;

// The editor: start-up, the built-in virtual module, the document and the main window, until
// the program exits; returns its exit status. Everything after the program's name names the
// configuration. started, when given, is called once as above: the gallery watches the
// connection there.
int RunEditor(int argc, char** argv, const EditorStarted& started = {});

}  // namespace tonarch
