#include "backend/Backend.h"

namespace engine {

namespace {
// Never destroyed: the backend is torn down by Platform::shutdown, never by a static destructor
// during exit(), when the window system may already be gone.
std::unique_ptr<Backend>& slot() {
    static auto* backend = new std::unique_ptr<Backend>();
    return *backend;
}
} // namespace

Backend* activeBackend() { return slot().get(); }

void setActiveBackend(std::unique_ptr<Backend> backend) {
    // The old backend goes first, so two surfaces never exist at once.
    slot().reset();
    slot() = std::move(backend);
}

} // namespace engine
