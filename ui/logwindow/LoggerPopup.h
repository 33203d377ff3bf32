#pragma once

#include <QTimer>
#include <memory>

#include "ui/dialogs/DialogWindows.h"
#include "windows/logwindow/LogWindowModel.h"

class QLineEdit;
class QListWidget;

namespace tonarch {

// The log window: every line logged while it exists, the level of the log, the support
// information on request. It hangs at the log hub as its sink and drains it every second.
class LoggerPopup : public PopupWindow {
public:
    static constexpr int kDialog = 131;
    static constexpr int kLevelField = 1188;
    static constexpr int kSupportButton = 1355;
    static constexpr int kList = 1001;

    LoggerPopup(ControlListener& owner, QWidget* parent);
    ~LoggerPopup() override;

    const LogListModel& Lines() const { return lines_; }
    QListWidget& List() const { return *list_; }
    // "Keep Window On Top".
    void SetOnTop(bool onTop);
    bool OnTop() const;
    void AppendSupportInformation();

private:
    void TakeViewState();
    void ShowLines();
    void ShowListMenu(const QPoint& at);

    LogListModel lines_;
    QLineEdit* level_;
    QListWidget* list_;
    std::unique_ptr<LogWindowSink> sink_;
    QTimer drain_;
    std::uint64_t shown_ = 0;
};

}  // namespace tonarch
