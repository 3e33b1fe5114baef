// Fire-alarm installations of an inspection. The whole report of an installation lives in the
// row's data_json document, so rows are read and written whole. Insert and update stamp the
// inspection; delete does not (and leaves the photo files named in the document).
#include "services/database/brandmeld_store.h"
#include "models/brandmeld_installatie.h"
#include "services/database/store_support.h"
#include "services/sql/sql_database.h"

using namespace store;

namespace {
const QString kTable = QStringLiteral("brandmeld_installaties");
const QString kWhereId = QStringLiteral("id = ?");
} // namespace

BrandmeldStore::BrandmeldStore(StoreHandle &handle) : Store(handle) {}

std::vector<BrandmeldInstallatie> BrandmeldStore::getBrandmeldInstallaties(qint64 inspectionId)
{
    return recordsOf<BrandmeldInstallatie>(
        database().query(kTable, whereEquals(QStringLiteral("inspection_id"), inspectionId,
                                             QStringLiteral("sort_order ASC, id ASC"))),
        kTable);
}

std::optional<BrandmeldInstallatie> BrandmeldStore::getBrandmeldInstallatie(qint64 id)
{
    return firstRecordOf<BrandmeldInstallatie>(
        database().query(kTable, whereEquals(QStringLiteral("id"), id)), kTable);
}

qint64 BrandmeldStore::insertBrandmeldInstallatie(const BrandmeldInstallatie &installatie)
{
    qint64 id = 0;
    _writeStamped(installatie.inspectionId(),
                  [&](SqlDatabase &db) { id = db.insert(kTable, installatie.toMap()); });
    return id;
}

void BrandmeldStore::updateBrandmeldInstallatie(const BrandmeldInstallatie &installatie)
{
    _writeStamped(installatie.inspectionId(), [&](SqlDatabase &db) {
        db.update(kTable, installatie.toMap(), kWhereId, idArgs(installatie.id()));
    });
}

void BrandmeldStore::deleteBrandmeldInstallatie(qint64 id)
{
    database().remove(kTable, kWhereId, {id});
}
