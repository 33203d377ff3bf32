#pragma once

#include <QWidget>

#include "windows/mainpanel/PortNotice.h"

class QLabel;
class QPushButton;
class QStatusBar;

namespace tonarch {

// The main window's line about MIDI ports that are not there, at the right of the status bar:
// the presenter's text and its Configure MIDI button, hidden while the text is empty.
class PortNoticeBar : public QWidget {
public:
    PortNoticeBar(PortNotice& notice, QStatusBar& statusBar);

    // Draws the presenter's text as it is now.
    void Update();

private:
    PortNotice& notice_;
    QLabel* text_;
    QPushButton* action_;
};

}  // namespace tonarch
