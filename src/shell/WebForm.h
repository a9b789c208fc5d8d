#pragma once
// The browser window: an MDI child holding nothing but one embedded browser,
// opened at the root of drive C: (the user's home folder) so that the user
// can look through the local disk or type a web address into the main
// window's address box. It tells the main window of its creation, its
// navigations and its close; the main window's browser bar drives it.

#include "platform/MdiChild.h"
#include "platform/Services.h"

#include <QString>
#include <QWidget>

class QCloseEvent;
class QMdiArea;
class QMdiSubWindow;

namespace platform {
class HtmlView;
}

class TWebshow : public QWidget, public platform::MdiChild {
    Q_OBJECT
public:
    // Builds the form and adds it to area. The creation proper (FormCreate)
    // runs in Create(), once the caller has connected the window's signals.
    TWebshow(QMdiArea* area, platform::Dialogs* dialogs);
    ~TWebshow() override;
    void Create();

    // platform::MdiChild
    platform::ChildKind Kind() const override { return platform::ChildKind::Browser; }

    QMdiSubWindow* SubWindow() const { return subWindow_; }

    platform::HtmlView* CWebbrow = nullptr;

signals:
    // The window was created: the document commands apply (Preview aside).
    void documentCreated();
    // A navigation of this window's browser completed at address url.
    void navigated(const QString& url);
    // The window is closing for good; a browser window never refuses.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void CWebbrowNavigateComplete2(const QString& url);

    QMdiSubWindow* subWindow_ = nullptr;
};
