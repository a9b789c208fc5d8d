#include "compare/CompareForm.h"
#include "shell/Entry.h"
#include "shell/Main.h"

int main(int argc, char** argv)
{
    return shell::RunProgram(argc, argv, weave::Edition::Chinese, [](TMainForm& mainForm) {
        TCompareForm::Options options;
        options.services = mainForm.services();
        options.watermarkPath = mainForm.WatermarkPath;
        options.logoPath = mainForm.LogoPath;
        options.reportFolder = mainForm.reportFolder();
        // Created hidden; it lives as long as the main window and keeps its
        // choices between showings.
        auto* compareForm = new TCompareForm(options, &mainForm);
        mainForm.SetCompareCommand([compareForm] { compareForm->ShowModal(); });
    });
}
