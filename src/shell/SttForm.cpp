/*
 * Builds the fixed-size start dialog by hand: a two-item radio group, a list whose row 0 is the
 * browse entry and whose rows 1..10 show FileHistory, and OK and Cancel buttons, with texts chosen
 * by edition. Clicks, key choices and selection changes keep OpenChoice in step with what is
 * shown. OK, a double click, Esc or the close box turn OpenChoice into a Choice through End, which
 * closes the modal run. RunUntilDone repeats Run until the caller's carryOut succeeds or the user
 * cancels; only choice_ is reset between runs, so the dialog reopens as it was left.
 */
#include "shell/SttForm.h"

#include "platform/QtStrings.h"
#include "platform/Teardown.h"
#include "shell/MainTexts.h"

#include "platform/core/Codepage.h"
#include "weave/FileHistory.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

#include <functional>
#include <vector>

using weave::Edition;

namespace {

// One set of UTF-8 literals per edition; Texts picks the set and Text turns each literal into a
// QString where it is used.
struct StartTexts {
    const char* newItem;
    const char* openItem;
    const char* browseItem;
    const char* ok;
    const char* cancel;
    const char* notCaseFile;
    const char* errorCaption;
};

const StartTexts& Texts(Edition edition)
{
    static const StartTexts chinese{
        .newItem = "開啟新專案",
        .openItem = "開啟舊專案",
        .browseItem = "瀏覽檔案...",
        .ok = "確定",
        .cancel = "放棄",
        .notCaseFile = "檔案格式錯誤或找不到檔案，無法開啟",
        .errorCaption = "錯誤訊息視窗",
    };
    static const StartTexts english{
        .newItem = "Creative New Project",
        .openItem = "Open Project",
        .browseItem = "File...",
        .ok = "OK",
        .cancel = "Cancel",
        .notCaseFile = "Can't find file or File is unknown type!",
        .errorCaption = "ERROR",
    };
    // Any edition other than Chinese gets the English set.
    return edition == Edition::Chinese ? chinese : english;
}

using platform::Utf8;
QString Text(const char* utf8) { return Utf8(utf8); }

// An item of the radio group: the whole row takes a click, not only the
// circle and the text.
class RadioItem : public QRadioButton {
public:
    RadioItem(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

    // Runs when a key chose another item of the group.
    std::function<void()> chosenByKey;

protected:
    // Any point inside the button's rectangle counts as a hit, so the whole row including its
    // blank right part takes the click.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    void keyPressEvent(QKeyEvent* event) override
    {
        // An arrow chooses the next item as a click does, then puts the
        // keyboard on it, after the choice's handler gave it elsewhere.
        const QAbstractButton* chosen = group() ? group()->checkedButton() : nullptr;
        // The group's checked button is read before and after the base handler, so chosenByKey
        // runs only when the key actually moved the check, and it runs after everything the base
        // handler set off.
        QRadioButton::keyPressEvent(event);
        if (group() && group()->checkedButton() != chosen && chosenByKey) chosenByKey();
    }
};

// A path whose text takes this many bytes or more gets a tooltip.
constexpr std::size_t kHintBytes = 45;

} // namespace

TStartForm::TStartForm(Edition edition, const platform::Services& services, const QString& historyFile,
                       QWidget* parent)
    : QDialog(parent), edition_(edition), services_(services)
{
    const StartTexts& texts = Texts(edition_);
    setObjectName(QStringLiteral("StartForm"));
    setWindowTitle(shell::ProgramTitle(edition));
    // A dialog frame with only the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(368, 220);
    setModal(true);

    radgro_open = new QGroupBox(this);
    radgro_open->setObjectName(QStringLiteral("radgro_open"));
    radgro_open->setGeometry(8, 8, 353, 105);
    // The two items share the group's height, as the class library's radio
    // group lays them out.
    auto* item0 = new RadioItem(Text(texts.newItem), radgro_open);
    auto* item1 = new RadioItem(Text(texts.openItem), radgro_open);
    // Chosen by the keys, the open item gives the list the keyboard as a
    // click on it does.
    for (RadioItem* item : {item0, item1})
        item->chosenByKey = [this] {
            // radioGroup_ is read when the lambda runs, not when it is made; it is assigned below,
            // before the dialog can receive any key.
            if (radioGroup_->checkedId() == 1 && lit_files->isEnabled()) lit_files->setFocus();
        };
    radgro_open_item0 = item0;
    radgro_open_item0->setObjectName(QStringLiteral("radgro_open_item0"));
    radgro_open_item0->setGeometry(8, 12, 337, 40);
    radgro_open_item1 = item1;
    radgro_open_item1->setObjectName(QStringLiteral("radgro_open_item1"));
    radgro_open_item1->setGeometry(8, 56, 337, 40);
    radioGroup_ = new QButtonGroup(this);
    radioGroup_->addButton(radgro_open_item0, 0);
    radioGroup_->addButton(radgro_open_item1, 1);
    // The first item starts checked, which matches OpenChoice 0 and the disabled list below.
    radgro_open_item0->setChecked(true);
    connect(radioGroup_, &QButtonGroup::idClicked, this, &TStartForm::radgro_openClick);

    lit_files = new QListWidget(this);
    lit_files->setObjectName(QStringLiteral("lit_files"));
    lit_files->setGeometry(8, 120, 353, 65);
    lit_files->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette maroon = lit_files->palette();
    // Only the Active and Inactive groups get the maroon text; the Disabled group keeps the
    // style's colour, so the list still looks greyed out while the new-analysis item is chosen.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        maroon.setColor(group, QPalette::Text, QColor(0x80, 0x00, 0x00));
    lit_files->setPalette(maroon);
    // Row 0 is always the browse entry, so list row r shows history position r, and choosing row r
    // sets OpenChoice to r + 1.
    lit_files->addItem(Text(texts.browseItem));
    lit_files->setEnabled(false);
    // Mouse tracking makes the viewport report moves with no button held; the event filter passes
    // them on to lit_filesMouseMove.
    lit_files->viewport()->setMouseTracking(true);
    lit_files->viewport()->installEventFilter(this);
    // A position chosen by the keys (arrows, Home, End, the first letters)
    // counts like one clicked.
    connect(lit_files, &QListWidget::itemClicked, this, &TStartForm::lit_filesClick);
    // The selection also changes through setCurrentRow(0) in radgro_openClick, which sends it here
    // and sets OpenChoice to 1 before that handler does.
    connect(lit_files, &QListWidget::itemSelectionChanged, this, &TStartForm::lit_filesClick);
    connect(lit_files, &QListWidget::itemDoubleClicked, this, &TStartForm::lit_filesDblClick);

    bbtn_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), Text(texts.ok), this);
    bbtn_ok->setObjectName(QStringLiteral("bbtn_ok"));
    bbtn_ok->setGeometry(176, 192, 89, 25);
    bbtn_ok->setDefault(true);
    connect(bbtn_ok, &QPushButton::clicked, this, &TStartForm::bbtn_okClick);

    bbtn_cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), Text(texts.cancel), this);
    bbtn_cancel->setObjectName(QStringLiteral("bbtn_cancel"));
    bbtn_cancel->setGeometry(272, 192, 89, 25);
    // Only OK is the default button, so Enter anywhere in the dialog chooses OK, never Cancel.
    bbtn_cancel->setAutoDefault(false);
    connect(bbtn_cancel, &QPushButton::clicked, this, &TStartForm::bbtn_cancelClick);

    // Tab order: OK, Cancel, then the radio group and the list (Pellworth) or
    // the list and the radio group (enPellworth).
    // The radio group is reached through its items.
    const std::vector<QWidget*> order =
        edition_ == Edition::Chinese
            ? std::vector<QWidget*>{bbtn_ok, bbtn_cancel, radgro_open_item0, radgro_open_item1, lit_files}
            : std::vector<QWidget*>{bbtn_ok, bbtn_cancel, lit_files, radgro_open_item0, radgro_open_item1};
    // Each widget is chained to the one before it, so Tab visits the order list from first to
    // last.
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    bbtn_ok->setFocus();

    FormCreate(historyFile);
}

