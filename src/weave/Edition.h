#pragma once

namespace weave {

// Which of the two programs is running: Pellworth (Chinese texts, all
// features) or enPellworth (English texts, no comparison).
enum class Edition { Chinese, English };

} // namespace weave
