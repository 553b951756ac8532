# Sourced by the scripts that fetch Debian packages of their own (tools/sysroot.sh,
# tools/cross-tools.sh).

# The first archive of plain Debian packages among apt's sources (one-line and deb822
# forms), skipping the security archive, which carries no installer base.
apt_mirror() {
  local files=() f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] && files+=("$f")
  done
  [[ ${#files[@]} -gt 0 ]] || return 0
  awk '
    FNR == 1 { types = ""; uris = "" }
    /^[[:space:]]*#/ { next }
    FILENAME ~ /\.sources$/ {
      if ($0 ~ /^[[:space:]]*$/) { types = ""; uris = ""; next }
      if ($1 == "Types:") types = $0
      if ($1 == "URIs:") uris = $2
      if (types ~ /[[:space:]]deb([[:space:]]|$)/ && uris != "" && uris !~ /security/) { print uris; exit }
      next
    }
    $1 == "deb" {
      i = 2
      if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
      if ($i !~ /security/) { print $i; exit }
    }
  ' "${files[@]}"
}
