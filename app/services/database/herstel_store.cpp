// Repair records of defects (table herstel) and of emergency-lighting units
// (noodverlichting_herstel), and the repair tokens of defects. Nothing here stamps an inspection.
#include "services/database/herstel_store.h"
#include "services/sql/sql_database.h"

#include <QRandomGenerator>

namespace {

// 16 bytes from the system's secure random source, URL-safe Base64 without "=": 22 characters.
QString newHerstelToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray bytes(reinterpret_cast<const char *>(words), sizeof(words));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The owner's repair record. The lowest id wins, so every reader sees the same record even in
// a file where an older version left two.
std::optional<Herstel> readHerstel(SqlDatabase &db, qint64 ownerId, HerstelBron bron)
{
    QueryOptions options;
    options.where = herstelBronOwnerColumn(bron) + QStringLiteral(" = ?");
    options.whereArgs = {ownerId};
    options.orderBy = QStringLiteral("id ASC");
    options.limit = 1;
    const auto rows = db.query(herstelBronTable(bron), options);
    if (rows.empty())
        return std::nullopt;
    return Herstel::fromMap(rows.front(), bron);
}

// Reads the owner's record and inserts a fresh one when there is none. Runs inside the
// caller's transaction, so the read and the insert cannot interleave with another caller's.
Herstel readOrInsertHerstel(SqlDatabase &db, qint64 ownerId, HerstelBron bron)
{
    if (std::optional<Herstel> herstel = readHerstel(db, ownerId, bron))
        return *herstel;
    const Herstel fresh(ownerId);
    HerstelChanges withId;
    withId.id = db.insert(herstelBronTable(bron), fresh.toMap(bron));
    return fresh.copyWith(withId);
}

} // namespace

HerstelStore::HerstelStore(StoreHandle &handle) : Store(handle) {}

std::optional<Herstel> HerstelStore::getHerstel(qint64 ownerId, HerstelBron bron)
{
    if (bron == HerstelBron::noodverlichting)
        _ensureSchema(SchemaGuard::noodverlichting);
    return readHerstel(database(), ownerId, bron);
}

// Of a defect's records the one with the lowest id, the one readHerstel takes.
QHash<qint64, Herstel> HerstelStore::getHerstelForInspection(qint64 inspectionId)
{
    // Only a row that beats the record kept so far is read whole; by the index the rows come
    // lowest id first, so a defect's other records are never read, as with readHerstel.
    QHash<qint64, Herstel> byDefect;
    const QString ownerColumn = herstelBronOwnerColumn(HerstelBron::gebrek);
    const QString idColumn = QStringLiteral("id");
    database().rawQueryEach(
        QStringLiteral(
            "SELECT h.* FROM herstel h JOIN defects d ON d.id = h.defect_id WHERE d.inspection_id = ?"),
        {inspectionId}, [&](const RowMap &row) {
            const qint64 defectId = row.requireInt(ownerColumn);
            const auto kept = byDefect.find(defectId);
            if (kept != byDefect.end() && kept->id() <= row.optInt(idColumn))
                return;
            Herstel herstel = Herstel::fromMap(row, HerstelBron::gebrek);
            if (kept == byDefect.end())
                byDefect.insert(defectId, std::move(herstel));
            else
                *kept = std::move(herstel);
        });
    return byDefect;
}

qint64 HerstelStore::insertHerstel(const Herstel &herstel, HerstelBron bron)
{
    if (bron == HerstelBron::noodverlichting)
        _ensureSchema(SchemaGuard::noodverlichting);
    return database().insert(herstelBronTable(bron), herstel.toMap(bron));
}

// The read and the insert are one transaction: overlapping calls for one owner leave one record.
Herstel HerstelStore::getOrCreateHerstel(qint64 ownerId, HerstelBron bron)
{
    if (bron == HerstelBron::noodverlichting)
        _ensureSchema(SchemaGuard::noodverlichting);
    std::optional<Herstel> herstel;
    database().transaction([&](SqlDatabase &db) { herstel = readOrInsertHerstel(db, ownerId, bron); });
    return *herstel;
}

// A record without id matches no row.
void HerstelStore::updateHerstel(const Herstel &herstel, HerstelBron bron)
{
    if (!herstel.id())
        return;
    database().update(herstelBronTable(bron), herstel.toMap(bron), QStringLiteral("id = ?"), {*herstel.id()});
}

namespace {

// A stored token is never replaced; an empty one counts as none.
QString ensureTokenIn(SqlDatabase &db, qint64 defectId)
{
    const Herstel herstel = readOrInsertHerstel(db, defectId, HerstelBron::gebrek);
    if (herstel.token() && !herstel.token()->isEmpty())
        return *herstel.token();
    HerstelChanges withToken;
    withToken.token = newHerstelToken();
    db.update(herstelBronTable(HerstelBron::gebrek), herstel.copyWith(withToken).toMap(HerstelBron::gebrek),
              QStringLiteral("id = ?"), {*herstel.id()});
    return *withToken.token;
}

} // namespace

// The read, the insert and the update are one transaction, so overlapping calls for one defect
// agree on one record and one token.
QString HerstelStore::ensureHerstelToken(qint64 defectId)
{
    QString token;
    database().transaction([&](SqlDatabase &db) { token = ensureTokenIn(db, defectId); });
    return token;
}

// All of them in one transaction: a report of many defects commits once, not once per defect.
std::map<qint64, QString> HerstelStore::ensureHerstelTokens(const std::vector<qint64> &defectIds)
{
    std::map<qint64, QString> tokens;
    if (defectIds.empty())
        return tokens;
    database().transaction([&](SqlDatabase &db) {
        for (const qint64 id : defectIds)
            if (!tokens.count(id))
                tokens[id] = ensureTokenIn(db, id);
    });
    return tokens;
}
