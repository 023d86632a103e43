/*
 * Wraps dlopen, dlsym and dlclose so that one object owns one handle. A null handle means nothing
 * is open, and closing, moving and symbol lookup rely on that. A failed open leaves its reason in
 * the error text.
 */
#include "plugins/shared_library.h"

#include <dlfcn.h>
#include <fstream>
#include <utility>

namespace quarvel::plugins {

// Taking the handle leaves null behind, so the moved-from object's destructor closes nothing.
SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
        error_ = std::move(other.error_);
    }
    return *this;
}

SharedLibrary::~SharedLibrary() {
    close();
}

bool SharedLibrary::open(const std::filesystem::path& path) {
    close();
    // Clears an error left by an earlier call, so the text read after dlopen belongs to this
    // attempt.
    dlerror();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* text = dlerror();
        error_ = text != nullptr ? text : "unknown error";
        return false;
    }
    error_.clear();
    return true;
}

void SharedLibrary::close() {
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

bool IsWindowsLibrary(const std::filesystem::path& path) {
    // A file that cannot be opened or holds fewer than two bytes fails the read and counts as
    // false.
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {};
    return in.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

} // namespace quarvel::plugins
