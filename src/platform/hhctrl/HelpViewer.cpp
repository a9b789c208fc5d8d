#include "HelpViewer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace helpviewer {
namespace {

const QString kScheme = QStringLiteral("chm");
constexpr int kLocalRole = Qt::UserRole;

std::map<QString, HelpViewer*>& Viewers()
{
    static std::map<QString, HelpViewer*> viewers;
    return viewers;
}

} // namespace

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
        const QUrl target = source().resolved(link);
        if (target.scheme() == kScheme)
            setSource(target);
        else if (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(target);
    });
}

QVariant TopicBrowser::loadResource(int type, const QUrl& name)
{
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
    : chm_(std::move(chm)), tabs_(new QTabWidget), contents_(new QTreeWidget), indexFilter_(new QLineEdit),
      index_(new QListWidget), topic_(new TopicBrowser(*chm_, nullptr))
{
    setObjectName(QStringLiteral("HtmlHelpViewer"));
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

    contents_->setHeaderHidden(true);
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
    tabs_->addTab(contents_, tr("Contents"));
    tabs_->addTab(indexPage, tr("Index"));

    auto* splitter = new QSplitter;
    splitter->addWidget(tabs_);
    splitter->addWidget(topic_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(contents_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && !item->data(0, kLocalRole).toString().isEmpty())
            ShowTopic(item->data(0, kLocalRole).toString());
    });
    connect(index_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowTopic(item->data(kLocalRole).toString()); });
    connect(index_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            ShowTopic(item->data(kLocalRole).toString());
    });
    connect(indexFilter_, &QLineEdit::textChanged, this, &HelpViewer::FilterIndex);
    connect(topic_, &QTextBrowser::sourceChanged, this, &HelpViewer::TopicChanged);
}

HelpViewer::~HelpViewer()
{
    auto& viewers = Viewers();
    for (auto it = viewers.begin(); it != viewers.end(); ++it) {
        if (it->second == this) {
            viewers.erase(it);
            break;
        }
    }
}

HelpViewer* HelpViewer::ForFile(const QString& path)
{
    const QString key = QFileInfo(path).canonicalFilePath();
    if (key.isEmpty())
        return nullptr;
    auto& viewers = Viewers();
    if (auto it = viewers.find(key); it != viewers.end())
        return it->second;
    auto chm = std::make_unique<ChmFile>(key);
    if (!chm->IsOpen())
        return nullptr;
    auto* viewer = new HelpViewer(std::move(chm));
    viewers[key] = viewer;
    return viewer;
}

void HelpViewer::ShowContents()
{
    tabs_->setCurrentIndex(0);
    if (topic_->source().isEmpty())
        ShowTopic(chm_->DefaultTopic());
    Present();
}

void HelpViewer::ShowIndex()
{
    tabs_->setCurrentIndex(1);
    if (topic_->source().isEmpty())
        ShowTopic(chm_->DefaultTopic());
    Present();
    indexFilter_->setFocus();
}

bool HelpViewer::ShowContext(std::uint32_t id)
{
    const QString topic = chm_->TopicOfContext(id);
    if (topic.isEmpty()) {
        // An id the file does not hold: the viewer opens at its start page.
        if (topic_->source().isEmpty())
            ShowTopic(chm_->DefaultTopic());
        Present();
        return false;
    }
    ShowTopic(topic);
    Present();
    return true;
}

void HelpViewer::ShowTopic(const QString& local)
{
    if (!local.isEmpty() && TopicUrl(local) != topic_->source())
        topic_->setSource(TopicUrl(local));
}

void HelpViewer::TopicChanged(const QUrl& url)
{
    setWindowTitle(topic_->documentTitle().isEmpty() ? QFileInfo(chm_->Path()).fileName()
                                                     : topic_->documentTitle());
    // The contents follow the topic, whichever way it was reached.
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
        if (index_->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            index_->setCurrentRow(i);
            return;
        }
    }
}

void HelpViewer::Present()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace helpviewer
