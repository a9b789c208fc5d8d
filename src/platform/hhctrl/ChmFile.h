#pragma once
// Reading a compiled help file (.chm) through chmlib: its files, its
// contents and index sitemaps, its default topic and its context map.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct chmFile;

namespace helpviewer {

// One entry of a contents or index sitemap.
struct SitemapEntry {
    QString name;
    QString local;  // topic path inside the help file, "" for a heading
    int depth = 0;  // nesting level in the contents, 0 = top
};

class ChmFile {
public:
    // Opens path; IsOpen() tells whether it worked.
    explicit ChmFile(const QString& path);
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    const QString& Path() const { return path_; }

    // A file inside the help file ("/topic.htm"); empty when absent.
    QByteArray Read(const QString& inner) const;
    bool Contains(const QString& inner) const;
    // Every file inside, for lookups by extension.
    QStringList Files() const;

    // Text of the help file's own code page (from its language id), to
    // Unicode. Pages declaring a charset are read in that charset.
    QString Decode(const QByteArray& bytes) const;

    std::vector<SitemapEntry> Contents() const;
    std::vector<SitemapEntry> Index() const;
    // The page shown when the file opens.
    QString DefaultTopic() const;
    // The topic of a context id from the file's map; empty when unknown.
    QString TopicOfContext(std::uint32_t id) const;

    // The sitemap (.hhc/.hhk) parser, on text.
    static std::vector<SitemapEntry> ParseSitemap(const QString& html);

private:
    void ReadSystem();
    void ReadContextMap();
    QString FindFile(const QString& extension) const;

    QString path_;
    chmFile* handle_ = nullptr;
    QString contentsFile_;
    QString indexFile_;
    QString defaultTopic_;
    unsigned lcid_ = 0;
    std::map<std::uint32_t, QString> contextMap_;
};

} // namespace helpviewer
