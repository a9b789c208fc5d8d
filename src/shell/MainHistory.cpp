// The main window's file history: read at start, entered by Open and Save,
// shown as File menu items that reopen their cases, written at Exit and at
// the close. The format and the rules are the core's (weave/FileHistory).
#include "shell/Main.h"

#include "platform/QtStrings.h"
#include "shell/MainTexts.h"

#include <QAction>
#include <QDir>

void TMainForm::FindFileHistory()
{
    // The file is looked up in the current directory only; without it the
    // history lives in memory for this run.
    const weave::history::LoadedHistory loaded = weave::history::LoadHistoryFile(
        platform::LocalPath(QDir(options_.currentDir).absoluteFilePath(QString::fromLatin1(weave::history::kHistoryFileName))));
    FileHistory = loaded.entries;
    HistoryIniPath = QFile::decodeName(loaded.iniPath.c_str());
}

void TMainForm::LoadFileHistory()
{
    const int n = weave::history::CountFilled(FileHistory);
    SortFileHistory(n);
    ShowFileHistory(n);
}

void TMainForm::SortFileHistory(int n) { weave::history::SortFileHistory(FileHistory, n); }

namespace {

void FillHistoryItems(TMainForm& main, const std::vector<weave::history::MenuEntry>& entries)
{
    for (std::size_t i = 0; i < main.File_history.size(); ++i) {
        QAction* item = main.File_history[i];
        const bool filled = i < entries.size();
        item->setText(filled ? platform::FromStd(weave::history::MenuText(entries[i].caption)) : QString());
        item->setData(filled ? platform::FromStd(entries[i].path) : QString());
        item->setVisible(filled);
    }
    main.File_line3->setVisible(!entries.empty());
}

} // namespace

void TMainForm::ShowFileHistory(int n)
{
    if (n <= 0) return;
    FillHistoryItems(*this, weave::history::ShowFileHistory(FileHistory, n));
}

void TMainForm::RebuildFileHistory(int n) { FillHistoryItems(*this, weave::history::RebuildFileHistory(FileHistory, n)); }

void TMainForm::AddFileHistory(const QString& path)
{
    if (const std::optional<int> n = weave::history::AddFileHistory(FileHistory, platform::ToStd(path)))
        RebuildFileHistory(*n);
}

void TMainForm::FileHistoryClick(int item)
{
    const QString path = File_history[static_cast<std::size_t>(item)]->data().toString();
    if (weave::history::HasCaseFileExtension(platform::ToStd(path))) {
        OpenCaseFile(path);
        return;
    }
    const shell::FileMessages& t = shell::FileTexts(options_.edition);
    options_.services.dialogs->MessageBeep(platform::MB_ICONSTOP);
    options_.services.dialogs->MessageBox(platform::Utf8(t.historyUnknown), platform::Utf8(t.errorCaption),
                                          platform::MB_ICONSTOP);
}

void TMainForm::FileExit()
{
    weave::history::WriteHistoryFile(platform::LocalPath(HistoryIniPath), FileHistory, weave::history::WriteForm::Exit);
    close();
}
