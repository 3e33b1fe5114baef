// The gathering of one report for the import (FileMakerService::fetchImportData and its steps).
#include "services/exchange/file_maker_import_result.h"
#include "utils/worker_start.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QThreadPool>

#include <exception>

namespace {

// The layout searched for object items when the object record has no filled portal with them.
const QString kItemsLayout = QStringLiteral("moduleObjectContainerItems_2");
// Both the layout tried first for solar records and the spelling that other layout names are
// compared with when that search fails.
const QString kSolarLayout = QStringLiteral("moduleZonnestroom");

QString describe(const std::exception &e)
{
    return errorText(e);
}

// One record on one log line, in the form {name: value, name: value}.
QString fieldsText(const FileMakerRecord &record)
{
    QStringList entries;
    for (const auto &[name, value] : record.fieldData().items())
        entries << QString::fromStdString(name) + QStringLiteral(": ") + FileMakerRecord::valueText(value);
    return QLatin1Char('{') + entries.join(QLatin1String(", ")) + QLatin1Char('}');
}

// Names without values, for the log line that shows which fields a solar layout offers.
QStringList fieldNames(const FileMakerRecord &record)
{
    QStringList names;
    for (const auto &[name, value] : record.fieldData().items())
        names << QString::fromStdString(name);
    return names;
}

// Only the field names are lowered, so prefix must be given in lower case. One matching field in
// one row is enough; an empty portal gives false.
bool rowHasFieldStartingWith(const FileMakerRecord::Portal &rows, const QString &prefix)
{
    for (const FileMakerRecord &row : rows) {
        for (const auto &[name, value] : row.fieldData().items()) {
            if (QString::fromStdString(name).toLower().startsWith(prefix))
                return true;
        }
    }
    return false;
}

// Strict Base64: the alphabet and padding only (line breaks of wrapped text are allowed).
std::optional<QByteArray> decodeBase64(const QString &text)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        // Must come before the cast to char below, which keeps only the low byte: U+0141 would
        // turn into the letter A and pass as valid Base64.
        if (c.unicode() > 0x7f)
            return std::nullopt;
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            continue;
        compact += char(c.unicode());
    }
    // The default decoding skips characters outside the alphabet; this option refuses them. A text
    // that decodes to nothing also counts as no photo.
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

// The Base64 photo of one field, with its log line; prefix names the layout ("" or "moduleSVI ").
FileMakerImportResult::Photo base64Photo(const FileMakerRecord &record, const QString &field,
                                         const QString &prefix, QStringList &log)
{
    // Writes one log line in each case: NIL for an empty field, ERR for text that does not decode,
    // OK with the size. A bad photo does not stop the import.
    const QString value = record.field(field).trimmed();
    const QString where = prefix + QStringLiteral("rec=%1  \"%2\"").arg(record.recordId(), field);
    if (value.isEmpty()) {
        log << QStringLiteral("NIL  %1  (leeg veld)").arg(where);
        return std::nullopt;
    }
    const auto bytes = decodeBase64(value);
    if (!bytes) {
        log << QStringLiteral("ERR  %1  ongeldige Base64-tekst").arg(where);
        return std::nullopt;
    }
    log << QStringLiteral("OK   %1  %2 bytes").arg(where).arg(bytes->size());
    return bytes;
}

} // namespace

