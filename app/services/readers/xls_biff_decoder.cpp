#include "services/readers/xls_biff_decoder.h"

#include "utils/errors.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 freeSector = 0xFFFFFFFF;

[[noreturn]] void damaged(const QString &detail)
{
    throw FormatException(QStringLiteral("Beschadigd .xls-bestand: %1").arg(detail));
}

quint16 u16(const uchar *p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 u32(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

quint64 u64(const uchar *p)
{
    return quint64(u32(p)) | (quint64(u32(p + 4)) << 32);
}

struct DirEntry
{
    QString name;
    quint8 type = 0; // 0 empty slot, 1 storage, 2 stream, 5 root
    quint32 start = endOfChain;
    quint64 size = 0;
};

// The compound file: sectors, the FAT, the mini FAT, the directory and the mini stream. Every chain
// ends at the first sector it has already visited, and no chain, FAT or mini FAT grows beyond the
// sectors the file really holds. The file's bytes must outlive it and the streams read from it.
class CfbFile
{
public:
    explicit CfbFile(const QByteArray &bytes);
    std::optional<QByteArray> stream(const QString &name) const;

private:
    bool inFile(quint32 sector) const { return (quint64(sector) + 2) * m_sectorSize <= quint64(m_size); }
    const uchar *sectorData(quint32 sector) const { return m_data + (quint64(sector) + 1) * m_sectorSize; }
    QByteArray readChain(quint32 start, std::optional<qint64> knownSize) const;
    QByteArray readMiniChain(quint32 start, quint64 size) const;

    const uchar *m_data;
    qint64 m_size;
    quint32 m_sectorSize = 512;
    quint32 m_miniSectorSize = 64;
    quint32 m_miniCutoff = 4096;
    quint64 m_sectorCount = 0; // whole sectors after the header
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    std::vector<DirEntry> m_entries;
    QByteArray m_miniStream;
};

CfbFile::CfbFile(const QByteArray &bytes)
    : m_data(reinterpret_cast<const uchar *>(bytes.constData())), m_size(bytes.size())
{
    static const uchar signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (m_size < 512 || std::memcmp(m_data, signature, 8) != 0)
        throw FormatException(XlsBiffDecoder::invalidFileMessage);
    const quint16 sectorShift = u16(m_data + 30);
    const quint16 miniShift = u16(m_data + 32);
    // Real files use 512- or 4096-byte sectors; a shift outside sane bounds is no compound file.
    if (sectorShift < 7 || sectorShift > 16 || miniShift > sectorShift)
        throw FormatException(XlsBiffDecoder::invalidFileMessage);
    m_sectorSize = 1u << sectorShift;
    m_miniSectorSize = 1u << miniShift;
    const quint32 fatSectorCount = u32(m_data + 44);
    const quint32 firstDirSector = u32(m_data + 48);
    m_miniCutoff = u32(m_data + 56);
    const quint32 firstMiniFatSector = u32(m_data + 60);
    const quint32 firstDifatSector = u32(m_data + 68);
    const quint32 difatSectorCount = u32(m_data + 72);
    m_sectorCount = quint64(m_size) / m_sectorSize;
    m_sectorCount = m_sectorCount > 0 ? m_sectorCount - 1 : 0;

    // DIFAT: the header's 109 entries, then the DIFAT chain.
    std::vector<quint32> difat;
    for (int i = 0; i < 109; ++i)
        difat.push_back(u32(m_data + 76 + 4 * i));
    {
        const quint64 limit = std::min<quint64>({quint64(difatSectorCount) + 4, 10'000, m_sectorCount});
        std::vector<bool> visited(m_sectorCount, false);
        quint32 sector = firstDifatSector;
        const quint32 perSector = m_sectorSize / 4 - 1;
        for (quint64 n = 0; n < limit && sector != endOfChain && sector != freeSector; ++n) {
            if (!inFile(sector))
                damaged(QStringLiteral("DIFAT-sector %1 ligt buiten het bestand").arg(sector));
            if (visited[sector])
                break;
            visited[sector] = true;
            const uchar *p = sectorData(sector);
            for (quint32 i = 0; i < perSector; ++i)
                difat.push_back(u32(p + 4 * i));
            sector = u32(p + 4 * perSector);
        }
    }

    // FAT: the sectors the DIFAT names, as many as the header announces (with some slack), never
    // more than the file holds.
    {
        const quint64 limit = std::min<quint64>(quint64(fatSectorCount) + 8, m_sectorCount);
        const quint32 perSector = m_sectorSize / 4;
        quint64 taken = 0;
        for (quint32 sector : difat) {
            if (taken >= limit)
                break;
            if (sector == freeSector || !inFile(sector))
                continue;
            const uchar *p = sectorData(sector);
            for (quint32 i = 0; i < perSector; ++i)
                m_fat.push_back(u32(p + 4 * i));
            ++taken;
        }
    }

    // Directory.
    const QByteArray dir = readChain(firstDirSector, std::nullopt);
    for (qsizetype offset = 0; offset + 128 <= dir.size(); offset += 128) {
        const uchar *p = reinterpret_cast<const uchar *>(dir.constData()) + offset;
        DirEntry entry;
        entry.type = p[66];
        if (entry.type == 0)
            continue;
        const quint16 nameLength = u16(p + 64);
        // The name field holds at most 32 UTF-16 units, its terminator included.
        const int units = nameLength < 2 ? 0 : std::min(nameLength / 2 - 1, 32);
        for (int i = 0; i < units; ++i)
            entry.name += QChar(u16(p + 2 * i));
        entry.start = u32(p + 116);
        entry.size = u64(p + 120);
        m_entries.push_back(std::move(entry));
    }

    // Root and mini stream.
    for (const DirEntry &entry : m_entries) {
        if (entry.type == 5) {
            if (entry.start != endOfChain)
                m_miniStream = readChain(entry.start, qint64(entry.size));
            break;
        }
    }

    // Mini FAT.
    {
        std::vector<bool> visited(m_sectorCount, false);
        const quint32 perSector = m_sectorSize / 4;
        quint32 sector = firstMiniFatSector;
        while (sector != endOfChain && sector != freeSector && inFile(sector) && sector < m_fat.size() &&
               !visited[sector]) {
            visited[sector] = true;
            const uchar *p = sectorData(sector);
            for (quint32 i = 0; i < perSector; ++i)
                m_miniFat.push_back(u32(p + 4 * i));
            sector = m_fat[sector];
        }
    }
}

QByteArray CfbFile::readChain(quint32 start, std::optional<qint64> knownSize) const
{
    const bool cut = knownSize && *knownSize >= 0;
    std::vector<bool> visited(m_sectorCount, false);
    // Writers usually store a stream in consecutive sectors: then it is one slice of the file's
    // bytes, and nothing is copied until it has to be.
    std::vector<std::pair<quint32, quint32>> runs; // first sector, number of sectors
    quint64 length = 0;
    quint32 sector = start;
    while (sector != endOfChain && sector != freeSector && inFile(sector) && sector < m_fat.size() &&
           !visited[sector]) {
        if (cut && qint64(length) >= *knownSize)
            break; // the rest would be cut off anyway
        visited[sector] = true;
        if (!runs.empty() && runs.back().first + runs.back().second == sector)
            ++runs.back().second;
        else
            runs.emplace_back(sector, 1);
        length += m_sectorSize;
        sector = m_fat[sector];
    }
    if (cut && quint64(*knownSize) < length)
        length = quint64(*knownSize);
    // One run: a view of the file's bytes, which outlive every stream read from them.
    if (runs.size() == 1)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(sectorData(runs.front().first)),
                                       qsizetype(length));
    QByteArray out;
    out.reserve(qsizetype(length));
    for (const auto &[first, count] : runs) {
        const quint64 bytes = std::min<quint64>(quint64(count) * m_sectorSize, length - quint64(out.size()));
        out.append(reinterpret_cast<const char *>(sectorData(first)), qsizetype(bytes));
        if (quint64(out.size()) >= length)
            break;
    }
    return out;
}

QByteArray CfbFile::readMiniChain(quint32 start, quint64 size) const
{
    QByteArray out;
    const quint64 miniCount = quint64(m_miniStream.size()) / m_miniSectorSize;
    std::vector<bool> visited(miniCount, false);
    quint32 sector = start;
    while (sector != endOfChain && sector != freeSector && sector < miniCount && sector < m_miniFat.size() &&
           !visited[sector] && quint64(out.size()) < size) {
        visited[sector] = true;
        out.append(m_miniStream.constData() + quint64(sector) * m_miniSectorSize, m_miniSectorSize);
        sector = m_miniFat[sector];
    }
    if (size < quint64(out.size()))
        out.truncate(qsizetype(size));
    return out;
}

std::optional<QByteArray> CfbFile::stream(const QString &name) const
{
    for (const DirEntry &entry : m_entries) {
        if (entry.type != 2 || entry.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (entry.size < m_miniCutoff)
            return readMiniChain(entry.start, entry.size);
        return readChain(entry.start, qint64(entry.size));
    }
    return std::nullopt;
}

// BIFF8 records.
constexpr quint16 recBof = 0x0809;
constexpr quint16 recEof = 0x000A;
constexpr quint16 recBoundSheet = 0x0085;
constexpr quint16 recSst = 0x00FC;
constexpr quint16 recContinue = 0x003C;
constexpr quint16 recLabelSst = 0x00FD;
constexpr quint16 recLabel = 0x0204;
constexpr quint16 recNumber = 0x0203;
constexpr quint16 recRk = 0x027E;
constexpr quint16 recMulRk = 0x00BD;

// One record of the workbook stream: its type, its body and where it starts.
struct BiffRecord
{
    const uchar *data;
    quint32 offset;
    quint16 type;
    quint16 size;

    void need(qsizetype bytes) const
    {
        if (size < bytes)
            damaged(QStringLiteral("record 0x%1 op positie %2 is korter dan zijn velden")
                        .arg(type, 4, 16, QLatin1Char('0'))
                        .arg(offset));
    }
};

struct Chunk
{
    const uchar *data;
    qsizetype size;
};

// Reads numbers and characters across the SST and its CONTINUE records; past the last chunk every
// read gives 0.
class ChunkReader
{
public:
    explicit ChunkReader(const std::vector<Chunk> &chunks) : m_chunks(chunks) {}

    bool atEnd()
    {
        skipEmpty();
        return m_index >= m_chunks.size();
    }
    quint8 readUint8()
    {
        if (atEnd())
            return 0;
        return m_chunks[m_index].data[m_pos++];
    }
    quint16 readUint16()
    {
        const quint16 lo = readUint8();
        return quint16(lo | (readUint8() << 8));
    }
    quint32 readUint32()
    {
        const quint32 lo = readUint16();
        return lo | (quint32(readUint16()) << 16);
    }
    void skip(quint64 count)
    {
        while (count > 0 && !atEnd()) {
            const quint64 step = std::min<quint64>(count, quint64(m_chunks[m_index].size - m_pos));
            m_pos += qsizetype(step);
            count -= step;
        }
    }
    // count characters, 8- or 16-bit; a string cut by the end of a chunk goes on in the next one
    // after a flags byte that gives the width of the rest.
    QString readCharArray(int count, bool wide)
    {
        QString out;
        int read = 0;
        while (read < count) {
            if (m_index >= m_chunks.size())
                break;
            if (m_pos >= m_chunks[m_index].size) {
                ++m_index;
                m_pos = 0;
                if (m_index >= m_chunks.size())
                    break;
                if (read > 0) {
                    if (m_pos >= m_chunks[m_index].size)
                        continue;
                    wide = (m_chunks[m_index].data[m_pos++] & 1) != 0;
                }
                continue;
            }
            out += wide ? QChar(readUint16()) : QChar(readUint8());
            ++read;
        }
        return out;
    }

private:
    void skipEmpty()
    {
        while (m_index < m_chunks.size() && m_pos >= m_chunks[m_index].size) {
            ++m_index;
            m_pos = 0;
        }
    }
    const std::vector<Chunk> &m_chunks;
    size_t m_index = 0;
    qsizetype m_pos = 0;
};

QStringList parseSst(const std::vector<Chunk> &chunks)
{
    ChunkReader reader(chunks);
    QStringList strings;
    reader.readUint32(); // total number of uses
    const quint32 unique = reader.readUint32();
    for (quint32 i = 0; i < unique && !reader.atEnd(); ++i) {
        const quint16 count = reader.readUint16();
        const quint8 flags = reader.readUint8();
        const quint16 runs = (flags & 0x08) ? reader.readUint16() : 0;
        const quint32 extended = (flags & 0x04) ? reader.readUint32() : 0;
        QString text = reader.readCharArray(count, (flags & 0x01) != 0);
        reader.skip(4ull * runs);
        reader.skip(extended);
        strings << std::move(text);
    }
    return strings;
}

QString readBiffString(const BiffRecord &record, qsizetype offset, int count, bool wide)
{
    record.need(offset + qsizetype(count) * (wide ? 2 : 1));
    QString out;
    out.reserve(count);
    const uchar *p = record.data + offset;
    for (int i = 0; i < count; ++i)
        out += wide ? QChar(u16(p + 2 * i)) : QChar(p[i]);
    return out;
}

double rkToDouble(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    if (rk & 0x01)
        value /= 100;
    return value;
}

// The workbook stream is one chain of records from its start; a record cut off by the end of the
// stream ends it. The records are walked where they lie, without a list of them: a workbook holds
// a record per cell.
class Biff8Parser
{
public:
    explicit Biff8Parser(const QByteArray &stream)
        : m_stream(stream), m_data(reinterpret_cast<const uchar *>(m_stream.constData())),
          m_size(m_stream.size())
    {
    }

    QList<XlsSheet> parse()
    {
        struct BoundSheet
        {
            QString name;
            quint32 bofOffset;
            bool atRecord = false; // the offset is where a record of the chain starts
        };
        std::vector<BoundSheet> sheets;
        QStringList shared;
        qint64 recordCount = 0;
        // The record is read at the top of each round rather than declared in the loop's
        // condition: GCC ends a condition's variable before the step, which then read a dead object.
        for (qsizetype offset = 0;;) {
            const std::optional<BiffRecord> record = recordAt(offset);
            if (!record)
                break;
            offset = next(*record);
            ++recordCount;
            if (record->type == recBoundSheet) {
                record->need(8);
                const quint8 length = record->data[6];
                const bool wide = (record->data[7] & 0x01) != 0;
                sheets.push_back({readBiffString(*record, 8, length, wide), u32(record->data)});
            } else if (record->type == recSst) {
                std::vector<Chunk> chunks{{record->data, record->size}};
                for (std::optional<BiffRecord> more = recordAt(next(*record));
                     more && more->type == recContinue; more = recordAt(next(*more)))
                    chunks.push_back({more->data, more->size});
                shared = parseSst(chunks);
            }
        }
        // Which sheets start at a record: one more walk over the record heads, in offset order.
        {
            std::vector<BoundSheet *> byOffset;
            for (BoundSheet &sheet : sheets)
                byOffset.push_back(&sheet);
            std::sort(byOffset.begin(), byOffset.end(),
                      [](const BoundSheet *a, const BoundSheet *b) { return a->bofOffset < b->bofOffset; });
            auto wanted = byOffset.begin();
            for (qsizetype offset = 0; wanted != byOffset.end();) {
                const std::optional<BiffRecord> record = recordAt(offset);
                if (!record)
                    break;
                while (wanted != byOffset.end() && qsizetype((*wanted)->bofOffset) < offset)
                    ++wanted;
                for (; wanted != byOffset.end() && qsizetype((*wanted)->bofOffset) == offset; ++wanted)
                    (*wanted)->atRecord = true;
                offset = next(*record);
            }
        }
        QList<XlsSheet> result;
        qint64 budget = 0;
        // Substreams of real sheets do not overlap, so walking them visits each record once;
        // nested or shared substreams cannot make the walk quadratic.
        qint64 walkBudget = recordCount * 2 + 1000;
        for (const BoundSheet &sheet : sheets) {
            if (!sheet.atRecord)
                continue;
            const std::optional<BiffRecord> bof = recordAt(qsizetype(sheet.bofOffset));
            result.append({sheet.name, parseSheetCells(next(*bof), shared, budget, walkBudget)});
        }
        return result;
    }

private:
    // The record that starts at offset, or none when the stream ends there or cuts it off.
    std::optional<BiffRecord> recordAt(qsizetype offset) const
    {
        if (offset + 4 > m_size || offset > qsizetype(0xFFFFFFFFu))
            return std::nullopt;
        const quint16 type = u16(m_data + offset);
        const quint16 length = u16(m_data + offset + 2);
        if (offset + 4 + length > m_size)
            return std::nullopt;
        return BiffRecord{m_data + offset + 4, quint32(offset), type, length};
    }
    static qsizetype next(const BiffRecord &record) { return qsizetype(record.offset) + 4 + record.size; }

    QList<SheetRow> parseSheetCells(qsizetype first, const QStringList &shared, qint64 &budget,
                                    qint64 &walkBudget) const
    {
        SheetRowsBuilder rows(budget);
        int depth = 1;
        for (std::optional<BiffRecord> record = recordAt(first); record; record = recordAt(next(*record))) {
            if (--walkBudget < 0)
                damaged(QStringLiteral("bladen overlappen elkaar"));
            const BiffRecord &r = *record;
            if (r.type == recBof) {
                ++depth;
                continue;
            }
            if (r.type == recEof) {
                if (depth == 1)
                    break;
                --depth;
                continue;
            }
            if (depth != 1 || r.size < 6)
                continue;
            const int row = u16(r.data);
            const int column = u16(r.data + 2);
            switch (r.type) {
            case recLabelSst: {
                r.need(10);
                const quint32 index = u32(r.data + 6);
                rows.set(row, column,
                         SheetCell::text(index < quint32(shared.size()) ? shared[index] : QString()));
                break;
            }
            case recLabel: {
                r.need(9);
                rows.set(row, column,
                         SheetCell::text(readBiffString(r, 9, u16(r.data + 6), (r.data[8] & 0x01) != 0)));
                break;
            }
            case recNumber: {
                r.need(14);
                double value;
                std::memcpy(&value, r.data + 6, sizeof value);
                rows.set(row, column, SheetCell::real(value));
                break;
            }
            case recRk:
                r.need(10);
                rows.set(row, column, SheetCell::real(rkToDouble(u32(r.data + 6))));
                break;
            case recMulRk: {
                const qsizetype entries = (r.size - 6) / 6;
                for (qsizetype k = 0; k < entries; ++k)
                    rows.set(row, column + int(k), SheetCell::real(rkToDouble(u32(r.data + 4 + 6 * k + 2))));
                break;
            }
            default:
                break;
            }
        }
        return rows.take();
    }

    QByteArray m_stream;
    const uchar *m_data;
    qsizetype m_size;
};

} // namespace

QList<XlsSheet> XlsBiffDecoder::decodeBytes(const QByteArray &bytes)
{
    const CfbFile file(bytes);
    std::optional<QByteArray> stream = file.stream(QStringLiteral("Workbook"));
    if (!stream)
        stream = file.stream(QStringLiteral("Book"));
    if (!stream)
        throw FormatException(noWorkbookMessage);
    return Biff8Parser(*stream).parse();
}
