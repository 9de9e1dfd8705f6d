// Runs the same work on every index of a range on all of the machine's cores,
// for the light baker, whose every sample depends on its own inputs alone: the
// results are the same whatever the order. Called from the generator's main
// thread; `work` runs on worker threads and must only write its own index's
// results.
#pragma once

#include <cstddef>
#include <functional>

void parallel_for(size_t count, const std::function<void(size_t)>& work);
