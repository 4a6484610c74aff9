// Plain XML project files (root "scene").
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
    if (!file.startsWith("<scene")) // what the loader takes for XML
        return 0;
    Fuzz::projectRoundTrip(file, QString());
    return 0;
}
