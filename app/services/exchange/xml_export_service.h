#pragma once

#include <QString>

class Stores;

// Writes the main data of one inspection as a small, readable XML document in the exports
// folder ("<id>_<milliseconds>.xml") and marks the inspection as exported. A summary, not a
// copy: the inspection package carries everything. Characters that XML 1.0 cannot carry are
// left out, so the file always parses. Failures throw AppException; a failed write leaves the
// status as it was.
class XmlExportService
{
public:
    explicit XmlExportService(Stores &database);

    // Answers the path of the written file.
    QString exportInspection(qint64 inspectionId);
    // The document alone.
    QByteArray _document(qint64 inspectionId);

private:
    Stores &m_database;
};
