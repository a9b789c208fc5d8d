#pragma once
// A main window with fake services over temporary folders, in which the
// tests open analysis windows through the New command. Parameterised by the
// edition, so each test runs for both programs.

#include "analysis/ChildForm.h"
#include "weave/Edition.h"
#include "platform/testing/FakeServices.h"
#include "shell/Main.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

QT_BEGIN_NAMESPACE
// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

const char* EditionName(weave::Edition edition);
// Names the parameterised cases after the program.
std::string EditionParamName(const ::testing::TestParamInfo<weave::Edition>& info);

class WindowTest : public ::testing::TestWithParam<weave::Edition> {
protected:
    void SetUp() override;
    void TearDown() override;

    weave::Edition edition() const { return GetParam(); }
    bool chinese() const { return edition() == weave::Edition::Chinese; }

    // The main window over the given current folder (the data folder, which
    // holds the three tables, unless a test wants them missing).
    void MakeMain(const QString& currentDir);
    TMainForm& Main() { return *main_; }
    // FileNew, then the window it made.
    TChiForm* NewWindow();
    TChiForm* Current() const;
    int ChildCount() const;

    QString ReportFolder() const;
    QString TempPath(const QString& name) const;
    // Types text into an edit as a user does, which sets its modified flag.
    static void Type(QWidget* edit, const QString& text);

    QTemporaryDir dirs_;
    platform::testing::FakeServices fakes_;
    std::unique_ptr<TMainForm> main_;
};

// A real modal window over the active window that takes the keyboard and
// closes again, as the open dialog and a message box do.
void ModalComesAndGoes();
// Lets the activation that follows a closed modal window arrive.
void Settle();

// The bytes of a file, empty when it cannot be read.
std::string FileBytes(const QString& path);

// A golden case's folder: tests/golden/<kind>_zh or _en.
QString GoldenDir(const char* kind, weave::Edition edition);
// A golden page names its own program folder; the window names the test
// program's.
std::string WithProgramDir(std::string page, std::string goldenDir);
