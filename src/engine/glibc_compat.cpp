// For the released Linux programs only (the demo and the author's tools),
// which link the C++ runtime statically yet must start on glibc 2.35 (the
// compo machines' Ubuntu 22.04): the static libstdc++ of this build machine
// takes std::random_device along with its exception classes, and with it a
// reference to arc4random, new in glibc 2.36. This definition, from the
// getrandom call glibc has had since 2.25, keeps the reference off glibc
// 2.36 and gives the random device (which the author's build asks for to
// name a temporary folder) the same randomness.
#include <sys/random.h>

#include <cstdint>

extern "C" uint32_t arc4random(void)
{
    uint32_t value = 0;
    while (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) { }
    return value;
}
