// The game's main program. Until the raid world exists it reports what the build holds and shows
// the runtime layer at work, so the README's run command has something real to run.

#include <cstdio>

#include "Shared/Base/Rt/Core/Exceptions.h"

int main()
{
    std::printf("Vorlenmark client (headless build)\n");
    std::printf("Built so far: the runtime layer.\n");
    return 0;
}
