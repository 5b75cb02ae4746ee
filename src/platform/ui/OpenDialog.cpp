#include "platform/ui/OpenDialog.h"

#include "platform/ui/HeldDialog.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QString>

#include <limits>

// Qt's file dialog in its own widgets, choosing several names that need not
// exist. Qt's modes either insist that every name exists (ExistingFiles) or
// take one name only (AnyFile). This one runs in AnyFile mode, which keeps
// the Open button enabled for names that do not exist, lets the file views
// select several files, and on accept takes every name of the file-name box
// itself.
class TFileDialog : public QFileDialog {
public:
    explicit TFileDialog(QWidget* Parent) : QFileDialog(Parent)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::AnyFile);
        setSizeGripEnabled(true);
        // The filters show by their names; their patterns still filter.
        setOption(QFileDialog::HideNameFilterDetails);
        for (const char* Name : {"listView", "treeView"})
            if (auto* View = findChild<QAbstractItemView*>(QLatin1String(Name)))
                View->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The box holds every name selected in the view, quoted: a line edit
        // would cut them after 32,767 characters, losing the names after that
        // and making a cut one.
        if (QLineEdit* Edit = NameEdit())
            Edit->setMaxLength(std::numeric_limits<int>::max());
    }

    // The chosen names as absolute paths, in the order of the file-name box.
    const QStringList& Chosen() const { return FChosen; }

    void accept() override
    {
        QStringList Names = TypedNames();
        if (ShowMatching(Names))
            return;
        if (Names.isEmpty())
            Names = selectedFiles();
        QStringList Files;
        for (const QString& Name : Names)
            if (!QFileInfo(Name).isDir())
                Files.append(Name);
        if (Files.isEmpty()) {
            // Only folders: a folder is opened rather than chosen, as Qt's
            // own dialog does.
            if (!Names.isEmpty() && QFileInfo(Names.front()).isDir()) {
                setDirectory(Names.front());
                if (QLineEdit* Edit = NameEdit())
                    Edit->clear();
            }
            return;
        }
        FChosen = Files;
        emit filesSelected(FChosen);
        // Past QFileDialog's own accept, which would check the names again.
        QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
    }

private:
    QLineEdit* NameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    // The names in the file-name box: its whole text, or when it holds
    // quotation marks each quoted name ("a.mp3" "b.mp3"), made absolute
    // against the folder shown.
    QStringList TypedNames() const
    {
        const QLineEdit* Edit = NameEdit();
        if (!Edit || Edit->text().isEmpty())
            return {};
        const QString Text = Edit->text();
        QStringList Names;
        if (!Text.contains(u'"')) {
            Names.append(Text);
        } else {
            const QStringList Parts = Text.split(u'"');
            for (qsizetype i = 1; i < Parts.size(); i += 2) // inside the quotes
                if (!Parts[i].isEmpty())
                    Names.append(Parts[i]);
        }
        QStringList Paths;
        for (const QString& Name : Names)
            Paths.append(Absolute(Name));
        return Paths;
    }

    // A typed name whose file part holds a wildcard ("*" or "?") and that
    // names no file is a pattern, as in any file dialog: the view then shows
    // the files of the pattern's folder that match it (several patterns may
    // be separated by ";"), and nothing is chosen. A pattern in a folder that
    // does not exist changes nothing. The filter chosen stays chosen;
    // choosing a filter shows its own files again. Gives whether the names
    // held a pattern.
    bool ShowMatching(const QStringList& Names)
    {
        QStringList Patterns;
        QString Folder;
        for (const QString& Name : Names) {
            const QFileInfo Info(Name);
            const QString File = Info.fileName();
            if ((!File.contains(u'*') && !File.contains(u'?')) || Info.exists())
                continue;
            if (Folder.isEmpty())
                Folder = Info.path();
            Patterns += File.split(u';', Qt::SkipEmptyParts);
        }
        if (Patterns.isEmpty())
            return false;
        if (!QFileInfo(Folder).isDir())
            return true;
        setDirectory(Folder);
        if (auto* Model = findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model")))
            Model->setNameFilters(Patterns);
        // Typing replaces the pattern.
        if (QLineEdit* Edit = NameEdit())
            Edit->selectAll();
        return true;
    }

    QString Absolute(QString Name) const
    {
        if (Name == u'~' || Name.startsWith(QStringLiteral("~/")))
            Name.replace(0, 1, QDir::homePath());
        if (QDir::isRelativePath(Name))
            Name = directory().absolutePath() + u'/' + Name;
        return QDir::cleanPath(Name);
    }

    QStringList FChosen;
};

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

TOpenDialog::~TOpenDialog() = default;

QFileDialog* TOpenDialog::Dialog() const
{
    return FDialog.get();
}

QStringList TOpenDialog::NameFilters(std::string_view Filter)
{
    const QStringList Parts = QString::fromStdString(std::string(Filter)).split(u'|');
    QStringList Filters;
    for (qsizetype i = 0; i + 1 < Parts.size(); i += 2) {
        QString Patterns = Parts[i + 1];
        Patterns.replace(u';', u' ');
        Filters.append(Parts[i] + QStringLiteral(" (") + Patterns + u')');
    }
    return Filters;
}

bool TOpenDialog::Execute()
{
    FFiles.clear();
    const THeldDialog Dialog(FDialog, Owner());
    Dialog->setWindowTitle(FTitle.empty() ? QStringLiteral("Open") : QString::fromStdString(FTitle));
    const QStringList Filters = NameFilters(FFilter);
    if (!Filters.isEmpty()) {
        Dialog->setNameFilters(Filters);
        const bool InRange = FFilterIndex >= 1 && FFilterIndex <= Filters.size();
        Dialog->selectNameFilter(Filters[InRange ? FFilterIndex - 1 : 0]);
    }

    if (Dialog->exec() != QDialog::Accepted)
        return false;
    // The dialog names the chosen filter as its box shows it: by its name.
    const QString ChosenFilter = Dialog->selectedNameFilter();
    qsizetype Chosen = Filters.indexOf(ChosenFilter);
    for (qsizetype i = 0; Chosen < 0 && i < Filters.size(); ++i)
        if (Filters[i].startsWith(ChosenFilter + QStringLiteral(" (")))
            Chosen = i;
    if (Chosen >= 0)
        FFilterIndex = static_cast<int>(Chosen) + 1;
    for (const QString& Path : Dialog->Chosen())
        FFiles.push_back(QFile::encodeName(Path).toStdString());
    return !FFiles.empty();
}
