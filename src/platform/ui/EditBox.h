#pragma once

#include "platform/ui/CharSet.h"
#include "platform/ui/TextColors.h"

#include <QClipboard>
#include <QFont>
#include <QLineEdit>

#include <functional>
#include <string>
#include <string_view>

class QContextMenuEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

// A single-line edit box in the manner of the window framework: a sunken
// three-dimensional border and a fixed height of 19 pixels. Its colours,
// font and character set are properties; by default the style's colours,
// the application's font and the Western character set.
//
// Text goes in and out as bytes of the box's character set; bytes set by the
// program come back unchanged as long as the user leaves the text as it was,
// also where they are no characters of the set (shown as replacement marks).
// What the user types or pastes is kept to the characters the character set
// has: a typed character it lacks is refused, as a filter refuses one, and
// pasted text loses the characters it lacks. Changed text gives the bytes of
// what it shows, replacement marks left out.
//
// OnKeyPress sees every typed character the set has first: a key press whose
// text is one character other than DEL, printable or a control character
// (Backspace, Tab, Enter, Escape, Ctrl+C, Ctrl+V, ...). It receives the
// character's byte (the first byte of a character that takes several; let
// through unchanged, the whole character is typed) and may change it, or set
// it to '\0' to discard it: a discarded Backspace
// deletes nothing, a discarded Ctrl+V pastes nothing. Keys that type no
// character (Delete, the arrows, Home, End, Shift+Insert, a printable key
// held with Ctrl, Alt or Meta) are not filtered.
//
// MaxLength limits what the user adds by typing or pasting, in bytes: a typed
// character that does not fit is refused and pasted text is cut to the room
// left, before the first character that does not fit whole. Text set by the program is shown whole, even when it is longer;
// the user can then delete from it but not add to it.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    using TKeyPressEvent = std::function<void(TEdit* Sender, char& Key)>;

    static constexpr int DefaultHeight = 19;

    explicit TEdit(QWidget* Parent = nullptr);

    // The text as bytes of the character set.
    std::string Text() const;
    void SetText(std::string_view Bytes);

    // The colours of the text, the box and selected text.
    const TTextColors& Colors() const { return FColors; }
    void SetColors(const TTextColors& Colors);

    QFont Font() const { return font(); }
    void SetFont(const QFont& Font) { setFont(Font); }

    // Changing the character set keeps the text's bytes, which then show as
    // the new character set has them.
    TCharSet CharSet() const { return FCharSet; }
    void SetCharSet(TCharSet CharSet);

    // The most bytes the user may bring the text to; 0 means no limit.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Length) { FMaxLength = Length < 0 ? 0 : Length; }

    // Pastes the clipboard's text as the user's paste does: up to its first
    // line break, converted to the character set and cut to the room left.
    void PasteText(QClipboard::Mode Mode = QClipboard::Clipboard);

    TKeyPressEvent OnKeyPress;

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    // Runs OnKeyPress on one character's byte; gives the byte to use, '\0'
    // when the handler discarded it or failed.
    char Filter(char Key);
    // One typed character through the character set and the filter: what to
    // type instead (the character itself when let through), empty when it is
    // refused.
    QString FilterChar(char32_t Char);
    // A typed key press after the filter let it through as Kept.
    void Type(QKeyEvent* Event, const QString& Kept);
    // Inserts text as the user's own: converted to the character set and cut
    // to the room the limit leaves. Gives false when nothing fitted.
    bool InsertLimited(const QString& Text);
    // How many more bytes the user may add in place of the selection.
    std::size_t Room() const;

    int FMaxLength = 0;
    TTextColors FColors;
    TCharSet FCharSet = TCharSet::Western;
    // The bytes SetText was last given and the text they showed.
    std::string FSetBytes;
    QString FSetText;
};
