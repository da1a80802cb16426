#include "backend/Backend.h"

namespace engine {

namespace {
std::unique_ptr<Backend>& slot() {
    static std::unique_ptr<Backend> backend;
    return backend;
}
} // namespace

Backend* activeBackend() { return slot().get(); }

void setActiveBackend(std::unique_ptr<Backend> backend) {
    // The old backend goes first, so two surfaces never exist at once.
    slot().reset();
    slot() = std::move(backend);
}

} // namespace engine