// Runs in a fixed order: the first searches in parallel, then items and solar records, then
// photos, since each stage needs the records of the one before. An error in a first search or in
// fetching the object photo leaves this method as an exception; failures in the later searches and
// the other photos are only logged.
FileMakerImportResult FileMakerService::fetchImportData(const QString &token, const FileMakerRecord &rapport,
                                                        bool useContainerApi)
{
    FileMakerImportResult result;
    result.moduleRapport = rapport;
    const QString idKlant = rapport.field(QStringLiteral("ID_Klant"));
    const QString idObject = rapport.field(QStringLiteral("ID_Object"));
    const QString idPlan = rapport.field(QStringLiteral("ID_Inspectieplan"));
    const QString idRapport = rapport.field(QStringLiteral("ID_rapport"));

    // The five first searches side by side, each blocking on a thread of its own.
    {
        QThreadPool pool;
        // One thread for each possible search, so none has to wait for another to finish.
        pool.setMaxThreadCount(5);
        // One slot per search. Each worker writes only its own slot and its own member of result,
        // so no lock is needed.
        std::exception_ptr errors[5];
        QList<QFuture<void>> futures;
        // work is copied into the worker, but it refers to this method's locals, such as result
        // and token. The block must therefore not be left before every started search has ended.
        auto start = [&](int slot, auto work) {
            futures << startWorker(&pool, [&errors, slot, work] {
                // Keeps a failure in its slot, so that the other searches can finish and the error
                // can be thrown again on the calling thread.
                try {
                    work();
                } catch (...) {
                    errors[slot] = std::current_exception();
                }
                // What the search wrote comes before this thread's read after the wait: Qt orders
                // the two already, but inside QtCore where ThreadSanitizer cannot see it.
                WorkerOrder::release(&errors);
            });
        };
        start(0, [&] {
            result.moduleKlant =
                findOne(token, QStringLiteral("moduleKlant"), QStringLiteral("ID_Klant"), idKlant);
        });
        start(1, [&] {
            result.moduleObject =
                findOne(token, QStringLiteral("moduleObject"), QStringLiteral("ID_Object"), idObject);
        });
        start(2, [&] {
            result.modulePlan =
                findOne(token, QStringLiteral("modulePlan"), QStringLiteral("ID_Inspectieplan"), idPlan);
        });
        // Without a report id these two searches are not started: their lists stay empty, their
        // slots stay null and only three futures are waited for.
        if (!idRapport.isEmpty()) {
            start(3, [&] {
                result.moduleConstatering = findRecords(token, QStringLiteral("moduleConstatering"),
                                                        {{QStringLiteral("ID_rapport"), idRapport}});
            });
            start(4, [&] {
                result.moduleSVI = findRecords(token, QStringLiteral("moduleSVI"),
                                               {{QStringLiteral("ID_rapport"), idRapport}});
            });
        }
        // Wait on an event loop of our own, so that this thread stays responsive to whatever
        // else lives on it.
        QEventLoop loop;
        // Set to the full number of started searches, three or five, before any watcher can
        // report. The watchers report on this thread, so the plain counter is enough.
        int pending = int(futures.size());
        QList<QFutureWatcher<void> *> watchers;
        for (const QFuture<void> &future : futures) {
            auto *watcher = new QFutureWatcher<void>(&loop);
            // Connected before setFuture, so that a search that has already finished is still
            // counted; a missed signal would leave the loop waiting forever.
            QObject::connect(watcher, &QFutureWatcher<void>::finished, &loop, [&] {
                if (--pending == 0)
                    loop.quit();
            });
            watcher->setFuture(future);
            watchers << watcher;
        }
        if (pending > 0)
            loop.exec();
        // Pairs with the release at the end of each worker and must come before the slots and
        // results are read.
        WorkerOrder::acquire(&errors);
        // Looked at in slot order once all searches have ended. When several failed, the lowest
        // slot is reported: a client error in slot 0 hides one in slot 3.
        for (const std::exception_ptr &error : errors) {
            if (error)
                std::rethrow_exception(error);
        }
    }

    // Passed by reference through all the steps below, which run one after the other, so the lines
    // stand in the order of the work.
    QStringList log;
    result.moduleObjectContainerItems = _fetchObjectItems(token, result.moduleObject, idObject, log);
    // The records as found are kept next to the rows derived from them, because the next step may
    // replace them by portal rows.
    result.zonnestroomGevonden = _findZonnestroom(token, idRapport, log);
    result.moduleZonnestroom = _zonnestroomOmvormers(result.zonnestroomGevonden, log);

    if (result.moduleObject) {
        const QString objectFoto = result.moduleObject->field(QStringLiteral("Objectfoto"));
        // Fetched as a container whatever useContainerApi says, and without a line in the import
        // log.
        if (!objectFoto.isEmpty())
            result.objectFoto = fetchContainerBytes(token, objectFoto);
    }

    // Every photo list gets the length of its record list up front. Photo i thus belongs to record
    // i, the indexed writes below stay in range, and a photo that is not fetched remains none.
    const auto none = [](qsizetype n) { return QList<FileMakerImportResult::Photo>(n, std::nullopt); };
    result.constateringFotos = result.constateringFotosDetail = none(result.moduleConstatering.size());
    result.sviFotos = result.sviFotosDetail = none(result.moduleSVI.size());
    result.zonnestroomFotos1 = result.zonnestroomFotos2 = none(result.moduleZonnestroom.size());

    if (!result.moduleConstatering.isEmpty() || !result.moduleSVI.isEmpty() ||
        !result.moduleZonnestroom.isEmpty()) {
        const QString foto = QStringLiteral("foto");
        const QString fotoDetail = QStringLiteral("foto detail");
        if (useContainerApi) {
            const auto containers = [&](const QString &layout, const QList<FileMakerRecord> &records,
                                        QList<FileMakerImportResult::Photo> &first,
                                        QList<FileMakerImportResult::Photo> &second) {
                for (qsizetype i = 0; i < records.size(); ++i) {
                    const FileMakerRecord &record = records.at(i);
                    first[i] = fetchLogged(token, layout, record.recordId(), foto, record.field(foto), log);
                    second[i] = fetchLogged(token, layout, record.recordId(), fotoDetail,
                                            record.field(fotoDetail), log);
                }
            };
            containers(QStringLiteral("moduleConstatering"), result.moduleConstatering,
                       result.constateringFotos, result.constateringFotosDetail);
            containers(QStringLiteral("moduleSVI"), result.moduleSVI, result.sviFotos, result.sviFotosDetail);
            // Handled apart from the other two layouts because the photo fields carry the prefix
            // of a related table. The layout and short label passed along only serve the log
            // lines; the photo address comes from the field value.
            for (qsizetype i = 0; i < result.moduleZonnestroom.size(); ++i) {
                const FileMakerRecord &row = result.moduleZonnestroom.at(i);
                result.zonnestroomFotos1[i] =
                    fetchLogged(token, kSolarLayout, row.recordId(), QStringLiteral("foto_1"),
                                row.field(QStringLiteral("module_inspectie_zonnestroom::foto_1")), log);
                result.zonnestroomFotos2[i] =
                    fetchLogged(token, kSolarLayout, row.recordId(), QStringLiteral("foto_2"),
                                row.field(QStringLiteral("module_inspectie_zonnestroom::foto_2")), log);
            }
        } else {
            // No requests in this branch: the photos are decoded from text fields of records
            // already fetched. It does not fill the solar photos, so those stay none.
            const QString fotoBase64 = QStringLiteral("foto_base64");
            const QString detailBase64 = QStringLiteral("foto detail_base64");
            for (qsizetype i = 0; i < result.moduleConstatering.size(); ++i) {
                const FileMakerRecord &record = result.moduleConstatering.at(i);
                result.constateringFotos[i] = base64Photo(record, fotoBase64, QString(), log);
                result.constateringFotosDetail[i] = base64Photo(record, detailBase64, QString(), log);
            }
            for (qsizetype i = 0; i < result.moduleSVI.size(); ++i) {
                const FileMakerRecord &record = result.moduleSVI.at(i);
                result.sviFotos[i] = base64Photo(record, fotoBase64, QStringLiteral("moduleSVI "), log);
                result.sviFotosDetail[i] =
                    base64Photo(record, detailBase64, QStringLiteral("moduleSVI "), log);
            }
        }
    }
    result.importLog = log;
    return result;
}

