// The update: the property list's tag written into every selected file.
#include "app/Unit1.h"

void TfrmMain::btnSaveFileClick(TImage*)
{
}

void TfrmMain::idtTagUpdate(TComponent*)
{
}
