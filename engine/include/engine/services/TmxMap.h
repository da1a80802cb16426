#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/TmxLayer.h"

namespace engine {

// A Tiled map (TMX, orthogonal, fixed size) read as data: map and tile size and the tile layers.
// Layer data may be CSV, base64, base64 + zlib or base64 + gzip, or <tile> elements. Nothing is
// drawn. A file that is missing or malformed in any way gives no map, never a partial one.
class TmxMap {
public:
    // An asset name (found through FileUtils) or a path. nullptr, with one line on stderr, when
    // the file is missing or malformed.
    static std::unique_ptr<TmxMap> load(const std::string& nameOrPath);
    // The same from the text of a map; `error` (when given) says why it failed.
    static std::unique_ptr<TmxMap> parse(const std::string& xml, std::string* error = nullptr);

    // Map size in tiles and tile size in map pixels.
    int getColumns() const { return columns_; }
    int getRows() const { return rows_; }
    int getTileWidth() const { return tileWidth_; }
    int getTileHeight() const { return tileHeight_; }

    // The tile layer of that name (the first one if several share it), or nullptr.
    const TmxLayer* getLayer(const std::string& name) const;
    const std::vector<TmxLayer>& getLayers() const { return layers_; }

private:
    TmxMap() = default;
    int columns_ = 0;
    int rows_ = 0;
    int tileWidth_ = 0;
    int tileHeight_ = 0;
    std::vector<TmxLayer> layers_;
};

} // namespace engine
