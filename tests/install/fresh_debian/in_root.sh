#!/usr/bin/env bash
# The steps of scripts/fresh-debian-check.sh inside the fresh Debian 12 root,
# as a user takes them: install the packages with apt, then build the README's
# example against them with no prefix path and show it, and list Designer's
# widgets with no plugin path set. The packages go in without what they only
# recommend, and the tools only the checks need come after them, so that
# neither can stand in for a missing dependency.
set -euo pipefail
cd /check
started=$SECONDS
step() { printf '\n== %s (%ds)\n' "$*" $((SECONDS - started)); }
fail() { echo "FAILED: $*" >&2; exit 1; }
apt_install() { apt-get install -y -q "$@" >>/check/apt.log 2>&1 || { tail -30 /check/apt.log >&2; fail "apt-get install $*"; }; }

step "apt-get update"
apt-get update -q >/check/apt.log 2>&1 || { cat /check/apt.log >&2; fail "apt-get update"; }
before=$(dpkg-query -W -f='${Status}\n' | grep -c "install ok installed")

step "apt-get install --no-install-recommends ./debs/*.deb"
apt_install --no-install-recommends ./debs/*.deb
after=$(dpkg-query -W -f='${Status}\n' | grep -c "install ok installed")
echo "$before packages before, $after after"
ours=()
for deb in debs/*.deb; do
  name=$(dpkg-deb --field "$deb" Package)
  status=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null || true)
  [[ $status == "install ok installed "* ]] || fail "$name is not installed: $status"
  echo "  $name ${status##* }"
  ours+=("$name")
done

# Every program and library of the packages finds the libraries it needs.
unresolved=0
while read -r file; do
  [[ -f $file && ! -L $file ]] || continue
  [[ $(head -c 4 "$file" | od -An -c | tr -d ' ') == 177ELF ]] || continue
  if missing=$(ldd "$file" | grep "not found"); then
    echo "$file: $missing" >&2
    unresolved=1
  fi
done < <(dpkg -L "${ours[@]}")
((unresolved == 0)) || fail "libraries not found"
echo "every ELF file of the packages resolves its libraries"

step "the README's example with find_package(RenderPort) and no prefix path"
apt_install --no-install-recommends cmake make g++
cmake -S readme-example -B readme-build >readme-configure.log 2>&1 || { cat readme-configure.log >&2; fail "configuring the README's example"; }
found=$(sed -n 's/^RenderPort_DIR:PATH=//p' readme-build/CMakeCache.txt)
echo "RenderPort_DIR=$found"
[[ $found == /usr/lib/*/cmake/RenderPort ]] || fail "the package was found in $found"
cmake --build readme-build >readme-build.log 2>&1 || { cat readme-build.log >&2; fail "building the README's example"; }

step "the README's example on an Xvfb screen"
apt_install --no-install-recommends xvfb imagemagick
bash own-display.sh bash show_readme_example.sh readme-build/myapp screens ||
  fail "the README's example does not show its panel"

step "POLYVIEW from its package on an Xvfb screen"
apt_install --no-install-recommends x11-utils
# Up within twenty seconds with its frame window, and still running then.
bash own-display.sh bash -c '
  polyview & pid=$!
  trap "kill \$pid 2>/dev/null || true" EXIT
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || { echo "polyview ended by itself" >&2; exit 1; }
    xwininfo -root -tree | grep -q "\"POLYVIEW\"" && break
    sleep 0.2
  done
  xwininfo -root -tree | grep -q "\"POLYVIEW\"" || { echo "no POLYVIEW window" >&2; exit 1; }
  kill -0 "$pid" 2>/dev/null || { echo "polyview ended by itself" >&2; exit 1; }
  import -window root screens/polyview.png
  echo "polyview shows its window"
' || fail "POLYVIEW does not start"

step "Designer's widget list with no plugin path set"
unset QT_PLUGIN_PATH
# Designer itself, which the plugin package recommends, and the headers of
# its form editor for the listing (Qt6Designer's CMake package also needs
# Qt6OpenGL's, which qt6-tools-dev does not bring).
apt_install --no-install-recommends designer-qt6 qt6-tools-dev libqt6opengl6-dev
if ! { cmake -S designer_listing -B designer-build && cmake --build designer-build; } >designer-build.log 2>&1; then
  cat designer-build.log >&2
  fail "building the listing"
fi
bash own-display.sh designer-build/designer_listing || fail "Designer does not list TRenderPort"
