// The tile-map reader on arbitrary bytes (CSV, base64, zlib and gzip layers): a map whose every
// layer holds exactly its cells, or an error.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "engine/services/TmxLayer.h"
#include "engine/services/TmxMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto map = engine::TmxMap::parse(xml, &error);
    if (!map) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (const auto& layer : map->getLayers()) {
        const int columns = layer.getColumns(), rows = layer.getRows();
        FUZZ_CHECK(columns > 0 && rows > 0);
        // Every cell reads, and the cells just outside read as empty.
        for (int y = -1; y <= rows; ++y)
            for (int x = -1; x <= columns; ++x) {
                const bool inside = x >= 0 && y >= 0 && x < columns && y < rows;
                const auto gid = layer.getTileGIDAt(x, y);
                if (!inside) FUZZ_CHECK(gid == 0);
            }
    }
    return 0;
}
