#pragma once
// Texts of the main window for both programs: captions and hints of every
// menu item and speed button. Pellworth hints come in the class library's
// two-part form "short|long"; enPellworth hints have one part.

#include "weave/Edition.h"

#include <QString>

namespace shell {

// Product title and the title-bar text of each program; the title-bar text
// also names the program's single instance.
QString ProductTitle();
QString MainCaption(weave::Edition edition);
// The program's own title in its edition's language (the start dialog's
// caption; the title bar puts the body's name before it).
QString ProgramTitle(weave::Edition edition);

struct ItemText {
    const char* name;      // object name of the item or button
    const char* chinese;   // caption in Pellworth, nullptr: no such item there
    const char* chineseHint;
    const char* english;   // caption in enPellworth, nullptr: no such item there
    const char* englishHint;
};

// The text row of a named item; nullptr for an unknown name.
const ItemText* FindItemText(const char* name);

bool ItemExists(const char* name, weave::Edition edition);
// Caption and hint of a named item in the given edition (empty when none).
QString ItemCaption(const char* name, weave::Edition edition);
QString ItemHint(const char* name, weave::Edition edition);

// The two parts of a hint: the tooltip (before "|") and the status text
// (after "|"); a hint without "|" serves as both.
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);

} // namespace shell

namespace shell {

// Messages of the file commands and the file history.
struct FileMessages {
    const char* errorCaption;
    const char* warningCaption;
    const char* alreadyOpen;    // an analysis window holds the file
    const char* unknownType;    // the Open command: not ".WEA"
    const char* historyUnknown; // a history item: not ".WEA"
    const char* dateBefore;     // + the date text + dateAfter: line 5 could not be read
    const char* dateAfter;
    const char* printFailed;
    const char* exportFailed;
    // Status panel 0 while a print, a preview's pages or an export runs.
    const char* printing;
    const char* previewing;
    const char* exporting;
    // Save and Save As: unkeptBefore + the fields' names, joined by
    // fieldSeparator + unkeptAfter, asked Yes/No before the case is written.
    const char* unkeptBefore;
    const char* fieldSeparator;
    const char* unkeptAfter;
};
const FileMessages& FileTexts(weave::Edition edition);

} // namespace shell

namespace shell {

// Messages of the browser bar.
struct BrowserMessages {
    const char* caption;
    const char* noFileSearch; // the search button: no desktop file search installed
};
const BrowserMessages& BrowserTexts(weave::Edition edition);

} // namespace shell
