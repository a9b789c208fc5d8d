#pragma once
// The help viewer window: Back and Forward over the topics shown, contents
// and index on the left, the topic on the right. One window per help file,
// reused by later calls. It speaks the language the program set (see
// SetUiLanguage) and opens on the part of the help file in that language.

#include "ChmFile.h"

#include <QTextBrowser>
#include <QWidget>

class QAction;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace helpviewer {

// The topic browser: reads pages and pictures from the help file.
class TopicBrowser : public QTextBrowser {
    Q_OBJECT
public:
    TopicBrowser(const ChmFile& chm, QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    const ChmFile& chm_;
};

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(std::unique_ptr<ChmFile> chm);
    ~HelpViewer() override;

    // The viewer of path, created at the first request; null when the file
    // cannot be opened.
    static HelpViewer* ForFile(const QString& path);

    // The language of the viewer's own texts and of the part of a help file
    // it opens on, as a Windows language id (0x0404 Chinese (Taiwan),
    // 0x0409 English); 0, the start, leaves the texts English and opens on
    // the help file's default topic. Open viewers follow a change.
    static void SetUiLanguage(unsigned languageId);

    void ShowContents();
    void ShowIndex();
    // false when the id is not in the file's map.
    bool ShowContext(std::uint32_t id);
    void ShowTopic(const QString& local);

    const ChmFile& chm() const { return *chm_; }

private:
    void ApplyLanguage();
    // The folder of the part in the viewer's language ("zh/", "en/"), empty
    // when no language is set.
    QString PartFolder() const;
    // The first page of that part in the contents, else the default topic.
    QString StartTopic() const;
    void ShowStartTopicIfEmpty();
    // Brings the first keyword of the part in the viewer's language to the
    // top of the index, choosing none.
    void ScrollIndexToPart();
    void FilterIndex(const QString& text);
    void TopicChanged(const QUrl& url);
    void Present();

    std::unique_ptr<ChmFile> chm_;
    QAction* back_;
    QAction* forward_;
    QToolButton* backButton_;
    QToolButton* forwardButton_;
    QTabWidget* tabs_;
    QTreeWidget* contents_;
    QLineEdit* indexFilter_;
    QListWidget* index_;
    TopicBrowser* topic_;
};

// The url under which a topic of the help file is shown.
QUrl TopicUrl(const QString& local);

} // namespace helpviewer
