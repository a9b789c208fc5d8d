/*
 * Builds the help window over one open ChmFile and carries out the entry's commands on it. A
 * registry keyed by canonical path keeps one viewer per help file: ForFile creates it, the
 * destructor removes it and SetUiLanguage relabels every viewer in it. TopicBrowser loads pages
 * and pictures straight from the help file under the chm scheme. Its sourceChanged signal drives
 * TopicChanged, which makes the title, the contents choice and the index choice follow the topic
 * shown. Choosing a contents item or a keyword calls ShowTopic, so TopicChanged blocks their
 * signals to keep the two directions from feeding each other.
 */
#include "HelpViewer.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace helpviewer {
namespace {

// Every topic url uses this scheme; TopicBrowser follows links and reads resources only in it.
const QString kScheme = QStringLiteral("chm");
// Contents items and index keywords carry their topic path in this role.
constexpr int kLocalRole = Qt::UserRole;

// One viewer per canonical help-file path, added by ForFile and removed by the destructor.
std::map<QString, HelpViewer*>& Viewers()
{
    static std::map<QString, HelpViewer*> viewers;
    return viewers;
}

// The id last given to SetUiLanguage, 0 until then, shared by all viewers.
unsigned& UiLanguageSetting()
{
    static unsigned language = 0;
    return language;
}

// The viewer's own texts in each language it speaks.
struct ViewerTexts {
    const char* contents;
    const char* index;
    const char* back;
    const char* forward;
    const char* keyword; // the index's search field, while empty
};

constexpr ViewerTexts kEnglishTexts{
    .contents = "Contents",
    .index = "Index",
    .back = "Back",
    .forward = "Forward",
    .keyword = "Type in the keyword to find",
};

constexpr ViewerTexts kChineseTexts{
    .contents = "目錄",
    .index = "索引",
    .back = "上一頁",
    .forward = "下一頁",
    .keyword = "請輸入要尋找的關鍵字",
};

// A language the viewer knows: its primary language id (the low ten bits of
// a Windows language id), its texts and the folder of its part in a help
// file.
struct KnownLanguage {
    unsigned primary;
    const ViewerTexts* texts;
    const char* folder;
};

constexpr KnownLanguage kLanguages[] = {
    {.primary = 0x04, .texts = &kChineseTexts, .folder = "zh/"},
    {.primary = 0x09, .texts = &kEnglishTexts, .folder = "en/"},
};

// Compares only the low ten bits: 0x0404 and 0x0C04 both find the Chinese entry, 0x0409 the
// English one, and 0 none.
const KnownLanguage* Known(unsigned languageId)
{
    for (const KnownLanguage& language : kLanguages) {
        if (language.primary == (languageId & 0x3FFu)) return &language;
    }
    return nullptr;
}

const ViewerTexts& Texts()
{
    const KnownLanguage* language = Known(UiLanguageSetting());
    return language ? *language->texts : kEnglishTexts;
}

// A topic path without its leading "/".
QString Relative(const QString& local) { return local.startsWith(QLatin1Char('/')) ? local.mid(1) : local; }

} // namespace

// The path always gets a leading '/', so 'a.htm' and '/a.htm' give the same url; ShowTopic and
// TopicChanged compare urls built this way with the browser's source.
QUrl TopicUrl(const QString& local)
{
    QUrl url;
    url.setScheme(kScheme);
    url.setPath(local.startsWith(QLatin1Char('/')) ? local : QLatin1Char('/') + local);
    return url;
}

TopicBrowser::TopicBrowser(const ChmFile& chm, QWidget* parent) : QTextBrowser(parent), chm_(chm)
{
    // Links are followed here, inside the help file, except those that
    // leave it for the web.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // Links resolve against the page shown: on chm:/topics/a.htm, 'b.htm#s2' becomes
        // chm:/topics/b.htm#s2. Links in schemes other than chm, http and https do nothing.
        const QUrl target = source().resolved(link);
        if (target.scheme() == kScheme)
            setSource(target);
        else if (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(target);
    });
}

QVariant TopicBrowser::loadResource(int type, const QUrl& name)
{
    // url.path() leaves out any fragment, so an anchored link reads the whole page. HTML and
    // stylesheets come back as decoded text, anything else, such as pictures, as raw bytes; a
    // missing file or another scheme gives an empty QVariant.
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (url.scheme() != kScheme)
        return {};
    const QByteArray bytes = chm_.Read(url.path());
    if (bytes.isEmpty())
        return {};
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
        return chm_.Decode(bytes);
    return bytes;
}

