// Project archives without a password (an encrypted one is refused).
#include "fuzz/ArchiveTarget.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::archiveTarget(data, size, QString());
    return 0;
}
