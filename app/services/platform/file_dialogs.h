#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A group of file types in an open or save dialog: "Excel" with {"xlsx"}.
struct FileTypeGroup
{
    QString label;
    QStringList extensions; // without dot; empty: any file
};

// Native file dialogs. Each answers the chosen absolute path, or nothing when the user cancels.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    virtual std::optional<QString> openFile(const QString &title,
                                            const std::vector<FileTypeGroup> &types) = 0;
    virtual std::optional<QString> saveFile(const QString &title, const QString &suggestedName,
                                            const std::vector<FileTypeGroup> &types) = 0;
    // The confirming button reads "Opslaan".
    virtual std::optional<QString> chooseFolder(const QString &title) = 0;
};
