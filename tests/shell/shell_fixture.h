#pragma once
// A shown main window with fake services over temporary folders, for the
// tests of the commands that act on its child windows.

#include "platform/testing/FakeServices.h"
#include "shell/Main.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << '(' << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}
QT_END_NAMESPACE

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dirs_.isValid()); }
    void TearDown() override { main_.reset(); }

    // The main window over the data folder, which holds the tables.
    TMainForm& Make(weave::Edition edition)
    {
        TMainForm::Options options;
        options.edition = edition;
        options.services = fakes_.services();
        options.currentDir = QStringLiteral(PELLWORTH_DATA_DIR);
        options.reportFolder = dirs_.filePath(QStringLiteral("ZEBRO Temp/F_temp"));
        options.appDataRoot = dirs_.filePath(QStringLiteral("appdata"));
        main_ = std::make_unique<TMainForm>(options);
        main_->setWindowState(Qt::WindowNoState);
        main_->resize(1024, 768);
        main_->show();
        QApplication::setActiveWindow(main_.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
        return *main_;
    }

    QMdiArea& Area() const { return *main_->mdiArea(); }
    QSize Client() const { return main_->mdiArea()->viewport()->size(); }

    // A plain child window, shown maximized as the program's children are.
    QMdiSubWindow* AddChild(const QString& title)
    {
        auto* widget = new QWidget;
        widget->setWindowTitle(title);
        QMdiSubWindow* window = Area().addSubWindow(widget);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->showMaximized();
        return window;
    }

    QTemporaryDir dirs_;
    platform::testing::FakeServices fakes_;
    std::unique_ptr<TMainForm> main_;
};
