#pragma once
// The case file (*.WEA): one analysis as its window shows it, one value or
// group of values per line, "???" for an empty descriptive or result text.
// 42 lines in the Chinese edition, the same first 40 in the English one.

#include "weave/CaseFieldTable.h"
#include "weave/CaseFields.h"
#include "weave/Edition.h"
#include "weave/FileResult.h"

#include <string>
#include <vector>

namespace weave {

// The file's text in UTF-8 with "\n" line ends. f.date is the picker's date
// already in the short date format; f.title is the heading of panel_title.
std::string CaseFileText(const CaseFields& f, Edition edition);

// The fields of the edition's file whose text holds a character the system
// code page lacks, which the file would keep as "?" only; in file order.
std::vector<const FieldSpec*> FieldsTheFileCannotKeep(const CaseFields& f, Edition edition);

// Writes CaseFileText in the system code page with CR LF line ends. The text
// goes to a temporary file beside `path`, which is renamed over the target
// only once it is complete, so a failed save leaves an existing file as it
// was. In a folder that takes no new file, an existing file the user may
// write is written in place (its old content is put back when that write
// fails). An existing file the user may not write (or, for root too, one
// without any write bit) is refused and stays as it is. On failure the result
// carries a message, in the edition's words, naming the file and the cause,
// and whether the folder or the file refused.
FileResult SaveCaseFile(const std::string& path, const CaseFields& f, Edition edition);

} // namespace weave