TStartForm::~TStartForm() { platform::DisconnectDescendants(*this); }

void TStartForm::FormCreate(const QString& historyFile)
{
    // The path is converted with QFile::encodeName for the history reader; what the reader returns
    // for a missing or unreadable file is described in the header.
    const weave::history::LoadedHistory loaded = weave::history::LoadHistoryFile(QFile::encodeName(historyFile).toStdString());
    for (size_t i = 0; i < FileHistory.size(); ++i) FileHistory[i] = QString::fromStdString(loaded.entries[i]);
    int n = 0;
    // Counts the non-empty entries; FillHistoryList then appends that many positions from the
    // front of the history.
    for (const QString& entry : FileHistory)
        if (!entry.isEmpty()) ++n;
    FillHistoryList(n);
}

void TStartForm::FillHistoryList(int count)
{
    // Bounded by the array as well as by count, so a count above 10 adds at most 10 rows and a
    // count of zero or less adds none.
    for (int k = 0; k < count && k < static_cast<int>(FileHistory.size()); ++k)
        lit_files->addItem(FileHistory[static_cast<size_t>(k)]);
}

TStartForm::Choice TStartForm::Run()
{
    // Reset first, so a run that closes without passing through End returns Cancel, the default
    // kind.
    choice_ = {};
    exec();
    return choice_;
}

