#include "app/Unit1.h"

#include <QIcon>
#include <QPoint>

#include "app/Look.h"
#include "platform/ui/Bevel.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ChoiceMenu.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/JpegPicture.h"
#include "platform/ui/KeyDown.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/PopupMenu.h"
#include "core/TagCharSets.h"
#include "platform/system/TailPrefetch.h"
#include "tag/ID3TagV1.h"

namespace {

TImage* Picture(QWidget* Parent, const char* Resource, int X, int Y)
{
    auto* Image = new TImage(Parent);
    // The picture drawn for the screen's scale: at 2x as sharp as at 1x.
    Image->SetPicture(LoadJpegPicture(QString::fromLatin1(Resource), Parent->devicePixelRatioF()));
    Image->move(X, Y); // the picture control takes the size of its picture
    return Image;
}

} // namespace

TfrmMain::TfrmMain(QWidget* Parent)
    : TForm(Parent), TComponent(nullptr), FPrefetch(MakeTailPrefetch()), FTagCharSet(look::TagCharSet)
{
    CreateControls();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
}

// The window's controls in five steps: made and placed, named, given the
// window's look, put in focus order, and wired to their handlers.
void TfrmMain::CreateControls()
{
    LayOutControls();
    NameControls();
    ApplyLook();
    SetFocusOrder();
    ConnectEvents();
    CreateShortcuts();
}

// Makes every control and places it, in logical pixels of the fixed client
// area; parents own their children.
void TfrmMain::LayOutControls()
{
    setWindowTitle(QStringLiteral("Larkspur"));
    SetClientSize(320, 410);
    QIcon Icon;
    Icon.addFile(QStringLiteral(":/icons/icon-16.png"), QSize(16, 16));
    Icon.addFile(QStringLiteral(":/icons/icon-32.png"), QSize(32, 32));
    Icon.addFile(QStringLiteral(":/icons/icon-64.png"), QSize(64, 64));
    setWindowIcon(Icon);

    idtTag = new TID3TagV1(this);

    // Top: the banner over an etched line.
    Panel4 = new TPanel(this);
    Panel4->setGeometry(0, 0, 320, 32);
    imgTop = Picture(Panel4, ":/pictures/top.jpg", 0, 0);
    Bevel2 = new TBevel(Panel4);
    Bevel2->setGeometry(0, 30, 320, 2);

    // The file list fills what the top and bottom controls leave.
    pnlFileList = new TPanel(this);
    pnlFileList->setGeometry(0, 32, 320, 167);
    pnlFileList->SetBorderWidth(5);
    lvFiles = new TListView(pnlFileList);
    lvFiles->setGeometry(5, 5, 310, 157);
    lvFiles->AddColumn(290);
    lvFiles->SetMultiSelect(true);

    // The bottom controls stack upwards from the window's bottom edge.
    Bevel1 = new TBevel(this);
    Bevel1->setGeometry(0, 199, 320, 0);
    Bevel1->hide(); // no height: shows nothing

    pnlButtons = new TPanel(this);
    pnlButtons->setGeometry(0, 199, 320, 29);
    imgLoad = Picture(pnlButtons, ":/pictures/load.jpg", 5, 5);
    imgSelectAll = Picture(pnlButtons, ":/pictures/selectall.jpg", 99, 5);
    imgDeselectAll = Picture(pnlButtons, ":/pictures/deselectall.jpg", 204, 5);

    Bevel3 = new TBevel(this);
    Bevel3->setGeometry(0, 228, 320, 2);

    pnlEdit = new TPanel(this);
    pnlEdit->setGeometry(0, 230, 320, 150);
    lvTag = new TListView(pnlEdit);
    lvTag->setGeometry(10, 10, 300, 101);
    lvTag->AddColumn(150);
    lvTag->AddColumn(150);
    lvTag->SetMultiSelect(false);
    imgUpdate = Picture(pnlEdit, ":/pictures/update.jpg", 220, 120);
    edText = new TEdit(pnlEdit);
    edText->hide();
    cbGenre = new TComboBox(pnlEdit);
    cbGenre->hide();

    imgBottom = Picture(this, ":/pictures/bottom.jpg", 0, 380);

    // The load menu: no control's context menu, opened by imgLoadClick only.
    pmLoad = new TPopupMenu(this);
    miLoadDirectory = pmLoad->Add("Directory");
    miLoadFile = pmLoad->Add("File");

    // The property list's context menu: the character set of tag text.
    std::vector<std::string> CharSets;
    CharSets.reserve(std::size(TagCharSets));
    for (const TTagCharSet& Set : TagCharSets)
        CharSets.emplace_back(Set.Caption);
    pmTag = new TChoiceMenu(this, "Character set", CharSets);

    // The update picture's menu, opened by imgUpdateContextMenu only.
    pmUpdate = new TPopupMenu(this);
    miUndoUpdate = pmUpdate->Add("Undo update");
    miRedoUpdate = pmUpdate->Add("Redo update");
}

