#pragma once

#include <QWidget>
#include <filesystem>
#include <string>

class QTextBrowser;
class QToolButton;

namespace tonarch {

// The program's manual: one window that shows our HTML pages, follows their links and goes back
// and forward through the pages seen. Links to web addresses open in the desktop's browser.
class HelpWindow : public QWidget {
public:
    explicit HelpWindow(QWidget* parent);

    void ShowPage(const std::filesystem::path& page);
    QTextBrowser& Browser() const { return *browser_; }
    QToolButton& BackButton() const { return *back_; }
    QToolButton& ForwardButton() const { return *forward_; }

private:
    QTextBrowser* browser_;
    QToolButton* back_;
    QToolButton* forward_;
    QToolButton* contents_;
};

// Shows the page topic ("MainView.htm") in the help window, made once beside the main window
// and raised on every call. A page that cannot be found is told with message 230 and logged.
// Returns the window, or null when there was no page.
HelpWindow* ShowHelp(const std::string& topic, QWidget* owner = nullptr);

// The help window while it exists; null before the first request and after it was closed.
HelpWindow* CurrentHelpWindow();

// F1 anywhere in a window that is no control dialog (those answer F1 themselves) opens its page.
void AddHelpKey(QWidget& window, std::string topic);

}  // namespace tonarch
