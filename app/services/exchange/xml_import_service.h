#pragma once

#include "models/ordered_text_map.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class DatabaseService;
class Defect;
class SolarInstallation;
class Switchboard;
class WorkProgress;
class ZipArchiveReader;

// One element of a parsed XML document: its name, the "name" attribute, its own text pieces and
// its child elements in document order.
struct XmlElement
{
    QString name;
    QString nameAttribute;
    QString ownText;
    std::vector<std::unique_ptr<XmlElement>> children;

    const XmlElement *child(const QString &childName) const;
    // All text below the element joined, trimmed.
    QString innerText() const;
};

// Imports a picked ZIP as a new inspection: a package (it holds "inspection.json") through the
// package reader, anything else through its first XML file (an XML export). The whole XML
// document is parsed before anything is written, so a malformed one creates nothing; a document
// with a DOCTYPE is refused (no entity expansion). The new inspection and everything it gets is
// written in one transaction: a failure, a cancel or a killed process leaves nothing behind.
// Failures throw AppException in Dutch.
class XmlImportService
{
public:
    // Limits on an XML entry.
    static constexpr qint64 maxXmlBytes = 32LL * 1024 * 1024;
    static constexpr int maxDepth = 64;
    // Limit on the rows of one table (the child elements of one list such as "defects").
    static constexpr int maxRowsPerTable = 50000;

    // With a progress, the import reports the rows it wrote and stops at its request (a
    // CancelledException, with nothing written).
    explicit XmlImportService(DatabaseService &database, WorkProgress *progress = nullptr);

    qint64 importFromZip(const QByteArray &zipBytes);
    // The same for the archive file at path, read where it lies: only what is extracted passes
    // through memory, so a package of gigabytes of photos imports in a few megabytes.
    qint64 importFromZipFile(const QString &path);
    qint64 _importArchive(const ZipArchiveReader &archive);
    qint64 _importXml(const QString &document);

    // Parses a document; throws FormatException with the parser's reason, or when a list holds
    // more than maxRowsPerTable rows; stops when the progress asks it to (CancelledException).
    static std::unique_ptr<XmlElement> _parse(const QString &document,
                                              const WorkProgress *progress = nullptr);
    static QString _text(const XmlElement *parent, const QString &name);
    static OrderedTextMap _itemMap(const XmlElement *parent, const QString &name);
    static std::optional<qint64> _parseInt(const QString &text);

private:
    // The title page, general data and inspection details of the new inspection.
    void _writeSections(const XmlElement &root, qint64 inspectionId);
    static Switchboard _switchboard(const XmlElement &element, qint64 inspectionId);
    static SolarInstallation _solarInstallation(const XmlElement &element, qint64 inspectionId);
    static Defect _defect(const XmlElement &element, qint64 inspectionId);

    DatabaseService &m_database;
    WorkProgress *m_progress = nullptr;
};
