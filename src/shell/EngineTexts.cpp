/*
 * Gives the caption and text of the message shown when the report view's web engine cannot load,
 * picked by edition and turned from UTF-8 into Qt strings.
 */
#include "shell/EngineTexts.h"

#include "platform/QtStrings.h"

namespace shell {
namespace {

struct EngineText {
    const char* caption;
    const char* text;
};

constexpr EngineText kChineseEngineText{
    .caption = "錯誤訊息視窗",
    .text = "無法載入報表顯示元件，報表無法顯示。\n檔案：%1\n原因：%2",
};

constexpr EngineText kEnglishEngineText{
    .caption = "ERROR",
    .text = "The report view cannot be loaded, so no report can be shown.\nFile: %1\nCause: %2",
};

} // namespace

platform::HtmlEngineModule::Messages EngineMessages(weave::Edition edition)
{
    // Every edition other than Chinese gets the English text.
    const EngineText& t = edition == weave::Edition::Chinese ? kChineseEngineText : kEnglishEngineText;
    return {platform::Utf8(t.caption), platform::Utf8(t.text)};
}

} // namespace shell
