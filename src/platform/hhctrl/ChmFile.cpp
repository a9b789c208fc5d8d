/*
 * Opens a compiled help file through chmlib and turns its internal records into the paths, maps
 * and text the viewer asks for. The constructor reads #SYSTEM first, for the contents, index and
 * default-topic paths and the language id. It then reads the context map from #IVB and #STRINGS,
 * whose names are decoded with that language's charset, so the two reads must keep this order.
 * Every read goes through Read, and the contents and index are re-read and re-parsed into flat
 * entries with a depth on each call. Decode prefers a charset a page declares and falls back to
 * the one the language id gives.
 */
#include "ChmFile.h"

#include "platform/core/Codepage.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <chm_lib.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace helpviewer {
namespace {

// A charset name to Unicode through iconv; null when it is unknown.
QString DecodeWith(const char* charset, const QByteArray& bytes)
{
    if (std::strcmp(charset, "UTF-8") == 0)
        return QString::fromUtf8(bytes);
    if (std::strcmp(charset, "CP950") == 0 || std::strcmp(charset, "BIG5") == 0)
        return QString::fromStdString(platform::FromAnsi(bytes.toStdString()));
    // Other charsets go through iconv into a buffer of four bytes per input byte plus 16; a null
    // QString tells Decode the name was unknown, so it can try another charset.
    iconv_t cd = iconv_open("UTF-8", charset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    out.resize(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* dst = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) {
            // EILSEQ or EINVAL drops one input byte and carries on; any other error, such as a
            // full output buffer, stops the loop and keeps what was converted so far.
            if (errno != EILSEQ && errno != EINVAL)
                break;
            // A byte that is no character of the charset is skipped.
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    return QString::fromUtf8(out);
}

// The ANSI code page of a help file's language id.
const char* CharsetOfLcid(unsigned lcid)
{
    // The low ten bits pick the language and the bits above them the region: 0x0404 is language
    // 0x04, region 1, so CP950, while 0x0804 is region 2 and gives GB18030.
    switch (lcid & 0x3FF) {
    case 0x04: // Chinese: Taiwan, Hong Kong and Macao in Big5, the rest in GBK
        return ((lcid >> 10) == 1 || (lcid >> 10) == 3 || (lcid >> 10) == 5) ? "CP950" : "GB18030";
    case 0x11: return "SHIFT_JIS";
    case 0x12: return "CP949";
    case 0x19: case 0x22: case 0x23: case 0x02: return "CP1251";
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1A: case 0x1B: case 0x24: return "CP1250";
    case 0x08: return "CP1253";
    case 0x1F: return "CP1254";
    case 0x0D: return "CP1255";
    case 0x01: return "CP1256";
    case 0x1E: return "CP874";
    case 0x2A: return "CP1258";
    // lcid_ stays 0 when #SYSTEM has no language record, and then reads as CP950; any other
    // unlisted id reads as CP1252.
    default: return lcid == 0 ? "CP950" : "CP1252";
    }
}

QString Unescape(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    // Entities such as &amp; are resolved by letting Qt parse the text as HTML; text without '&'
    // skips that parse.
    return QTextDocumentFragment::fromHtml(text).toPlainText();
}

QString AttributeValue(const QString& attributes, const QString& name)
{
    // The value may be double-quoted, single-quoted or bare up to a space or '>'; only one of the
    // three groups takes part in a match. For 'name="Local" value=topics/a.htm', asking for value
    // gives topics/a.htm.
    const QRegularExpression re(
        QStringLiteral("\\b%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))").arg(name),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(attributes);
    if (!m.hasMatch())
        return {};
    for (int i = 1; i <= 3; ++i) {
        if (m.capturedStart(i) >= 0)
            return Unescape(m.captured(i));
    }
    return {};
}

// "/a/b.htm", with the separators and a "ms-its:x.chm::" prefix that help
// authors leave in links taken off.
QString InnerPath(QString local)
{
    // Example: 'ms-its:x.chm::\topics\a.htm#s2' loses everything up to '::', gets forward slashes
    // and loses the anchor, giving '/topics/a.htm'; 'a.htm' only gains the leading slash.
    const auto store = local.indexOf(QLatin1String("::"));
    if (store >= 0)
        local = local.mid(store + 2);
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const auto anchor = local.indexOf(QLatin1Char('#'));
    if (anchor >= 0)
        local.truncate(anchor);
    if (!local.startsWith(QLatin1Char('/')))
        local.prepend(QLatin1Char('/'));
    return local;
}

std::uint32_t ReadU32(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

unsigned ReadU16(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return p[0] | (p[1] << 8);
}

int CollectFile(chmFile*, chmUnitInfo* info, void* context)
{
    static_cast<QStringList*>(context)->append(QString::fromUtf8(info->path));
    return CHM_ENUMERATOR_CONTINUE;
}

} // namespace

ChmFile::ChmFile(const QString& path) : path_(path)
{
    handle_ = chm_open(QFile::encodeName(path).constData());
    if (!handle_)
        return;
    // ReadSystem must run first: it sets lcid_, which Decode uses on the names ReadContextMap
    // reads.
    ReadSystem();
    ReadContextMap();
    // Without a #SYSTEM record, the first file in enumeration order ending in .hhc or .hhk is
    // taken.
    if (contentsFile_.isEmpty())
        contentsFile_ = FindFile(QStringLiteral(".hhc"));
    if (indexFile_.isEmpty())
        indexFile_ = FindFile(QStringLiteral(".hhk"));
}

ChmFile::~ChmFile()
{
    if (handle_)
        chm_close(handle_);
}

QByteArray ChmFile::Read(const QString& inner) const
{
    if (!handle_)
        return {};
    chmUnitInfo info {};
    const QByteArray name = inner.toUtf8();
    if (chm_resolve_object(handle_, name.constData(), &info) != CHM_RESOLVE_SUCCESS)
        return {};
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(info.length));
    const LONGINT64 got = chm_retrieve_object(handle_, &info, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                              static_cast<LONGINT64>(info.length));
    // A short read is cut to the bytes actually read; a failed one gives an empty array.
    bytes.truncate(got > 0 ? static_cast<qsizetype>(got) : 0);
    return bytes;
}

bool ChmFile::Contains(const QString& inner) const
{
    chmUnitInfo info {};
    return handle_ && chm_resolve_object(handle_, inner.toUtf8().constData(), &info) == CHM_RESOLVE_SUCCESS;
}

QStringList ChmFile::Files() const
{
    QStringList files;
    if (handle_)
        chm_enumerate(handle_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectFile, &files);
    return files;
}

QString ChmFile::FindFile(const QString& extension) const
{
    for (const QString& file : Files()) {
        if (file.endsWith(extension, Qt::CaseInsensitive))
            return file;
    }
    return {};
}

QString ChmFile::Decode(const QByteArray& bytes) const
{
    static const QRegularExpression declared(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Only the first 1024 bytes are searched, read as Latin-1 so every byte maps to one character;
    // charset=utf8 becomes UTF-8, and a name iconv does not know falls back to the language's
    // charset.
    const auto m = declared.match(QString::fromLatin1(bytes.left(1024)));
    if (m.hasMatch()) {
        const QByteArray name = m.captured(1).toUpper().toLatin1();
        const QString text = DecodeWith(name == "UTF8" ? "UTF-8" : name.constData(), bytes);
        if (!text.isNull())
            return text;
    }
    return DecodeWith(CharsetOfLcid(lcid_), bytes);
}

void ChmFile::ReadSystem()
{
    // #SYSTEM: a version, then records of code, length and data.
    const QByteArray system = Read(QStringLiteral("/#SYSTEM"));
    // Records start after the 4-byte version. Code 2 with length 10 at offset 4 covers bytes 8 to
    // 17, and the next record starts at 18; a record running past the end stops the walk.
    for (qsizetype at = 4; at + 4 <= system.size();) {
        const unsigned code = ReadU16(system, at);
        const unsigned length = ReadU16(system, at + 2);
        at += 4;
        if (at + length > system.size())
            break;
        const QByteArray data = system.mid(at, length);
        const QString text = QString::fromLatin1(data.left(data.indexOf('\0') >= 0 ? data.indexOf('\0') : data.size()));
        switch (code) {
        case 0: contentsFile_ = InnerPath(text); break;
        case 1: indexFile_ = InnerPath(text); break;
        case 2: defaultTopic_ = InnerPath(text); break;
        case 4:
            if (length >= 4)
                lcid_ = ReadU32(data, 0);
            break;
        default: break;
        }
        at += length;
    }
}

void ChmFile::ReadContextMap()
{
    // #IVB: a byte count, then pairs of context id and offset into #STRINGS.
    const QByteArray ivb = Read(QStringLiteral("/#IVB"));
    const QByteArray strings = Read(QStringLiteral("/#STRINGS"));
    if (ivb.size() < 4)
        return;
    // The leading count bounds the pairs, and the array size bounds the count: a count of 16 in a
    // 100-byte #IVB gives end 20, so pairs at 4 and 12 only.
    const qsizetype end = qMin<qsizetype>(ivb.size(), 4 + ReadU32(ivb, 0));
    for (qsizetype at = 4; at + 8 <= end; at += 8) {
        const std::uint32_t id = ReadU32(ivb, at);
        const std::uint32_t offset = ReadU32(ivb, at + 4);
        if (offset >= static_cast<std::uint32_t>(strings.size()))
            continue;
        const qsizetype stop = strings.indexOf('\0', offset);
        const QByteArray name = strings.mid(offset, (stop < 0 ? strings.size() : stop) - offset);
        QString topic = InnerPath(Decode(name));
        // Some compilers store the topic with the folder it was compiled in
        // ("/home/x/help/topics/a.htm"); the topic is the longest tail of
        // that path the file holds.
        while (!Contains(topic)) {
            // Each pass drops the first folder: '/home/x/help/topics/a.htm' becomes
            // '/x/help/topics/a.htm', then '/help/topics/a.htm', then '/topics/a.htm'; at '/a.htm'
            // no further '/' is left.
            const auto next = topic.indexOf(QLatin1Char('/'), 1);
            if (next < 0)
                break;
            topic = topic.mid(next);
        }
        // Ids whose topic matches no file are left out; a repeated id keeps the later topic.
        if (Contains(topic))
            contextMap_[id] = topic;
    }
}

std::vector<SitemapEntry> ChmFile::ParseSitemap(const QString& html)
{
    // Only ul, object and param tags count, opening or closing, in document order; li and
    // everything else is ignored.
    static const QRegularExpression tag(QStringLiteral("<(/?)(ul|object|param)\\b([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    std::vector<SitemapEntry> entries;
    int depth = 0;
    bool inEntry = false;
    SitemapEntry current;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toLower();
        const QString attributes = m.captured(3);
        if (name == QLatin1String("ul")) {
            depth += closing ? -1 : 1;
        } else if (name == QLatin1String("object")) {
            if (!closing && AttributeValue(attributes, QStringLiteral("type")).compare(
                                QLatin1String("text/sitemap"), Qt::CaseInsensitive) == 0) {
                inEntry = true;
                current = SitemapEntry{};
                // The outermost ul gives depth 1, so its entries get depth 0; an object in a
                // second nested ul gets depth 1, and one outside any ul is clamped to 0.
                current.depth = qMax(0, depth - 1);
            } else if (closing && inEntry) {
                inEntry = false;
                if (!current.name.isEmpty())
                    entries.push_back(current);
            }
        } else if (inEntry) {
            const QString param = AttributeValue(attributes, QStringLiteral("name")).toLower();
            const QString value = AttributeValue(attributes, QStringLiteral("value"));
            // An index keyword may list several topics; the first one counts.
            if (param == QLatin1String("name") && current.name.isEmpty())
                current.name = value;
            else if (param == QLatin1String("local") && current.local.isEmpty())
                current.local = InnerPath(value);
        }
    }
    return entries;
}

std::vector<SitemapEntry> ChmFile::Contents() const
{
    // An absent contents file gives an empty list.
    return contentsFile_.isEmpty() ? std::vector<SitemapEntry>{} : ParseSitemap(Decode(Read(contentsFile_)));
}

std::vector<SitemapEntry> ChmFile::Index() const
{
    return indexFile_.isEmpty() ? std::vector<SitemapEntry>{} : ParseSitemap(Decode(Read(indexFile_)));
}

QString ChmFile::DefaultTopic() const
{
    // The #SYSTEM default counts only when the file holds it; otherwise the first contents entry
    // with a topic is used, headings skipped.
    if (!defaultTopic_.isEmpty() && Contains(defaultTopic_))
        return defaultTopic_;
    for (const auto& entry : Contents()) {
        if (!entry.local.isEmpty())
            return entry.local;
    }
    return {};
}

QString ChmFile::TopicOfContext(std::uint32_t id) const
{
    const auto it = contextMap_.find(id);
    return it == contextMap_.end() ? QString() : it->second;
}

} // namespace helpviewer
