// Project files of the older binary format ("MapD"): what loads saves as an
// archive that keeps the project's round trip.
//
// Every record carries a checksum, so nearly every change the fuzzer makes
// only tests the checksum. Inputs of even size get their checksums made right
// before the load, so the records' fields are reached; odd sizes load as given.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProjectRoundTrip.h"
#include "scene/LegacyReader.h"

#include <cstring>

namespace {
template <class T> bool get(const QByteArray &b, qsizetype at, T *v)
{
    if (at < 0 || at + qsizetype(sizeof(T)) > b.size())
        return false;
    std::memcpy(v, b.constData() + at, sizeof(T));
    return true;
}

void fixChecksums(QByteArray &file)
{
    uint32_t count = 0;
    if (!get(file, 16, &count))
        return;
    for (uint32_t i = 0; i < count && i < 70000; ++i) {
        uint32_t offset = 0, length = 0;
        const qsizetype entry = LegacyFormat::kHeaderSize + qsizetype(i) * LegacyFormat::kIndexEntrySize;
        if (!get(file, entry + 4, &offset) || !get(file, offset, &length))
            return;
        const qsizetype body = qsizetype(offset) + LegacyFormat::kPrefixSize;
        if (body + qsizetype(length) > file.size())
            continue;
        const uint16_t crc = LegacyFormat::Crc16(file.constData() + body, qsizetype(length));
        std::memcpy(file.data() + offset + 12, &crc, sizeof crc);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray file = Fuzz::bytes(data, size);
    if (!file.startsWith("MapD")) // what the loader takes for the older format
        return 0;
    if (size % 2 == 0)
        fixChecksums(file);
    Fuzz::convertedRoundTrip(file);
    return 0;
}
