#pragma once
// Qt's own texts in the edition's language: the buttons of message boxes and
// the file and print dialogs.

#include "weave/Edition.h"

class QTranslator;

namespace shell {

// Pellworth: installs Qt's Traditional Chinese translation on the
// application object, which owns it, and returns it; null (with a warning)
// when the translation is not installed on this machine. enPellworth keeps
// Qt's English: nothing is installed and null returned. Call once, after the
// application object exists and before the first window.
QTranslator* LoadStandardTranslations(weave::Edition edition);

} // namespace shell
