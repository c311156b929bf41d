// The text every uninstaller preview carries, by which tarrowin-build knows an OUTDIR/uninstall
// that an earlier build wrote from a file of the publisher's own of that name.
#pragma once

inline constexpr char UNINSTALL_PREVIEW_MARK[] = "tarrowin-build: the uninstaller's preview of a product";
