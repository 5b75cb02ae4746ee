// The files named on the command line, listed once the window is shown.
#include "app/Unit1.h"

#include "core/CommandLineFiles.h"
#include "core/ListAhead.h"
#include "platform/system/FileStream.h"
#include "platform/system/FolderAccess.h"
#include "platform/ui/BatchProgress.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageBoxes.h"
#include "tag/ID3TagV1.h"

void TfrmMain::OpenCommandLineFiles(const std::vector<std::string>& Files,
                                    const std::optional<std::string>& CurrentFolder)
{
    std::vector<TUnloadedArgument> Unloaded;
    // One batch, run as an event handler: an error other than a file's
    // (memory) shows the error box and ends the run, and the entries listed
    // before it stay.
    Dispatch([&] {
        TID3TagV1 Tag(nullptr);
        // The playlists' and folders' runs count into this one: the files
        // listed are counted, and stopping ends the whole load.
        TBatchProgress Progress(this);
        TListUpdate Batch(*lvFiles);
        // The files listed as dropped ones are read ahead; a playlist's
        // entries and a folder's files are read ahead by their readers.
        const auto FileToList = [&](const std::string& File) {
            return CurrentFolder && ArgumentKind(File) == TArgumentKind::File ? AbsoluteArgument(File, *CurrentFolder)
                                                                              : std::string();
        };
        TListAhead Ahead(FPrefetch.get());
        ForEachListedAhead(Ahead, Files, FileToList, [&](const std::string& File) {
            if (Progress.Stopped())
                return false;
            const TArgumentPlan Plan = PlanArgument(File, CurrentFolder);
            // A file error ends this argument only: the arguments after it
            // are still loaded, and the message at the end names it.
            try {
                switch (Plan.Load) {
                case TArgumentLoad::Skip: break;
                case TArgumentLoad::File:
                    if (Progress.Next(Plan.Path))
                        AddFileEntry(Tag, Plan.Path, Ahead);
                    break;
                case TArgumentLoad::M3UPlaylist: LoadM3UPlaylist(Plan.Path); break;
                case TArgumentLoad::PLSPlaylist: LoadPLSPlaylist(Plan.Path); break;
                case TArgumentLoad::Folder: LoadDirectory(Plan.Path); break;
                case TArgumentLoad::NotLoaded: Unloaded.push_back({File, std::string(Plan.Reason)}); break;
                }
            } catch (const EFOpenError& Error) {
                Unloaded.push_back({File, LoadErrorReason(Error.what(), Plan.Path)});
            } catch (const EFolderOpenError& Error) {
                Unloaded.push_back({File, LoadErrorReason(Error.what(), Plan.Path)});
            }
            return !Progress.Stopped();
        });
    });
    if (!Unloaded.empty())
        Dispatch([&] { ShowInformation(UnloadedMessage(Unloaded)); });
}
