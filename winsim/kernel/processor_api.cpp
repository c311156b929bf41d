// IsProcessorFeaturePresent: what the host's processor offers, asked of the processor itself.
#include "win/kernel.h"

BOOL WINAPI IsProcessorFeaturePresent(DWORD ProcessorFeature) {
    switch (ProcessorFeature) {
    case PF_XMMI64_INSTRUCTIONS_AVAILABLE:
#if defined(__i386__) || defined(__x86_64__)
        return __builtin_cpu_supports("sse2") ? TRUE : FALSE;
#else
        return FALSE;
#endif
    default:
        // A feature winsim does not know of is reported absent, as Windows reports a feature
        // its processor lacks.
        return FALSE;
    }
}
