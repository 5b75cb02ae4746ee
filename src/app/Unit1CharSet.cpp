// The character set of tag text: the property list's context menu, the
// remembered choice, and every control that shows tag text.
#include "app/Unit1.h"

#include "app/Look.h"
#include "core/TagCharSets.h"
#include "platform/ui/ChoiceMenu.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/Settings.h"

namespace {

static_assert(look::TagCharSet == DefaultTagCharSet, "the window's look starts in the default character set");

// Where the choice is kept: $XDG_CONFIG_HOME/larkspur/larkspur.conf.
constexpr std::string_view SettingsOrganization = "larkspur";
constexpr std::string_view SettingsApplication = "larkspur";
constexpr std::string_view TagCharSetKey = "TagCharSet";

} // namespace

TCharSet TfrmMain::RememberedTagCharSet()
{
    const std::optional<std::string> Name = TSettings(SettingsOrganization, SettingsApplication).Read(TagCharSetKey);
    const std::optional<TCharSet> Known = Name ? TagCharSetByName(*Name) : std::nullopt;
    return Known.value_or(DefaultTagCharSet);
}

void TfrmMain::SetTagCharSet(TCharSet CharSet)
{
    FTagCharSet = CharSet;
    // The default keeps the property list as it always was (its own
    // Cyrillic rule) and every file-list caption by the file list's rule.
    const bool Default = CharSet == DefaultTagCharSet;
    lvTag->SetCharSet(CharSet);
    lvTag->SetDisplayText(Default ? look::TagText : TListView::TDisplayText::CharSet);
    edText->SetCharSet(CharSet);
    cbGenre->SetCharSet(CharSet);
    lvFiles->SetCharSet(CharSet);
    if (Default)
        lvFiles->SetCaptionTextRule(nullptr);
    else
        lvFiles->SetCaptionTextRule([this](const TListView& List, int Item) {
            return CaptionInTagCharSet(FTagCharSet, List.Caption(Item), EntryPath(Item))
                ? TListView::TDisplayText::CharSet
                : look::FileNameText;
        });
}

void TfrmMain::lvTagContextPopup(TListView*, const QPoint& ScreenPos)
{
    pmTag->SetChosen(TagCharSetIndex(FTagCharSet));
    pmTag->popup(ScreenPos);
}

void TfrmMain::pmTagChoose(TChoiceMenu*, int Index)
{
    const TTagCharSet& Chosen = TagCharSets.at(static_cast<std::size_t>(Index));
    SetTagCharSet(Chosen.CharSet);
    TSettings(SettingsOrganization, SettingsApplication).Write(TagCharSetKey, Chosen.Names.front());
}
