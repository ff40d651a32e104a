# Sourced by the scripts that run something in a chroot of another Debian
# suite (a newer release, or testing for today's compositors). Chroots are
# kept between runs under $REBATO_CHROOT_CACHE (default
# /var/cache/rebato-chroots), one per suite and package list, and made
# again when that list changes. Needs root (debootstrap, mount).
#
#   ensure_chroot NAME SUITE PACKAGE...   makes or reuses the chroot; prints its path
#   enter_chroot DIR                      mounts what programs need inside
#   leave_chroot DIR                      unmounts it again (also on failure)
#   in_chroot DIR COMMAND...              runs a command inside, as root

chroot_cache=${REBATO_CHROOT_CACHE:-/var/cache/rebato-chroots}
chroot_mirror=${REBATO_DEBIAN_MIRROR:-http://deb.debian.org/debian}

ensure_chroot() {
    local name=$1 suite=$2
    shift 2
    local dir="$chroot_cache/$name"
    local wanted
    wanted=$(printf '%s\n' "$suite" "$@" | sort | sha256sum | cut -c1-16)
    if [ -f "$dir/.rebato-packages" ] && [ "$(cat "$dir/.rebato-packages")" = "$wanted" ]; then
        echo "$dir"
        return 0
    fi
    command -v debootstrap >/dev/null ||
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap >&2
    if [ -d "$dir" ]; then
        leave_chroot "$dir"
        # Never delete a folder that still has something mounted in it.
        if grep -q " $dir/" /proc/mounts; then
            echo "chroot: $dir still has mounts; not making it again" >&2
            return 1
        fi
        rm -rf "$dir"
    fi
    mkdir -p "$chroot_cache"
    local script=
    # An older debootstrap has no script for the newest suites.
    [ -e "/usr/share/debootstrap/scripts/$suite" ] || script=/usr/share/debootstrap/scripts/sid
    echo "chroot: making $name ($suite) in $dir" >&2
    debootstrap --variant=minbase "$suite" "$dir.new" "$chroot_mirror" $script >&2
    # The archive's Release files may say "valid until" a date behind this
    # machine's clock; packages must start no services.
    echo 'Acquire::Check-Valid-Until "false";' >"$dir.new/etc/apt/apt.conf.d/99rebato"
    printf '#!/bin/sh\nexit 101\n' >"$dir.new/usr/sbin/policy-rc.d"
    chmod +x "$dir.new/usr/sbin/policy-rc.d"
    enter_chroot "$dir.new"
    local status=0
    in_chroot "$dir.new" apt-get update -q >&2 &&
        in_chroot "$dir.new" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -q --no-install-recommends "$@" >&2 || status=$?
    in_chroot "$dir.new" apt-get clean >&2 || true
    leave_chroot "$dir.new"
    if [ $status != 0 ]; then
        echo "chroot: installing into $name failed" >&2
        return $status
    fi
    echo "$wanted" >"$dir.new/.rebato-packages"
    mv "$dir.new" "$dir"
    echo "$dir"
}

enter_chroot() {
    local dir=$1
    mountpoint -q "$dir/proc" || mount -t proc proc "$dir/proc"
    mountpoint -q "$dir/sys" || mount -t sysfs sys "$dir/sys"
    mountpoint -q "$dir/dev" || mount --bind /dev "$dir/dev"
    mountpoint -q "$dir/dev/pts" || mount --bind /dev/pts "$dir/dev/pts"
    # Chromium and wlroots need a writable /dev/shm of their own.
    mountpoint -q "$dir/dev/shm" || mount -t tmpfs -o mode=1777 shm "$dir/dev/shm"
    # Sockets are shared with the programs outside through /tmp.
    mountpoint -q "$dir/tmp" || mount --bind /tmp "$dir/tmp"
    cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
}

leave_chroot() {
    local dir=$1 mount
    for mount in tmp dev/shm dev/pts dev sys proc; do
        mountpoint -q "$dir/$mount" 2>/dev/null && umount "$dir/$mount" 2>/dev/null ||
            umount -l "$dir/$mount" 2>/dev/null || true
    done
}

in_chroot() {
    local dir=$1
    shift
    chroot "$dir" "$@"
}
