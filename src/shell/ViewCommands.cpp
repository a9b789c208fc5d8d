// The View switches of the speed bar and the status bar, the opening of a
// browser window and the browser bar, which acts on the active browser
// window only.
#include "shell/Main.h"

#include "platform/HtmlView.h"
#include "platform/QtStrings.h"
#include "shell/MainTexts.h"
#include "shell/WebForm.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QToolButton>

#include <functional>
#include <utility>

namespace {

// Hands every character typed into a control to a handler before the
// control sees it; the key goes on unchanged. An editable combo box holds
// the focus for its edit part and passes the keys on to it directly.
class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QObject* parent, std::function<void(QChar)> handler) : QObject(parent), handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                handler_(QChar(13));
            else if (!key->text().isEmpty())
                handler_(key->text().front());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QChar)> handler_;
};

} // namespace

void TMainForm::ConnectViewCommands()
{
    // A checkable item has its new check mark by the time it reports: the
    // bar follows the mark.
    connect(ViewToolbar, &QAction::toggled, this, &TMainForm::ViewToolbarClick);
    connect(ViewStatusbar, &QAction::toggled, this, &TMainForm::ViewStatusbarClick);
    connect(ViewBrowser, &QAction::triggered, this, &TMainForm::ViewBrowserClick);
    connect(sbtn_vbw, &QToolButton::clicked, this, &TMainForm::ViewBrowserClick);

    connect(sbtn_ff, &QToolButton::clicked, this, &TMainForm::sbtn_ffClick);
    connect(sbtn_bb, &QToolButton::clicked, this, &TMainForm::sbtn_bbClick);
    connect(sbtn_stop, &QToolButton::clicked, this, &TMainForm::sbtn_stopClick);
    connect(sbtn_refresh, &QToolButton::clicked, this, &TMainForm::sbtn_refreshClick);
    connect(sbtn_uhome, &QToolButton::clicked, this, &TMainForm::sbtn_uhomeClick);
    connect(sbtn_search, &QToolButton::clicked, this, &TMainForm::sbtn_searchClick);
    // The address box's list gets exactly the entries Enter adds below, not
    // the combo box's own.
    cbo_url->setInsertPolicy(QComboBox::NoInsert);
    cbo_url->installEventFilter(new KeyPressFilter(cbo_url, [this](QChar key) { cbo_urlKeyPress(key); }));
}

void TMainForm::ViewToolbarClick()
{
    const bool on = ViewToolbar->isChecked();
    // The browser bar's controls keep their own state inside the speed bar.
    SpeedBar->setEnabled(on);
    SpeedBar->setVisible(on);
}

void TMainForm::ViewStatusbarClick()
{
    const bool on = ViewStatusbar->isChecked();
    StatusLine->setEnabled(on);
    StatusLine->setVisible(on);
}

void TMainForm::ViewBrowserClick()
{
    ShowBrowserBar(true);
    auto* browser = new TWebshow(MdiArea, options_.services.dialogs);
    connect(browser, &TWebshow::documentCreated, this, [this] { EnableChildCommands(platform::ChildKind::Browser); });
    connect(browser, &TWebshow::navigated, this, [this, browser] { OnBrowserNavigated(browser); });
    connect(browser, &TWebshow::closed, this, &TMainForm::OnBrowserClosed);
    browser->Create();
    browser->setWindowTitle(QStringLiteral("C:\\"));
    ++BrowserCount;
}

void TMainForm::sbtn_ffClick()
{
    if (TWebshow* browser = ActiveBrowser()) browser->CWebbrow->GoBack();
}

void TMainForm::sbtn_bbClick()
{
    if (TWebshow* browser = ActiveBrowser()) browser->CWebbrow->GoForward();
}

void TMainForm::sbtn_stopClick()
{
    if (TWebshow* browser = ActiveBrowser()) browser->CWebbrow->Stop();
}

void TMainForm::sbtn_refreshClick()
{
    if (TWebshow* browser = ActiveBrowser()) browser->CWebbrow->Refresh();
}

void TMainForm::sbtn_uhomeClick()
{
    if (TWebshow* browser = ActiveBrowser()) browser->CWebbrow->GoHome();
}

void TMainForm::sbtn_searchClick()
{
    // The desktop's own file search; the active window plays no part. A
    // desktop without one is told, so the button never does nothing.
    if (options_.services.shell->Execute(QStringLiteral("find"), QString())) return;
    const shell::BrowserMessages& t = shell::BrowserTexts(options_.edition);
    options_.services.dialogs->MessageBeep(platform::MB_ICONEXCLAMATION);
    options_.services.dialogs->MessageBox(platform::Utf8(t.noFileSearch), platform::Utf8(t.caption),
                                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void TMainForm::cbo_urlKeyPress(QChar key)
{
    if (key != QChar(13)) return;
    const QString typed = cbo_url->currentText();
    if (typed.isEmpty()) return;
    TWebshow* browser = ActiveBrowser();
    if (!browser) return;
    browser->CWebbrow->Navigate(typed);
    // The typed text and the address the browser reports at once, both kept
    // in the list, duplicates and all.
    cbo_url->addItem(typed);
    const QString location = browser->CWebbrow->LocationURL();
    cbo_url->addItem(location);
    cbo_url->setEditText(location);
}