HelpViewer::HelpViewer(std::unique_ptr<ChmFile> chm)
    : chm_(std::move(chm)), back_(new QAction(this)), forward_(new QAction(this)), backButton_(new QToolButton),
      forwardButton_(new QToolButton), tabs_(new QTabWidget), contents_(new QTreeWidget), indexFilter_(new QLineEdit),
      index_(new QListWidget), topic_(new TopicBrowser(*chm_, nullptr))
{
    setObjectName(QStringLiteral("HtmlHelpViewer"));
    // Closing deletes the window, and the destructor takes it out of the registry, so the next
    // ForFile builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    // The viewer belongs to no window of the program and keeps none of them
    // alive: the program ends when its own last window closes, and the
    // viewer goes with it.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(900, 640);
    tabs_->setObjectName(QStringLiteral("tabs"));
    contents_->setObjectName(QStringLiteral("contents"));
    indexFilter_->setObjectName(QStringLiteral("indexFilter"));
    index_->setObjectName(QStringLiteral("index"));
    topic_->setObjectName(QStringLiteral("topic"));
    backButton_->setObjectName(QStringLiteral("back"));
    forwardButton_->setObjectName(QStringLiteral("forward"));

    // Back and Forward go through the topics shown, from anywhere in the
    // window.
    back_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    forward_->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    back_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    forward_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    // Both start disabled; backwardAvailable and forwardAvailable keep them in step with the
    // browser's history.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    addAction(back_);
    addAction(forward_);
    connect(back_, &QAction::triggered, topic_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, topic_, &QTextBrowser::forward);
    connect(topic_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(topic_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    for (QToolButton* button : {backButton_, forwardButton_}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
    }
    backButton_->setDefaultAction(back_);
    forwardButton_->setDefaultAction(forward_);

    contents_->setHeaderHidden(true);
    // parents holds the chain of items above the next one, cut back to the entry's depth. Depths
    // 0, 1, 1, 0 give A at the top, B and C under A, then D at the top; a jump from 0 to 2 puts
    // the item under the last one.
    std::vector<QTreeWidgetItem*> parents;
    for (const auto& entry : chm_->Contents()) {
        const auto depth = static_cast<std::size_t>(entry.depth);
        parents.resize(std::min(parents.size(), depth));
        auto* item = parents.empty() ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(parents.back());
        item->setText(0, entry.name);
        item->setData(0, kLocalRole, entry.local);
        parents.push_back(item);
    }
    contents_->expandAll();
    // Keywords in alphabetical order whatever their case.
    auto keywords = chm_->Index();
    // A stable sort keeps keywords that differ only in case, or repeat, in the file's order.
    std::stable_sort(keywords.begin(), keywords.end(), [](const SitemapEntry& a, const SitemapEntry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    for (const auto& entry : keywords) {
        auto* item = new QListWidgetItem(entry.name, index_);
        item->setData(kLocalRole, entry.local);
    }

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(indexFilter_);
    indexLayout->addWidget(index_);
    // Tab 0 is the contents and tab 1 the index; ApplyLanguage, ShowContents, ShowIndex and the
    // currentChanged handler rely on that order.
    tabs_->addTab(contents_, QString());
    tabs_->addTab(indexPage, QString());

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 2, 4, 0);
    buttons->addWidget(backButton_);
    buttons->addWidget(forwardButton_);
    buttons->addStretch(1);
    auto* splitter = new QSplitter;
    splitter->addWidget(tabs_);
    splitter->addWidget(topic_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    ApplyLanguage();

    connect(contents_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // A heading has no topic, so choosing it leaves the page as it is.
        if (item && !item->data(0, kLocalRole).toString().isEmpty())
            ShowTopic(item->data(0, kLocalRole).toString());
    });
    connect(index_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowTopic(item->data(kLocalRole).toString()); });
    // Moving through the keywords with the keyboard, or FilterIndex choosing a row, shows each
    // keyword's topic at once.
    connect(index_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            ShowTopic(item->data(kLocalRole).toString());
    });
    connect(indexFilter_, &QLineEdit::textChanged, this, &HelpViewer::FilterIndex);
    // The index opens on the keywords of the viewer's language while none
    // is chosen.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 1 && !index_->currentItem()) ScrollIndexToPart();
    });
    connect(topic_, &QTextBrowser::sourceChanged, this, &HelpViewer::TopicChanged);
}

HelpViewer::~HelpViewer()
{
    auto& viewers = Viewers();
    // Searched by value, since the key is the file's path.
    for (auto it = viewers.begin(); it != viewers.end(); ++it) {
        if (it->second == this) {
            viewers.erase(it);
            break;
        }
    }
}

HelpViewer* HelpViewer::ForFile(const QString& path)
{
    // canonicalFilePath lets two spellings of one file share a viewer; it is empty for a file that
    // does not exist, which yields null.
    const QString key = QFileInfo(path).canonicalFilePath();
    if (key.isEmpty())
        return nullptr;
    auto& viewers = Viewers();
    if (auto it = viewers.find(key); it != viewers.end())
        return it->second;
    // A file chmlib cannot open also yields null and registers nothing. A new viewer stays hidden
    // until a Show call presents it.
    auto chm = std::make_unique<ChmFile>(key);
    if (!chm->IsOpen())
        return nullptr;
    auto* viewer = new HelpViewer(std::move(chm));
    viewers[key] = viewer;
    return viewer;
}

void HelpViewer::SetUiLanguage(unsigned languageId)
{
    // Open viewers change their labels at once; the topics they show stay.
    UiLanguageSetting() = languageId;
    for (const auto& [path, viewer] : Viewers())
        viewer->ApplyLanguage();
}

