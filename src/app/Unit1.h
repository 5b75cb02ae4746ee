#pragma once

#include <QRect>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/JournalHistory.h"
#include "core/FileEntries.h"
#include "core/HeldTagReads.h"
#include "core/PropertyRows.h"
#include "platform/system/CharSets.h"
#include "platform/system/Component.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListView.h"

class TBevel;
class TCanvas;
class TChoiceMenu;
class TComboBox;
class TEdit;
class TID3TagV1;
class TImage;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TTailPrefetch;

// The main window: the file list in the upper half, the property list and the
// update picture in the lower half, banners above and below. It owns its
// controls (as their parent widget) and its tag component idtTag (as its
// owner), and handles their events in the members below: thin steps that
// call the program's logic in src/core and show what it gives. The members
// live in src/app, one file per part of the window: Unit1.cpp (creation,
// layout, load menu), Unit1FileList.cpp, Unit1OpenDialog.cpp, Unit1Directory.cpp,
// Unit1Playlists.cpp, Unit1PropertyList.cpp, Unit1InPlaceEditors.cpp,
// Unit1EditorKeys.cpp, Unit1Update.cpp, Unit1TakeBack.cpp, Unit1Shortcuts.cpp,
// Unit1CommandLine.cpp and Unit1CharSet.cpp.
class TfrmMain : public TForm, public TComponent {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* Parent = nullptr);
    ~TfrmMain() override;

    // Layout, in the order of the window's fields.
    TBevel* Bevel1 = nullptr;
    TBevel* Bevel3 = nullptr;
    TID3TagV1* idtTag = nullptr;
    TImage* imgBottom = nullptr;
    TPanel* pnlButtons = nullptr;
    TImage* imgLoad = nullptr;
    TImage* imgSelectAll = nullptr;
    TImage* imgDeselectAll = nullptr;
    TPanel* pnlEdit = nullptr;
    TEdit* edText = nullptr;
    TComboBox* cbGenre = nullptr;
    TImage* imgUpdate = nullptr;
    TPanel* pnlFileList = nullptr;
    TPanel* Panel4 = nullptr;
    TImage* imgTop = nullptr;
    TBevel* Bevel2 = nullptr;
    TListView* lvFiles = nullptr;
    TPopupMenu* pmLoad = nullptr;
    TMenuItem* miLoadFile = nullptr;
    TMenuItem* miLoadDirectory = nullptr;
    TListView* lvTag = nullptr;
    // The property list's context menu: "Character set ▸ ...".
    TChoiceMenu* pmTag = nullptr;
    TPopupMenu* pmUpdate = nullptr;
    TMenuItem* miUndoUpdate = nullptr;
    TMenuItem* miRedoUpdate = nullptr;

    // Window creation and destruction.
    void FormCreate();
    void FormDestroy();

    // The load menu.
    void imgLoadClick(TImage* Sender);
    void miLoadDirectoryMeasureItem(TMenuItem* Sender, TCanvas* ACanvas, int& Width, int& Height);
    void miLoadDirectoryDrawItem(TMenuItem* Sender, TCanvas* ACanvas, QRect ARect, bool Selected);

    // The file list. Its entries are the window's data (FileEntries()):
    // the list view shows their captions.
    void AddFileEntry(TID3TagV1& Tag, std::string Path);
    void AddEntry(TFileEntry Entry);
    void SetEntryCaption(int Item, const std::string& Caption);
    void ClearEntries();
    void SelectAllFiles();
    void UnselectAllFiles();
    void btnCheckAllClick(TImage* Sender);
    void btnUncheckAllClick(TImage* Sender);
    void lvFilesChange(TListView* Sender, int Item, TItemChange Change);
    void lvFilesClick(TListView* Sender);
    void lvFilesDblClick(TListView* Sender);
    void lvFilesDrawItem(TListView* Sender, int Item, const QRect& Rect, TOwnerDrawState State);
    void WMDropFiles(TForm* Sender, const std::vector<std::string>& Names);

    // The file entries, and the full path of one.
    const TFileEntries& FileEntries() const { return FEntries; }
    const std::string& EntryPath(int Item) const;

    // The open dialog and the playlist readers.
    void btnOpenPlaylistClick(TMenuItem* Sender);
    // "Merge playlists?", asked before a load: No clears the list.
    void AskMergePlaylists();
    void LoadM3UPlaylist(const std::string& PlaylistPath);
    void LoadPLSPlaylist(const std::string& PlaylistPath);

    // The folder chooser, and every MP3 file under a folder listed in one
    // batch (sorted by path, subfolders included); EFolderOpenError when the
    // folder cannot be read.
    void miLoadDirectoryClick(TMenuItem* Sender);
    void LoadDirectory(const std::string& Folder);

    // The files named on the command line, in one batch: playlists by their
    // readers, folders as the Directory entry loads them, any other file as a
    // dropped one, empty names skipped, names made absolute against
    // CurrentFolder (none: the program was started in a removed folder).
    // Names that could not be loaded are not listed and do not stop the
    // others; one message at the end names them with the reason.
    void OpenCommandLineFiles(const std::vector<std::string>& Files, const std::optional<std::string>& CurrentFolder);

    // The property list. The seven values of the shown tag are the window's
    // data (TagValues(), none while no tag is shown): lvTag shows them, its
    // in-place editors write into them, and the update takes them from there.
    void idtTagLoad(TComponent* Sender);
    const std::optional<TPropertyValues>& TagValues() const { return FTagValues; }
    // Shows Values in the property list's seven rows; with none it is empty.
    void ShowTagValues(std::optional<TPropertyValues> Values);
    // Sets the value of one row; nothing while no tag is shown.
    void SetTagValue(TPropertyRow Row, std::string Value);
    void lvTagDrawItem(TListView* Sender, int Item, const QRect& Rect, TOwnerDrawState State);

    // The character set of tag text: shown, typed and written in it by the
    // property list, its editors, the genre list and the tag captions of the
    // file list. Setting it redraws both lists and writes no file.
    TCharSet TagCharSet() const { return FTagCharSet; }
    void SetTagCharSet(TCharSet CharSet);
    // The set the user chose last from the menu (the default when none).
    static TCharSet RememberedTagCharSet();
    void lvTagContextPopup(TListView* Sender, const QPoint& ScreenPos);
    // A choice from the menu: taken, and remembered for the next start.
    void pmTagChoose(TChoiceMenu* Sender, int Index);

    // The in-place editors.
    void FillGenreList();
    void lvTagDblClick(TListView* Sender);
    void lvTagMouseMove(TListView* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void DigitsKeyPress(TEdit* Sender, char& Key);
    void AnyKeyPress(TEdit* Sender, char& Key);
    // Takes the shown editor's text into the selected row (with none it is
    // dropped), trimmed, and closes the editor; nothing while none is shown.
    void CommitEditor();
    // Closes the shown editor and drops its text.
    void CloseEditor();

    // The in-place editors from the keyboard: F2 or Return on the property
    // list opens the selected row's editor; in an editor Tab and Shift+Tab
    // take its text and open the next or previous row's, Escape drops it.
    void lvTagKeyDown(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void EditorKeyDown(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // Leaves the shown editor from the keyboard: the focus goes back to the
    // property list, then the text is taken (Take) or dropped.
    void LeaveEditor(bool Take);

    // The update of the selected files.
    void btnSaveFileClick(TImage* Sender);
    void idtTagUpdate(TComponent* Sender);

    // Undo and redo of update runs (the update picture's menu, Ctrl+Z and
    // Ctrl+Shift+Z), from the journal the update writes.
    void imgUpdateContextMenu(TImage* Sender);
    void miUndoUpdateMeasureItem(TMenuItem* Sender, TCanvas* ACanvas, int& Width, int& Height);
    void miUndoUpdateClick(TMenuItem* Sender);
    void miRedoUpdateClick(TMenuItem* Sender);
    void TakeBackUpdate(TTakeBackWay Way);

    // The in-place editor now shown (edText or cbGenre), or none.
    QWidget* FEditor = nullptr;
    // Warms the page cache for the files a batch (a playlist, a drop, the
    // open dialog's choice, a folder, the command line, the update) reads
    // next; none when switched off (LARKSPUR_PREFETCH=0). Stopped when the
    // window goes.
    std::unique_ptr<TTailPrefetch> FPrefetch;

private:
    // What each entry of the file list was listed from, in list order.
    TFileEntries FEntries;
    // The values the property list shows.
    std::optional<TPropertyValues> FTagValues;
    // The reads of the first selected file's tag, held back while select all
    // or deselect all runs.
    THeldTagReads FHeldTagReads{[this](int Item) { return ReadHeldTag(Item); }};
    TCharSet FTagCharSet;

    // The held read of Item's tag, as lvFilesClick makes it: true when the
    // tag was shown.
    bool ReadHeldTag(int Item);
    // The shown value of a property list row, or none.
    const std::string* ShownTagValue(int Row) const;

    // Window creation, step by step.
    void CreateControls();
    void LayOutControls();
    void NameControls();
    void ApplyLook();
    void SetFocusOrder();
    void ConnectEvents();
    void CreateShortcuts();
};
