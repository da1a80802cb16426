/*
 * Answers tile queries on a grid stored row by row, splitting each number into tile id and flag
 * bits.
 */
#include "engine/services/TmxLayer.h"

namespace engine {

TmxLayer::TmxLayer(std::string name, int columns, int rows, std::vector<std::uint32_t> gids)
    : name_(std::move(name)), columns_(columns), rows_(rows), gids_(std::move(gids)) {}

// Cells outside the layer read as 0. In a layer 10 wide, column 2 of row 1 is index 12.
std::uint32_t TmxLayer::getTileGIDAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return 0;
    return gids_[static_cast<std::size_t>(row) * columns_ + column] & ~kFlagsMask;
}

std::uint32_t TmxLayer::getTileFlagsAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return 0;
    return gids_[static_cast<std::size_t>(row) * columns_ + column] & kFlagsMask;
}

} // namespace engine
