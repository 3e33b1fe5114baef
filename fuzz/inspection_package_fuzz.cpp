// libFuzzer target: any bytes read as an inspection package end in a new inspection or an
// AppException, inside a scratch database of the run's own temporary folder. The inputs are
// mutated as archives (LLVMFuzzerCustomMutator below).
#include "fuzz_support.h"
#include "services/database/database_service.h"
#include "services/exchange/inspection_package_service.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "services/readers/zip_archive_reader.h"
#include "services/sql/sql_database.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include <zip.h>

namespace {

DatabaseService &scratchDatabase()
{
    static QTemporaryDir dir;
    static DatabaseService *service = [] {
        AppPaths::setRoot(dir.path());
        auto *s = new DatabaseService(AppPaths::databasePath());
        s->ensureInspectionSchemas();
        return s;
    }();
    return *service;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DatabaseService &database = scratchDatabase();
    const QByteArray bytes = fuzz::bytes(data, size);
    fuzz::refusesOnlyWithAppException([&] {
        ZipArchiveReader archive(bytes);
        const qint64 id = InspectionPackageService(database).importFromArchive(archive);
        // Keep the scratch database small: an accepted package is removed again.
        database.database().execute(QStringLiteral("DELETE FROM inspections WHERE id = ?"), {id});
        QDir(PhotoService::instance().getPhotosDir(id)).removeRecursively();
    });
    return 0;
}

// Structure-aware mutation: a mutated ZIP almost never passes its checksums, so most inputs
// would stop at the archive. The mutator unpacks the input, changes one entry (its bytes, its
// name, the entry dropped or copied under a file name) and packs it again, stored, with right
// checksums; now and then, and for an input that is no readable archive, it changes the raw bytes.
extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace {

struct Entry
{
    std::string name;
    std::string bytes;
};

constexpr zip_uint64_t kMaxEntryBytes = 1024 * 1024;

std::optional<std::vector<Entry>> unpack(const uint8_t *data, size_t size)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(data, size, 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source)
            zip_source_free(source);
        return std::nullopt;
    }
    std::optional<std::vector<Entry>> entries(std::in_place);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && entries; ++i) {
        zip_stat_t stat;
        const char *name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!name || zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxEntryBytes) {
            entries.reset();
            break;
        }
        Entry entry{name, std::string(size_t(stat.size), '\0')};
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        const bool read = file && zip_fread(file, entry.bytes.data(), stat.size) == zip_int64_t(stat.size);
        if (file)
            zip_fclose(file);
        if (!read)
            entries.reset();
        else
            entries->push_back(std::move(entry));
    }
    zip_discard(archive);
    return entries;
}

std::optional<std::string> pack(const std::vector<Entry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (target)
            zip_source_free(target);
        return std::nullopt;
    }
    zip_source_keep(target);
    for (const Entry &entry : entries) {
        zip_source_t *source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            continue; // a name met twice or refused: left out
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    std::optional<std::string> bytes;
    if (zip_close(archive) != 0) {
        zip_discard(archive);
    } else if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        if (size >= 0) {
            std::string out(size_t(size), '\0');
            if (zip_source_read(target, out.data(), zip_uint64_t(size)) == size)
                bytes = std::move(out);
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    return bytes;
}

// The bytes mutated by libFuzzer's own mutations, with room to grow.
std::string mutated(const std::string &bytes, size_t room)
{
    std::string buffer = bytes;
    buffer.resize(std::max(bytes.size() + room, size_t(64)));
    buffer.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t *>(buffer.data()), bytes.size(), buffer.size()));
    return buffer;
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    std::optional<std::vector<Entry>> entries = random() % 10 == 0 ? std::nullopt : unpack(data, size);
    if (!entries || entries->empty())
        return LLVMFuzzerMutate(data, size, maxSize);
    std::vector<Entry> &list = *entries;
    // The manifest is what the reader reads most; it is picked half of the time.
    size_t at = random() % list.size();
    if (random() % 2 == 0)
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == "inspection.json")
                at = i;
    switch (random() % 8) {
    case 0:
        list[at].name = mutated(list[at].name, 16);
        break;
    case 1:
        list.erase(list.begin() + std::ptrdiff_t(at));
        break;
    case 2:
        list.push_back({"files/" + std::to_string(random() % 100) + "_a.jpg", list[at].bytes});
        break;
    default:
        list[at].bytes = mutated(list[at].bytes, maxSize > size ? maxSize - size : 0);
        break;
    }
    const std::optional<std::string> packed = pack(list);
    if (!packed || packed->size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, packed->data(), packed->size());
    return packed->size();
}
