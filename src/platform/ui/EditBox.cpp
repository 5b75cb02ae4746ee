#include "platform/ui/EditBox.h"

#include "platform/ui/Dispatch.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <qdrawutil.h>

#include <limits>
#include <optional>

namespace {

bool IsPrintable(char Key)
{
    const auto b = static_cast<unsigned char>(Key);
    return b >= 0x20 && b != 0x7F;
}

bool IsPrintableChar(char32_t Char)
{
    return Char >= 0x20 && Char != 0x7F;
}

// The key press a control character stands for, so that a filter can turn
// one typed character into another: Backspace, Tab, Enter, Escape, or
// Ctrl with a letter. Key_unknown for the few others.
std::pair<int, Qt::KeyboardModifiers> KeyOf(char Control)
{
    switch (Control) {
    case '\b': return {Qt::Key_Backspace, Qt::NoModifier};
    case '\t': return {Qt::Key_Tab, Qt::NoModifier};
    case '\r': return {Qt::Key_Return, Qt::NoModifier};
    case '\x1b': return {Qt::Key_Escape, Qt::NoModifier};
    default:
        if (Control >= 1 && Control <= 26)
            return {Qt::Key_A + Control - 1, Qt::ControlModifier};
        return {Qt::Key_unknown, Qt::NoModifier};
    }
}

} // namespace

TEdit::TEdit(QWidget* Parent) : QLineEdit(Parent)
{
    setAutoFillBackground(true);
    QPalette Colours = palette();
    // The shades of the sunken edge, as the classic desktop draws it.
    Colours.setColor(QPalette::Dark, QColor(128, 128, 128));
    Colours.setColor(QPalette::Shadow, QColor(64, 64, 64));
    Colours.setColor(QPalette::Light, Qt::white);
    Colours.setColor(QPalette::Midlight, QColor(212, 208, 200));
    setPalette(Colours);
    // The edge is drawn by paintEvent; the text keeps clear of it.
    setFrame(false);
    setTextMargins(2, 2, 2, 2);
    setFixedHeight(DefaultHeight);
    // Like the desktop's plain edit box, it takes no dropped text.
    setAcceptDrops(false);
    // The limit is kept by this class; Qt's own would cut text set by the
    // program.
    QLineEdit::setMaxLength(std::numeric_limits<int>::max());
}

std::string TEdit::Text() const
{
    // Text the user has not changed gives back the bytes it was set from,
    // also where they are no characters of the set.
    if (text() == FSetText)
        return FSetBytes;
    return KnownBytesOfText(FCharSet, text());
}

void TEdit::SetText(std::string_view Bytes)
{
    FSetBytes.assign(Bytes);
    FSetText = TextOfBytes(FCharSet, Bytes);
    setText(FSetText);
}

void TEdit::SetColors(const TTextColors& Colors)
{
    FColors = Colors;
    setPalette(WithTextColors(palette(), Colors));
}

void TEdit::SetCharSet(TCharSet CharSet)
{
    if (CharSet == FCharSet)
        return;
    const std::string Bytes = Text();
    FCharSet = CharSet;
    SetText(Bytes);
}

std::size_t TEdit::Room() const
{
    if (FMaxLength == 0)
        return std::numeric_limits<std::size_t>::max();
    const std::size_t Kept = Text().size() - KnownBytesOfText(FCharSet, selectedText()).size();
    const auto Limit = static_cast<std::size_t>(FMaxLength);
    return Kept >= Limit ? 0 : Limit - Kept;
}

bool TEdit::InsertLimited(const QString& Text)
{
    // Characters the set lacks are left out; the rest is cut to the room left
    // before a character that would not fit whole.
    std::string Bytes = KnownBytesOfText(FCharSet, Text);
    Bytes.resize(CharBoundaryBefore(FCharSet, Bytes, Room()));
    if (Bytes.empty())
        return false;
    insert(TextOfBytes(FCharSet, Bytes));
    return true;
}

void TEdit::PasteText(QClipboard::Mode Mode)
{
    if (isReadOnly())
        return;
    QString Clip = QGuiApplication::clipboard()->text(Mode);
    // A single-line box takes the text up to its first line break.
    for (qsizetype i = 0; i < Clip.size(); ++i)
        if (Clip[i] == u'\r' || Clip[i] == u'\n') {
            Clip.truncate(i);
            break;
        }
    if (!Clip.isEmpty())
        InsertLimited(Clip);
}

char TEdit::Filter(char Key)
{
    if (!OnKeyPress)
        return Key;
    bool Done = false;
    Dispatch([&] {
        OnKeyPress(this, Key);
        Done = true;
    });
    // A handler that failed has not let the character through.
    return Done ? Key : '\0';
}

