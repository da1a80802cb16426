#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// Reference-counted base of nodes, actions and scenes. A new object starts with one reference
// owned by its creator; autorelease() hands that reference to the pool, which the Director
// drains once per frame. Main-thread only.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();          // deletes the object when the count reaches zero
    Ref* autorelease();      // the pool releases it at the end of the frame
    unsigned getReferenceCount() const { return refCount_; }

    // A token that expires when this object is destroyed: asynchronous work (HTTP, texture
    // loads) keeps it and drops its callback when the owner is gone.
    std::weak_ptr<void> lifeToken();

protected:
    Ref() = default;

private:
    unsigned refCount_ = 1;
    std::shared_ptr<void> life_;
};

// The pool behind autorelease(). Director::mainLoop drains it once per frame.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object);
    // Releases every object added so far (objects added while draining wait for the next drain).
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// The factory pattern used across the engine and the app: allocate without throwing, run
// init(args...), autorelease on success, delete and return nullptr on failure.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace engine
