/*
 * Packs one inspection, its rows and its files, into a ZIP around inspection.json, and reads such
 * a ZIP back as a new inspection. For writing, _collect() follows inspectionTables() from parent
 * to child and replaces local paths by archive names; writeZip() then hands the result to
 * ZipWriter, which feeds libzip through two callbacks. An import checks the manifest first and
 * then works in one transaction, where idMaps carries old ids to new ones and files are extracted
 * as the rows name them. Both directions need each parent table listed before its children. A
 * locked marker file covers the photo folder, which a database rollback cannot undo.
 */
#include "services/exchange/inspection_package_service.h"

#include "models/digitale_schets.h"
#include "services/database/database_service.h"
#include "services/database/inspection_tables.h"
#include "services/database/record_read_error.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "services/readers/zip_archive_reader.h"
#include "services/sql/sql_database.h"
#include "utils/durable_files.h"
#include "utils/errors.h"
#include "utils/json.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"
#include "utils/staging_lock.h"
#include "utils/timestamp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <map>
#include <optional>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <list>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace {

const QString kFormat = QStringLiteral("rovelin-inspection");
// Written into every manifest. The import refuses a higher number and accepts a lower or absent
// one, so raise it only when older readers must reject the package.
constexpr int kVersion = 1;
// Marks a text as the name of an archive entry instead of a plain value: "@file:files/1_foto.jpg"
// points at the entry files/1_foto.jpg.
const QString kFilePrefix = QStringLiteral("@file:");
// An extra key beside the real columns of a row. The import copies only keys that are columns of
// the table, so such keys never reach the database by themselves.
const QString kFotoPaden = QStringLiteral("__foto_paden");

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// A regular file of its own (no link, device, pipe or folder).
bool isRegularFile(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the file, with every link resolved, lies below the folder (given canonical).
bool insideFolder(const QString &path, const QString &canonicalFolder)
{
    // An empty folder would make the prefix below a lone "/", which every absolute path starts
    // with.
    if (canonicalFolder.isEmpty())
        return false;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The slash belongs to the comparison: without it /data/docs2/a.jpg would count as lying below
    // /data/docs.
    return !canonical.isEmpty() && canonical.startsWith(canonicalFolder + QLatin1Char('/'));
}

// Keeps the SQL type recognisable in JSON. JSON has no binary type, so a blob becomes an object
// with its Base64 text under "__blob", which the import turns back into bytes; what is none of the
// four types becomes null.
Json toJson(const SqlValue &value)
{
    if (value.isInt())
        return value.asInt();
    if (value.isReal())
        return value.asReal();
    if (value.isText())
        return utf8(value.asText());
    if (value.isBlob())
        return Json{{"__blob", value.asBlob().toBase64().toStdString()}};
    return nullptr;
}

// The folder that holds the photo folders: absolutePath() drops the last part of the path, so
// a/b/c yields a/b. Import markers lie directly in it, beside the folders named after an
// inspection id.
QString photosRoot()
{
    return QFileInfo(PhotoService::instance()._getPhotosDir(std::nullopt)).absolutePath();
}

// For id 42 the name is .import-42. recoverInterruptedImports() finds markers by this prefix and
// reads the id from the ninth character on, so the three must change together.
QString markerPath(qint64 inspectionId)
{
    return photosRoot() + QStringLiteral("/.import-%1").arg(inspectionId);
}

// Accepts whole numbers that fit a qint64. The JSON parser keeps large positive numbers as
// unsigned, and 9223372036854775808 would turn negative in the conversion; it is refused instead.
// A number such as 5.0 is not an integer here and is refused too.
qint64 requireId(const Json &value, const QString &table, const QString &column)
{
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            throw TypeError(QStringLiteral("%1.%2 is geen geldig id").arg(table, column));
        return value.get<qint64>();
    }
    throw TypeError(QStringLiteral("%1.%2 is geen geheel getal").arg(table, column));
}

// The archive name's last part, refused when it would not land directly in the target folder.
QString safeBaseName(const QString &archiveName)
{
    // "files/3_foto.jpg" gives "3_foto.jpg". A name ending in a slash gives an empty part and is
    // refused below.
    const QString base = archiveName.section(QLatin1Char('/'), -1);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..") ||
        base.contains(QLatin1Char('\\')) || base.contains(QChar(0)))
        throw FormatException(
            QStringLiteral("Ongeldige bestandsnaam in het pakket: \"%1\"").arg(archiveName));
    return base;
}

Json parseManifest(const QByteArray &bytes)
{
    // The depth is bounded so a hostile document cannot exhaust the stack.
    const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t, Json &) {
        // The parser calls this while it reads, so a document that nests too deeply is stopped
        // halfway instead of after the whole tree has been built.
        if (depth > InspectionPackageService::maxJsonDepth)
            throw FormatException(QStringLiteral("inspection.json is te diep genest"));
        return true;
    };
    try {
        return Json::parse(bytes.constData(), bytes.constData() + bytes.size(), limitDepth);
    } catch (const Json::exception &e) {
        throw FormatException(QStringLiteral("inspection.json is onleesbaar: %1").arg(jsonErrorText(e)));
    }
}

} // namespace

InspectionPackageService::InspectionPackageService(DatabaseService &database) : m_database(database) {}

// The ending of the name alone decides, for export and import alike. A new column that holds a
// path but ends differently would be written as plain text: its file would stay behind and the
// import would keep the foreign path.
bool InspectionPackageService::isFileColumn(const QString &column)
{
    return column.endsWith(QLatin1String("_path")) || column.endsWith(QLatin1String("_pad"));
}

// ---- Writing ----

