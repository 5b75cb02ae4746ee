// Program start: the application, its controls known to assistive
// technology, its title, the main window, the event loop.
#include "app/Unit1.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Application.h"

int main(int argc, char* argv[])
{
    TApplication Application(argc, argv);
    const TAccessibilityRegistration Accessibility;
    Application.SetTitle("MPEG 1 Layer 3 Larkspur");
    TfrmMain frmMain;
    Application.SetMainForm(&frmMain);
    return Application.Run();
}
