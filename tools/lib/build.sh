# The ordinary build in build/ (sourced, not run): the run command, the test
# command and the release all configure it this one way, so whichever runs
# first, the next compiles only what it adds (the tests) and nothing again.
# Warnings are errors, as CI's compilers on Debian 12 and 13 leave none.
#   configure_build TESTING [WERROR]    TESTING, WERROR: ON or OFF
configure_build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING="$1" -DPIXORA_WERROR="${2:-ON}" >/dev/null
}