TStartForm::Choice TStartForm::RunUntilDone(const std::function<bool(const Choice&)>& carryOut)
{
    for (;;) {
        // Example: a recent file whose reader fails returns false, the loop shows the dialog again
        // with the same row selected, and a later Cancel ends the loop.
        const Choice choice = Run();
        if (choice.kind == Choice::Cancel) return choice;
        const bool done = carryOut(choice);
        // FileOpened changes only on Browse runs; other choices leave the value from the last
        // Browse.
        if (choice.kind == Choice::Browse) FileOpened = done;
        if (done) return choice;
    }
}

void TStartForm::radgro_openClick()
{
    if (radioGroup_->checkedId() == 1) {
        lit_files->setEnabled(true);
        // Switching to "open" always selects the browse row, even if a recent file was selected
        // before.
        lit_files->setCurrentRow(0);
        lit_files->setFocus();
        OpenChoice = 1;
    } else {
        lit_files->setEnabled(false);
        OpenChoice = 0;
    }
}

void TStartForm::lit_filesClick()
{
    const QList<QListWidgetItem*> selected = lit_files->selectedItems();
    // A selection cleared to nothing leaves OpenChoice as it was.
    if (selected.isEmpty()) return;
    OpenChoice = lit_files->row(selected.front()) + 1;
}

void TStartForm::lit_filesDblClick()
{
    const int row = lit_files->currentRow();
    // currentItem is non-null whenever row is 0 or more; a current row that is not selected is
    // ignored.
    if (row < 0 || !lit_files->currentItem()->isSelected()) return;
    if (row == 0) {
        End(Choice::Browse);
        return;
    }
    QString path;
    // The row number is already the history position; a file without the case extension shows the
    // stop box and the dialog stays open.
    if (RecentCaseFile(row, path)) End(Choice::OpenFile, path);
}

void TStartForm::bbtn_okClick()
{
    if (OpenChoice == 0) {
        End(Choice::NewAnalysis);
    } else if (OpenChoice == 1) {
        End(Choice::Browse);
    } else {
        QString path;
        // Example: OpenChoice 4 is list row 3, history position 3, which is FileHistory[2].
        if (RecentCaseFile(OpenChoice - 1, path)) End(Choice::OpenFile, path);
    }
}

void TStartForm::bbtn_cancelClick()
{
    End(Choice::Cancel);
}

void TStartForm::reject()
{
    // Esc and the close box take the same path as Cancel, so choice_ records Cancel before the
    // dialog closes.
    bbtn_cancelClick();
}

void TStartForm::lit_filesMouseMove()
{
    // Uses the selected current item, not the item under the cursor, so the hint belongs to the
    // chosen path wherever the mouse moves in the list.
    const QListWidgetItem* item = lit_files->currentItem();
    if (!item || !item->isSelected()) return;
    const QString text = item->text();
    // Counted in the system code page: a Chinese character takes two bytes.
    const bool isLong = platform::ToAnsi(text.toStdString()).size() >= kHintBytes;
    // An empty tooltip removes the hint from the last long path.
    lit_files->setToolTip(isLong ? text : QString());
}

void TStartForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres on every showing, so each run of RunUntilDone reopens in the middle of the dialog's
    // screen, or of the primary screen when it has none.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

bool TStartForm::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on to the base class and not consumed, so the list still handles every
    // mouse move itself.
    if (watched == lit_files->viewport() && event->type() == QEvent::MouseMove) lit_filesMouseMove();
    return QDialog::eventFilter(watched, event);
}

void TStartForm::End(Choice::Kind kind, const QString& path)
{
    choice_ = {kind, path};
    // Only Cancel closes as Rejected; every other kind closes as Accepted.
    done(kind == Choice::Cancel ? QDialog::Rejected : QDialog::Accepted);
}

void TStartForm::ReportNotCaseFile()
{
    const StartTexts& texts = Texts(edition_);
    services_.dialogs->MessageBeep(platform::MB_ICONSTOP);
    services_.dialogs->MessageBox(Text(texts.notCaseFile), Text(texts.errorCaption),
                                  platform::MB_OK | platform::MB_ICONSTOP);
}

// Positions outside 1..FileHistory.size() are refused without a message; path is filled before the
// extension check, so a caller gets it even when false is returned.
bool TStartForm::RecentCaseFile(int position, QString& path)
{
    if (position < 1 || position > static_cast<int>(FileHistory.size())) return false;
    path = FileHistory[static_cast<size_t>(position - 1)];
    if (weave::history::HasCaseFileExtension(path.toStdString())) return true;
    ReportNotCaseFile();
    return false;
}
