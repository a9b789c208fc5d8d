#include "shell/AboutForm.h"

#include "platform/Teardown.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace {

// One value serves as the link's text and as the address its click opens.
constexpr const char* kWebAddress = "https://qrv-mxpl.example/";

struct AboutTexts {
    const char* productName; // the lab the program was made for
    const char* version;     // the product title
    const char* update;      // the update record's one line
    const char* updateCaption;
    int commentsWidth;
};

constexpr AboutTexts kChinese{
    "QRV MXPL 交通研究室",
    "Pellworth 高速公路交織區容量分析",
    "2024/05/20  QRV KALDORINE 第三版  版面更新",
    "更新記錄",
    185,
};
constexpr AboutTexts kEnglish{
    "QRVK MXPL Traffic Lab",
    "enPellworth Freeway Weaving Analysis",
    "2024/05/20  QRV KALDORINE Edition 3  First English version",
    "Update Record",
    177,
};
// The rights holders, the same in both programs.
constexpr const char* kRights = "Copyright (C) QRV KALDORINE / QRV MXPL. All rights reserved.";

// The memo's colours: light grey ground, bold text in red 0, green 128, blue 192.
const QColor kMemoBackground(0xEA, 0xEA, 0xEA);
const QColor kMemoText(0x00, 0x80, 0xC0);

// Reads a picture through Qt's JPEG support; a null pixmap when it cannot.
QPixmap LoadJpeg(const QString& folder, const char* name)
{
    QImageReader reader(QDir(folder).filePath(QString::fromLatin1(name)), "jpeg");
    return QPixmap::fromImage(reader.read());
}

QLabel* FixedLabel(QWidget* parent, const char* objectName, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setGeometry(x, y, width, label->fontMetrics().height() + 2);
    return label;
}

// A picture box of a fixed size: stretched to the box, or scaled down in
// proportion and kept in the top left corner.
QLabel* PictureBox(QWidget* parent, const char* objectName, const QPixmap& picture, const QRect& box, bool stretch)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setGeometry(box);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (stretch) {
        label->setScaledContents(true);
        label->setPixmap(picture);
    } else if (!picture.isNull()) {
        label->setPixmap(picture.size().boundedTo(box.size()) == picture.size()
                             ? picture
                             : picture.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return label;
}

// Only a web address of ours is handed to the shell, never a file or a
// program.
bool IsWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

TAboutBox::TAboutBox(weave::Edition edition, const platform::Services& services, const QString& pictureFolder,
                     QWidget* parent)
    : QDialog(parent), services_(services)
{
    const AboutTexts& t = edition == weave::Edition::Chinese ? kChinese : kEnglish;
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    // A dialog frame whose system menu has the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(499, 275);

    // Upper panel: lowered outside, raised inside.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(8, 12, 481, 113);

    ProgramIcon = PictureBox(Panel1, "ProgramIcon", LoadJpeg(pictureFolder, kProgramPicture), QRect(16, 16, 60, 57),
                             true);
    ProductName = FixedLabel(Panel1, "ProductName", QString::fromUtf8(t.productName), 88, 16, 177);
    Version = FixedLabel(Panel1, "Version", QString::fromUtf8(t.version), 88, 40, 257);
    Comments = FixedLabel(Panel1, "Comments", WebAddress(), 88, 64, t.commentsWidth);
    Comments->setWordWrap(true);
    QFont linkFont = Comments->font();
    linkFont.setUnderline(true);
    Comments->setFont(linkFont);
    Comments->setCursor(Qt::PointingHandCursor);
    Comments->installEventFilter(this);
    Rights = FixedLabel(Panel1, "Rights", QString::fromUtf8(kRights), 8, 88, 457);
    Img_hide = PictureBox(Panel1, "Img_hide", LoadJpeg(pictureFolder, kHiddenPicture), QRect(408, 24, 73, 65), false);
    Img_hide->hide();

    gbox_update = new QGroupBox(QString::fromUtf8(t.updateCaption), this);
    gbox_update->setObjectName(QStringLiteral("gbox_update"));
    gbox_update->setGeometry(8, 128, 481, 113);
    Image1 = PictureBox(gbox_update, "Image1", LoadJpeg(pictureFolder, kIconPicture), QRect(8, 24, 73, 73), false);

    Memo_update = new QPlainTextEdit(gbox_update);
    Memo_update->setObjectName(QStringLiteral("Memo_update"));
    Memo_update->setGeometry(88, 16, 377, 89);
    Memo_update->setReadOnly(true);
    Memo_update->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette memoPalette = Memo_update->palette();
    memoPalette.setColor(QPalette::Base, kMemoBackground);
    memoPalette.setColor(QPalette::Text, kMemoText);
    Memo_update->setPalette(memoPalette);
    QFont memoFont = Memo_update->font();
    memoFont.setBold(true);
    Memo_update->setFont(memoFont);
    Memo_update->setPlainText(QString::fromUtf8(t.update));
    // Double-clicks reach the text area, not the frame around it.
    Memo_update->viewport()->installEventFilter(this);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(415, 244, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    // Enter closes the box also when the first showing starts.
    OKButton->setFocus();
}

TAboutBox::~TAboutBox() { platform::DisconnectDescendants(*this); }

QString TAboutBox::WebAddress() { return QString::fromLatin1(kWebAddress); }

void TAboutBox::OKButtonClick() { accept(); }

void TAboutBox::CommentsClick()
{
    // The shell's default action for the address; whether a browser came up
    // is not looked at.
    if (services_.shell && IsWebAddress(WebAddress())) services_.shell->Execute(QString(), WebAddress());
}

void TAboutBox::Memo_updateDblClick()
{
    Img_hide->move(368, 8);
    // isHidden, not isVisible: the picture's own state, whatever the box's.
    Img_hide->setVisible(Img_hide->isHidden());
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Comments && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A click is a press and a release over the label.
        if (mouse->button() == Qt::LeftButton && Comments->rect().contains(mouse->position().toPoint()))
            CommentsClick();
    } else if (watched == Memo_update->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Memo_updateDblClick();
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the screen, not over the window that opened it.
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
