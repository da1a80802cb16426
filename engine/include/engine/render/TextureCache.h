#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace engine {

// Pictures by name. Names are asset names resolved through FileUtils ("btn_start1.png") or
// paths. The cache retains what it holds.
class TextureCache {
public:
    static TextureCache* getInstance();

    // Loads now if not cached. nullptr (and one stderr message per name) when it cannot be loaded.
    Texture* addImage(const std::string& name);
    // Cached picture or nullptr; never loads.
    Texture* getTextureForKey(const std::string& name) const;
    // Decodes on a loader thread; the callback runs on the main thread exactly once, with the
    // texture or nullptr on failure. A picture already cached calls back at once (synchronously).
    void addImageAsync(const std::string& name, std::function<void(Texture*)> callback);
    // Blocks until every asynchronous request made so far is decoded and queued for the main
    // thread, where its callback runs with the next frame. The headless driver calls it before
    // each frame, so a load takes the same virtual time on any machine.
    void waitForAsyncDecodes();
    void removeTextureForKey(const std::string& name);
    // Also forgets the asynchronous requests still loading: their callbacks are not called
    // (teardown between runs).
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

private:
    friend class TextureLoader;   // the asynchronous side, in the render module
    std::unordered_map<std::string, Texture*> textures_;
};

} // namespace engine