bool TEdit::event(QEvent* Event)
{
    if (Event->type() != QEvent::KeyPress)
        return QLineEdit::event(Event);
    auto* Key = static_cast<QKeyEvent*>(Event);
    const QList<uint> Chars = Key->text().toUcs4();
    // Only a key press that types characters is filtered; DEL is not one.
    if (Chars.isEmpty() || Chars.contains(0u) || Chars.contains(0x7Fu))
        return QLineEdit::event(Event);
    // Nor is a printable character held with Ctrl, Alt or Meta: a shortcut,
    // which types nothing. The box still acts on the key (Ctrl+A selects
    // all) but is not given the text, which Qt would insert.
    if (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) &&
        IsPrintableChar(Chars.front())) {
        QKeyEvent Textless(QEvent::KeyPress, Key->key(), Key->modifiers(), QString(), Key->isAutoRepeat());
        QLineEdit::event(&Textless);
        Key->setAccepted(Textless.isAccepted());
        return true;
    }
    if (Chars.size() == 1) {
        const QString Kept = FilterChar(Chars.front());
        if (Kept.isEmpty())
            Key->accept();
        else
            Type(Key, Kept);
        return true;
    }
    // Several characters from one key (a compose sequence, say): each is a
    // typed character of its own.
    for (const uint Char : Chars)
        if (!IsPrintableChar(Char))
            return QLineEdit::event(Event);
    QString Kept;
    for (const uint Char : Chars)
        if (const QString One = FilterChar(Char); !One.isEmpty() && IsPrintableChar(One.front().unicode()))
            Kept += One;
    if (!isReadOnly() && !Kept.isEmpty() && !InsertLimited(Kept))
        QApplication::beep();
    Key->accept();
    return true;
}

QString TEdit::FilterChar(char32_t Char)
{
    // A character the set cannot hold is refused before any filter sees it.
    const std::optional<std::string> Bytes = BytesOfChar(FCharSet, Char);
    if (!Bytes)
        return {};
    const char Typed = Bytes->front();
    const char Kept = Filter(Typed);
    if (Kept == '\0')
        return {};
    if (Kept == Typed)
        return QString::fromUcs4(&Char, 1);
    return QString(IsPrintable(Kept) ? CharOfByte(FCharSet, Kept) : QChar(static_cast<char16_t>(Kept)));
}

void TEdit::Type(QKeyEvent* Event, const QString& Kept)
{
    const char32_t Char = Kept.toStdU32String().front();
    if (IsPrintableChar(Char)) {
        // The character itself, as the character set has it, within the limit.
        if (!isReadOnly() && !InsertLimited(Kept))
            QApplication::beep();
        Event->accept();
        return;
    }
    if (Event->text() == Kept) {
        QLineEdit::event(Event); // Backspace, Tab, Enter, Ctrl+V, ...
        return;
    }
    // The filter turned the character into another control character: act
    // as the key that types it.
    const char Key = static_cast<char>(Char);
    const auto [Code, Modifiers] = KeyOf(Key);
    if (Code == Qt::Key_unknown) {
        Event->accept();
        return;
    }
    QKeyEvent Retyped(QEvent::KeyPress, Code, Modifiers, QString(QChar(Key)));
    QLineEdit::event(&Retyped);
    Event->setAccepted(Retyped.isAccepted());
}

void TEdit::keyPressEvent(QKeyEvent* Event)
{
    // Qt pastes past any limit; Ctrl+V and Shift+Insert paste here instead.
    if (Event->matches(QKeySequence::Paste)) {
        PasteText(QClipboard::Clipboard);
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TEdit::inputMethodEvent(QInputMethodEvent* Event)
{
    if (Event->commitString().isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(Event);
        return;
    }
    // Committed characters are typed characters: filtered one by one, then
    // cut to the room left.
    QString Kept;
    for (const uint Char : Event->commitString().toUcs4())
        if (const QString One = FilterChar(Char); !One.isEmpty() && IsPrintableChar(One.front().unicode()))
            Kept += One;
    std::string Bytes = KnownBytesOfText(FCharSet, Kept);
    Bytes.resize(CharBoundaryBefore(FCharSet, Bytes, Room()));
    QInputMethodEvent Limited(Event->preeditString(), Event->attributes());
    Limited.setCommitString(TextOfBytes(FCharSet, Bytes), Event->replacementStart(), Event->replacementLength());
    QLineEdit::inputMethodEvent(&Limited);
}

void TEdit::mouseReleaseEvent(QMouseEvent* Event)
{
    // The middle button pastes the primary selection, within the limit too.
    if (Event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
        deselect();
        PasteText(QClipboard::Selection);
        Event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(Event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* Event)
{
    QMenu* Menu = createStandardContextMenu(); // a child of this box
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's Paste keeps the limit as well.
    const QString PasteCaption = QLineEdit::tr("&Paste");
    for (QAction* Action : Menu->actions())
        if (Action->text().startsWith(PasteCaption)) {
            Action->disconnect(this);
            connect(Action, &QAction::triggered, this, [this] { PasteText(QClipboard::Clipboard); });
        }
    Menu->popup(Event->globalPos());
}

void TEdit::paintEvent(QPaintEvent* Event)
{
    QLineEdit::paintEvent(Event);
    QPainter Painter(this);
    qDrawWinPanel(&Painter, rect(), palette(), true);
}
