#!/usr/bin/env bash
# Builds the static JPEG, MP3 and TrueType libraries of the Windows build:
# Debian's source packages of libjpeg-turbo, mpg123 and FreeType, at the
# versions the Linux build links (libjpeg62-turbo-dev, libmpg123-dev,
# libfreetype-dev), cross-built with the project's toolchain into one prefix
# folder (include/, lib/).
#
#   build-windows-deps.sh --prefix DIR [--toolchain FILE] [--jobs N] [--libs LIST]
# (jobs: CMAKE_BUILD_PARALLEL_LEVEL, else every core; libs: which of
# "jpeg mpg123 freetype" to build, all three unless given)
#
# A prefix whose versions.txt names the same versions and the same recipe
# (this script, cmake/mpg123 and the toolchain file) is reused as it is.
# Fetching goes through apt with a sources file of our own in a temporary
# folder, made of deb-src twins of the machine's Debian entries; the
# system's apt configuration, lists and caches are left untouched.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
prefix=""
toolchain="$here/Toolchain-mingw-i686.cmake"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
libs="jpeg mpg123 freetype"

while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix="$2"; shift 2 ;;
    --toolchain) toolchain="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --libs) libs="$2"; shift 2 ;;
    *) echo "build-windows-deps: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[ -n "$prefix" ] || { echo "build-windows-deps: --prefix is required" >&2; exit 2; }
[ -f "$toolchain" ] || { echo "build-windows-deps: no toolchain file '$toolchain'" >&2; exit 2; }
mkdir -p "$prefix"
prefix="$(cd "$prefix" && pwd)"
# The prefix is emptied before a build: only a folder of ours or an empty one.
if [ ! -f "$prefix/.windows-deps" ] && [ -n "$(ls -A "$prefix")" ]; then
  echo "build-windows-deps: $prefix is not empty and not a folder of this script" >&2
  exit 2
fi
toolchain="$(cd "$(dirname "$toolchain")" && pwd)/$(basename "$toolchain")"

say() { echo "windows deps: $*"; }
die() { echo "windows deps: $*" >&2; exit 1; }

# "source-package version" of the binary package that the Linux build uses:
# the installed one, else the one apt would install.
source_of() {
  local out
  if out="$(dpkg-query -W -f '${db:Status-Status} ${source:Package} ${source:Version}' "$1" 2>/dev/null)" \
      && [ "${out%% *}" = installed ]; then
    echo "${out#* }"
    return
  fi
  apt-cache show --no-all-versions "$1" 2>/dev/null | awk -v pkg="$1" '
    /^Version:/ { version = $2 }
    /^Source:/ { source = $2; if ($3 != "") { inner = $3; gsub(/[()]/, "", inner) } }
    END {
      if (version == "") exit 1
      print (source == "" ? pkg : source), (inner == "" ? version : inner)
    }'
}