void HelpViewer::ApplyLanguage()
{
    const ViewerTexts& t = Texts();
    tabs_->setTabText(0, QString::fromUtf8(t.contents));
    tabs_->setTabText(1, QString::fromUtf8(t.index));
    back_->setText(QString::fromUtf8(t.back));
    forward_->setText(QString::fromUtf8(t.forward));
    back_->setToolTip(QString::fromUtf8(t.back) + QStringLiteral(" (Alt+←)"));
    forward_->setToolTip(QString::fromUtf8(t.forward) + QStringLiteral(" (Alt+→)"));
    indexFilter_->setPlaceholderText(QString::fromUtf8(t.keyword));
}

QString HelpViewer::PartFolder() const
{
    const KnownLanguage* language = Known(UiLanguageSetting());
    return language ? QString::fromLatin1(language->folder) : QString();
}

QString HelpViewer::StartTopic() const
{
    // With 'zh/', a contents entry such as /zh/intro.htm is the start; with no language set, or no
    // entry under the folder, the help file's default topic is used.
    const QString folder = PartFolder();
    if (!folder.isEmpty()) {
        for (const auto& entry : chm_->Contents()) {
            if (Relative(entry.local).startsWith(folder)) return entry.local;
        }
    }
    return chm_->DefaultTopic();
}

void HelpViewer::ShowStartTopicIfEmpty()
{
    // A topic already shown stays, so repeated calls keep the reader's place.
    if (topic_->source().isEmpty()) ShowTopic(StartTopic());
}

void HelpViewer::ShowContents()
{
    tabs_->setCurrentIndex(0);
    ShowStartTopicIfEmpty();
    Present();
    // The chosen item is the one TopicChanged set for the topic shown.
    if (QTreeWidgetItem* current = contents_->currentItem())
        contents_->scrollToItem(current, QAbstractItemView::PositionAtTop);
}

void HelpViewer::ShowIndex()
{
    tabs_->setCurrentIndex(1);
    ShowStartTopicIfEmpty();
    Present();
    ScrollIndexToPart();
    indexFilter_->setFocus();
}

void HelpViewer::ScrollIndexToPart()
{
    // None is chosen, so the topic stays as it is.
    const QString folder = PartFolder();
    // With no language set the loop does not run.
    for (int i = 0; !folder.isEmpty() && i < index_->count(); ++i) {
        if (Relative(index_->item(i)->data(kLocalRole).toString()).startsWith(folder)) {
            index_->scrollToItem(index_->item(i), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

bool HelpViewer::ShowContext(std::uint32_t id)
{
    const QString topic = chm_->TopicOfContext(id);
    // An id the file does not hold: the viewer opens at its start page.
    if (topic.isEmpty())
        ShowStartTopicIfEmpty();
    else
        ShowTopic(topic);
    // A topic asked for by a field is shown with the contents on it, whatever
    // tab was in front before.
    tabs_->setCurrentIndex(0);
    Present();
    if (QTreeWidgetItem* current = contents_->currentItem()) contents_->scrollToItem(current);
    // The window is shown either way; the result only tells whether the id was known.
    return !topic.isEmpty();
}

void HelpViewer::ShowTopic(const QString& local)
{
    // Empty paths and the topic already shown load nothing.
    if (!local.isEmpty() && TopicUrl(local) != topic_->source())
        topic_->setSource(TopicUrl(local));
}

void HelpViewer::TopicChanged(const QUrl& url)
{
    // The page's title, or the help file's name when the page has none.
    setWindowTitle(topic_->documentTitle().isEmpty() ? QFileInfo(chm_->Path()).fileName()
                                                     : topic_->documentTitle());
    // The contents follow the topic, whichever way it was reached; an index
    // entry stays chosen only while its topic is shown.
    if (const QListWidgetItem* keyword = index_->currentItem();
        keyword && TopicUrl(keyword->data(kLocalRole).toString()) != url) {
        // Blocked so that dropping the choice does not call ShowTopic through currentItemChanged.
        const QSignalBlocker noTopic(index_);
        index_->setCurrentItem(nullptr);
        index_->clearSelection();
    }
    // Blocked so that choosing the matching item does not call ShowTopic back; the first item with
    // this url is chosen, and none when no item matches.
    const QSignalBlocker blocker(contents_);
    for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
        if (TopicUrl((*it)->data(0, kLocalRole).toString()) == url) {
            contents_->setCurrentItem(*it);
            return;
        }
    }
    contents_->setCurrentItem(nullptr);
}

void HelpViewer::FilterIndex(const QString& text)
{
    // Typing a keyword selects the first index entry starting with it.
    for (int i = 0; i < index_->count(); ++i) {
        // An empty text matches the first keyword, so clearing the field chooses row 0 and shows
        // its topic.
        if (index_->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            index_->setCurrentRow(i);
            return;
        }
    }
}

void HelpViewer::Present()
{
    // A minimized window is restored before it is raised and given focus.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace helpviewer
