#pragma once
// The small pictures of the speed buttons, drawn in code; the disabled look
// comes from the icon's disabled mode.

#include <QIcon>

namespace shell {

// Glyph for a speed button by its object name ("sbtn_new", ...); an empty
// icon for an unknown name.
QIcon SpeedGlyph(const char* buttonName);

} // namespace shell
