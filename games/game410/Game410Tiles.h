#pragma once

// The tile numbers (GIDs) of the platformer's level maps, layer "blocks", and what each cell
// makes: the level maps are written with these numbers (tools/assetgen) and the scene builds its
// levels from them. Sizes are in map pixels; one tile is 40 × 40.
namespace game410 {

inline constexpr int kTilePixels = 40;
inline constexpr int kFruitCount = 30;

inline constexpr unsigned kGidRoad1 = 25;   // grass on top
inline constexpr unsigned kGidRoad2 = 26;   // earth
inline constexpr unsigned kGidRoad3 = 27;   // stone
inline constexpr unsigned kGidRoad4 = 28;   // plank
inline constexpr unsigned kGidBox = 29;     // crate
inline constexpr unsigned kGidHero = 37;    // where the boy starts

inline constexpr float kHeroWidth = 45.5f;
inline constexpr float kHeroHeight = 60.0f;

// Width and height of each fruit's cell, by fruit number 1..30.
inline constexpr float kFruitSize[kFruitCount][2] = {
    {26.5f, 30}, {23, 30},     {25.5f, 30},  {30, 22.25f}, {30, 24.75f}, {24.5f, 30},  {30, 29.5f},  {25.75f, 30},
    {23.5f, 30}, {30, 15.75f}, {30, 25.75f}, {30, 20.5f},  {30, 26.75f}, {30, 24.5f},  {29.5f, 30},  {29, 30},
    {30, 24},    {26.75f, 30}, {30, 20.75f}, {29.5f, 30},  {30, 18.25f}, {30, 28.25f}, {30, 18.5f},  {30, 23},
    {30, 27.75f}, {30, 27},    {30, 28},     {30, 23.75f}, {30, 19},     {26.5f, 30}};

// The fruit number a GID makes (GIDs 1..24 are fruits 1..24, 31..36 fruits 25..30), or 0.
constexpr int fruitOfGid(unsigned gid) {
    if (gid >= 1 && gid <= 24) return static_cast<int>(gid);
    if (gid >= 31 && gid <= 36) return static_cast<int>(gid) - 6;
    return 0;
}

// The GID of fruit n (1..30).
constexpr unsigned gidOfFruit(int n) { return static_cast<unsigned>(n <= 24 ? n : n + 6); }

// Whether a GID is ground (25..29); its tag, and the collision group of its body, is the GID.
constexpr bool isGroundGid(unsigned gid) { return gid >= kGidRoad1 && gid <= kGidBox; }

// The picture of a ground GID, without ".png"; nullptr for any other GID.
constexpr const char* groundPicture(unsigned gid) {
    switch (gid) {
    case kGidRoad1: return "game410_tiles_road1";
    case kGidRoad2: return "game410_tiles_road2";
    case kGidRoad3: return "game410_tiles_road3";
    case kGidRoad4: return "game410_tiles_road4";
    case kGidBox: return "game410_tiles_box";
    default: return nullptr;
    }
}

} // namespace game410
