#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// Pictures by name. Names are asset names resolved through FileUtils ("btn_start1.png") or
// paths. The cache retains what it holds.
//
// Pictures asked for with addImageAsync are preloads (the loading scene's shared pictures): they
// stay until removed by name. The others are loaded for the scenes that show them and are let go
// once a scene change is complete and nothing but the cache holds them (removeUnusedTextures).
class TextureCache {
public:
    static TextureCache* getInstance();

    // Loads now if not cached. nullptr (and one stderr message per name) when it cannot be loaded.
    Texture* addImage(const std::string& name);
    // Adds the PNG pictures of `names` not cached yet, as addImage would, at once: their sizes
    // come from the files' headers and their pixels are decoded on the loader threads in
    // parallel, or by the main thread where a picture is drawn before a loader thread got to it
    // (drawing waits for a decode under way). A scene calls it first with the pictures it is
    // about to show, so building it waits for no decode. Other names are left to addImage. A
    // picture whose pixels then fail to decode draws nothing (reported once on stderr).
    void addImages(const std::vector<std::string>& names);
    // Cached picture or nullptr; never loads.
    Texture* getTextureForKey(const std::string& name) const;
    // Decodes on a loader thread; the callback runs on the main thread exactly once, with the
    // texture or nullptr on failure. A picture already cached calls back at once (synchronously).
    // Either way the picture is a preload from then on.
    void addImageAsync(const std::string& name, std::function<void(Texture*)> callback);
    // Blocks until every asynchronous request made so far is decoded and queued for the main
    // thread, where its callback runs with the next frame. The headless driver calls it before
    // each frame, so a load takes the same virtual time on any machine.
    void waitForAsyncDecodes();
    void removeTextureForKey(const std::string& name);
    // Lets go of every picture held by nothing but the cache, preloads excepted; such preloads
    // keep their pixels but give up their device textures until drawn again. The Director calls
    // it at the end of a frame in which a scene change completed. Returns how many pictures went.
    std::size_t removeUnusedTextures();
    bool isPreloaded(const std::string& name) const;
    // Also forgets the asynchronous requests still loading: their callbacks are not called
    // (teardown between runs).
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

private:
    friend class TextureLoader;   // the asynchronous side, in the render module
    struct Entry {
        Texture* texture = nullptr;
        bool preloaded = false;
    };
    std::unordered_map<std::string, Entry> textures_;
};

} // namespace engine
