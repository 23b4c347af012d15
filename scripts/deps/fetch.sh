# Owns fetching Debian source packages with apt through a private apt state (sourced by
# scripts/build-deps): the deb-src list, its index, and the unpacked sources in the cache.
# The system's apt configuration is read, never changed.

# mirror_for SUITE: the first URI the machine's apt configuration (${APT_ETC:-/etc/apt}) uses for
# SUITE in its deb lines, one-line or deb822.
mirror_for() {
  local suite=$1 etc=${APT_ETC:-/etc/apt} f
  for f in "$etc/sources.list" "$etc"/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v s="$suite" '$1 == "deb" { i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                                     if ($(i + 1) == s) { print $i; exit } }' "$f"
  done
  for f in "$etc"/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v s="$suite" '
      function flush() { if (types ~ /(^| )deb( |$)/ && enabled != "no" && (" " suites " ") ~ (" " s " ")) { split(uris, u, " "); print u[1]; found = 1 }
                         types = uris = suites = enabled = "" }
      /^[ \t]*$/ { flush(); if (found) exit; next }
      /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
      /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
      /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
      /^Enabled:/ { sub(/^Enabled:[ \t]*/, ""); enabled = $0 }
      END { if (!found) flush() }' "$f"
  done | head -n 1
}

# apt_setup [--update]: writes the private deb-src list and downloads its signed index when the
# list changed, there is none yet, or --update asks.
apt_setup() {
  APT_DIR="$CACHE/apt"
  mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial" "$APT_DIR/parts"
  local codename archive security
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}")
  archive=$(mirror_for "$codename")
  security=$(mirror_for "$codename-security")
  [ -n "$archive" ] || die "apt" "no deb line for $codename in the system's apt configuration"
  [ -n "$security" ] || security=$archive
  grep -v '^#' "$ROOT/scripts/deps/debian-sources.list" \
    | sed "s#@ARCHIVE@#$archive#; s#@SECURITY@#$security#; s#@CODENAME@#$codename#g" \
    > "$APT_DIR/sources.list.new"
  APT_OPTS=(-o "Dir::Etc::SourceList=$APT_DIR/sources.list" -o "Dir::Etc::SourceParts=$APT_DIR/parts"
            -o "Dir::State=$APT_DIR" -o "Dir::State::Lists=$APT_DIR/lists" -o "Dir::Cache=$APT_DIR/cache"
            -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)" -o "APT::Get::Only-Source=true")
  if ! cmp -s "$APT_DIR/sources.list.new" "$APT_DIR/sources.list" \
     || [ -z "$(find "$APT_DIR/lists" -maxdepth 1 -name '*Sources*' -print -quit)" ] || [ "${1:-}" = --update ]; then
    mv "$APT_DIR/sources.list.new" "$APT_DIR/sources.list"
    # apt refuses an index whose Release signature does not verify; its warnings count as errors.
    if ! apt-get "${APT_OPTS[@]}" -q update > "$APT_DIR/update.log" 2>&1 || grep -q '^[WE]:' "$APT_DIR/update.log"; then
      rm -f "$APT_DIR/sources.list"
      die "apt" "apt-get update of the deb-src list failed (see $APT_DIR/update.log)"
    fi
  else
    rm -f "$APT_DIR/sources.list.new"
  fi
}

# source_versions SOURCE DEVPKG: the Debian versions worth building, best first: that of the
# installed -dev package the Linux build uses (scripts/setup installs it) when the archive still
# has it, then the archive's versions newest first (a fresh scripts/setup installs the newest).
source_versions() {
  local src=$1 dev=$2 installed available
  installed=$(dpkg-query -W -f='${db:Status-Status} ${source:Version}' "$dev" 2>/dev/null | awk '$1 == "installed" { print $2 }')
  apt_setup
  available=$(apt-cache "${APT_OPTS[@]}" showsrc "$src" | awk '/^Version:/ { print $2 }' | sort -V -r -u)
  [ -n "$available" ] || die "$src" "no source package $src in the deb-src index"
  if [ -n "$installed" ] && grep -qxF "$installed" <<< "$available"; then echo "$installed"; fi
  echo "$available"
}

# fetch_source SOURCE DEVPKG: sets VERSION and SRC_DIR to the first of source_versions whose
# source package is unpacked in $CACHE/src already or downloads now, unpacked with Debian's
# patches applied. A version the mirror lacks files of is not asked for again for a day.
fetch_source() {
  local src=$1 dev=$2 ver dir log
  local -a versions
  apt_setup
  mapfile -t versions < <(source_versions "$src" "$dev" | awk '!seen[$0]++')
  for ver in "${versions[@]}"; do
    dir="$CACHE/src/${src}_${ver#*:}"
    log="$dir.log"
    if [ -f "$dir/.unpacked" ]; then VERSION=$ver SRC_DIR=$dir; return 0; fi
    if [ -n "$(find "$dir.unavailable" -mtime -1 2>/dev/null)" ]; then continue; fi
    rm -rf "$dir" "$dir.dl" && mkdir -p "$dir.dl"
    # apt checks each file against the signed index before dpkg-source unpacks it.
    if (cd "$dir.dl" && apt-get "${APT_OPTS[@]}" -q --download-only source "$src=$ver") > "$log" 2>&1 \
       && dpkg-source --no-copy -x "$dir.dl"/*.dsc "$dir" >> "$log" 2>&1; then
      rm -rf "$dir.dl" && touch "$dir/.unpacked"
      VERSION=$ver SRC_DIR=$dir
      return 0
    fi
    echo "build-deps: $src $ver could not be fetched (see $log)" >&2
    rm -rf "$dir" "$dir.dl" && touch "$dir.unavailable"
  done
  die "$src" "no version of $src could be fetched from the archive"
}
