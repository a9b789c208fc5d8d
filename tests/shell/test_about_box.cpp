// The about box in both programs: its pictures through Qt's JPEG support, its
// form, the link through the shell, the hidden picture kept between showings;
// and Qt's own dialog texts in the program's language.

#include "platform/testing/FakeServices.h"
#include "shell/AboutForm.h"
#include "shell/StandardTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using platform::testing::FakeServices;
using weave::Edition;

// The printers sit in Qt's namespace so that googletest finds them by argument-dependent lookup
// and shows QString and QRect values as text in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
QT_END_NAMESPACE

namespace weave {
// Prints an edition as the program's name, the same mapping ProgramName uses: Chinese gives
// "Pellworth", any other edition gives "enPellworth".
inline void PrintTo(Edition edition, std::ostream* out)
{
    *out << (edition == Edition::Chinese ? "Pellworth" : "enPellworth");
}
} // namespace weave

namespace {

// The data folder fixed at build time; the picture test reads from it, and every box built here,
// except the one over the empty temporary folder, loads its pictures from it.
const QString kDataDir = QStringLiteral(PELLWORTH_DATA_DIR);

// --- pictures ----------------------------------------------------------------

TEST(AboutPictures, JpegSupportIsInstalled)
{
    // Without Qt's JPEG plugin every picture of the box would stay empty
    // without a word: this machine must have it.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("jpeg"))
        << "Qt's JPEG image plugin (libqjpeg) is missing";
}

// Each picture file is stored at twice the size of the label that shows it. For example,
// ProgramIcon is placed at 60x57 below, so its file must be 120x114; Img_hide's 73x65 gives
// 146x130, and Image1's 73x73 gives 146x146.
TEST(AboutPictures, EachPictureIsAJpegOfItsDrawnSize)
{
    const struct {
        const char* name;
        QSize size; // twice the size the box shows
    } pictures[] = {
        {TAboutBox::kProgramPicture, {120, 114}},
        {TAboutBox::kHiddenPicture, {146, 130}},
        {TAboutBox::kIconPicture, {146, 146}},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        QImageReader reader(QDir(kDataDir).filePath(QString::fromLatin1(picture.name)));
        // The format QImageReader reports, not the file's name, must be "jpeg".
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        // Stops this picture's checks on a failed read, so a null image is not compared by size;
        // the reader's error text explains the failure.
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), picture.size);
    }
}

// --- the form ----------------------------------------------------------------

// The fakes must exist before the box that keeps their address.
class AboutBoxFixture : public ::testing::TestWithParam<Edition> {
protected:
    FakeServices fakes_;
    // Members are built in order and destroyed in reverse, so the box is also destroyed before the
    // fakes whose services it holds.
    TAboutBox box_{GetParam(), fakes_.services(), kDataDir};

    // Queues the steps with a zero timer and then enters the modal loop with exec(), so the steps
    // run only once the box is up. Because box_ is the timer's context, the queued steps are
    // dropped if the box goes first. The result is exec()'s code, Accepted or Rejected.
    int WhileShown(const std::function<void()>& steps)
    {
        QTimer::singleShot(0, &box_, [this, steps] {
            EXPECT_TRUE(box_.isVisible());
            steps();
            // A step that did not close the box leaves it open: close it here
            // so that a failing test cannot hang.
            if (box_.isVisible()) box_.reject();
        });
        return box_.exec();
    }

    // Double-clicks at (20, 10) in the memo's viewport, the widget that receives its mouse events.
    void DoubleClickMemo() { QTest::mouseDClick(box_.Memo_update->viewport(), Qt::LeftButton, {}, QPoint(20, 10)); }
};

