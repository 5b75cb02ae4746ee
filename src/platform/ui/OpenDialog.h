#pragma once

#include "platform/system/Component.h"

#include <QStringList>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QFileDialog;
class TFileDialog;

// The open-file dialog of the window framework, on Qt's own file dialog (not
// the desktop's), so that it behaves the same everywhere.
//
// Its options are fixed to what the program asks for: several files may be
// chosen; the dialog can be resized; names that do not exist, and names in
// folders that do not exist, are accepted as typed; there is no read-only
// check box, initial folder, default extension or file name. The filter box
// shows each filter by its name alone ("MP3 Files"), not its patterns.
//
// The dialog is modal to the owner's window when the owner is a widget,
// otherwise to the active window.
//
// A name typed with a wildcard ("*.m3u") that names no file shows the files
// that match it and is never chosen.
//
// Names that are not UTF-8 cannot pass through it: Qt 6 leaves such files
// out of every folder it lists and reads their bytes as U+FFFD, so they are
// neither shown nor chosen (a drop or a playlist names them).
class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    // The caption; "Open" when empty. UTF-8.
    const std::string& Title() const { return FTitle; }
    void SetTitle(std::string_view Title) { FTitle = Title; }

    // Filters as pairs of a name and patterns, all separated by "|":
    // "MP3 Files|*.mp3|M3U Playlists|*.m3u"; several patterns of one filter
    // are separated by ";". UTF-8.
    const std::string& Filter() const { return FFilter; }
    void SetFilter(std::string_view Filter) { FFilter = Filter; }

    // The chosen filter, counted from 1: chosen when the dialog opens (1 when
    // out of range) and set to the filter chosen when it closes.
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int Index) { FFilterIndex = Index; }

    // Shows the dialog and waits for it. True when the user chose at least
    // one name; Files() then holds them.
    bool Execute();

    // The chosen files as full paths in the file system's bytes, in the
    // order the dialog gives them.
    const std::vector<std::string>& Files() const { return FFiles; }

    // The dialog while Execute shows it, null otherwise: a test or a caller
    // can type into it, choose a filter or close it from a timer.
    QFileDialog* Dialog() const;

    // The name filters shown for a filter string: "MP3 Files (*.mp3)", ...
    static QStringList NameFilters(std::string_view Filter);

private:
    std::string FTitle;
    std::string FFilter;
    int FFilterIndex = 1;
    std::vector<std::string> FFiles;
    std::unique_ptr<TFileDialog> FDialog;
};
