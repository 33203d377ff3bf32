#pragma once

#include <QDialog>

class QLabel;
class QListWidget;

namespace tonarch {

class Proteus;

// The program's icon, from the pictures the package installs, at every size it has.
QIcon ProgramIcon();

// "About Tonarch": the program's version and architecture, the module's name and operating
// system, and what the module can do; OK closes it.
class AboutWindow : public QDialog {
public:
    // module: the module object of the document, or null when there is none.
    AboutWindow(Proteus* module, QWidget* parent);

    QLabel& VersionLine() const { return *version_; }
    QLabel& ModuleLine() const { return *module_; }
    QListWidget& Capabilities() const { return *capabilities_; }

private:
    QLabel* version_;
    QLabel* module_;
    QListWidget* capabilities_;
};

}  // namespace tonarch
