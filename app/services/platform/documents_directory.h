#pragma once

#include <QString>

// The user's documents directory, below which the photo, export and shared folders live.
class DocumentsDirectory
{
public:
    virtual ~DocumentsDirectory() = default;
    // Absolute path; the folder exists when this returns.
    virtual QString path() const = 0;
};

// AppPaths::documentsDir(), created when missing.
class QtDocumentsDirectory : public DocumentsDirectory
{
public:
    QString path() const override;
};