InspectionPackageService::Collected InspectionPackageService::_collect(qint64 inspectionId)
{
    m_database.ensureInspectionSchemas();
    SqlDatabase &db = m_database.database();

    // The ids exported so far, by table, starting with the inspection. Each child table is queried
    // with the ids of its parent, so this map is what carries the walk down the tree.
    std::map<QString, std::vector<qint64>> ids{{QStringLiteral("inspections"), {inspectionId}}};
    QHash<QString, QString> names; // local path to archive name
    QSet<QString> outside;
    // Empty when the folder does not exist; insideFolder() then refuses every file.
    const QString documentsRoot = QFileInfo(Platform::documentsDirectory().path()).canonicalFilePath();
    Collected collected;

    // Gives the archive name for a local file and registers the file on first use, so two rows
    // naming the same path share one entry. Nothing comes back for a missing file, a link or a
    // file outside the documents folder.
    const auto fileEntry = [&](const QString &path) -> std::optional<QString> {
        if (const auto it = names.constFind(path); it != names.constEnd())
            return *it;
        if (!isRegularFile(path))
            return std::nullopt;
        // A row can name any file of the machine (a package from elsewhere, an edited database);
        // only the application's own files travel.
        if (!insideFolder(path, documentsRoot)) {
            // The path is reported once, however many rows name it.
            if (!outside.contains(path)) {
                outside.insert(path);
                collected.skipped.append(
                    QStringLiteral("Niet meegenomen, want buiten de documentenmap: %1").arg(path));
            }
            return std::nullopt;
        }
        // The running number keeps equal file names apart: two photos called foto.jpg in different
        // folders become files/1_foto.jpg and files/2_foto.jpg. The import keeps only the last
        // part of the name, so the number must be in that part.
        const QString name =
            QStringLiteral("files/%1_%2").arg(names.size() + 1).arg(QFileInfo(path).fileName());
        names.insert(path, name);
        collected.files.emplace_back(name, path);
        return name;
    };
    // Only an absolute path can become a file reference. When fileEntry() gives no name the
    // original text is written, and an import then empties that absolute path because it names
    // nothing there.
    const auto exportValue = [&](const SqlValue &value) -> Json {
        if (value.isText() && !value.asText().isEmpty() && QDir::isAbsolutePath(value.asText())) {
            if (const auto name = fileEntry(value.asText()))
                return utf8(kFilePrefix + *name);
        }
        return toJson(value);
    };
    const auto exportRows = [&](const QString &table, const std::vector<RowMap> &rows) {
        Json out = Json::array();
        for (const RowMap &row : rows) {
            // What the import (and every reader of the app) would refuse is not written.
            if (tooDeeplyNestedColumn(row))
                throw FormatException(recordReadFailureText(
                    table, row,
                    QStringLiteral("Ongeldige JSON: meer dan %1 niveaus genest").arg(kJsonMaxDepth)));
            Json object = Json::object();
            for (const auto &[column, value] : row)
                object[utf8(column)] = isFileColumn(column) ? exportValue(value) : toJson(value);
            // These rows also keep photo paths inside a JSON document, which the column rule
            // cannot see. The document itself is exported unchanged; the references go into a
            // separate list that follows the same order.
            if (table == QLatin1String("brandmeld_installaties") &&
                row.value(QStringLiteral("data_json")).isText()) {
                const Json data = jsonDecodeOr(row.value(QStringLiteral("data_json")).asText(), Json());
                if (data.is_object() && data.contains("foto_paden") && data["foto_paden"].is_array()) {
                    Json paths = Json::array();
                    // An entry that is no string still takes its place as "", because the import
                    // pairs both lists by index.
                    for (const Json &entry : data["foto_paden"])
                        paths.push_back(entry.is_string()
                                            ? exportValue(SqlValue(qs(entry.get<std::string>())))
                                            : Json(""));
                    object[utf8(kFotoPaden)] = std::move(paths);
                }
            }
            out.push_back(std::move(object));
        }
        return out;
    };

    Json tables = Json::object();
    const auto inspectionRows = db.query(QStringLiteral("inspections"),
                                         {.where = QStringLiteral("id = ?"), .whereArgs = {inspectionId}});
    // For an unknown id no child table may be searched either. The manifest then has an empty
    // inspections list, which the import refuses.
    if (inspectionRows.empty())
        ids[QStringLiteral("inspections")].clear();
    tables["inspections"] = exportRows(QStringLiteral("inspections"), inspectionRows);

    // A parent that is not in the map yet counts as having no ids, so a child listed before its
    // parent would be exported without rows.
    for (const InspectionTable &entry : inspectionTables()) {
        const auto parent = ids.find(entry.parentTable());
        const std::vector<qint64> parentIds = parent == ids.end() ? std::vector<qint64>() : parent->second;
        const std::vector<RowMap> rows = queryWhereIn(db, entry.table(), entry.parentColumn(), parentIds);
        // The ids are recorded for the tables below this one, also when there are none.
        std::vector<qint64> &own = ids[entry.table()];
        for (const RowMap &row : rows)
            own.push_back(row.integer(QStringLiteral("id")));
        Json objects = exportRows(entry.table(), rows);
        if (entry.table() == QLatin1String("nen_bouwdelen") || entry.table() == QLatin1String("nen_gebreken"))
            _addNenReferences(db, objects);
        tables[utf8(entry.table())] = std::move(objects);
    }

    Json manifest = Json::object();
    manifest["format"] = utf8(kFormat);
    manifest["version"] = kVersion;
    manifest["tables"] = std::move(tables);
    collected.manifest = QByteArray::fromStdString(manifest.dump());
    return collected;
}

// The ids of the two reference lists mean something only in this database. Beside each id the row
// therefore gets the codes that identify the entry, and _lookupId() finds the local id from them
// on import. An id without a matching entry gets no codes, and the import stores NULL for it.
void InspectionPackageService::_addNenReferences(SqlDatabase &db, Json &rows)
{
    for (Json &row : rows) {
        if (row.contains("elementcode_id") && row["elementcode_id"].is_number_integer()) {
            const auto found = db.query(QStringLiteral("nen_elementcodes"),
                                        {.columns = {QStringLiteral("elementcode")},
                                         .where = QStringLiteral("id = ?"),
                                         .whereArgs = {row["elementcode_id"].get<qint64>()}});
            if (!found.empty())
                row["__elementcode"] = toJson(found.front().value(QStringLiteral("elementcode")));
        }
        if (row.contains("gebrek_referentie_id") && row["gebrek_referentie_id"].is_number_integer()) {
            const auto found =
                db.query(QStringLiteral("nen_gebrekenlijst"),
                         {.columns = {QStringLiteral("nen2767_lijstnr"), QStringLiteral("elementcode"),
                                      QStringLiteral("gebrekcode")},
                          .where = QStringLiteral("id = ?"),
                          .whereArgs = {row["gebrek_referentie_id"].get<qint64>()}});
            if (!found.empty()) {
                Json reference = Json::object();
                // The keys are the column names themselves, because _lookupId() uses them directly
                // as search conditions.
                for (const auto &[column, value] : found.front())
                    reference[utf8(column)] = toJson(value);
                row["__gebrek_referentie"] = std::move(reference);
            }
        }
    }
}

