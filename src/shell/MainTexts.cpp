/*
 * Holds the main window's texts for each edition and looks them up: item captions and hints by
 * object name, the program titles, and the message sets of the file commands and the browser bar.
 * Each lookup takes the Chinese column or struct when the edition is Chinese, and the English one
 * for any other edition. Item texts sit in one constant table searched by name, so a new item
 * needs a row here, with a null caption in each edition that lacks it.
 */
#include "shell/MainTexts.h"

#include "platform/QtStrings.h"

#include <cstring>

namespace shell {
namespace {

// The product title is one fixed Chinese text in both programs; the exit
// item's status text quotes it.
#define PELLWORTH_PRODUCT_TITLE "高速公路交織區容量分析"

// One row per menu item or speed button. A null caption removes the item from that edition, while
// a null hint only means the item has no hint. Rows are matched by exact name and the first match
// wins, so a duplicated name hides every later row.
constexpr ItemText kTexts[] = {
    // name                 Pellworth caption   Pellworth hint               enPellworth caption   enPellworth hint
    {"FileMenu", "檔案(&F)", nullptr, "&File(&F)", nullptr},
    {"FileNewItem", "開新檔案(&N)", nullptr, nullptr, nullptr},
    {"FileOpenItem", "開啟舊檔(&O)", nullptr, "&Open(&O)", nullptr},
    {"FileSaveItem", "儲存檔案(&S)", nullptr, "Save(&S)", nullptr},
    {"FileSaveAsItem", "另存新檔(&A)", nullptr, "Save As(&A)", nullptr},
    {"FileClose", "關閉視窗(&C)", "關閉以開啟的分析專案", "Close(&C)", "Close File"},
    {"File_line1", "-", nullptr, "-", nullptr},
    {"FileOutItem", "輸出到檔案...", nullptr, "Export To......", nullptr},
    {"FilePreview", "預覽列印", nullptr, "Preview", nullptr},
    {"FilePrintItem", "列印(&P)", "|列印分析專案結果", "Print(&P)", "Print Report"},
    {"FilePrintSetupItem", nullptr, nullptr, "Printer Setup", "Printer Setup"},
    {"File_line2", nullptr, nullptr, "-", nullptr},
    {"Compare", "案例比較", nullptr, nullptr, nullptr},
    {"File_line3", "-", nullptr, "-", nullptr},
    {"FileExitItem", "離開(&E)", "|離開" PELLWORTH_PRODUCT_TITLE, "Exit(&E)", "Exit"},
    {"EditMenu", "編輯(&E)", nullptr, "Edit(&E)", nullptr},
    {"EditUndoItem", "復原(&U)", "|復原修改內容", "Undo(&U)", "Undo"},
    {"Edit_line1", "-", nullptr, "-", nullptr},
    {"EditCutItem", "剪下(&T)", "|剪下", "Cut(&T)", "Cut"},
    {"EditCopyItem", "複製(&C)", "|複製", "Copy(&C)", "Copy"},
    {"EditPasteItem", "貼上(&P)", "|貼上", "Paste(&P)", "Paste"},
    {"ViewMenu", "檢視(&V)", nullptr, "View(&V)", nullptr},
    {"ViewToolbar", "&工具列", nullptr, "&ToolBar", nullptr},
    {"ViewStatusbar", "&狀態列", nullptr, "&Status Bar", nullptr},
    {"View_line1", "-", nullptr, "-", nullptr},
    {"ViewBrowser", "檔案瀏覽視窗(&B)", nullptr, "File Browse(&B)", nullptr},
    {"WindowMenu", "視窗(&W)", nullptr, "Window(&W)", nullptr},
    {"WindowTileItem", "&依標題排列", "|依標題排列所有視窗", "&Tile Arrange", nullptr},
    {"WindowTiltleHor", "&水平排列", nullptr, "&Tile Horizontally", nullptr},
    {"WindowTitleVer", "&垂直排列", nullptr, "&Tile Vertically", nullptr},
    {"WindowCascadeItem", "&排列顯示", "|分割顯示所有視窗", "&Cascade", nullptr},
    {"WindowArrangeItem", "&並列顯示", "|陳列最小化視窗", "&Arrange", nullptr},

    // Speed buttons: captions are empty, only the hints differ.
    {"sbtn_new", "", "開新檔案|開啟一個新的分析專案", "", "Creative New File"},
    {"sbtn_open", "", "開啟舊檔|開啟已存檔的分析專案", "", "Open File"},
    {"sbtn_save", "", "存檔|儲存分析專案數值與結果", "", "Save File"},
    {"sbtn_cut", "", "剪下|剪下", "", "Cut"},
    {"sbtn_copy", "", "複製|複製", "", "Copy"},
    {"sbtn_paste", "", "貼上|貼上", "", "Paste"},
    {"sbtn_title", "", "依標題排列|依標題垂直排列", "", "Tile Arrange"},
    {"sbtn_caste", "", "並排顯示|並排顯示", "", "Cascade"},
    {"sbtn_arrange", "", "視窗陳列|視窗陳列", "", "Window Arrange"},
    {"sbtn_print", "", "列印|列印分析報表", "", "Print Report"},
    {"sbtn_vbw", "", "開啟我的電腦|瀏覽我的電腦或開啟網頁", "", "File Browser"},
    {"sbtn_undo", "", "復原|復原", "", "Undo"},
    {"sbtn_ff", "", "前一頁|前一頁", "", "Pre-Page"},
    {"sbtn_bb", "", "後一頁|後一頁", "", "Next-Page"},
    {"sbtn_stop", "", "停止載入|停止載入", "", "Stop Loading"},
    {"sbtn_refresh", "", "重新整理|重新整理", "", "Refresh"},
    {"sbtn_uhome", "", "IE首頁|IE首頁", "", "IE"},
    {"sbtn_search", "", "搜尋|搜尋", "", "Search"},
    {"cbo_url", "", "網址列|網址列", "", "Web address"},
};

QString Text(const char* text) { return platform::Utf8(text); }

} // namespace

// Unlike ProgramTitle, this is the same macro text in every edition.
QString ProductTitle() { return QStringLiteral(PELLWORTH_PRODUCT_TITLE); }

QString ProgramTitle(weave::Edition edition)
{
    // The Chinese edition reuses the product title; any other edition gets the English title.
    return edition == weave::Edition::Chinese ? QStringLiteral(PELLWORTH_PRODUCT_TITLE)
                                              : QStringLiteral("Freeway Weaving Analysis");
}

QString MainCaption(weave::Edition edition)
{
    // The edition's fixed prefix, then ProgramTitle, so the English caption ends in "Freeway
    // Weaving Analysis".
    return (edition == weave::Edition::Chinese ? QStringLiteral("QRV KALDORINE 交通工程中心 - ")
                                               : QStringLiteral("QRV KALDORINE - ")) +
           ProgramTitle(edition);
}

const ItemText* FindItemText(const char* name)
{
    // A linear scan that compares with strcmp over all rows, so name must not be null. An unknown
    // name falls through to nullptr, which every caller below turns into false or an empty text.
    for (const ItemText& row : kTexts) {
        if (std::strcmp(row.name, name) == 0) return &row;
    }
    return nullptr;
}

bool ItemExists(const char* name, weave::Edition edition)
{
    const ItemText* row = FindItemText(name);
    // Only the caption column decides whether the item exists. FilePrintSetupItem and File_line2
    // exist only in the English edition; FileNewItem and Compare exist only in the Chinese one.
    return row && (edition == weave::Edition::Chinese ? row->chinese : row->english) != nullptr;
}

QString ItemCaption(const char* name, weave::Edition edition)
{
    const ItemText* row = FindItemText(name);
    if (!row) return {};
    // An unknown name gives an empty text. A known row hands its column to Text even when that
    // column is null.
    return Text(edition == weave::Edition::Chinese ? row->chinese : row->english);
}

QString ItemHint(const char* name, weave::Edition edition)
{
    const ItemText* row = FindItemText(name);
    if (!row) return {};
    // Picks the hint column the same way as ItemCaption; a row without a hint for the edition
    // passes a null column.
    return Text(edition == weave::Edition::Chinese ? row->chineseHint : row->englishHint);
}

QString ShortHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // Splits at the first bar only, so "a|b|c" gives "a". A hint that begins with "|", as several
    // Chinese rows do, gives an empty tooltip.
    return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // Takes everything after the first bar: "a|b|c" gives "b|c" and "|x" gives "x". A hint without
    // a bar is returned whole, so it serves as both parts.
    return bar < 0 ? hint : hint.mid(bar + 1);
}

} // namespace shell

