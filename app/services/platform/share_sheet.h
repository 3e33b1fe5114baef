#pragma once

#include <QString>
#include <QStringList>

// What is handed to the share sheet: files and/or a text, with an optional subject.
struct ShareRequest
{
    QStringList files;
    QString text;
    QString subject;
};

// The system share sheet.
class ShareSheet
{
public:
    virtual ~ShareSheet() = default;
    virtual void share(const ShareRequest &request) = 0;
};
