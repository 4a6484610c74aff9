// Project archives opened with the password "fuzz" (the seeds are encrypted with it).
#include "fuzz/ArchiveTarget.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::archiveTarget(data, size, QStringLiteral("fuzz"));
    return 0;
}
