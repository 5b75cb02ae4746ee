// The load menu's "File" entry: the open dialog and what it names.
#include "app/Unit1.h"

void TfrmMain::btnOpenPlaylistClick(TMenuItem*)
{
}
