// The property list: the seven rows of the shown tag.
#include "app/Unit1.h"

void TfrmMain::idtTagLoad(TComponent*)
{
}

void TfrmMain::AddProperty(std::string_view, std::string_view)
{
}

void TfrmMain::lvTagDrawItem(TListView*, int, const QRect&, TOwnerDrawState)
{
}
