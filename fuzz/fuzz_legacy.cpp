// Project files of the older binary format ("MapD"): what loads saves as an
// archive that keeps the project's round trip.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProjectRoundTrip.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = Fuzz::bytes(data, size);
    if (!file.startsWith("MapD")) // what the loader takes for the older format
        return 0;
    Fuzz::convertedRoundTrip(file);
    return 0;
}