// Tries the ways of signing in one by one until one yields a photo. Every failure is logged and
// returned as none, so one missing photo does not end the import.
std::optional<QByteArray> FileMakerService::fetchLogged(const QString &token, const QString &layout,
                                                        const QString &recordId, const QString &label,
                                                        const QString &value, QStringList &log)
{
    const QString trimmed = value.trimmed();
    const QString where = QStringLiteral("%1 rec=%2  \"%3\"").arg(layout, recordId, label);
    if (trimmed.isEmpty()) {
        log << QStringLiteral("NIL  %1  (leeg veld)").arg(where);
        return std::nullopt;
    }
    const QString address = _containerAddress(trimmed);
    log << QStringLiteral("TRY  %1  fieldData=\"%2\"").arg(where, trimmed);
    const QUrl url(address);
    for (const ContainerAuthOption &option : _containerAuthOptions(token)) {
        _ContainerResponse response;
        try {
            // Thrown inside the try so that an invalid address is logged and ended in the same way
            // as a failed request.
            if (!url.isValid())
                throw HttpTransportException(QStringLiteral("ongeldig adres"));
            response = _getContainerResponse(url, option.headers);
        } catch (const std::exception &e) {
            log << QStringLiteral("ERR  %1  auth=%2  %3").arg(where, option.label, describe(e));
            // A request that fails without an HTTP answer ends the attempts; the remaining sign-in
            // options are not tried.
            return std::nullopt;
        }
        // The temporary HttpResponse is built only to use its header lookup on the received
        // headers.
        const QString type = QString::fromLatin1(
            HttpResponse{response.statusCode, {}, response.headers}.header("content-type"));
        // Status 200 alone is not enough, since the body must also look like container content. A
        // 200 that fails this test gets the HTTP line below and ends as none.
        if (response.statusCode == 200 && _looksLikeContainerBytes(response.bytes, type.toLatin1())) {
            log << QStringLiteral("OK   %1  %2 bytes  auth=%3  redirects=%4  type=\"%5\"")
                       .arg(where)
                       .arg(response.bytes.size())
                       .arg(option.label)
                       .arg(response.redirects)
                       .arg(type);
            return response.bytes;
        }
        // The final address is logged without a user name or password that may be in it.
        log << QStringLiteral("HTTP %1  %2  auth=%3  redirects=%4  bytes=%5  type=\"%6\"  %7")
                   .arg(response.statusCode)
                   .arg(where, option.label)
                   .arg(response.redirects)
                   .arg(response.bytes.size())
                   .arg(type, response.finalUrl.toString(QUrl::RemoveUserInfo));
        // Only 401 and 403, which refuse the sign-in, lead to the next option. With a 404, for
        // example, the method stops here.
        if (response.statusCode != 401 && response.statusCode != 403)
            return std::nullopt;
    }
    return std::nullopt;
}

