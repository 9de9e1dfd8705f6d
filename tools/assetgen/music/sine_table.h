// A sine looked up in a shared table: the oscillators, LFOs and bells call it
// for every sample, where std::sin would dominate the render time. The table
// is built once on first use; called from the asset generator's single thread.
#pragma once

// sin(2 pi phase) for a phase in cycles (any real number).
float sine(double phase);
