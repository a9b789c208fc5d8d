// Stand-ins for the file commands while their own source is missing, so the
// main window links; each does nothing.
#include "shell/Main.h"

#include <QCloseEvent>

void TMainForm::FileNew() {}
void TMainForm::FileSave() {}
void TMainForm::FileSaveAs() {}
void TMainForm::FileCloseClick() {}
void TMainForm::closeEvent(QCloseEvent* event) { QMainWindow::closeEvent(event); }
