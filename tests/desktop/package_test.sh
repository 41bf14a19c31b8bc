#!/usr/bin/env bash
# The Debian package of a build tree, as a player would get it.
#   package_test.sh BUILD build     makes BUILD/package/slime_*.deb (CPack)
#   package_test.sh BUILD validate  desktop-file-validate, appstreamcli and
#                                   lintian find no error in it
#   package_test.sh BUILD install   apt-get installs it into a throwaway copy
#                                   of this machine's root, where the
#                                   installed game runs
#   package_test.sh BUILD fresh     the same in a fresh minimal Debian 12
#                                   (debootstrap, from the network: minutes,
#                                   so not part of ctest)
# Exit status 77: skipped, with the reason (a tool or root is missing).
set -euo pipefail
build=$(cd "$1" && pwd)
what=$2
skip() { echo "SKIP: $*"; exit 77; }
deb() {
  local found=("$build"/package/slime_*.deb)
  [ -f "${found[0]}" ] || { echo "no package in $build/package (run the build step)" >&2; exit 1; }
  echo "${found[0]}"
}
tmp=$(mktemp -d)
cleanup() { rm -rf "$tmp"; }
trap cleanup EXIT

case $what in
build)
  command -v dpkg-shlibdeps >/dev/null || skip "no dpkg-shlibdeps (dpkg-dev)"
  rm -f "$build"/package/slime_*.deb
  (cd "$build" && cpack -G DEB >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; exit 1; }
  ls -l "$(deb)"
  ;;
validate)
  missing=()
  for tool in desktop-file-validate appstreamcli lintian; do
    command -v $tool >/dev/null || missing+=($tool)
  done
  [ ${#missing[@]} -eq 0 ] || skip "${missing[*]} not installed (scripts/install-deps)"
  pkg=$(deb)
  dpkg-deb -x "$pkg" "$tmp/root"
  desktop-file-validate "$tmp"/root/usr/share/applications/*.desktop
  appstreamcli validate --no-net "$tmp"/root/usr/share/metainfo/*.metainfo.xml
  lintian --fail-on error "$pkg" 2> >(grep -v 'running with root privileges' >&2)
  echo "the desktop entry, the metainfo and the package pass"
  ;;
install)
  [ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
  command -v unshare >/dev/null || skip "no unshare (util-linux)"
  pkg=$(deb)
  mkdir -p "$tmp"/{up/var/tmp/slime-test,work,root}
  cp "$pkg" "$tmp/up/var/tmp/slime-test/"
  # Every change apt, dpkg and the game make lands in $tmp/up and goes with
  # it: this machine's own packages stay as they were.
  unshare --mount --fork bash -euo pipefail -c '
    t=$1; deb=$(basename "$2")
    mount -t overlay overlay -o "lowerdir=/,upperdir=$t/up,workdir=$t/work" "$t/root" ||
      { echo "SKIP: no overlay file system here"; exit 77; }
    mount --rbind /dev "$t/root/dev"
    mount -t proc proc "$t/root/proc"
    chroot "$t/root" /bin/bash -euo pipefail -c "
      export DEBIAN_FRONTEND=noninteractive HOME=/root/slime-test PATH=/usr/games:\$PATH
      cd /var/tmp/slime-test
      mkdir -p \$HOME
      apt-get install -y -qq /var/tmp/slime-test/$deb >\$HOME/apt.log 2>&1 || { cat \$HOME/apt.log; exit 1; }
      dpkg -s slime | grep -q \"^Status: install ok installed\"
      test -d /usr/share/slime/assets/Textures
      echo \"installed: \$(command -v slime)\"
      slime --headless --frames 60 --screenshot /root/slime-test/shot.png >/root/slime-test/out 2>&1 ||
        { cat /root/slime-test/out; exit 1; }
      test -s /root/slime-test/shot.png
      # The installed assets, not the generator: none was missing.
      ! grep . /root/slime-test/out
      grep -q started /root/slime-test/.local/state/slime/log.txt
      echo \"the installed game ran 60 frames and drew its screen\"
    "
  ' bash "$tmp" "$pkg"
  ;;
fresh)
  [ "$(id -u)" -eq 0 ] || skip "making a Debian root needs root"
  command -v debootstrap >/dev/null || skip "no debootstrap"
  pkg=$(deb)
  root=$tmp/bookworm
  debootstrap --variant=minbase bookworm "$root" "${DEBIAN_MIRROR:-http://deb.debian.org/debian}" \
    >"$tmp/debootstrap.log" 2>&1 || { tail -20 "$tmp/debootstrap.log"; exit 1; }
  cp "$pkg" "$root/var/tmp/"
  unshare --mount --fork bash -euo pipefail -c '
    root=$1; deb=$(basename "$2")
    mount --rbind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    chroot "$root" /bin/bash -euo pipefail -c "
      export DEBIAN_FRONTEND=noninteractive HOME=/root PATH=/usr/games:\$PATH
      apt-get update -qq
      apt-get install -y -qq --no-install-recommends /var/tmp/$deb >/root/apt.log 2>&1 || { cat /root/apt.log; exit 1; }
      slime --headless --frames 60 --screenshot /root/shot.png >/root/out 2>&1 || { cat /root/out; exit 1; }
      test -s /root/shot.png
      ! grep . /root/out
      echo \"a fresh Debian 12 installed the package with apt-get; the game ran and drew\"
    "
  ' bash "$root" "$pkg"
  ;;
*)
  echo "usage: package_test.sh BUILD build|validate|install|fresh" >&2
  exit 2
  ;;
esac
