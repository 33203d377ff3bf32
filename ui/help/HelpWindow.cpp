/*
 * Provides the single help window and the calls that open it. ShowHelp finds a topic's page and,
 * on first use, creates the window under the main window when one exists. It then shows the page
 * and raises the window. A QPointer holds the window. Because the window deletes itself when
 * closed, the pointer turns null and the next request builds a fresh window. AddHelpKey ties F1 in
 * a window to a topic.
 */
#include "ui/help/HelpWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "services/Logger.h"
#include "windows/help/HelpPages.h"

namespace tonarch {

namespace {

// A guarded pointer that becomes null when the window is deleted, so a closed window is never
// reused.
QPointer<HelpWindow> helpWindow;

QToolButton* Button(const QString& text, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    // Auto-raise draws the buttons flat until the pointer is over them.
    button->setAutoRaise(true);
    return button;
}

// The window the help belongs to: the main window when there is one, so that it outlives the
// dialog that asked and goes with the program.
QWidget* HelpOwner(QWidget* owner) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<QMainWindow*>(widget)) {
            return main;
        }
    }
    // With no main window the owner's top-level window is used. With no owner either, the help
    // becomes a parentless top-level window.
    return owner != nullptr ? owner->window() : nullptr;
}

}  // namespace

// Qt::Window makes it a separate top-level window even though it has a parent.
HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      browser_(new QTextBrowser(this)),
      back_(Button(QString::fromUtf8(HelpWindowTexts::kBackText),
                   QString::fromUtf8(HelpWindowTexts::kBackTooltip), this)),
      forward_(Button(QString::fromUtf8(HelpWindowTexts::kForwardText),
                      QString::fromUtf8(HelpWindowTexts::kForwardTooltip), this)),
      contents_(Button(QString::fromUtf8(HelpWindowTexts::kContentsText),
                       QString::fromUtf8(HelpWindowTexts::kContentsTooltip), this)) {
    setWindowTitle(QString::fromUtf8(HelpWindowTexts::kTitle));
    setAttribute(Qt::WA_DeleteOnClose);
    browser_->setOpenExternalLinks(true);
    auto* bar = new QHBoxLayout;
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(contents_);
    bar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(browser_, 1);
    // Back and forward start disabled. The browser's history signals enable them only once there
    // is a page to return to.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    // The Contents button looks up index.htm each time and does nothing when that page cannot be
    // found.
    connect(contents_, &QToolButton::clicked, this, [this] {
        const std::filesystem::path index = FindHelpPage("index.htm");
        if (!index.empty()) {
            ShowPage(index);
        }
    });
    // Wide enough for most windows' pictures at their own size, but never more than most of the
    // screen: a wider picture scrolls sideways rather than being shrunk into blur.
    QSize wanted(1000, 720);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Room is nine tenths of the available screen in each direction. On a 1280 by 720 screen
        // that is 1152 by 648, so the window opens at 1000 by 648.
        const QSize room = screen->availableSize() * 9 / 10;
        wanted = wanted.boundedTo(room);
    }
    resize(wanted);
}

void HelpWindow::ShowPage(const std::filesystem::path& page) {
    // Pages are loaded as local-file URLs, so relative links inside them resolve against the
    // page's own folder.
    browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
}

HelpWindow* ShowHelp(const std::string& topic, QWidget* owner) {
    const std::filesystem::path page = LocateHelpPage(owner, topic, HelpFolders());
    // When the topic has no page, nothing is created or shown.
    if (page.empty()) {
        return nullptr;
    }
    if (helpWindow == nullptr) {
        helpWindow = new HelpWindow(HelpOwner(owner));
    }
    TONARCH_LOG(kLogCalls, "Help page %s", page.string());
    helpWindow->ShowPage(page);
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
    return helpWindow;
}

HelpWindow* CurrentHelpWindow() {
    return helpWindow;
}

// The shortcut is a child of the window, so it is deleted with it. WindowShortcut makes F1 fire
// only while that window is active. The topic is moved into the slot, so each press asks for the
// same page.
void AddHelpKey(QWidget& window, std::string topic) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, &window,
                     [&window, topic = std::move(topic)] { ShowHelp(topic, &window); });
}

}  // namespace tonarch
