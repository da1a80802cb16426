#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// One tile layer of a TMX map: a grid of global tile ids (GIDs), 0 for an empty cell.
// Row 0 is the top row of the map, as Tiled stores it; column 0 is the left column.
class TmxLayer {
public:
    TmxLayer(std::string name, int columns, int rows, std::vector<std::uint32_t> gids);

    const std::string& getName() const { return name_; }
    // Size in tiles.
    int getColumns() const { return columns_; }
    int getRows() const { return rows_; }
    // The GID at (column, row) with Tiled's flip / rotation flags masked off; 0 outside the layer.
    std::uint32_t getTileGIDAt(int column, int row) const;
    // The flip / rotation flags of the cell (the top four bits of the stored value).
    std::uint32_t getTileFlagsAt(int column, int row) const;

    static constexpr std::uint32_t kFlagsMask = 0xF0000000u;

private:
    std::string name_;
    int columns_;
    int rows_;
    std::vector<std::uint32_t> gids_;   // row-major from the top row, flags included
};

} // namespace engine
