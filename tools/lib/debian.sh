# Shell helpers the set-up and check scripts share (sourced, not run): running
# a command as root, where caches that outlive a checkout live, and which
# Debian archive this machine uses.

# The caches that outlive one checkout or CI run (SDL3 builds, clean roots).
PIXORA_CACHE=${PIXORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pixora}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# This machine's Debian release by code name (bookworm, trixie, ...).
debian_codename() {
  (. /etc/os-release && echo "${VERSION_CODENAME:-unknown}")
}

# The archive the machine already uses: the first URI of a source whose suite is
# the release itself (not its security or update suite), from either apt format.
debian_archive_uri() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      /^[[:space:]]*$/ { if (uri != "" && main) { print uri; exit } uri = ""; main = 0; next }
      /^URIs:/ { uri = $2 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i !~ /-/) main = 1 }
      END { if (uri != "" && main) print uri }' "$f"
  done
  { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
    awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { if ($(i+1) !~ /-/) print $i; break } }'
}

# Minutes and seconds since a `date +%s` reading, for progress lines.
elapsed_since() {
  local seconds=$(($(date +%s) - $1))
  printf '%d min %02d s' $((seconds / 60)) $((seconds % 60))
}
