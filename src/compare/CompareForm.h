#pragma once
// The case comparison window of the Chinese program: up to three saved cases
// side by side, any of 22 row groups, one printable page. Created hidden at
// start-up and shown modally as often as the user asks; nothing in it is
// reset between showings.

#include "weave/Compare.h"
#include "platform/Services.h"

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class HtmlView;
}

class TCompareForm : public QDialog {
    Q_OBJECT
public:
    // Where the window finds what lies outside it: the main window's two
    // picture paths for the page's head and title row, and the report folder.
    struct Options {
        platform::Services services;
        QString watermarkPath; // TMainForm::WatermarkPath
        QString logoPath;      // TMainForm::LogoPath
        QString reportFolder;
    };

    explicit TCompareForm(Options options, QWidget* parent = nullptr);
    ~TCompareForm() override;

    // Shown modally by the main window's "案例比較"; the result is of no use.
    void ShowModal();

    // Reads a case file into column 1, 2 or 3: on success the column's edit
    // shows the path and the column counts as chosen; otherwise the stop box
    // tells it and the column keeps its case. A column counts as chosen only
    // while its edit shows the path that was read into it; compare and print
    // first read an edit that shows another path, as Enter reads it.
    bool ReadCompareCase(int column, const QString& path);

    // The three browse steps, select all or none, compare and print. Print
    // makes the page as compare does before printing when none was made yet
    // or the chosen cases are no longer those of the page shown.
    void btn_browser1Click() { Browse(1); }
    void btn_browser2Click() { Browse(2); }
    void btn_browser3Click() { Browse(3); }
    void btn_selectallClick() { SetAllChecked(true); }
    void btn_selectnoneClick() { SetAllChecked(false); }
    void btn_compareClick();
    void btn_PrintClick();

    // Keeps the window on the available screen area, at 470,160 where it fits.
    void PlaceOnScreen();

    // Path of the last comparison page; empty before the first.
    QString ReportFile;
    // The values of the case last read into each column.
    weave::CompareValues CaseValues;

    QGroupBox* gbox_select_file = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* edt_File1 = nullptr;
    QLineEdit* edt_File2 = nullptr;
    QLineEdit* edt_File3 = nullptr;
    QPushButton* btn_browser1 = nullptr;
    QPushButton* btn_browser2 = nullptr;
    QPushButton* btn_browser3 = nullptr;

    QGroupBox* gbox_select_parameter = nullptr;
    // The 22 row groups in the page's order (weave::CompareRow).
    std::array<QCheckBox*, weave::kCompareRows> RowChecks{};
    QCheckBox* chk_lannum = nullptr;
    QCheckBox* chk_width = nullptr;
    QCheckBox* chk_cross = nullptr;
    QCheckBox* chk_obs = nullptr;
    QCheckBox* chk_fw = nullptr;
    QCheckBox* chk_terr = nullptr;
    QCheckBox* chk_grad = nullptr;
    QCheckBox* chk_wvlen = nullptr;
    QCheckBox* chk_limit = nullptr;
    QCheckBox* chk_flow = nullptr;
    QCheckBox* chk_PHF = nullptr;
    QCheckBox* chk_p15 = nullptr;
    QCheckBox* chk_percent = nullptr;
    QCheckBox* chk_pce = nullptr;
    QCheckBox* chk_fhv = nullptr;
    QCheckBox* chk_fsp = nullptr;
    QCheckBox* chk_adjflow = nullptr;
    QCheckBox* chk_optype = nullptr;
    QCheckBox* chk_avs = nullptr;
    QCheckBox* chk_den = nullptr;
    QCheckBox* chk_lev = nullptr;
    QCheckBox* chk_15cap = nullptr;
    QPushButton* btn_selectall = nullptr;
    QPushButton* btn_selectnone = nullptr;
    QPushButton* btn_compare = nullptr;
    QPushButton* btn_Print = nullptr;

    QGroupBox* gbox_result = nullptr;
    // Made when the window is first shown (or a page is first sent to it).
    platform::HtmlView* CppWeb = nullptr;

    // The one open dialog of the three columns; it opens with the last
    // chosen name.
    platform::FileDialogRequest OpenDialog;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void MakeView();
    // The window's native window was made anew while it shows.
    void KeepModal();
    void Browse(int column);
    // Enter in a column's edit: its path is read as a browsed one.
    void EnterPath(int column);
    void ReadChosenPath(int column, const QString& path);
    // Reads every edit that shows another path than the one read into its
    // column, as Enter reads it.
    void ReadTypedPaths();
    // Per column the number of the read that put its case there, 0 when the
    // column is not chosen.
    using CaseReads = std::array<unsigned, weave::kCompareCases>;
    CaseReads ChosenReads() const;
    // Writes the page of the chosen columns and sends the view to it; false
    // when nothing was sent (told).
    bool MakePage();
    void PrintPage();
    void RefuseCase(const weave::CaseReadResult& refused, const QString& path);
    void CheckPairs(int column);
    void CheckPair(int a, int b);
    void SetAllChecked(bool checked);
    QLineEdit* FileEdit(int column) const;
    bool Chosen(int column) const;

    Options options_;
    std::array<QString, weave::kCompareCases> readPaths_; // the path read into each column
    CaseReads reads_{};                                   // the read behind each column's case
    unsigned readCount_ = 0;                              // reads so far
    bool pageShown_ = false; // a comparison page was sent to CppWeb
    CaseReads pageReads_{};  // the cases of that page
    bool placed_ = false;    // placed on the screen at its first showing
    QMetaObject::Connection printOnLoad_; // prints the page once it has loaded
};
