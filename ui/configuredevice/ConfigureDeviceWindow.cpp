/*
 * Shows a ConfigureDevicePresenter as a modal Qt dialog. The presenter supplies each list's lines,
 * labels and shown entry and each field's label and text, and the window only mirrors them as
 * combo boxes and line edits. On OK the raw list indices and texts go to presenter_.Read, which
 * returns either settings or a message with the wrong field's index. The caller's settings change
 * only after Read and ConfirmDeviceSettings both succeed.
 */
#include "ui/configuredevice/ConfigureDeviceWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSpacerItem>
#include <QString>
#include <array>

#include "platform/UserMessages.h"
#include "ui/help/HelpWindow.h"
#include "ui/style/QtConversions.h"
#include "ui/style/Style.h"
#include "windows/configuredevice/ConfigureDevicePresenter.h"

namespace tonarch {

namespace {

// The presenter's lists and fields as combo boxes and line edits, and OK through it.
class DeviceDialogWindow : public QDialog {
public:
    DeviceDialogWindow(QWidget* parent, DeviceSettings& settings,
                       const std::vector<std::string>& inputs,
                       const std::vector<std::string>& outputs)
        : QDialog(parent), settings_(settings), presenter_(settings, inputs, outputs) {
        setWindowTitle(Text(ConfigureDevicePresenter::kTitle));
        // The labels lie on the background picture in the scheme's colour.
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, Style::Current().Foreground());
        setPalette(palette);
        auto* form = new QFormLayout(this);
        form->setContentsMargins(12, 12, 12, 12);
        // The combo boxes are created here, one for each presenter list; lists_ starts as all
        // null.
        for (std::size_t i = 0; i < lists_.size(); ++i) {
            const ConfigureDevicePresenter::DeviceList& list = presenter_.Lists()[i];
            lists_[i] = new QComboBox(this);
            for (const std::string& line : list.lines) {
                lists_[i]->addItem(Text(line));
            }
            // A list with no shown entry gets -1, that is, no current item.
            lists_[i]->setCurrentIndex(list.shown.value_or(-1));
        }
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            fields_[i] = new QLineEdit(Text(presenter_.Fields()[i].text), this);
        }
        // All lists come first, then all fields, each in the presenter's order.
        for (std::size_t i = 0; i < lists_.size(); ++i) {
            form->addRow(Text(presenter_.Lists()[i].label), lists_[i]);
        }
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            form->addRow(Text(presenter_.Fields()[i].label), fields_[i]);
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        // The buttons stand a little apart from the last field.
        form->addItem(new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed));
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // This binds F1 to the dialog's help topic.
        AddHelpKey(*this, ConfigureDevicePresenter::kHelpTopic);
    }

    void accept() override {
        // These are raw combo indices, -1 where nothing is chosen; the presenter turns them into
        // settings.
        std::array<int, ConfigureDevicePresenter::kLists> chosen{};
        for (std::size_t i = 0; i < lists_.size(); ++i) {
            chosen[i] = lists_[i]->currentIndex();
        }
        std::array<std::string, ConfigureDevicePresenter::kFields> texts;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            texts[i] = fields_[i]->text().toStdString();
        }
        const ConfigureDevicePresenter::Answer answer = presenter_.Read(chosen, texts);
        if (!answer.settings) {
            GetUserMessages().Show(this, "Tonarch", answer.message, kMessageBoxOk);
            // wrongField indexes fields_, so it must be below kFields. Focus goes to the field the
            // presenter rejected.
            fields_[answer.wrongField]->setFocus();
            return;
        }
        if (!ConfirmDeviceSettings(*answer.settings)) {
            return;  // the message was shown; the dialog stays open
        }
        // The caller's settings are written only once both checks pass, and then the dialog closes
        // as Accepted.
        settings_ = *answer.settings;
        QDialog::accept();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Style::Current().PaintBackground(painter, *this);
    }

private:
    DeviceSettings& settings_;
    ConfigureDevicePresenter presenter_;
    std::array<QComboBox*, ConfigureDevicePresenter::kLists> lists_{};
    std::array<QLineEdit*, ConfigureDevicePresenter::kFields> fields_{};
};

}  // namespace

bool QtDeviceDialog::Run(DeviceSettings& settings, const std::vector<std::string>& inputs,
                         const std::vector<std::string>& outputs) {
    DeviceDialogWindow dialog(parent_, settings, inputs, outputs);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tonarch
