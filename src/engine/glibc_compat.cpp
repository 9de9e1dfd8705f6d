// For the released Linux program only, which links the C++ runtime statically
// yet must start on glibc 2.35 (the compo machines' Ubuntu 22.04): the static
// libstdc++ of this build machine takes std::random_device along with its
// exception classes, and with it a reference to arc4random, new in glibc
// 2.36. The program never asks for a random device; this definition, from the
// getrandom call glibc has had since 2.25, keeps the reference off glibc 2.36.
#include <sys/random.h>

#include <cstdint>

extern "C" uint32_t arc4random(void)
{
    uint32_t value = 0;
    while (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) { }
    return value;
}