namespace {

// libzip moves data in 8 KiB reads and 4 KiB buffered writes: for hundreds of megabytes of photos
// the system calls cost more than the copying. These two sources give it the same bytes through
// 1 MiB buffers: one reads an input file, the other writes the archive (a QSaveFile, so the target
// is replaced only by a complete archive).
constexpr qint64 kZipBufferBytes = 1 << 20;

// The state of one input file, owned by its libzip source and deleted by the FREE command. Size
// and time are taken when the file is added; the descriptor exists only between OPEN and CLOSE, so
// adding hundreds of photos does not hold hundreds of files open.
struct ZipInputFile
{
    QByteArray path;
    qint64 size = 0;
    time_t mtime = 0;
    int fd = -1;
    std::vector<char> *buffer = nullptr; // the writer's, shared: libzip reads one input at a time
    qint64 buffered = 0, consumed = 0;
    zip_error_t error;
};

// libzip drives an input through this one function. A failure is stored in the state's error and
// answered with -1; libzip then fetches the details with the ERROR command.
zip_int64_t zipInputCallback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *in = static_cast<ZipInputFile *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        in->fd = ::open(in->path.constData(), O_RDONLY | O_CLOEXEC);
        if (in->fd < 0) {
            zip_error_set(&in->error, ZIP_ER_OPEN, errno);
            return -1;
        }
        in->buffered = in->consumed = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // The buffer is refilled only after it has been handed out completely. At the end of the
        // file read() gives 0, both counters become 0 and the 0 returned below tells libzip that
        // the data is finished.
        if (in->consumed == in->buffered) {
            ssize_t n;
            // A signal can interrupt read() before any byte has arrived; that is no failure, so
            // the call is repeated.
            do
                n = ::read(in->fd, in->buffer->data(), in->buffer->size());
            while (n < 0 && errno == EINTR);
            if (n < 0) {
                zip_error_set(&in->error, ZIP_ER_READ, errno);
                return -1;
            }
            in->buffered = n;
            in->consumed = 0;
        }
        // Never more than libzip asked for or than is left: one full 1 MiB buffer serves 128
        // requests of 8 KiB.
        const qint64 n = std::min<qint64>(qint64(length), in->buffered - in->consumed);
        memcpy(data, in->buffer->data() + in->consumed, size_t(n));
        in->consumed += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        if (in->fd >= 0)
            ::close(in->fd);
        in->fd = -1;
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &in->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = zip_uint64_t(in->size);
        st->mtime = in->mtime;
        // libzip looks only at the fields whose flag is set here.
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&in->error, data, length);
    // The last command for this state. The descriptor is closed here as well, for a source that is
    // freed without a CLOSE.
    case ZIP_SOURCE_FREE:
        if (in->fd >= 0)
            ::close(in->fd);
        zip_error_fini(&in->error);
        delete in;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
        zip_error_set(&in->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The state of the archive being written. The first `used` bytes of pending have been accepted
// from libzip but are not in the file yet, so the logical position is the file's position plus
// `used`. ZipWriter keeps a plain pointer to it to read `failure`.
struct ZipOutputFile
{
    QString path;
    std::unique_ptr<QSaveFile> file;
    std::vector<char> pending = std::vector<char>(size_t(kZipBufferBytes));
    qint64 used = 0;
    zip_error_t error;
    QString failure; // why the file failed, in Dutch, while the file still knows

    bool write(const char *data, qint64 length)
    {
        if (!writeWhole(*file, data, length)) {
            // The text is kept apart because the QSaveFile may be gone by the time ZipWriter
            // reports the failure.
            failure = fileErrorText(*file);
            zip_error_set(&error, ZIP_ER_WRITE, 0);
            return false;
        }
        return true;
    }
    bool flush()
    {
        // The counter is cleared before writing, so bytes of a failed write are not offered a
        // second time.
        const qint64 n = std::exchange(used, 0);
        return n == 0 || write(pending.data(), n);
    }
};

zip_int64_t zipOutputCallback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *out = static_cast<ZipOutputFile *>(state);
    switch (command) {
    case ZIP_SOURCE_STAT:
        // Always a new archive: whatever lies at the target is replaced on commit.
        zip_error_set(&out->error, ZIP_ER_READ, ENOENT); // libzip's way of saying "no such file"
        return -1;
    case ZIP_SOURCE_BEGIN_WRITE:
        // QSaveFile writes to a temporary file, so an existing package at this path stays intact
        // until the commit.
        out->file = std::make_unique<QSaveFile>(out->path);
        if (!out->file->open(QIODevice::WriteOnly)) {
            out->failure = fileErrorText(*out->file);
            out->file.reset();
            zip_error_set(&out->error, ZIP_ER_TMPOPEN, 0);
            return -1;
        }
        out->used = 0;
        return 0;
    case ZIP_SOURCE_WRITE:
        // Small writes collect until the next one would not fit: 256 blocks of 4 KiB fill the
        // buffer exactly and block 257 flushes it first. A block at least as large as the buffer
        // that does not fit goes straight to the file after that flush, which keeps the order of
        // the bytes.
        if (out->used + qint64(length) > kZipBufferBytes) {
            if (!out->flush())
                return -1;
            if (qint64(length) >= kZipBufferBytes)
                return out->write(static_cast<const char *>(data), qint64(length)) ? zip_int64_t(length) : -1;
        }
        memcpy(out->pending.data() + out->used, data, length);
        out->used += qint64(length);
        return zip_int64_t(length);
    case ZIP_SOURCE_TELL_WRITE:
        // Bytes still in the buffer count as written for libzip, which stores such positions in
        // the archive.
        return out->file->pos() + out->used;
    case ZIP_SOURCE_SEEK_WRITE: {
        // The waiting bytes belong at the old position and must be in the file before it moves.
        // The flush also makes pos() and size() correct for the offset computed next.
        if (!out->flush())
            return -1;
        const zip_int64_t offset = zip_source_seek_compute_offset(
            zip_uint64_t(out->file->pos()), zip_uint64_t(out->file->size()), data, length, &out->error);
        if (offset < 0)
            return -1;
        if (!out->file->seek(offset)) {
            out->failure = fileErrorText(*out->file);
            zip_error_set(&out->error, ZIP_ER_SEEK, 0);
            return -1;
        }
        return 0;
    }
    case ZIP_SOURCE_COMMIT_WRITE: {
        // The rest of the buffer goes out before the commit, the one step that replaces the
        // target. If either fails, dropping the uncommitted QSaveFile discards the temporary file
        // and leaves the target as it was.
        bool written = out->flush();
        if (written) {
            if (const std::optional<QString> failure = commitSaveFile(*out->file)) {
                out->failure = *failure;
                written = false;
            }
        }
        out->file.reset();
        if (!written) {
            zip_error_set(&out->error, ZIP_ER_WRITE, 0);
            return -1;
        }
        return 0;
    }
    // Gives up the temporary file and the buffered bytes; the target keeps its earlier content.
    case ZIP_SOURCE_ROLLBACK_WRITE:
        if (out->file)
            out->file->cancelWriting();
        out->file.reset();
        out->used = 0;
        return 0;
    case ZIP_SOURCE_REMOVE:
        QFile::remove(out->path);
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&out->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&out->error);
        delete out;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
        // An archive that is only written is never opened for reading.
        zip_error_set(&out->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Builds one archive: construct it, add the entries, then call close() once. Adding only registers
// a source; libzip reads the inputs and writes the archive inside close(), so input files and
// buffers must remain until then. A writer destroyed without a successful close() discards
// everything.
class ZipWriter
{
public:
    explicit ZipWriter(const QString &path) : m_path(path)
    {
        zip_error_t error;
        zip_error_init(&error);
        // Ownership moves along: the source takes the target once it has been created, and the
        // archive takes the source once it is open. Each failure branch below therefore frees only
        // the outermost object that exists at that point.
        auto *target = new ZipOutputFile;
        m_out = target;
        target->path = path;
        zip_error_init(&target->error);
        zip_source_t *source = zip_source_function_create(zipOutputCallback, target, &error);
        if (source) {
            m_zip = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
            if (!m_zip)
                zip_source_free(source); // frees the target too
        } else {
            zip_error_fini(&target->error);
            delete target;
        }
        if (!m_zip) {
            const QString reason =
                zipErrorText(zip_error_code_zip(&error), zip_error_code_system(&error), path);
            zip_error_fini(&error);
            throw AppException(
                QStringLiteral("Het pakket %1 kon niet worden gemaakt (%2)").arg(path, reason));
        }
        zip_error_fini(&error);
    }
    ~ZipWriter()
    {
        if (m_zip)
            zip_discard(m_zip);
    }

    void addFile(const QString &name, const QString &path, bool compress)
    {
        struct stat st;
        // stat() follows links, so a link to a regular file may be added here; the paths from
        // _collect() have already been checked to be no links.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            throw AppException(QStringLiteral("Bestand %1 bestaat niet").arg(path));
        zip_error_t error;
        zip_error_init(&error);
        auto *input = new ZipInputFile;
        input->path = QFile::encodeName(path);
        input->size = st.st_size;
        input->mtime = st.st_mtime;
        input->buffer = &m_readBuffer;
        zip_error_init(&input->error);
        zip_source_t *source = zip_source_function_create(zipInputCallback, input, &error);
        if (!source) {
            // No source exists, so the FREE command will never come and the state is released by
            // hand.
            zip_error_fini(&input->error);
            delete input;
            const QString reason =
                zipErrorText(zip_error_code_zip(&error), zip_error_code_system(&error), path);
            zip_error_fini(&error);
            throw AppException(QStringLiteral("Bestand %1 is onleesbaar (%2)").arg(path, reason));
        }
        zip_error_fini(&error);
        // From here the source belongs to the archive, or add() has freed it and thrown.
        const zip_int64_t index = add(name, source);
        zip_set_file_compression(m_zip, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        zip_file_set_external_attributes(m_zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(S_IFREG | (st.st_mode & 07777)) << 16);
    }

    void addBytes(const QString &name, const QByteArray &bytes)
    {
        m_buffers.push_back(bytes); // must live until the archive is closed
        zip_source_t *source =
            zip_source_buffer(m_zip, m_buffers.back().constData(), zip_uint64_t(m_buffers.back().size()), 0);
        if (!source)
            fail();
        const zip_int64_t index = add(name, source);
        zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
        // The upper 16 bits hold the Unix file type and mode: S_IFREG with 0644 is 0x81A4, which
        // becomes 0x81A40000 after the shift. Without them an unpacking tool would not know the
        // permissions.
        zip_file_set_external_attributes(m_zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(S_IFREG | 0644) << 16);
    }

    void close()
    {
        // All reading, compressing and writing happens in this call. On success libzip has freed
        // the archive, so the pointer is cleared and the destructor does not discard it again; on
        // failure the archive still exists, fail() can read its error and the destructor cleans
        // up.
        if (zip_close(m_zip) != 0)
            fail();
        m_zip = nullptr;
    }

private:
    zip_int64_t add(const QString &name, zip_source_t *source)
    {
        const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // libzip takes over a source only when the addition succeeds, for example not when the
            // name is already in the archive.
            zip_source_free(source);
            fail();
        }
        return index;
    }
    [[noreturn]] void fail()
    {
        // The target's own failure says most; else what libzip knows (an input file, memory).
        zip_error_t *error = zip_get_error(m_zip);
        const QString reason =
            m_out && !m_out->failure.isEmpty()
                ? m_out->failure
                : zipErrorText(zip_error_code_zip(error), zip_error_code_system(error), m_path);
        throw AppException(
            QStringLiteral("Het pakket %1 kon niet worden geschreven (%2)").arg(m_path, reason));
    }

    QString m_path;
    zip_t *m_zip = nullptr;
    ZipOutputFile *m_out = nullptr; // owned by the archive's source
    // The sources point into these bytes without copying them. A list leaves its earlier elements
    // in place when more are added.
    std::list<QByteArray> m_buffers;
    // One buffer for all inputs, handed to each ZipInputFile.
    std::vector<char> m_readBuffer = std::vector<char>(size_t(kZipBufferBytes));
};

} // namespace

// Collects before the writer is created, so a refused inspection does not touch the output path.
// Extra files are placed in the root under their bare file names, which must differ from each
// other and from inspection.json, since libzip refuses a second entry of the same name. They are
// compressed, the inspection's own files are stored as they are. The result lists the files that
// were left out, as messages for the user.
QStringList InspectionPackageService::writeZip(const QString &outputPath, qint64 inspectionId,
                                               const QStringList &extraFiles)
{
    const Collected collected = _collect(inspectionId);
    ZipWriter writer(outputPath);
    for (const QString &extra : extraFiles)
        writer.addFile(QFileInfo(extra).fileName(), extra, true);
    for (const auto &[name, path] : collected.files)
        writer.addFile(name, path, false);
    writer.addBytes(QStringLiteral("inspection.json"), collected.manifest);
    writer.close();
    return collected.skipped;
}

// ---- Reading ----

std::optional<qint64> InspectionPackageService::_lookupId(SqlDatabase &db, const QString &table,
                                                          const Json &criteria)
{
    // Finds the local id of a reference entry by its codes: {"elementcode": "X"} becomes the
    // condition "elementcode" = 'X' with the value bound as an argument. Criteria that are no
    // object, or a value that is neither null, number nor string, give no id.
    if (!criteria.is_object())
        return std::nullopt;
    const std::set<QString> columns = db.tableColumns(table);
    QStringList where;
    SqlArgs args;
    for (const auto &[key, value] : criteria.items()) {
        const QString column = qs(key);
        // Keys that are no column of the local table are left out of the condition. This also
        // means that only names known to the database get into the SQL text.
        if (!columns.count(column))
            continue;
        // In SQL a comparison with NULL is never true, so a null value needs its own form.
        if (value.is_null()) {
            where << QStringLiteral("\"%1\" IS NULL").arg(SqlDatabase::checkIdentifier(column));
            continue;
        }
        where << QStringLiteral("\"%1\" = ?").arg(SqlDatabase::checkIdentifier(column));
        if (value.is_number_integer())
            args.push_back(SqlValue(value.get<qint64>()));
        else if (value.is_number())
            args.push_back(SqlValue(value.get<double>()));
        else if (value.is_string())
            args.push_back(SqlValue(qs(value.get<std::string>())));
        else
            return std::nullopt;
    }
    // Without any condition the query would return an arbitrary row as if it matched.
    if (where.isEmpty())
        return std::nullopt;
    const auto found = db.query(table, {.columns = {QStringLiteral("id")},
                                        .where = where.join(QStringLiteral(" AND ")),
                                        .whereArgs = args,
                                        .limit = 1});
    if (found.empty())
        return std::nullopt;
    return found.front().optInt(QStringLiteral("id"));
}

void InspectionPackageService::_remapSpecial(
    SqlDatabase &db, const QString &table, const Json &packageRow, RowMap &row, const IdMaps &idMaps,
    const std::function<std::optional<QString>(const QString &)> &extract)
{
    // Replaces values that the general id mapping cannot handle. It runs after the row has been
    // prepared and before it is inserted, so what it stores wins. The drawings name switchboards
    // inside their JSON, which is why the ids of that table must be in idMaps by now.
    if (table == QLatin1String("digitale_schetsen")) {
        QHash<qint64, std::optional<qint64>> switchboards;
        if (const auto it = idMaps.find(QStringLiteral("switchboards")); it != idMaps.end())
            for (auto i = it->second.constBegin(); i != it->second.constEnd(); ++i)
                switchboards.insert(i.key(), i.value());
        if (row.contains(QStringLiteral("data_json"))) {
            const SqlValue &value = row.value(QStringLiteral("data_json"));
            row.insert(
                QStringLiteral("data_json"),
                DigitaleSchets::remapSwitchboards(value.isText() ? value.asText() : QString(), switchboards));
        }
    } else if (table == QLatin1String("herstel") || table == QLatin1String("noodverlichting_herstel")) {
        // The token is not taken over: importing beside the original inspection would otherwise
        // leave two rows with the same token.
        if (row.contains(QStringLiteral("herstel_token")))
            row.insert(QStringLiteral("herstel_token"), SqlValue());
    } else if (table == QLatin1String("nen_bouwdelen") || table == QLatin1String("nen_gebreken")) {
        // The id from the package belongs to another database and may name a different entry here.
        // It is always replaced, by the entry found through its codes or by NULL.
        if (row.contains(QStringLiteral("elementcode_id"))) {
            std::optional<qint64> id;
            if (packageRow.contains("__elementcode"))
                id = _lookupId(db, QStringLiteral("nen_elementcodes"),
                               Json{{"elementcode", packageRow["__elementcode"]}});
            row.insert(QStringLiteral("elementcode_id"), SqlValue(id));
        }
        if (row.contains(QStringLiteral("gebrek_referentie_id"))) {
            std::optional<qint64> id;
            if (packageRow.contains("__gebrek_referentie") && packageRow["__gebrek_referentie"].is_object())
                id = _lookupId(db, QStringLiteral("nen_gebrekenlijst"), packageRow["__gebrek_referentie"]);
            row.insert(QStringLiteral("gebrek_referentie_id"), SqlValue(id));
        }
    } else if (table == QLatin1String("brandmeld_installaties") &&
               row.contains(QStringLiteral("data_json"))) {
        // The photo list inside the data document: each entry from its reference, else empty.
        const SqlValue &value = row.value(QStringLiteral("data_json"));
        Json data = value.isText() ? jsonDecodeOr(value.asText(), Json()) : Json();
        if (data.is_object() && data.contains("foto_paden") && data["foto_paden"].is_array()) {
            const Json references =
                packageRow.contains(utf8(kFotoPaden)) ? packageRow[utf8(kFotoPaden)] : Json();
            Json &paths = data["foto_paden"];
            // Every entry is overwritten, also when its reference is missing or its file is not in
            // the archive, so no path of another machine remains. The list keeps its length and
            // order.
            for (std::size_t i = 0; i < paths.size(); ++i) {
                std::optional<QString> local;
                if (references.is_array() && i < references.size() && references[i].is_string()) {
                    const QString reference = qs(references[i].get<std::string>());
                    if (reference.startsWith(kFilePrefix))
                        local = extract(reference.mid(kFilePrefix.size()));
                }
                paths[i] = utf8(local.value_or(QString()));
            }
            row.insert(QStringLiteral("data_json"), jsonEncode(data));
        }
    }
}

// Adds the package as a new inspection and returns its id; an inspection already present is never
// overwritten. It either succeeds as a whole or throws, after which the rows are rolled back and
// the extracted files removed.
qint64 InspectionPackageService::importFromArchive(const ZipArchiveReader &archive)
{
    const QString manifestName = QStringLiteral("inspection.json");
    if (!archive.containsExact(manifestName))
        throw FormatException(QStringLiteral("Geen inspection.json gevonden in ZIP"));
    const Json manifest = parseManifest(archive.readExact(manifestName, maxManifestBytes));
    if (!manifest.is_object())
        throw TypeError(QStringLiteral("inspection.json is geen object"));
    if (!manifest.contains("format") || !manifest["format"].is_string() || qs(manifest["format"]) != kFormat)
        throw FormatException(QStringLiteral("Onbekend exportformaat"));
    // A missing version counts as 0 and is accepted.
    qint64 version = 0;
    if (manifest.contains("version")) {
        if (!manifest["version"].is_number_integer())
            throw TypeError(QStringLiteral("\"version\" in inspection.json is geen geheel getal"));
        const Json &v = manifest["version"];
        // A huge unsigned number would not fit a qint64 and could come out negative, passing the
        // check below. Every unsigned version above kVersion is therefore reduced to kVersion + 1:
        // 1 stays 1, 7 becomes 2 and is refused.
        version = v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(kVersion)
                      ? kVersion + 1
                      : v.get<qint64>();
    }
    if (version > kVersion)
        throw FormatException(QStringLiteral("Deze export is gemaakt met een nieuwere versie van de app"));
    const Json tables = manifest.contains("tables") ? manifest["tables"] : Json::object();
    if (!tables.is_object())
        throw TypeError(QStringLiteral("\"tables\" in inspection.json is geen object"));
    // rowsOf() returns references, so the empty list must outlive the call. The other references,
    // and the row pointers collected further on, point into `tables`, which stays unchanged during
    // the import.
    static const Json kNoRows = Json::array();
    const auto rowsOf = [&](const QString &table) -> const Json & {
        const std::string key = utf8(table);
        // A table that is absent or null counts as empty, so a package without that table still
        // imports.
        if (!tables.contains(key) || tables.at(key).is_null())
            return kNoRows;
        const Json &rows = tables.at(key);
        if (!rows.is_array())
            throw TypeError(QStringLiteral("Tabel %1 in inspection.json is geen lijst").arg(table));
        for (const Json &row : rows)
            if (!row.is_object())
                throw TypeError(
                    QStringLiteral("Een rij van %1 in inspection.json is geen object").arg(table));
        return rows;
    };

    // A killed import has lost its row, so the database may hand out the same id again. Its old
    // folder and marker have to go before the new insert, or leftover files would end up in this
    // inspection's folder.
    recoverInterruptedImports(m_database);
    m_database.ensureInspectionSchemas();
    SqlDatabase &db = m_database.database();

    // These three live outside the transaction because the clean-up after a failure needs them:
    // the id tells whether anything on disk may exist, and the marker keeps its lock until that
    // clean-up is done.
    std::optional<qint64> newInspectionId;
    std::optional<QString> photosDir;
    StagingLock marker;
    try {
        db.transaction([&](SqlDatabase &tx) {
            // The columns are looked up once per table. References into a std::map stay valid when
            // tables are added, and prepare() relies on that.
            std::map<QString, std::set<QString>> columnCache;
            const auto columnsOf = [&](const QString &table) -> const std::set<QString> & {
                auto it = columnCache.find(table);
                if (it == columnCache.end())
                    it = columnCache.emplace(table, tx.tableColumns(table)).first;
                return it->second;
            };
            // Archive name to local path. Rows that name the same entry share one extracted file,
            // and the values are the files to flush before the commit.
            QHash<QString, QString> extracted;
            const auto extract = [&](const QString &archiveName) -> std::optional<QString> {
                if (const auto it = extracted.constFind(archiveName); it != extracted.constEnd())
                    return *it;
                const QString base = safeBaseName(archiveName);
                // No folder is known while the inspection row itself is prepared for its insert,
                // so its file columns stay NULL until the update further on. An entry missing from
                // the archive gives NULL as well and does not stop the import.
                if (!photosDir || !archive.containsExact(archiveName))
                    return std::nullopt;
                const QString target = *photosDir + QLatin1Char('/') + base;
                // A new regular file: an earlier entry of that name (also a link) is removed first,
                // and the file is created exclusively, so nothing is written through a link.
                struct stat st;
                if (::lstat(QFile::encodeName(target).constData(), &st) == 0) {
                    if (S_ISDIR(st.st_mode) || !QFile::remove(target))
                        throw AppException(
                            QStringLiteral("Bestand %1 kon niet worden vervangen").arg(target));
                }
                QFile out(target);
                if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                    throw AppException(QStringLiteral("Bestand %1 kon niet worden geschreven (%2)")
                                           .arg(target, fileErrorText(out)));
                archive.copyExactTo(archiveName, out, maxFileBytes);
                if (!flushWhole(out))
                    throw AppException(QStringLiteral("Bestand %1 kon niet worden geschreven (%2)")
                                           .arg(target, fileErrorText(out)));
                out.close();
                extracted.insert(archiveName, target);
                return target;
            };
            // Turns a package row into a row for the local table. Unknown keys are dropped, among
            // them the "__" helpers, and so is "id", because the database assigns a new one.
            // Parent and id columns still hold the old numbers afterwards; the caller must replace
            // them.
            const auto prepare = [&](const QString &table, const Json &packageRow) {
                RowMap row;
                const std::set<QString> &columns = columnsOf(table);
                for (const auto &[key, value] : packageRow.items()) {
                    const QString column = qs(key);
                    if (column == QLatin1String("id") || !columns.count(column))
                        continue;
                    const bool fileColumn = isFileColumn(column);
                    if (value.is_null()) {
                        row.insert(column, SqlValue());
                    } else if (value.is_boolean()) {
                        row.insert(column, SqlValue(value.get<bool>()));
                    } else if (value.is_number_integer()) {
                        // An integer beyond the signed range is stored as a floating-point number,
                        // since the conversion to qint64 would change it into another number.
                        if (value.is_number_unsigned() &&
                            value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
                            row.insert(column, SqlValue(value.get<double>()));
                        else
                            row.insert(column, SqlValue(value.get<qint64>()));
                    } else if (value.is_number()) {
                        row.insert(column, SqlValue(value.get<double>()));
                    } else if (value.is_string()) {
                        const QString text = qs(value.get<std::string>());
                        // A file column has three cases: "@file:files/1_foto.jpg" becomes the
                        // extracted path, an absolute path becomes empty, and any other text is
                        // kept. In other columns the prefix has no meaning.
                        if (fileColumn && text.startsWith(kFilePrefix))
                            row.insert(column, SqlValue(extract(text.mid(kFilePrefix.size()))));
                        else if (fileColumn && QDir::isAbsolutePath(text))
                            row.insert(column, QString()); // a path of another machine names no file here
                        else
                            row.insert(column, text);
                    } else if (value.is_object() && value.contains("__blob") && value["__blob"].is_string()) {
                        // By default the decoder skips invalid characters and would quietly yield
                        // different bytes; with this flag a damaged blob stops the import.
                        const auto decoded = QByteArray::fromBase64Encoding(
                            QByteArray::fromStdString(value["__blob"].get<std::string>()),
                            QByteArray::AbortOnBase64DecodingErrors);
                        if (!decoded)
                            throw FormatException(
                                QStringLiteral("%1.%2 bevat ongeldige Base64").arg(table, column));
                        row.insert(column, *decoded);
                    } else {
                        throw TypeError(
                            QStringLiteral("%1.%2 heeft een onbekend soort waarde").arg(table, column));
                    }
                }
                return row;
            };

            // The inspection itself.
            const Json &inspections = rowsOf(QStringLiteral("inspections"));
            if (inspections.empty())
                throw FormatException(QStringLiteral("Geen inspectie gevonden in inspection.json"));
            // Only the first inspection is imported. Rows that belong to another one find no
            // parent in idMaps and are left out.
            const Json &inspection = inspections.front();
            const qint64 oldId = requireId(inspection.contains("id") ? inspection["id"] : Json(),
                                           QStringLiteral("inspections"), QStringLiteral("id"));
            const QString now = nowIsoTimestamp();
            RowMap row = prepare(QStringLiteral("inspections"), inspection);
            // The copy counts as changed now and not yet synchronised, whatever the package says;
            // created_at is replaced only when it is empty.
            row.insert(QStringLiteral("updated_at"), now);
            row.insert(QStringLiteral("sync_status"), QStringLiteral("pending"));
            if (row.value(QStringLiteral("created_at")).isNull())
                row.insert(QStringLiteral("created_at"), now);
            // Files come after the row, so prepare the inspection's own file columns again below.
            const qint64 newId = tx.insert(QStringLiteral("inspections"), row);
            // Recorded before anything is put on disk, so that every later failure finds the
            // marker and folder to remove.
            newInspectionId = newId;
            IdMaps idMaps;
            // The root of the mapping: with old id 12 and new id 40, every child row that names
            // parent 12 is attached to 40.
            idMaps[QStringLiteral("inspections")].insert(oldId, newId);

            // The marker outlives a killed process: the next start removes the folder of an
            // inspection that never committed. It is on the disk before the folder, and its lock,
            // held until the import ends, keeps every clean-up (of this or another process) off
            // the folder while the import runs.
            try {
                // The marker lies in this folder, which does not exist yet before the first photo.
                QDir().mkpath(photosRoot());
                marker = StagingLock::createFile(markerPath(newId), "import\n");
            } catch (const AppException &e) {
                throw AppException(
                    QStringLiteral("Importmarkering kon niet worden geschreven: %1").arg(e.message()));
            }
            // From this line on extract() can place files.
            photosDir = PhotoService::instance().getPhotosDir(newId);

            // File columns of the inspection row itself, now that the folder is known.
            RowMap files;
            // Only columns with a file reference are filled in again; the insert has already
            // stored the other values.
            for (const auto &[key, value] : inspection.items()) {
                const QString column = qs(key);
                if (isFileColumn(column) && columnsOf(QStringLiteral("inspections")).count(column) &&
                    value.is_string() && qs(value.get<std::string>()).startsWith(kFilePrefix))
                    files.insert(column,
                                 SqlValue(extract(qs(value.get<std::string>()).mid(kFilePrefix.size()))));
            }
            if (!files.isEmpty())
                tx.update(QStringLiteral("inspections"), files, QStringLiteral("id = ?"), {newId});

            // Parents come first, so the map of the parent table is complete when its children are
            // handled.
            for (const InspectionTable &entry : inspectionTables()) {
                const QString &table = entry.table();
                idMaps[table]; // present, also when empty
                const QHash<qint64, qint64> parentMap = idMaps[entry.parentTable()];
                std::vector<const Json *> pending;
                for (const Json &r : rowsOf(table)) {
                    // Ids are checked before anything else so a bad one fails the whole import.
                    requireId(r.contains("id") ? r["id"] : Json(), table, QStringLiteral("id"));
                    pending.push_back(&r);
                }
                // Columns that refer to the same table. A row can get its new reference only after
                // the row it names has been inserted, which is why the rows go in by rounds below.
                QStringList selfColumns;
                for (const auto &[column, target] : entry.idColumns())
                    if (target == table)
                        selfColumns << column;
                // Tells a row that is still to come from one that is not in the package at all;
                // nobody has to wait for the second kind.
                QSet<qint64> packageIds;
                for (const Json *r : pending)
                    packageIds.insert((*r)["id"].get<qint64>());

                // Each round inserts the rows whose targets are known. With row 5 naming 7, row 6
                // naming 5 and row 7 naming none, the rounds insert 7, then 5, then 6.
                while (!pending.empty()) {
                    std::vector<const Json *> ready;
                    std::vector<const Json *> waiting;
                    for (const Json *r : pending) {
                        bool isReady = true;
                        for (const QString &column : selfColumns) {
                            const std::string key = utf8(column);
                            if (!r->contains(key) || (*r)[key].is_null())
                                continue;
                            const qint64 target = requireId((*r)[key], table, column);
                            if (!idMaps[table].contains(target) && packageIds.contains(target))
                                isReady = false;
                        }
                        (isReady ? ready : waiting).push_back(r);
                    }
                    // No row can go first: the rest form a circle or wait for a row that was left
                    // out. They are all inserted in this last round, with NULL where the target is
                    // not known yet. If A and B name each other, A gets NULL and B gets A's new
                    // id. The swap leaves nothing waiting, so the loop ends.
                    if (ready.empty())
                        ready.swap(waiting);
                    pending.swap(waiting);
                    for (const Json *r : ready) {
                        const std::string parentKey = utf8(entry.parentColumn());
                        // A row without an imported parent is left out. Its id never enters
                        // idMaps, so its own children are left out in the same way.
                        if (!r->contains(parentKey) || (*r)[parentKey].is_null())
                            continue;
                        const qint64 oldParent = requireId((*r)[parentKey], table, entry.parentColumn());
                        if (!parentMap.contains(oldParent))
                            continue;
                        RowMap prepared = prepare(table, *r);
                        prepared.insert(entry.parentColumn(), parentMap.value(oldParent));
                        for (const auto &[column, target] : entry.idColumns()) {
                            const std::string key = utf8(column);
                            if (!r->contains(key) || (*r)[key].is_null() || !columnsOf(table).count(column))
                                continue;
                            const qint64 oldTarget = requireId((*r)[key], table, column);
                            const auto &targetMap = idMaps[target];
                            // An old id without a counterpart becomes NULL; kept as it was, it
                            // could point at an unrelated row of this database.
                            prepared.insert(column, targetMap.contains(oldTarget)
                                                        ? SqlValue(targetMap.value(oldTarget))
                                                        : SqlValue());
                        }
                        _remapSpecial(tx, table, *r, prepared, idMaps, extract);
                        const qint64 newRowId = tx.insert(table, prepared);
                        // Recorded right after the insert, so later rows of this round and the
                        // tables below can find it.
                        idMaps[table].insert((*r)["id"].get<qint64>(), newRowId);
                    }
                }
            }

            // The rows name the extracted files: those reach the disk before the commit.
            flushFilesAndFolders(extracted.values());
            // The new photo folder and the marker are entries of this folder, so it has to be
            // flushed as well.
            flushFolder(photosRoot());
        });
    } catch (...) {
        if (newInspectionId) {
            // The folder goes before the marker: if the process dies in between, the marker is
            // still there and recoverInterruptedImports() finishes the work.
            if (photosDir)
                QDir(*photosDir).removeRecursively();
            QFile::remove(markerPath(*newInspectionId));
        }
        // Rethrown only to translate JSON errors, such as a value of an unexpected type, into the
        // import's own exception; all others continue unchanged.
        try {
            throw;
        } catch (const Json::exception &e) {
            throw FormatException(QStringLiteral("inspection.json is onleesbaar: %1").arg(jsonErrorText(e)));
        }
    }
    // The inspection is committed, so its folder must stay. The marker is removed while the lock
    // is still held, which leaves no moment in which another process could take it. If the process
    // dies just before this, the next recovery finds the row and removes only the marker.
    QFile::remove(markerPath(*newInspectionId));
    marker.release();
    return *newInspectionId;
}

// Removes what killed imports left in the photo root. A marker whose inspection is not in the
// database belongs to an import that never committed; with the row present only the marker was
// left behind. Markers that another import holds are passed over.
void InspectionPackageService::recoverInterruptedImports(DatabaseService &database)
{
    const QDir root(photosRoot());
    // The names start with a dot, so without the Hidden filter they would not be listed.
    const QStringList markers =
        root.entryList({QStringLiteral(".import-*")}, QDir::Files | QDir::Hidden | QDir::System);
    if (markers.isEmpty())
        return;
    SqlDatabase &db = database.database();
    for (const QString &name : markers) {
        // Held: an import under way, in this or another process. The lock stays taken while its
        // folder goes.
        const StagingLock lock = StagingLock::tryTake(root.filePath(name));
        if (!lock.isHeld())
            continue;
        bool ok = false;
        // The prefix ".import-" is 8 characters long, so .import-42 gives 42. A name without a
        // positive number points at no folder, and only the marker is removed.
        const qint64 id = name.mid(8).toLongLong(&ok);
        if (!ok || id <= 0) {
            QFile::remove(root.filePath(name));
            continue;
        }
        if (db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM inspections WHERE id = ?"), {id}) == 0) {
            const QString folder = root.filePath(QString::number(id));
            const QFileInfo info(folder);
            // isDir() is also true for a link to a folder, and deleting through it would empty a
            // folder elsewhere.
            if (info.isDir() && !info.isSymLink())
                QDir(folder).removeRecursively();
        }
        // Last, so that an interrupted removal is taken up again the next time.
        QFile::remove(root.filePath(name));
    }
}