QList<FileMakerRecord> FileMakerService::_fetchObjectItems(const QString &token,
                                                           const std::optional<FileMakerRecord> &object,
                                                           const QString &objectId, QStringList &log)
{
    const QString prefix = QStringLiteral("moduleobjectcontaineritems");
    // Portal rows that came with the object save a separate search. A portal qualifies by its own
    // name or by a field name in its rows; the first one with rows wins, and an empty one is
    // passed over.
    if (object) {
        for (const auto &[name, rows] : object->portalData()) {
            const bool counts = name.toLower().startsWith(prefix) || rowHasFieldStartingWith(rows, prefix);
            if (counts && !rows.isEmpty()) {
                log << QStringLiteral("ITEMS portal \"%1\"  %2 rijen").arg(name).arg(rows.size());
                return rows;
            }
        }
    }
    // An id of "0" is treated like a missing one, so no search is made for it.
    if (objectId.isEmpty() || objectId == QLatin1String("0")) {
        log << QStringLiteral("ITEMS  geen ID_Object in rapport");
        return {};
    }
    // The second spelling is tried only when the search with the first throws. An answer without
    // records is returned as it is. The == operator asks for a match on the whole field, so 12
    // does not find 123.
    for (const QString &queryField : {QStringLiteral("ID_Object"), QStringLiteral("ID_object")}) {
        try {
            const QList<FileMakerRecord> records =
                findRecords(token, kItemsLayout, {{queryField, QStringLiteral("==") + objectId}});
            log << QStringLiteral("ITEMS  %1  %2=%3  %4 rijen")
                       .arg(kItemsLayout, queryField, objectId)
                       .arg(records.size());
            for (const FileMakerRecord &record : records)
                log << QStringLiteral("ITEMS    ") + fieldsText(record);
            return records;
        } catch (const std::exception &e) {
            log << QStringLiteral("ITEMS  %1  %2=%3  FOUT: %4")
                       .arg(kItemsLayout, queryField, objectId, describe(e));
        }
    }
    // Reached when both spellings failed; the import goes on without items.
    return {};
}

