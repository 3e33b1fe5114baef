#pragma once

#include <QString>

// Answers whether any stored row still names a file: the photo service asks it before it deletes
// a file the application owns. The database implements it; the photo service knows no tables.
class FileReferences
{
public:
    virtual ~FileReferences() = default;
    virtual bool isFileReferenced(const QString &path) = 0;
};
