// How many processors the process may run on.
#pragma once

// The processors the process's affinity allows it, not those the machine has; 1 when the
// operating system does not say.
unsigned UsableProcessorCount() noexcept;
