/*
 * Builds a modal Qt dialog that edits DeviceSettings: four device combo boxes filled from the
 * input and output name lists, and five line edits for the numeric settings. accept works on a
 * copy. It reads the lists, parses each number and passes the result to ConfirmDeviceSettings.
 * Only when all of that succeeds does it write the caller's settings and close. Run shows the
 * dialog modally and reports whether it closed with Accepted.
 */
#include "ui/configuredevice/ConfigureDeviceDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSpacerItem>
#include <QString>
#include <algorithm>

#include "platform/UserMessages.h"
#include "services/StringTable.h"
#include "ui/QtConversions.h"
#include "ui/Style.h"

namespace tonarch {

namespace {

// This is the string-table entry used as the text of the "None" line.
constexpr int kTextNone = 219;

// A list of devices by name; item data is the device number, -1 for "None".
void FillDevices(QComboBox& box, const std::vector<std::string>& names, bool withNone,
                 int current) {
    // "None" goes first, so with it the devices start at list index 1.
    if (withNone) {
        box.addItem(Text(StringText(kTextNone)), -1);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        box.addItem(Text(names[i]), static_cast<int>(i));
    }
    // When DeviceListIndex finds no place for current, value_or(-1) leaves the box with no current
    // item.
    box.setCurrentIndex(DeviceListIndex(current, names.size(), withNone).value_or(-1));
}

// The device chosen in a list filled by FillDevices; -1 for "None" or no choice.
int ChosenDevice(const QComboBox& box, bool withNone) {
    // The device count leaves out the "None" row; for example, 3 devices plus "None" gives 4 - 1 =
    // 3. An empty box with a "None" row would give -1, which std::max clamps to 0 before the cast
    // to size_t.
    const int count = box.count() - (withNone ? 1 : 0);
    return DeviceAtListIndex(box.currentIndex(), static_cast<std::size_t>(std::max(count, 0)),
                             withNone);
}

class DeviceDialogWindow : public QDialog {
public:
    // The boxes and edits come from member initializers declared after settings_, so they exist,
    // parented to this dialog, before this body fills them.
    DeviceDialogWindow(QWidget* parent, DeviceSettings& settings,
                       const std::vector<std::string>& inputs,
                       const std::vector<std::string>& outputs)
        : QDialog(parent), settings_(settings) {
        setWindowTitle(QStringLiteral("Configure Device"));
        // The labels lie on the background picture in the scheme's colour.
        QPalette palette = this->palette();
        // Only WindowText changes; the other roles keep the inherited palette.
        palette.setColor(QPalette::WindowText, Style::Current().Foreground());
        setPalette(palette);
        auto* form = new QFormLayout(this);
        form->setContentsMargins(12, 12, 12, 12);
        FillDevices(*input_, inputs, false, settings.inputPort);
        FillDevices(*output_, outputs, false, settings.outputPort);
        // The B port chooses among the outputs and the controller port among the inputs. Both have
        // a "None" row, and input and output do not.
        FillDevices(*bPort_, outputs, true, settings.bPort);
        FillDevices(*controller_, inputs, true, settings.controllerPort);
        // The numbers are shown as plain decimal text.
        deviceId_->setText(QString::number(settings.deviceId));
        longTimeout_->setText(QString::number(settings.longTimeout));
        writeDelay_->setText(QString::number(settings.writeDelay));
        sysExDelay_->setText(QString::number(settings.sysExDelay));
        startupDelay_->setText(QString::number(settings.startupDelay));
        form->addRow(QStringLiteral("MIDI &Input:"), input_);
        form->addRow(QStringLiteral("MIDI &Output:"), output_);
        form->addRow(QStringLiteral("&B Port:"), bPort_);
        form->addRow(QStringLiteral("&Controller Port:"), controller_);
        form->addRow(QStringLiteral("&Device ID:"), deviceId_);
        form->addRow(QStringLiteral("Response &Timeout (ms):"), longTimeout_);
        form->addRow(QStringLiteral("&Write Delay (ms):"), writeDelay_);
        form->addRow(QStringLiteral("&SysEx Delay (ms):"), sysExDelay_);
        form->addRow(QStringLiteral("Start&up Delay (ms):"), startupDelay_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        // The buttons stand a little apart from the last field.
        form->addItem(new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed));
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    void accept() override {
        // Working on a copy means that a parse error, a refused confirmation or Cancel leaves the
        // caller's settings as they were.
        DeviceSettings chosen = settings_;
        chosen.inputPort = ChosenDevice(*input_, false);
        chosen.outputPort = ChosenDevice(*output_, false);
        chosen.bPort = ChosenDevice(*bPort_, true);
        chosen.controllerPort = ChosenDevice(*controller_, true);
        struct Field {
            QLineEdit* edit;
            std::uint32_t* value;
            const char* name;
        };
        // Each entry ties an edit to the setting it fills and to the name used in the error
        // message.
        const Field fields[] = {{deviceId_, &chosen.deviceId, "device ID"},
                                {longTimeout_, &chosen.longTimeout, "response timeout"},
                                {writeDelay_, &chosen.writeDelay, "write delay"},
                                {sysExDelay_, &chosen.sysExDelay, "SysEx delay"},
                                {startupDelay_, &chosen.startupDelay, "start-up delay"}};
        for (const Field& field : fields) {
            // The first field that fails to parse stops the loop: the user is told which field and
            // focus moves there. Fields parsed before it were written only into the copy.
            const auto parsed = ParseDialogNumber(field.edit->text().toStdString());
            if (!parsed) {
                GetUserMessages().Show(this, "Tonarch",
                                       std::string("Please enter a number for the ") + field.name,
                                       kMessageBoxOk);
                field.edit->setFocus();
                return;
            }
            *field.value = *parsed;
        }
        if (!ConfirmDeviceSettings(chosen)) {
            return;  // the message was shown; the dialog stays open
        }
        // Only at this point does the caller's DeviceSettings change, just before the dialog
        // closes as Accepted.
        settings_ = chosen;
        QDialog::accept();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The style paints the whole background in place of Qt's default fill. That is why the
        // constructor sets the label colour.
        Style::Current().PaintBackground(painter, *this);
    }

private:
    DeviceSettings& settings_;
    QComboBox* input_ = new QComboBox(this);
    QComboBox* output_ = new QComboBox(this);
    QComboBox* bPort_ = new QComboBox(this);
    QComboBox* controller_ = new QComboBox(this);
    QLineEdit* deviceId_ = new QLineEdit(this);
    QLineEdit* longTimeout_ = new QLineEdit(this);
    QLineEdit* writeDelay_ = new QLineEdit(this);
    QLineEdit* sysExDelay_ = new QLineEdit(this);
    QLineEdit* startupDelay_ = new QLineEdit(this);
};

}  // namespace

bool QtDeviceDialog::Run(DeviceSettings& settings, const std::vector<std::string>& inputs,
                         const std::vector<std::string>& outputs) {
    // The dialog lives on the stack. exec blocks until it closes, and Accepted comes back only
    // through a successful accept.
    DeviceDialogWindow dialog(parent_, settings, inputs, outputs);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tonarch
