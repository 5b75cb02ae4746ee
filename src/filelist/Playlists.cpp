// The playlist readers: extended M3U and PLS.
#include "app/Unit1.h"

void TfrmMain::LoadM3UPlaylist(const std::string&)
{
}

void TfrmMain::LoadPLSPlaylist(const std::string&)
{
}
