// The in-place editors over the property list's value column.
#include "app/Unit1.h"

void TfrmMain::FillGenreList()
{
}

void TfrmMain::lvTagDblClick(TListView*)
{
}

void TfrmMain::lvTagMouseMove(TListView*, Qt::KeyboardModifiers, int, int)
{
}

void TfrmMain::DigitsKeyPress(TEdit*, char&)
{
}

void TfrmMain::AnyKeyPress(TEdit*, char&)
{
}