QList<FileMakerRecord> FileMakerService::_findZonnestroom(const QString &token, const QString &reportId,
                                                          QStringList &log)
{
    if (reportId.isEmpty()) {
        log << QStringLiteral("PV     geen ID_rapport in rapport");
        return {};
    }
    // Used for the known layout and for one found by name. Besides the count it logs field and
    // portal names, which shows how the layout is built. It catches nothing, so each caller
    // decides what a failure means.
    const auto searchStep = [&](const QString &layout) {
        const QList<FileMakerRecord> records =
            findRecords(token, layout, {{QStringLiteral("ID_Rapport"), QStringLiteral("==") + reportId}});
        log << QStringLiteral("PV     %1  ID_Rapport=%2  %3 rijen").arg(layout, reportId).arg(records.size());
        for (const FileMakerRecord &record : records) {
            log << QStringLiteral("PV       velden: ") + fieldNames(record).join(QLatin1String(", "));
            for (const auto &[name, rows] : record.portalData())
                log << QStringLiteral("PV       portal \"%1\"  %2 rijen").arg(name).arg(rows.size());
        }
        return records;
    };
    try {
        // Returned even when empty; only an exception leads to the search through the layout names
        // below.
        return searchStep(kSolarLayout);
    } catch (const std::exception &e) {
        log << QStringLiteral("PV     %1  ID_Rapport=%2  FOUT: %3").arg(kSolarLayout, reportId, describe(e));
    }
    try {
        const QStringList names = listLayouts(token);
        // Collected for the log only; the choice of a layout further down goes through all names.
        QStringList zon;
        for (const QString &name : names) {
            if (name.contains(QLatin1String("zon"), Qt::CaseInsensitive))
                zon << name;
        }
        const auto joined = [](const QStringList &list) {
            return list.isEmpty() ? QStringLiteral("(geen)") : list.join(QLatin1String(" | "));
        };
        log << QStringLiteral("PV     %1 layouts zichtbaar; met \"zon\": %2")
                   .arg(names.size())
                   .arg(joined(zon));
        if (zon.isEmpty())
            log << QStringLiteral("PV     layouts: ") + joined(names);
        const QString wanted = kSolarLayout.toLower();
        for (const QString &name : names) {
            QString compact = name.toLower();
            // Makes the comparison ignore spaces as well as case: "Module Zonnestroom" becomes
            // "modulezonnestroom" and matches.
            compact.removeIf([](QChar c) { return c.isSpace(); });
            if (compact != wanted)
                continue;
            // The exact spelling has already failed above, so it is not searched again and the
            // loop ends.
            if (name != kSolarLayout)
                return searchStep(name);
            break;
        }
    } catch (const std::exception &e) {
        // Covers both a failed layout list and a failed search on the layout found, so solar
        // trouble never stops the import.
        log << QStringLiteral("PV     layouts ophalen  FOUT: ") + describe(e);
    }
    return {};
}

// Rows from all matching portals of all records are joined into one list, in order. A portal
// matches by its name or by a field of the related table in its rows.
QList<FileMakerRecord> FileMakerService::_zonnestroomOmvormers(const QList<FileMakerRecord> &records,
                                                               QStringList &log)
{
    QList<FileMakerRecord> rows;
    for (const FileMakerRecord &record : records) {
        for (const auto &[name, portalRows] : record.portalData()) {
            if (name.toLower().contains(QLatin1String("zonnestroom")) ||
                rowHasFieldStartingWith(portalRows, QStringLiteral("module_inspectie_zonnestroom::")))
                rows += portalRows;
        }
    }
    // Without portal rows the records themselves are taken as the rows, so the result is empty
    // only when records is.
    if (rows.isEmpty())
        return records;
    log << QStringLiteral("PV     %1 omvormers uit portal").arg(rows.size());
    return rows;
}