namespace shell {
namespace {

// Designated initializers must follow the member order of FileMessages. Here unknownType and
// historyUnknown differ, while the English set repeats one text for both.
constexpr FileMessages kChineseFileTexts{
    .errorCaption = "錯誤訊息視窗",
    .warningCaption = "警告訊息視窗",
    .alreadyOpen = "檔案已經開啟！",
    .unknownType = "檔案格式錯誤，無法開啟",
    .historyUnknown = "檔案格式錯誤或找不到檔案，無法開啟",
    .dateBefore = "無法讀取分析日期「",
    .dateAfter = "」，已改為今天的日期。",
    .printFailed = "列印失敗。",
    .exportFailed = "無法輸出報表檔案。",
    .printing = "正在列印報表…",
    .previewing = "正在準備預覽列印…",
    .exporting = "正在輸出報表檔案…",
    .unkeptBefore = "下列欄位含有案例檔無法儲存的字元：\n",
    .fieldSeparator = "、",
    .unkeptAfter = "\n這些字元在檔案中將變成「?」。是否仍要儲存？",
};

constexpr FileMessages kEnglishFileTexts{
    .errorCaption = "ERROR",
    .warningCaption = "Warning",
    .alreadyOpen = "File has opened.",
    .unknownType = "Can't find file or File is unknown type!",
    .historyUnknown = "Can't find file or File is unknown type!",
    .dateBefore = "The analysis date \"",
    .dateAfter = "\" could not be read; today's date is used.",
    .printFailed = "Printing failed.",
    .exportFailed = "The report could not be saved.",
    .printing = "Printing the report...",
    .previewing = "Preparing the print preview...",
    .exporting = "Saving the report...",
    .unkeptBefore = "These fields hold characters the case file cannot keep:\n",
    .fieldSeparator = ", ",
    .unkeptAfter = "\nThe file will hold \"?\" in their place. Save anyway?",
};

} // namespace

const FileMessages& FileTexts(weave::Edition edition)
{
    // Returns a reference to a namespace-scope constant, which stays valid for the whole run.
    return edition == weave::Edition::Chinese ? kChineseFileTexts : kEnglishFileTexts;
}

} // namespace shell

namespace shell {
namespace {

constexpr BrowserMessages kChineseBrowserTexts{
    .caption = "警告訊息視窗",
    .noFileSearch = "找不到檔案搜尋程式：這部電腦的桌面沒有安裝檔案搜尋工具（例如 catfish 或 kfind）。",
};

constexpr BrowserMessages kEnglishBrowserTexts{
    .caption = "Warning",
    .noFileSearch = "No desktop file search is installed (for example catfish or kfind).",
};

} // namespace

const BrowserMessages& BrowserTexts(weave::Edition edition)
{
    // Same selection as FileTexts: the Chinese set for the Chinese edition, the English set
    // otherwise.
    return edition == weave::Edition::Chinese ? kChineseBrowserTexts : kEnglishBrowserTexts;
}

} // namespace shell
