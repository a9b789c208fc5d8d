/*
 * Builds an MDI child that holds one HtmlView filling it with no margins, adds it to the area and
 * passes the view's completed navigations on as navigated. The constructor only builds the form;
 * Create, called once the caller has connected the signals, emits documentCreated, navigates to
 * "C:\" and maximizes the window. Closing always succeeds after emitting closed.
 */
#include "shell/WebForm.h"

#include "platform/HtmlView.h"
#include "platform/Teardown.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace {

// The window's size when it is not maximized.
constexpr int kDesignWidth = 667;
constexpr int kDesignHeight = 415;

} // namespace

TWebshow::TWebshow(QMdiArea* area, platform::Dialogs* dialogs)
{
    setObjectName(QStringLiteral("Webshow"));
    // Its frame shows the program's icon, as every window does.
    CWebbrow = new platform::HtmlView(dialogs, this);
    CWebbrow->setObjectName(QStringLiteral("CWebbrow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CWebbrow);
    connect(CWebbrow, &platform::HtmlView::NavigateComplete2, this, &TWebshow::CWebbrowNavigateComplete2);

    subWindow_ = area->addSubWindow(this);
    // Closing the sub-window deletes it, and with it this form, which addSubWindow made its child.
    subWindow_->setAttribute(Qt::WA_DeleteOnClose);
    subWindow_->resize(kDesignWidth, kDesignHeight);
}

TWebshow::~TWebshow() { platform::DisconnectDescendants(*this); }

void TWebshow::Create() { FormCreate(); }

void TWebshow::FormCreate()
{
    // Emitted before the first navigation starts, so the main window enables its commands before
    // any navigated signal can arrive.
    emit documentCreated();
    CWebbrow->Navigate(QStringLiteral("C:\\"));
    subWindow_->showMaximized();
}

void TWebshow::CWebbrowNavigateComplete2(const QString& url) { emit navigated(url); }

void TWebshow::closeEvent(QCloseEvent* event)
{
    emit closed();
    event->accept();
}
