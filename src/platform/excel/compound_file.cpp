#include "platform/excel/compound_file.h"
#include "platform/excel/little_endian.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace excel::cfb {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kLastSectorId = 0xFFFFFFFA;  // ids from here on mark no sector

// The sectors of a compound file and the chains through them. The FAT, the
// directory, the mini FAT and the mini stream are read where the file holds
// them, each known by the ids of its sectors alone: their chains may run
// through the same sectors (each of them as long as the file), and a copy
// of each would cost the file over again.
class Container {
public:
    Container(const QByteArray& file, const QString& path) : file_(file), path_(path)
    {
        if (file.size() < 512)
            cutShort();
        if (!file.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
            unreadable(path_, QStringLiteral("its file header is not an Excel workbook's."));
        const char* h = file.constData();
        const int shift = u16(h + 30);
        if ((shift != 9 && shift != 12) || u16(h + 32) != 6)
            unreadable(path_, QStringLiteral("its file header gives a block size no workbook has."));
        sectorSize_ = 1 << shift;
        sectorCount_ = quint32((file.size() - 1) / sectorSize_);  // the header takes the first
        miniCutoff_ = u32(h + 56);
        // The FAT's own sectors: the first 109 in the header, the rest along
        // the DIFAT chain.
        const quint32 fatCount = u32(h + 44);
        if (fatCount > sectorCount_)
            cutShort();
        for (quint32 i = 0; i < 109 && fatSectors_.size() < fatCount; ++i)
            fatSectors_.push_back(u32(h + 76 + 4 * i));
        // A sector holds a part of the FAT or of the DIFAT once: a FAT that
        // lists one sector over and over would index far more sectors than
        // the file holds, and make a chain through it as long.
        std::vector<bool> taken(sectorCount_, false);
        auto take = [&](quint32 id) {
            const QByteArrayView s = held(id);  // refuses a sector the file does not hold
            if (taken[id])
                bad();
            taken[id] = true;
            return s;
        };
        quint32 difat = u32(h + 68);
        while (fatSectors_.size() < fatCount) {
            const QByteArrayView s = take(difat);
            const int perSector = sectorSize_ / 4 - 1;
            for (int i = 0; i < perSector && fatSectors_.size() < fatCount; ++i)
                fatSectors_.push_back(word(s, 4 * i));
            difat = word(s, 4 * perSector);
        }
        for (const quint32 id : fatSectors_)
            take(id);
        directory_ = sectorChain(u32(h + 48));
        miniFatStart_ = u32(h + 60);
    }

    // The first of `names` found at the top of the root storage (one of the
    // same name inside an embedded object is another workbook's), or, where
    // the tree of the root's children holds none of them, the first stream
    // of those names the directory lists.
    QByteArray stream(const QStringList& names)
    {
        const qint64 entries = qint64(directory_.size()) * (sectorSize_ / 128);
        if (entries == 0)
            bad();
        std::vector<std::optional<qint64>> inTree(std::size_t(names.size()));
        std::vector<bool> seen(std::size_t(entries), false);
        std::vector<quint32> pending = {u32(entry(0).data() + 76)};
        while (!pending.empty()) {
            const quint32 id = pending.back();
            pending.pop_back();
            if (id >= entries || seen[id])
                continue;
            seen[id] = true;
            const Entry e = entry(id);
            for (qsizetype n = 0; n < names.size(); ++n)
                if (!inTree[std::size_t(n)] && named(e, names[n]))
                    inTree[std::size_t(n)] = id;
            pending.push_back(u32(e.data() + 68));  // left sibling
            pending.push_back(u32(e.data() + 72));  // right sibling
        }
        std::optional<qint64> found;
        for (const auto& id : inTree)
            if (!found)
                found = id;
        for (qsizetype n = 0; n < names.size() && !found; ++n)
            for (qint64 i = 1; i < entries && !found; ++i)
                if (named(entry(i), names[n]))
                    found = i;
        if (!found)
            return {};
        const Entry e = entry(*found);
        const quint32 start = u32(e.data() + 116);
        const qint64 size = u32(e.data() + 120);
        if (size > file_.size())
            cutShort();
        QByteArray data;
        if (size < miniCutoff_) {
            const std::vector<quint32> miniStream = sectorChain(u32(entry(0).data() + 116));
            const std::vector<quint32> miniFat = sectorChain(miniFatStart_);
            const auto next = [&](quint32 id) { return word(within(miniFat, 4 * qint64(id), 4), 0); };
            const auto unit = [&](quint32 id) { return within(miniStream, 64 * qint64(id), 64); };
            data = copied(chain(start, qint64(miniFat.size()) * (sectorSize_ / 4), next, unit), 64, unit);
        } else {
            data = copied(sectorChain(start), sectorSize_, [this](quint32 id) { return held(id); });
        }
        if (data.size() < size)
            bad();
        data.truncate(qsizetype(size));
        return data;
    }

private:
    using Entry = std::array<char, 128>;

    [[noreturn]] void bad() const { unreadable(path_, QStringLiteral("its compound file is damaged.")); }
    [[noreturn]] void cutShort() const
    {
        unreadable(path_, QStringLiteral("it ends before the parts its own index lists; it may have been cut short."));
    }

    static bool named(const Entry& e, const QString& name)
    {
        const int nameBytes = u16(e.data() + 64);
        return e[66] == 2 && nameBytes >= 2 && nameBytes <= 64 &&
               QString::fromUtf16(reinterpret_cast<const char16_t*>(e.data()), (nameBytes - 2) / 2)
                       .compare(name, Qt::CaseInsensitive) == 0;
    }

    // The four bytes at `at` of a sector's bytes; 0 where the file does not
    // hold them.
    static quint32 word(QByteArrayView bytes, qsizetype at)
    {
        return at + 4 <= bytes.size() ? u32(bytes.data() + at) : 0;
    }

    // A sector's bytes as the file holds them: the last one of the file may
    // be cut short.
    QByteArrayView held(quint32 id) const
    {
        if (id >= kLastSectorId)
            bad();
        if (id >= sectorCount_)
            cutShort();
        const qsizetype at = (qsizetype(id) + 1) * sectorSize_;
        return QByteArrayView(file_).sliced(at, std::min<qsizetype>(sectorSize_, file_.size() - at));
    }

    // The `size` bytes at `at` along the sectors `run`: an entry of the
    // directory, of the mini FAT or a unit of the mini stream, none of which
    // straddles two sectors. Fewer where the file's last sector is cut short.
    QByteArrayView within(const std::vector<quint32>& run, qint64 at, int size) const
    {
        const auto index = std::size_t(at / sectorSize_);
        if (index >= run.size())
            bad();
        const QByteArrayView s = held(run[index]);
        const qsizetype from = qsizetype(at % sectorSize_);
        return from >= s.size() ? QByteArrayView() : s.sliced(from, std::min<qsizetype>(size, s.size() - from));
    }

    // An entry of the directory, what the file does not hold of it as zeros.
    Entry entry(qint64 i) const
    {
        Entry e{};
        const QByteArrayView bytes = within(directory_, 128 * i, 128);
        // An entry past a cut-short last sector has no bytes at all, and no
        // place to copy them from.
        if (!bytes.isEmpty())
            std::memcpy(e.data(), bytes.data(), std::size_t(bytes.size()));
        return e;
    }

    // The FAT's entry for sector `id` (below fatEntries()).
    quint32 fatEntry(quint32 id) const
    {
        const quint32 perSector = quint32(sectorSize_ / 4);
        return word(held(fatSectors_[id / perSector]), 4 * qsizetype(id % perSector));
    }
    qint64 fatEntries() const { return qint64(fatSectors_.size()) * (sectorSize_ / 4); }

    // The sectors of a chain through the FAT.
    std::vector<quint32> sectorChain(quint32 id) const
    {
        return chain(
            id, fatEntries(), [this](quint32 at) { return fatEntry(at); }, [this](quint32 at) { return held(at); });
    }

    // The units of a chain in order, through a table of `entries` entries
    // whose entry for a unit `next` gives. A chain holds each unit once, so
    // never more than the file holds: a unit met again is a loop, however
    // long the table that leads round it, and a chain that leaves the table
    // is damage too.
    template <typename Next, typename At>
    std::vector<quint32> chain(quint32 id, qint64 entries, Next next, At at) const
    {
        std::vector<quint32> ids;
        std::vector<bool> met(std::size_t(entries), false);
        while (id != kEndOfChain) {
            if (id >= kLastSectorId)
                bad();
            at(id);  // refuses a unit the file does not hold
            if (id >= entries || met[id])
                bad();
            met[id] = true;
            ids.push_back(id);
            id = next(id);
        }
        return ids;
    }

    // The bytes of a chain's units, each `size` bytes (what `at` does not
    // hold of one as zeros). The chain is followed to its end before any of
    // it is copied, so a large stream is copied once, into room made for it
    // whole.
    template <typename At>
    static QByteArray copied(const std::vector<quint32>& ids, int size, At at)
    {
        QByteArray out;
        out.reserve(qsizetype(ids.size()) * size);
        for (const quint32 unit : ids) {
            const QByteArrayView bytes = at(unit);
            out.append(bytes);
            out.append(size - bytes.size(), '\0');
        }
        return out;
    }

    const QByteArray& file_;
    QString path_;
    int sectorSize_ = 512;
    quint32 sectorCount_ = 0;
    quint32 miniCutoff_ = 4096;
    quint32 miniFatStart_ = kEndOfChain;
    std::vector<quint32> fatSectors_;
    std::vector<quint32> directory_;  // its sectors
};
}  // namespace

QByteArray compoundStream(const QByteArray& file, const QStringList& names, const QString& path)
{
    return Container(file, path).stream(names);
}

}  // namespace excel::cfb
