#pragma once
// The start dialog: a new analysis, or a saved one by browsing or from the
// recently used case files. It keeps its own copy of the file history, read
// from "WEAfile.ini" when it is created.
//
// The dialog does none of the work itself. Each run ends with the user's
// choice, which the main window carries out (New, Open, or its case-file
// reader for a recent file); when that fails, the main window runs the dialog
// again and the user finds it as it was. RunUntilDone does this loop.

#include "weave/Edition.h"
#include "platform/Services.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

class TStartForm : public QDialog {
    Q_OBJECT
public:
    // What the main window is to do when a run of the dialog ends.
    struct Choice {
        enum Kind {
            Cancel,      // nothing: the main window stays empty
            NewAnalysis, // FileNew
            Browse,      // FileOpen (the open dialog)
            OpenFile,    // OpenCaseFile with path (a recent file with the extension ".WEA")
        };
        Kind kind = Cancel;
        QString path;
    };

    // historyFile: the full path of "WEAfile.ini" in the current directory;
    // a missing or unreadable file gives an empty list of recent files.
    TStartForm(weave::Edition edition, const platform::Services& services, const QString& historyFile,
               QWidget* parent = nullptr);
    ~TStartForm() override;

    // One modal run: shows the dialog until the user chooses, and returns the
    // choice. Selection, radio item and OpenChoice are kept between runs.
    Choice Run();

    // Runs the dialog until a choice has been carried out or the user
    // cancelled. `carryOut` runs the choice and returns whether it succeeded:
    // New always; Browse when the Open command handed a ".WEA" file to the
    // reader and the reader opened it or found it already open; OpenFile when
    // OpenCaseFile returned 1. Cancel is not passed on. Returns the last choice.
    Choice RunUntilDone(const std::function<bool(const Choice&)>& carryOut);

    // The choice with which the last run ended.
    const Choice& LastChoice() const { return choice_; }

    // 0 = new analysis, 1 = browse, 2..11 = the recent file in list position 1..10.
    int OpenChoice = 0;
    // Whether the last Browse choice opened a file (set by RunUntilDone).
    bool FileOpened = false;
    // The dialog's own copy of the history, entries 1..10; empty: free.
    std::array<QString, 10> FileHistory;

    QGroupBox* radgro_open = nullptr;
    QRadioButton* radgro_open_item0 = nullptr; // new analysis
    QRadioButton* radgro_open_item1 = nullptr; // open a saved analysis
    QListWidget* lit_files = nullptr;
    QPushButton* bbtn_ok = nullptr;
    QPushButton* bbtn_cancel = nullptr;

    // Appends entries 1..count of FileHistory to the list.
    void FillHistoryList(int count);

public slots:
    void radgro_openClick();
    void lit_filesClick();
    void lit_filesDblClick();
    void bbtn_okClick();
    void bbtn_cancelClick();
    // On every mouse move over the list: the selected position's text is its
    // hint when it is 45 bytes or longer in the system code page.
    void lit_filesMouseMove();

    void reject() override; // Esc and the close box

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const QString& historyFile);
    void End(Choice::Kind kind, const QString& path = {});
    // A recent file with another extension than ".WEA": the stop box.
    void ReportNotCaseFile();
    // The recent file of list position k (1..10) when it is a case file;
    // otherwise the stop box and false.
    bool RecentCaseFile(int position, QString& path);

    weave::Edition edition_;
    platform::Services services_;
    QButtonGroup* radioGroup_ = nullptr;
    Choice choice_;
};
