#pragma once
// The help viewer window: contents and index on the left, the topic on the
// right. One window per help file, reused by later calls.

#include "ChmFile.h"

#include <QTextBrowser>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidget;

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

    void ShowContents();
    void ShowIndex();
    // false when the id is not in the file's map.
    bool ShowContext(std::uint32_t id);
    void ShowTopic(const QString& local);

    const ChmFile& chm() const { return *chm_; }

private:
    void FilterIndex(const QString& text);
    void TopicChanged(const QUrl& url);
    void Present();

    std::unique_ptr<ChmFile> chm_;
    QTabWidget* tabs_;
    QTreeWidget* contents_;
    QLineEdit* indexFilter_;
    QListWidget* index_;
    TopicBrowser* topic_;
};

// The url under which a topic of the help file is shown.
QUrl TopicUrl(const QString& local);

} // namespace helpviewer
