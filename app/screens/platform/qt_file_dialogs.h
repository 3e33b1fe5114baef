#pragma once

#include "services/platform/file_dialogs.h"

// File dialogs through QFileDialog, over the active window.
class QtFileDialogs : public FileDialogs
{
public:
    std::optional<QString> openFile(const QString &title, const std::vector<FileTypeGroup> &types) override;
    std::optional<QString> saveFile(const QString &title, const QString &suggestedName,
                                    const std::vector<FileTypeGroup> &types) override;
    std::optional<QString> chooseFolder(const QString &title) override;

    // "Excel (*.xlsx *.xls);;PDF (*.pdf)"; empty when there are no groups.
    static QString nameFilters(const std::vector<FileTypeGroup> &types);
};
