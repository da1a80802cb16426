/*
 * Reference counting for heap objects that delete themselves at zero, plus a pool that gives up
 * references later. autorelease adds no reference: it hands an existing one to the pool.
 */
#include "engine/core/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(refCount_ > 0);
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

// The token expires with the object, which holds its only shared owner.
std::weak_ptr<void> Ref::lifeToken() {
    if (!life_) life_ = std::make_shared<char>(0);
    return life_;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::clear() {
    // Destructors may autorelease more objects; those land in the emptied list and wait for the
    // next clear.
    std::vector<Ref*> draining;
    draining.swap(objects_);
    for (Ref* r : draining) r->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
