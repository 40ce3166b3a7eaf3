/*
 * Moves the open handle between owners and leaves kClosed behind, so that just one object closes
 * it.
 */
#include "standin/StoreFile.h"

#include <utility>

namespace standin {

StoreFile::StoreFile(StoreFile&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kClosed)) {}

StoreFile& StoreFile::operator=(StoreFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_handle = std::exchange(other.m_handle, kClosed);
    }
    return *this;
}

StoreFile::~StoreFile() {
    Close();
}

} // namespace standin
