/*
 * Lets the user choose a file or folder through Qt's dialogs and answers with a path, or with
 * nothing when no choice was made. Each method sets up its own dialog, and one shared helper runs
 * it and reads the result.
 */
#include "screens/platform/qt_file_dialogs.h"

#include "services/platform/platform.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>

namespace {
std::optional<QString> runDialog(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    // An accepted dialog without a file name counts as cancelled, so callers never receive an
    // empty path.
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    return QDir::cleanPath(files.first());
}
} // namespace

QString QtFileDialogs::nameFilters(const std::vector<FileTypeGroup> &types)
{
    QStringList filters;
    for (const FileTypeGroup &group : types) {
        QStringList patterns;
        for (const QString &extension : group.extensions)
            patterns << QStringLiteral("*.") + extension;
        // A group without extensions matches every file: the label "All" gives "All (*)".
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // Both values go in through one arg call, so a "%2" inside a label is not replaced by the
        // patterns.
        filters << QStringLiteral("%1 (%2)").arg(group.label, patterns.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> QtFileDialogs::openFile(const QString &title, const std::vector<FileTypeGroup> &types)
{
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!types.empty())
        dialog.setNameFilter(nameFilters(types));
    return runDialog(dialog);
}

std::optional<QString> QtFileDialogs::saveFile(const QString &title, const QString &suggestedName,
                                               const std::vector<FileTypeGroup> &types)
{
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!types.empty())
        dialog.setNameFilter(nameFilters(types));
    // The folder is set before the name, so the suggested file is proposed in the documents
    // folder.
    dialog.setDirectory(Platform::documentsDirectory().path());
    dialog.selectFile(suggestedName);
    return runDialog(dialog);
}

std::optional<QString> QtFileDialogs::chooseFolder(const QString &title)
{
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Opslaan"));
    return runDialog(dialog);
}