// Keyboard focus: the edit panel's controls come before the file list; the
// panels themselves take none. The property list has it first.
void TfrmMain::SetFocusOrder()
{
    for (QWidget* Widget : {static_cast<QWidget*>(Panel4), static_cast<QWidget*>(pnlFileList),
                            static_cast<QWidget*>(pnlButtons), static_cast<QWidget*>(pnlEdit)})
        Widget->setFocusPolicy(Qt::NoFocus);
    setTabOrder(edText, cbGenre);
    setTabOrder(cbGenre, lvTag);
    setTabOrder(lvTag, lvFiles);
    lvTag->setFocus();
}

// Every event of the controls and the tag component to its handler.
void TfrmMain::ConnectEvents()
{
    imgLoad->OnClick = [this](TImage* Sender) { imgLoadClick(Sender); };
    imgSelectAll->OnClick = [this](TImage* Sender) { btnCheckAllClick(Sender); };
    imgDeselectAll->OnClick = [this](TImage* Sender) { btnUncheckAllClick(Sender); };
    for (TMenuItem* Item : {miLoadDirectory, miLoadFile, miUndoUpdate, miRedoUpdate}) {
        const bool Load = Item == miLoadDirectory || Item == miLoadFile;
        Item->OnMeasureItem = [this, Load](TMenuItem* Sender, TCanvas* ACanvas, int& Width, int& Height) {
            if (Load)
                miLoadDirectoryMeasureItem(Sender, ACanvas, Width, Height);
            else
                miUndoUpdateMeasureItem(Sender, ACanvas, Width, Height);
        };
        // Both menus are drawn alike.
        Item->OnDrawItem = [this](TMenuItem* Sender, TCanvas* ACanvas, QRect ARect, bool Selected) {
            miLoadDirectoryDrawItem(Sender, ACanvas, ARect, Selected);
        };
    }
    miUndoUpdate->OnClick = [this](TMenuItem* Sender) { miUndoUpdateClick(Sender); };
    miRedoUpdate->OnClick = [this](TMenuItem* Sender) { miRedoUpdateClick(Sender); };
    // A right click on the update picture opens its menu.
    imgUpdate->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imgUpdate, &QWidget::customContextMenuRequested, this,
            [this] { Dispatch([this] { imgUpdateContextMenu(imgUpdate); }); });
    lvFiles->SetCaptionSource([this](int Item) -> const std::string& { return FEntries.At(Item).Caption; });
    lvFiles->OnChange = [this](TListView* Sender, int Item, TItemChange Change) {
        lvFilesChange(Sender, Item, Change);
    };
    lvFiles->OnClick = [this](TListView* Sender) { lvFilesClick(Sender); };
    lvFiles->OnDblClick = [this](TListView* Sender) { lvFilesDblClick(Sender); };
    lvFiles->OnDrawItem = [this](TListView* Sender, int Item, const QRect& Rect, TOwnerDrawState State) {
        lvFilesDrawItem(Sender, Item, Rect, State);
    };
    OnDropFiles = [this](TForm* Sender, const std::vector<std::string>& Names) { WMDropFiles(Sender, Names); };
    miLoadDirectory->OnClick = [this](TMenuItem* Sender) { miLoadDirectoryClick(Sender); };
    miLoadFile->OnClick = [this](TMenuItem* Sender) { btnOpenPlaylistClick(Sender); };
    idtTag->OnLoad = [this](TComponent* Sender) { idtTagLoad(Sender); };
    idtTag->OnUpdate = [this](TComponent* Sender) { idtTagUpdate(Sender); };
    lvTag->OnDblClick = [this](TListView* Sender) { lvTagDblClick(Sender); };
    SetOnKeyDown(*lvTag,
                 [this](QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift) { lvTagKeyDown(Sender, Key, Shift); });
    for (QWidget* Editor : {static_cast<QWidget*>(edText), static_cast<QWidget*>(cbGenre)})
        SetOnKeyDown(*Editor, [this](QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift) {
            EditorKeyDown(Sender, Key, Shift);
        });
    lvTag->OnMouseMove = [this](TListView* Sender, Qt::KeyboardModifiers Shift, int X, int Y) {
        lvTagMouseMove(Sender, Shift, X, Y);
    };
    lvTag->SetSubItemSource([this](int Item, int Index) { return Index == 0 ? ShownTagValue(Item) : nullptr; });
    lvTag->OnDrawItem = [this](TListView* Sender, int Item, const QRect& Rect, TOwnerDrawState State) {
        lvTagDrawItem(Sender, Item, Rect, State);
    };
    lvTag->OnContextPopup = [this](TListView* Sender, const QPoint& ScreenPos) {
        lvTagContextPopup(Sender, ScreenPos);
    };
    pmTag->OnChoose = [this](TChoiceMenu* Sender, int Index) { pmTagChoose(Sender, Index); };
    imgUpdate->OnClick = [this](TImage* Sender) { btnSaveFileClick(Sender); };
}

