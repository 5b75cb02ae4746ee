// The files named on the command line, listed once the window is shown.
#include "app/Unit1.h"

#include "core/CommandLineFiles.h"
#include "platform/system/PrefetchAhead.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/ListView.h"
#include "tag/ID3TagV1.h"

void TfrmMain::OpenCommandLineFiles(const std::vector<std::string>& Files, std::string_view CurrentFolder)
{
    // One batch, run as an event handler: a file error shows the error box
    // and ends the run, and the entries listed before it stay.
    Dispatch([&] {
        TID3TagV1 Tag(nullptr);
        TListUpdate Batch(*lvFiles);
        // The files listed as dropped ones are offered ahead; a playlist's
        // entries are offered by its reader.
        const auto FileToList = [&](const std::string& File) {
            return ArgumentKind(File) == TArgumentKind::File ? AbsoluteArgument(File, CurrentFolder) : std::string();
        };
        ForEachPrefetched(FPrefetch.get(), Files, FileToList, [&](const std::string& File) {
            const std::string Path = AbsoluteArgument(File, CurrentFolder);
            switch (ArgumentKind(File)) {
            case TArgumentKind::M3UPlaylist: LoadM3UPlaylist(Path); break;
            case TArgumentKind::PLSPlaylist: LoadPLSPlaylist(Path); break;
            case TArgumentKind::File: AddFileEntry(Tag, Path); break;
            }
        });
    });
}
