#!/usr/bin/env bash
# Installs the project's Debian packages on a fresh Debian 12 and uses them as
# a user would: a minimal bookworm root made with debootstrap (from the mirror
# this machine's apt uses), `apt-get install ./*.deb` in it, then the README's
# example built with find_package(RenderPort) and no prefix path and shown on
# an Xvfb screen in the root, and Designer's plugin listing with no plugin
# path set (tests/install/fresh_debian/in_root.sh does those steps).
#   scripts/fresh-debian-check.sh [folder holding the .deb files]
# Without a folder it builds the packages from this tree first (cpack -G DEB).
# Needs root (debootstrap, chroot, mounts) and the network; takes minutes.
# Everything happens in a temporary folder of its own, removed at the end
# (FRESH_DEBIAN_KEEP=1 keeps it for a look); whatever it mounts is mounted in
# a mount namespace of its own and unmounted on every way out.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)

if [[ $(id -u) -ne 0 ]]; then
  exec sudo --preserve-env=FRESH_DEBIAN_KEEP,FRESH_DEBIAN_JOBS,TMPDIR "$0" "$@"
fi
# The mounts live in a namespace of their own: even a killed run leaves none
# in the machine's.
if [[ -z ${FRESH_DEBIAN_NAMESPACE:-} ]]; then
  exec unshare --mount --propagation private env FRESH_DEBIAN_NAMESPACE=1 "$0" "$@"
fi

debs_given=${1:-}
if [[ -n $debs_given ]]; then
  debs_given=$(cd "$debs_given" && pwd)
  compgen -G "$debs_given/*.deb" >/dev/null || { echo "no .deb files in $debs_given" >&2; exit 2; }
fi
for tool in debootstrap chroot; do
  command -v "$tool" >/dev/null || {
    echo "$tool is missing (bash scripts/install-deps.sh installs it)" >&2
    exit 2
  }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/fresh-debian.XXXXXX")
root=$work/root
step_group=
# The mount points below the folder in this namespace (this run's own, and
# debootstrap's if it was stopped), deepest first.
mounts_below() {
  awk -v w="$work/" 'index($5, w) == 1 {print $5}' /proc/self/mountinfo | sort -r
}
cleanup() {
  local status=$?
  # The step still running, with its children, and whatever still runs in
  # the root (all started by this run) end first.
  if [[ -n $step_group ]]; then kill -KILL -- "-$step_group" 2>/dev/null || true; fi
  local link pid
  for link in /proc/[0-9]*/root; do
    pid=${link#/proc/}
    pid=${pid%/root}
    if [[ $(readlink "$link" 2>/dev/null) == "$root" ]]; then kill -KILL "$pid" 2>/dev/null || true; fi
  done
  local point
  while read -r point; do
    umount "$point" 2>/dev/null || umount -l "$point" || true
  done < <(mounts_below)
  # Nothing is removed while anything is still mounted below the folder.
  if [[ -n $(mounts_below) ]]; then
    echo "fresh-debian: still mounted below $work; left in place" >&2
  elif [[ -n ${FRESH_DEBIAN_KEEP:-} ]]; then
    echo "fresh-debian: kept $work"
  else
    rm -rf --one-file-system "$work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

started=$SECONDS
step() { printf '\n== %s (%ds)\n' "$*" $((SECONDS - started)); }
# Runs a long step as a process group of its own and waits for it, so that a
# signal ends this script at once (apt and dpkg hold signals back), and the
# clean-up can end the step with everything it started.
run_step() {
  setsid --wait "$@" &
  step_group=$!
  local status=0
  wait "$step_group" || status=$?
  step_group=
  return "$status"
}

# The packages, from the given folder or built from the tree as README says.
debs=$work/debs
mkdir -p "$debs"
if [[ -n $debs_given ]]; then
  cp "$debs_given"/*.deb "$debs/"
else
  step "building the packages"
  cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_PREFIX=/usr -DPOLYVIEW_BUILD_TESTS=OFF -DPOLYVIEW_BUILD_BENCH=OFF >/dev/null
  run_step cmake --build "$work/build" -j "${FRESH_DEBIAN_JOBS:-4}" >/dev/null
  (cd "$work/build" && cpack -G DEB -B "$debs" >/dev/null)
  rm -rf "$debs/_CPack_Packages"
fi
ls "$debs"

# The mirror of this machine's apt sources (the first one named), and those
# sources themselves for the new root, as a fresh installation has them.
sources=/etc/apt/sources.list.d/debian.sources
mirror=http://deb.debian.org/debian
if [[ -f $sources ]]; then
  mirror=$(awk '/^URIs:/ {print $2; exit}' "$sources")
fi
step "debootstrap bookworm from $mirror"
run_step debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
  tail -20 "$work/debootstrap.log" >&2
  exit 1
}
if [[ -f $sources ]]; then
  rm -f "$root/etc/apt/sources.list"
  cp "$sources" "$root/etc/apt/sources.list.d/"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The kernel's views the programs in the root need, each of its own; the
# device nodes are debootstrap's, inside the root.
mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
mkdir -p "$root/dev/shm"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"

# What the steps in the root use: the packages, the README's example (its
# CMake block as the CMakeLists.txt of a new project, its first C++ block as
# that project's main.cpp), the screen checks and the Designer listing.
check=$root/check
mkdir -p "$check/readme-example"
cp -r "$debs" "$check/debs"
extract_block() {
  awk -v fence="\`\`\`$1" '$0 == fence {inside = 1; next} inside && /^```/ {exit} inside {print}' \
    "$source_dir/README.md"
}
extract_block cmake >"$check/readme-example/CMakeLists.txt"
extract_block cpp >"$check/readme-example/main.cpp"
for file in CMakeLists.txt main.cpp; do
  [[ -s $check/readme-example/$file ]] || { echo "the README has no block for $file" >&2; exit 1; }
done
cp "$source_dir/tests/install/fresh_debian/in_root.sh" "$source_dir/scripts/own-display.sh" \
  "$source_dir/tests/consumer/show_readme_example.sh" "$check/"
cp -r "$source_dir/tests/install/fresh_debian/designer_listing" "$check/"

step "in the new root"
run_step chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive bash /check/in_root.sh
step "done: the packages install and work on a fresh Debian 12"
