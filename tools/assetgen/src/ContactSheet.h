#pragma once

#include <string>

namespace assetgen {

// Draws every PNG of `assetsDir` (sorted by name, at most at its own size, over a checkerboard
// that shows transparency, with its name and size) onto pages contact_sheet_N.png in `outDir`.
// Returns the number of pages.
int writeContactSheets(const std::string& assetsDir, const std::string& outDir);

} // namespace assetgen
