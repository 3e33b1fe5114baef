// Repair records of defects (table herstel) and of emergency-lighting units
// (noodverlichting_herstel), and the repair tokens of defects. Nothing here stamps an inspection.
#include "services/database_service.h"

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

} // namespace

std::optional<Herstel> DatabaseService::getHerstel(qint64 ownerId, HerstelBron bron)
{
    if (bron == HerstelBron::noodverlichting)
        _ensureNoodverlichtingSchema();
    QueryOptions options;
    options.where = herstelBronOwnerColumn(bron) + QStringLiteral(" = ?");
    options.whereArgs = {ownerId};
    const auto rows = database().query(herstelBronTable(bron), options);
    if (rows.empty())
        return std::nullopt;
    return Herstel::fromMap(rows.front(), bron);
}

qint64 DatabaseService::insertHerstel(const Herstel &herstel, HerstelBron bron)
{
    if (bron == HerstelBron::noodverlichting)
        _ensureNoodverlichtingSchema();
    return database().insert(herstelBronTable(bron), herstel.toMap(bron));
}

// A record without id matches no row.
void DatabaseService::updateHerstel(const Herstel &herstel, HerstelBron bron)
{
    if (!herstel.id())
        return;
    database().update(herstelBronTable(bron), herstel.toMap(bron), QStringLiteral("id = ?"), {*herstel.id()});
}

// A stored token is never replaced; an empty one counts as none.
QString DatabaseService::ensureHerstelToken(qint64 defectId)
{
    std::optional<Herstel> herstel = getHerstel(defectId);
    if (!herstel) {
        const Herstel fresh(defectId);
        HerstelChanges withId;
        withId.id = insertHerstel(fresh);
        herstel = fresh.copyWith(withId);
    }
    if (herstel->token() && !herstel->token()->isEmpty())
        return *herstel->token();
    HerstelChanges withToken;
    withToken.token = newHerstelToken();
    updateHerstel(herstel->copyWith(withToken));
    return *withToken.token;
}
