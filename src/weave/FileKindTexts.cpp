/*
 * Picks the sentence shown when a path meant to be a file is not a regular one, first by edition,
 * then by whether it is a folder.
 */
#include "weave/FileKindTexts.h"

namespace weave {
namespace {

struct NotRegularTexts {
    const char* folder;
    const char* other; // a named pipe, a device or a socket
};

constexpr NotRegularTexts kChineseNotRegular{
    .folder = "這是資料夾，不是檔案。",
    .other = "這不是一般檔案，而是具名管道、裝置或通訊端。",
};

constexpr NotRegularTexts kEnglishNotRegular{
    .folder = "This is a folder, not a file.",
    .other = "This is no regular file but a pipe, a device or a socket.",
};

} // namespace

const char* NotRegularFileText(bool folder, Edition edition)
{
    // Any edition but Chinese falls to the English texts.
    const NotRegularTexts& t = edition == Edition::Chinese ? kChineseNotRegular : kEnglishNotRegular;
    return folder ? t.folder : t.other;
}

} // namespace weave
