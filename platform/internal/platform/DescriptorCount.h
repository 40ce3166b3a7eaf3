// How many files the process may hold open at once.
#pragma once

#include <cstddef>

// The descriptors or handles the process may have open, those already open included.
std::size_t UsableDescriptorCount() noexcept;