TEST_P(AboutBoxFixture, FormHasItsSizeCaptionAndPlaces)
{
    const bool zh = GetParam() == Edition::Chinese;
    EXPECT_EQ(box_.windowTitle(), QStringLiteral("About"));
    // The box is fixed at 499x275; equal minimum and maximum sizes stop any resizing.
    EXPECT_EQ(box_.size(), QSize(499, 275));
    EXPECT_EQ(box_.minimumSize(), box_.maximumSize()) << "the box is not resizable";
    EXPECT_FALSE(box_.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(box_.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(box_.windowFlags() & Qt::WindowCloseButtonHint);

    const struct {
        QWidget* widget;
        QWidget* parent;
        QRect place; // x, y and width; heights only where the form fixes them
        // Rows with checkHeight false hold a height of 0 that is never compared.
        bool checkHeight;
    } places[] = {
        {box_.Panel1, &box_, {8, 12, 481, 113}, true},
        {box_.ProgramIcon, box_.Panel1, {16, 16, 60, 57}, true},
        {box_.ProductName, box_.Panel1, {88, 16, 177, 0}, false},
        {box_.Version, box_.Panel1, {88, 40, 257, 0}, false},
        {box_.Comments, box_.Panel1, {88, 64, zh ? 185 : 177, 0}, false},
        {box_.Rights, box_.Panel1, {8, 88, 457, 0}, false},
        {box_.Img_hide, box_.Panel1, {408, 24, 73, 65}, true},
        {box_.gbox_update, &box_, {8, 128, 481, 113}, true},
        {box_.Image1, box_.gbox_update, {8, 24, 73, 73}, true},
        {box_.Memo_update, box_.gbox_update, {88, 16, 377, 89}, true},
        {box_.OKButton, &box_, {415, 244, 75, 25}, true},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.widget->objectName().toStdString());
        EXPECT_EQ(p.widget->parentWidget(), p.parent);
        const QRect actual = p.widget->geometry();
        EXPECT_EQ(actual.topLeft(), p.place.topLeft());
        EXPECT_EQ(actual.width(), p.place.width());
        if (p.checkHeight) {
            EXPECT_EQ(actual.height(), p.place.height());
        }
    }

    EXPECT_EQ(box_.gbox_update->title(), zh ? QStringLiteral("更新記錄") : QStringLiteral("Update Record"));
    EXPECT_EQ(box_.OKButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(box_.Comments->text(), TAboutBox::WebAddress());
    EXPECT_TRUE(box_.Comments->font().underline());
    EXPECT_TRUE(box_.Memo_update->isReadOnly());
    EXPECT_TRUE(box_.Memo_update->font().bold());
    EXPECT_EQ(box_.Memo_update->palette().color(QPalette::Text), QColor(0, 128, 192));
    EXPECT_EQ(box_.Memo_update->palette().color(QPalette::Base), QColor(0xEA, 0xEA, 0xEA));
    EXPECT_EQ(box_.Memo_update->document()->blockCount(), 1) << "the update record is one line";
    // The box has not been shown yet, so isVisible() would be false for every child; isHidden()
    // tests the widget's own hidden flag instead.
    EXPECT_TRUE(box_.Img_hide->isHidden());
    for (const QLabel* picture : {box_.ProgramIcon, box_.Img_hide, box_.Image1}) {
        SCOPED_TRACE(picture->objectName().toStdString());
        EXPECT_FALSE(picture->pixmap().isNull()) << "picture not loaded";
    }
}

TEST_P(AboutBoxFixture, TextsDifferPerProgramAndFitTheirLabels)
{
    FakeServices otherFakes;
    const Edition other = GetParam() == Edition::Chinese ? Edition::English : Edition::Chinese;
    // A box of the other edition, with its own fakes, so the two boxes record nothing in each
    // other's services.
    TAboutBox otherBox(other, otherFakes.services(), kDataDir);
    EXPECT_NE(box_.ProductName->text(), otherBox.ProductName->text());
    EXPECT_NE(box_.Version->text(), otherBox.Version->text());
    EXPECT_NE(box_.Memo_update->toPlainText(), otherBox.Memo_update->toPlainText());
    EXPECT_EQ(box_.Rights->text(), otherBox.Rights->text()) << "the rights line is the same in both";
    // Every fixed text fits its fixed label: none is cut off.
    for (const QLabel* label : {box_.ProductName, box_.Version, box_.Comments, box_.Rights}) {
        SCOPED_TRACE(label->objectName().toStdString());
        // Compares the pixel width of the text, in the label's own font, with the label's fixed
        // width.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    }
}

// Three separate showings of the same box: Enter from the memo, a click on OK, and the close box.
TEST_P(AboutBoxFixture, OkIsTheDefaultButtonAndEnterClosesWithOk)
{
    EXPECT_TRUE(box_.OKButton->isDefault());
    // Enter in the read-only update record still reaches the default button.
    EXPECT_EQ(WhileShown([this] {
                  box_.Memo_update->setFocus();
                  // Return in the read-only memo must still press OK, the default button, and end
                  // the modal loop with Accepted.
                  QTest::keyClick(box_.Memo_update, Qt::Key_Return);
              }),
              QDialog::Accepted);
    EXPECT_EQ(WhileShown([this] { QTest::mouseClick(box_.OKButton, Qt::LeftButton); }), QDialog::Accepted);
    EXPECT_EQ(WhileShown([this] { box_.close(); }), QDialog::Rejected) << "the close box ends the box too";
}

// Of the four mouse actions, only the full click on the address may reach the shell. The click on
// the product name and the press that is let go at (-5, -5), outside the label, must add no call.
TEST_P(AboutBoxFixture, ClickOnTheAddressOpensItThroughTheShell)
{
    WhileShown([this] {
        QTest::mouseClick(box_.ProductName, Qt::LeftButton);
        QTest::mouseClick(box_.Comments, Qt::LeftButton);
        // A press on the address that is let go elsewhere is no click.
        QTest::mousePress(box_.Comments, Qt::LeftButton);
        QTest::mouseRelease(box_.Comments, Qt::LeftButton, {}, QPoint(-5, -5));
    });
    ASSERT_EQ(fakes_.shell.calls.size(), 1u);
    // An empty verb asks for the shell's default action on the address.
    EXPECT_EQ(fakes_.shell.calls[0].verb, QString()) << "the shell's default action";
    EXPECT_EQ(fakes_.shell.calls[0].file, TAboutBox::WebAddress());
    const QUrl address(TAboutBox::WebAddress());
    EXPECT_EQ(address.scheme(), QStringLiteral("https"));
    EXPECT_TRUE(address.host().endsWith(QStringLiteral(".example"))) << "an address of ours, no real site";
}

// The shell reports failure, but the box shows no dialog, and Return still accepts it through the
// default button.
TEST_P(AboutBoxFixture, ShellThatCannotOpenTheAddressIsNotReported)
{
    fakes_.shell.result = false;
    EXPECT_EQ(WhileShown([this] {
                  QTest::mouseClick(box_.Comments, Qt::LeftButton);
                  QTest::keyClick(&box_, Qt::Key_Return);
              }),
              QDialog::Accepted);
    EXPECT_EQ(fakes_.shell.calls.size(), 1u);
    EXPECT_TRUE(fakes_.dialogs.boxes.empty());
}

// All three showings use the same box, so the picture's visibility and place carry over from one
// exec() to the next.
TEST_P(AboutBoxFixture, DoubleClickTogglesTheHiddenPictureAndTheStateIsKeptBetweenShowings)
{
    WhileShown([this] {
        DoubleClickMemo();
        EXPECT_TRUE(box_.Img_hide->isVisible());
        // Once toggled on, the picture moves from its designed place (408, 24) to (368, 8) and
        // keeps its 73x65 size.
        EXPECT_EQ(box_.Img_hide->pos(), QPoint(368, 8));
        EXPECT_EQ(box_.Img_hide->size(), QSize(73, 65));
        box_.OKButton->click();
    });
    WhileShown([this] {
        EXPECT_TRUE(box_.Img_hide->isVisible()) << "shown at the last showing, shown now";
        EXPECT_EQ(box_.Img_hide->pos(), QPoint(368, 8));
        DoubleClickMemo();
        EXPECT_FALSE(box_.Img_hide->isVisible());
        // Closing with the close box, which gives Rejected, also keeps the toggled state.
        box_.close();
    });
    // This showing has no closing step, so WhileShown's own reject() ends it.
    WhileShown([this] {
        EXPECT_FALSE(box_.Img_hide->isVisible()) << "hidden at the last showing, hidden now";
        DoubleClickMemo();
        DoubleClickMemo();
        EXPECT_FALSE(box_.Img_hide->isVisible()) << "two double-clicks cancel out";
        EXPECT_EQ(box_.Img_hide->pos(), QPoint(368, 8));
    });
}

TEST_P(AboutBoxFixture, MissingPicturesLeaveTheirPlacesEmpty)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // A box over an empty folder, so no picture file can be found; it is never shown.
    TAboutBox bare(GetParam(), fakes_.services(), empty.path());
    EXPECT_TRUE(bare.ProgramIcon->pixmap().isNull());
    EXPECT_TRUE(bare.Image1->pixmap().isNull());
    // Calls the double-click handler directly: the hidden picture still becomes unhidden even
    // though it has no picture to show.
    bare.Memo_updateDblClick();
    EXPECT_FALSE(bare.Img_hide->isHidden());
}

// Names the instances after the programs; googletest accepts only letters, digits and underscores
// in these names.
std::string ProgramName(const ::testing::TestParamInfo<Edition>& edition)
{
    return edition.param == Edition::Chinese ? "Pellworth" : "enPellworth";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, AboutBoxFixture, ::testing::Values(Edition::Chinese, Edition::English),
                         ProgramName);

// --- Qt's own texts ------------------------------------------------------------

QString ButtonText(QMessageBox::StandardButton which)
{
    // The button's text comes through the translators installed at this moment, so it reflects the
    // current language.
    QMessageBox box;
    box.setStandardButtons(which);
    return box.button(which)->text();
}

TEST(StandardTranslations, PellworthShowsQtDialogsInTraditionalChinese)
{
    // The test takes ownership of the returned translator; a null result means the Traditional
    // Chinese Qt translation file was not found.
    QTranslator* translator = shell::LoadStandardTranslations(Edition::Chinese);
    ASSERT_NE(translator, nullptr) << "qtbase_zh_TW.qm missing (Debian package qt6-translations-l10n)";
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } buttons[] = {
        {QMessageBox::Ok, "確定"},
        {QMessageBox::Cancel, "取消"},
        {QMessageBox::Yes, "是(&Y)"},
        {QMessageBox::No, "否(&N)"},
    };
    for (const auto& b : buttons) EXPECT_EQ(ButtonText(b.button), QString::fromUtf8(b.text));
    // Texts from other Qt classes' contexts, print and file dialogs, must be translated too.
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("列印"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("開啟(&O)"));

    // Removes and deletes the translator so later tests see Qt's English again; the check after
    // this confirms it.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(ButtonText(QMessageBox::Cancel), QStringLiteral("Cancel"));
}

TEST(StandardTranslations, EnPellworthKeepsQtsEnglish)
{
    // The English program loads no translator, so Qt's own English texts, with their "&" shortcut
    // markers, stay as they are.
    EXPECT_EQ(shell::LoadStandardTranslations(Edition::English), nullptr);
    EXPECT_EQ(ButtonText(QMessageBox::Cancel), QStringLiteral("Cancel"));
    EXPECT_EQ(ButtonText(QMessageBox::Yes), QStringLiteral("&Yes"));
}

} // namespace
