#pragma once

#include <QWidget>

#include "windows/mainpanel/PortNotice.h"

class QLabel;
class QPushButton;
class QResizeEvent;
class QStatusBar;

namespace tonarch {

// The main window's line about MIDI ports that are not there, at the right of the status bar:
// the presenter's text and its Configure MIDI button, hidden while the text is empty.
class PortNoticeBar : public QWidget {
public:
    PortNoticeBar(PortNotice& notice, QStatusBar& statusBar);

    // Draws the presenter's text as it is now.
    void Update();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The text in the label's width: a long port name loses its middle, so that both the names'
    // ends and what Tonarch does about them stay readable; the whole text is the tooltip.
    void Elide();

    QString fullText_;
    PortNotice& notice_;
    QLabel* text_;
    QPushButton* action_;
};

}  // namespace tonarch