// The names assistive technology reads out. The picture buttons are named by
// the labels their pictures show.
void TfrmMain::NameControls()
{
    const auto Name = [](QWidget* Control, const char* Text) { Control->setAccessibleName(QString::fromLatin1(Text)); };
    Name(this, "Larkspur");
    Name(Panel4, "Banner");
    Name(imgTop, "Larkspur");
    Name(pnlFileList, "File list");
    Name(lvFiles, "Files");
    Name(pnlButtons, "File list buttons");
    Name(imgLoad, "load");
    Name(imgSelectAll, "select all");
    Name(imgDeselectAll, "deselect all");
    Name(pnlEdit, "Tag editor");
    Name(lvTag, "Tag");
    Name(imgUpdate, "update");
    Name(edText, "Value");
    // On Linux a drop-down list is read out by its chosen item; what it is
    // for goes in the description.
    Name(cbGenre, "Genre");
    cbGenre->setAccessibleDescription(QStringLiteral("Genre"));
    Name(imgBottom, "Bottom banner");
    Name(pmLoad, "Load");
    Name(pmTag, "Tag");
    Name(pmUpdate, "Update");
    Name(Bevel1, "Separator");
    Name(Bevel2, "Separator");
    Name(Bevel3, "Separator");
}

// The window's look (Look.h), given to every control here and nowhere else.
// The picture buttons and bevels bring their own.
void TfrmMain::ApplyLook()
{
    const QColor Background = QColor::fromRgb(look::Background);
    const QColor Accent = QColor::fromRgb(look::Accent);
    const QColor HighlightText = QColor::fromRgb(look::HighlightText);

    SetColor(Background);
    for (TPanel* Panel : {Panel4, pnlFileList, pnlButtons, pnlEdit})
        Panel->SetColor(Background);

    lvFiles->SetColor(Background);
    lvFiles->SetFontColor(HighlightText);
    lvFiles->SetFont(look::ListFont());
    lvFiles->SetDisplayText(look::FileNameText);

    lvTag->SetColor(Background);
    lvTag->SetFontColor(Accent);
    lvTag->SetFont(look::ListFont());
    lvTag->SetDisplayText(look::TagText);

    // The in-place editors: accent on black, selected text the other way round.
    const TTextColors Editors{Accent, Background, Background, Accent};
    edText->SetColors(Editors);
    edText->SetFont(look::ListFont());
    edText->SetCharSet(look::TagCharSet);
    cbGenre->SetColors(Editors);
    cbGenre->SetFont(look::ListFont());
    cbGenre->SetCharSet(look::TagCharSet);
}

void TfrmMain::FormCreate()
{
    FillGenreList();
    SetTagCharSet(RememberedTagCharSet());
    DragAcceptFiles(true);
}

void TfrmMain::FormDestroy()
{
    DragAcceptFiles(false);
    FPrefetch.reset(); // the reads in flight finish, the names queued are dropped
    // The entries go before the list view does: from here on it shows none.
    lvFiles->SetCaptionSource({});
    lvFiles->SetCaptionTextRule(nullptr); // it reads the entries' paths
}

void TfrmMain::imgLoadClick(TImage*)
{
    // Top-left corner 4 pixels plus the button's height above the button.
    const QPoint Corner(imgLoad->x(), imgLoad->y() - imgLoad->height() - 4);
    // The menu's frame reaches at least to the button's far corner, so that
    // the open menu covers the whole button.
    const QPoint FarCorner(imgLoad->x() + imgLoad->width(), imgLoad->y() + imgLoad->height());
    pmLoad->Popup(pnlButtons->mapToGlobal(Corner), QSize(FarCorner.x() - Corner.x(), FarCorner.y() - Corner.y()));
}

void TfrmMain::miLoadDirectoryMeasureItem(TMenuItem*, TCanvas*, int& Width, int& Height)
{
    Width = imgLoad->width() - 18;
    Height = 17;
}

void TfrmMain::miLoadDirectoryDrawItem(TMenuItem* Sender, TCanvas* ACanvas, QRect ARect, bool Selected)
{
    const int Left = ARect.x(), Top = ARect.y();
    const int Right = ARect.x() + ARect.width(), Bottom = ARect.y() + ARect.height();
    ACanvas->SetBrushColor(QColor::fromRgb(look::Background));
    ACanvas->FillRect(ARect);
    // An entry that cannot be chosen now is dimmed and never framed.
    const bool Enabled = Sender->isEnabled();
    ACanvas->SetPenColor(QColor::fromRgb(Selected && Enabled ? look::Accent : look::Background));
    ACanvas->SetFontColor(QColor::fromRgb(!Enabled       ? look::DisabledText
                                              : Selected ? look::HighlightText
                                                         : look::Accent));
    ACanvas->SetFont(look::MenuFont());
    ACanvas->RoundRect(Left + 2, Top + 2, Right - 2, Bottom - 2, 9, 9);
    // x is counted from the menu's left edge, not from the entry's.
    ACanvas->TextOut(10, Top + 3, QString::fromStdString(Sender->Caption()));
}