# Each library: the binary package whose source is built, and the file it gives.
declare -A package=([jpeg]=libjpeg62-turbo-dev [mpg123]=libmpg123-dev [freetype]=libfreetype-dev)
declare -A archive=([jpeg]=libjpeg.a [mpg123]=libmpg123.a [freetype]=libfreetype.a)
declare -A src ver
read -r -a libs <<<"$libs"
[ ${#libs[@]} -gt 0 ] || die "--libs names no library"
wanted=""
for lib in "${libs[@]}"; do
  [ -n "${package[$lib]:-}" ] || die "unknown library '$lib' (jpeg, mpg123, freetype)"
  read -r "src[$lib]" "ver[$lib]" < <(source_of "${package[$lib]}") \
    || die "no version of ${package[$lib]} is known to apt (run apt-get update)"
  wanted+="${src[$lib]} ${ver[$lib]}"$'\n'
done
recipe="$(cat "${BASH_SOURCE[0]}" "$here/mpg123/CMakeLists.txt" "$toolchain" | sha256sum | cut -d' ' -f1)"
wanted+="recipe $recipe"
wanted_lines=$((${#libs[@]} + 1))

# versions.txt: the wanted versions and recipe, then what was fetched.
have_all=1
for lib in "${libs[@]}"; do [ -f "$prefix/lib/${archive[$lib]}" ] || have_all=0; done
if [ -f "$prefix/versions.txt" ] && [ "$(head -n "$wanted_lines" "$prefix/versions.txt")" = "$wanted" ] \
    && [ "$have_all" = 1 ]; then
  say "reusing $prefix ($(sed -n 's/^fetched //p' "$prefix/versions.txt"))"
  exit 0
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/ux7-windeps.XXXXXX")"
trap 'rm -rf "$work"' EXIT
log="$work/log.txt"
# Runs a step with its output in the log; on failure shows the log's end.
step() {
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    die "failed: $*"
  fi
}

# --- Fetch -------------------------------------------------------------------
# shellcheck disable=SC1091
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$codename" ] || die "cannot tell the Debian release from /etc/os-release"
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
keyring=""
if [ -f /usr/share/keyrings/debian-archive-keyring.gpg ]; then
  keyring="[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] "
fi
# shellcheck disable=SC2016  # apt's own $(FIELD) placeholders
apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(CODENAME) $(ORIGIN) $(TARGET_OF)' \
  | awk -v rel="$codename" -v key="$keyring" '
      $4 == "Debian" && $5 == "deb" && ($3 == rel || index($3, rel "-") == 1) {
        print "deb-src " key $1 " " $2 " main"
      }' | sort -u >"$apt_dir/sources.list"
[ -s "$apt_dir/sources.list" ] || die "the machine's apt sources name no Debian $codename archive"

apt_opts=(-q -o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts=-
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
  -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
# As root apt downloads as _apt, which cannot enter a private temporary folder.
if [ "$(id -u)" -eq 0 ]; then apt_opts+=(-o APT::Sandbox::User=root); fi

say "fetching $(for lib in "${libs[@]}"; do printf '%s %s, ' "${src[$lib]}" "${ver[$lib]}"; done | sed 's/, $//') (Debian $codename source packages)"
step apt-get "${apt_opts[@]}" update
mkdir -p "$work/src"
fetch() {  # name version: that version, else the newest the archive has
  if ! (cd "$work/src" && apt-get "${apt_opts[@]}" source --download-only "$1=$2") >>"$log" 2>&1; then
    say "$1 $2 is no longer in the archive; taking the newest $1"
    (cd "$work/src" && step apt-get "${apt_opts[@]}" source --download-only "$1")
  fi
  local dsc
  dsc="$(ls "$work/src/$1"_*.dsc)"
  step dpkg-source -x "$dsc" "$work/src/$1"
  fetched+=("$(basename "$dsc" .dsc)")
}
fetched=()
for lib in "${libs[@]}"; do fetch "${src[$lib]}" "${ver[$lib]}"; done

# --- Build -------------------------------------------------------------------
rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
touch "$prefix/.windows-deps"
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi

# libjpeg-turbo: as Debian builds it (jpeg-6b interface, SIMD), static only;
# the library and its four headers, without its programs.
build_jpeg() {
  say "building ${src[jpeg]}"
  jpeg_src="$work/src/${src[jpeg]}"
  step cmake -S "$jpeg_src" -B "$work/build-jpeg" "${generator[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_SIMD=ON -DREQUIRE_SIMD=ON
  step cmake --build "$work/build-jpeg" --target jpeg-static --parallel "$jobs"
  cp "$work/build-jpeg/libjpeg.a" "$prefix/lib/"
  cp "$work/build-jpeg/jconfig.h" "$jpeg_src/jerror.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/jpeglib.h" "$prefix/include/"
}

# mpg123: only the decoding library is built, by mpg123's own CMake port
# through cmake/mpg123 (which says what it changes in it): for x86-64 the
# port's decoders, for 32-bit x86 (the deliverable) every x86 decoder as the
# configure script builds them for --with-cpu=x86, with its compiler flags.
# (The configure script and libtool cost three times the processor time.)
# Its file API is built with large-file support and keeps the plain-off_t
# names as aliases.
build_mpg123() {
  say "building ${src[mpg123]}"
  # shellcheck disable=SC2016  # CMake variables, expanded by cmake
  printf 'include("${TOOLCHAIN}")\nmessage("${CMAKE_C_COMPILER}")\n' >"$work/compiler.cmake"
  cc="$(cmake -DTOOLCHAIN="$toolchain" -P "$work/compiler.cmake" 2>&1)"
  host="$("$cc" -dumpmachine 2>/dev/null)" || die "the toolchain's C compiler '$cc' does not run"
  mpg_src_dir="$work/src/${src[mpg123]}"
  flags=()
  libs_private="-lshlwapi"  # Unicode file names on Windows
  case "$host" in
    i?86-*)
      flags=("-DCMAKE_C_FLAGS_RELEASE=-O2 -fomit-frame-pointer -funroll-all-loops -finline-functions -ffast-math")
      libs_private="-lm -lshlwapi"
      ;;
    x86_64-*) ;;
    *) die "no recipe for mpg123 on $host" ;;
  esac
  step cmake -S "$here/mpg123" -B "$work/build-mpg123" "${generator[@]}" \
    -DMPG123_SOURCE_DIR="$mpg_src_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    "${flags[@]}" -DBUILD_SHARED_LIBS=OFF -DBUILD_LIBOUT123=OFF
  step cmake --build "$work/build-mpg123" --target libmpg123 --parallel "$jobs"
  built="$work/build-mpg123/mpg123"
  cp "$built/src/libmpg123/libmpg123.a" "$prefix/lib/"
  cp "$built/src/libmpg123/mpg123.h" "$mpg_src_dir/src/libmpg123/fmt123.h" "$prefix/include/"
  # The port's pkg-config file leaves out the libraries that the static
  # library calls.
  sed "s/^Libs.private:.*/Libs.private: $libs_private/" "$built/libmpg123.pc" >"$prefix/lib/pkgconfig/libmpg123.pc"
}

# FreeType: only its own rasterisers and font drivers, without the
# compression, PNG and shaping libraries it can use.
build_freetype() {
  say "building ${src[freetype]}"
  step cmake -S "$work/src/${src[freetype]}" -B "$work/build-freetype" "${generator[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
    -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
  step cmake --build "$work/build-freetype" --target install --parallel "$jobs"
}

# The libraries build side by side, each with a log of its own: much of a
# library's build, its configuration, runs on one core.
declare -A builder
for lib in "${libs[@]}"; do
  (log="$work/log-$lib.txt"; "build_$lib") &
  builder[$lib]=$!
done
failures=0
for lib in "${libs[@]}"; do wait "${builder[$lib]}" || failures=$((failures + 1)); done
[ "$failures" = 0 ] || die "$failures of the libraries did not build (their logs' ends above)"

printf '%s\nfetched %s\n' "$wanted" "${fetched[*]}" >"$prefix/versions.txt"
say "built into $prefix"
