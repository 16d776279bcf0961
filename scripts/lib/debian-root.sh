# Debian roots for tests that need a machine with nothing on it: a
# debootstrap tree of the host's release, made once and kept in a cache
# folder, and a way to run commands chrooted in a copy of it. Sourced by
# tests/package/clean-root and scripts/fresh-root-test; needs root.

# debian_root_base CACHE: makes the minbase root (with man-db and
# bash-completion, so that manual pages and completions are looked up) once
# in CACHE, from the Debian archive the host's apt uses, and prints its path.
# The caller holds CACHE/lock.
debian_root_base() {
  local cache=$1
  . /etc/os-release
  local suite=$VERSION_CODENAME mirror
  mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' |
           awk -v suite="$suite" '$2 == suite && $3 == "main" { print $1; exit }')
  [ -n "$mirror" ] || { echo "no Debian archive for $suite main in the host's apt sources" >&2; return 1; }
  command -v debootstrap >/dev/null || { echo "debootstrap is not installed (scripts/setup installs it)" >&2; return 1; }
  local base=$cache/$suite-minbase-man-db-bash-completion
  if [ ! -f "$base/.complete" ]; then
    echo "making the $suite root once (debootstrap)" >&2
    rm -rf --one-file-system "$base"
    debootstrap --variant=minbase --include=man-db,bash-completion "$suite" "$base" "$mirror" \
      >"$cache/debootstrap.log" 2>&1 || { echo "debootstrap failed; see $cache/debootstrap.log" >&2; return 1; }
    rm -f "$base"/var/cache/apt/archives/*.deb
    touch "$base/.complete"
  fi
  echo "$base"
}

# debian_root_copy BASE ROOT: ROOT made a copy of BASE, with the host's apt
# sources and name servers.
debian_root_copy() {
  cp -a "$1/." "$2/"
  rm -f "$2/.complete" "$2/etc/apt/sources.list"
  cp -a /etc/apt/sources.list.d/. "$2/etc/apt/sources.list.d/"
  if [ -f /etc/apt/sources.list ]; then cp /etc/apt/sources.list "$2/etc/apt/sources.list"; fi
  cp /etc/resolv.conf "$2/etc/resolv.conf"
}

# in_root ROOT APT_CACHE X11 COMMAND...: runs COMMAND chrooted in ROOT, in a
# mount namespace of its own (the mounts end with it), with /proc, /sys and
# /dev; unless APT_CACHE is empty, apt's downloads and lists shared from
# APT_CACHE; with X11 "yes", the host's X server sockets. ROOT is made a
# mount point of its own, so that a test inside may make mount namespaces.
in_root() {
  unshare --mount --fork bash -c '
    set -e
    root=$1 cache=$2 x11=$3
    shift 3
    mount --bind "$root" "$root"
    mount --make-rprivate "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    if [ -n "$cache" ]; then
      mkdir -p "$cache/archives/partial" "$cache/lists/partial"
      mount --bind "$cache/archives" "$root/var/cache/apt/archives"
      mount --bind "$cache/lists" "$root/var/lib/apt/lists"
    fi
    # The X server of the display a test opens its windows on.
    if [ "$x11" = yes ] && [ -d /tmp/.X11-unix ]; then
      mkdir -p "$root/tmp/.X11-unix"
      mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    fi
    exec chroot "$root" /usr/bin/env -i DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 HOME=/root \
      PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin "$@"
  ' in_root "$@"
}
