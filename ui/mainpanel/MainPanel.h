#pragma once

#include <QWidget>

#include "ui/widgets/ControlHost.h"

class QLabel;
class QProgressBar;

namespace tonarch {

class ElidedLabel;
class KeyboardStrip;
class Proteus;
class MainPanelPresenter;

// The display of the main panel, drawn as a module's screen: the channel large at the left, the
// preset it plays (bank:number, name, ROM) at the right.
class PanelDisplay : public QWidget {
public:
    PanelDisplay(MainPanelPresenter& presenter, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Takes the texts from the presenter (names may be asked of the module, so never while
    // painting).
    void Update();
    const QString& ChannelText() const { return channel_; }
    const QString& PresetNumberText() const { return number_; }
    const QString& PresetNameText() const { return name_; }
    const QString& RomText() const { return rom_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MainPanelPresenter& presenter_;
    QString channel_;
    QString number_;
    QString name_;
    QString rom_;
};

// The main panel's window: a widget over each of the panel's controls, grouped like a module's
// front panel, the keyboard strip along the bottom and the ports and progress in one line.
class MainPanel : public ControlHost {
public:
    MainPanel(MainPanelPresenter& presenter, Proteus& proteus, QWidget* parent);
    ~MainPanel() override;

    KeyboardStrip& Keyboard() const { return *keyboard_; }
    PanelDisplay& Display() const { return *display_; }
    // What the presenter's hooks ask for.
    void ShowProgress();
    void ShowPorts();
    void ShowArpControls();

private:
    MainPanelPresenter& presenter_;
    PanelDisplay* display_;
    KeyboardStrip* keyboard_;
    QLabel* inPort_;
    QLabel* outPort_;
    ElidedLabel* progressText_;
    QProgressBar* progress_;
    QWidget* arp_ = nullptr;
    QWidget* editArp_ = nullptr;
};

}  // namespace tonarch
