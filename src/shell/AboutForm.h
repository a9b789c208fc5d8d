#pragma once
// The about box: names the product and the lab it was made for, shows the
// product's web address as a link and keeps a one-line update record, whose
// double-click shows or hides a picture in the upper panel.

#include "weave/Edition.h"
#include "platform/Services.h"

#include <QDialog>
#include <QString>

class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // The three pictures are read from pictureFolder by these names.
    static constexpr const char* kProgramPicture = "about_program.jpg";
    static constexpr const char* kHiddenPicture = "about_hidden.jpg";
    static constexpr const char* kIconPicture = "about_icon.jpg";

    // Created once at start, hidden; shown modally (exec) any number of
    // times. A picture that cannot be read leaves its place empty.
    TAboutBox(weave::Edition edition, const platform::Services& services, const QString& pictureFolder,
              QWidget* parent = nullptr);
    ~TAboutBox() override;

    // The product's web address: the text of Comments and what its click opens.
    static QString WebAddress();

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Comments = nullptr;
    QLabel* Rights = nullptr; // the fourth label: the rights holders
    QLabel* Img_hide = nullptr;
    QGroupBox* gbox_update = nullptr;
    QLabel* Image1 = nullptr;
    QPlainTextEdit* Memo_update = nullptr;
    QPushButton* OKButton = nullptr;

public slots:
    void OKButtonClick();
    void CommentsClick();
    void Memo_updateDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    platform::Services services_;
};
