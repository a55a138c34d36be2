#!/usr/bin/env bash
# Makes a small disk for the full-disk tests: a tmpfs mounted at FOLDER and
# seen by Wine as drive T: of PREFIX. Only root can mount; for anyone else
# this does nothing, and the tests say they were skipped and why.
#   full-disk.sh mount|unmount PREFIX FOLDER
set -euo pipefail
action=$1 prefix=$2 folder=$3
link="$prefix/dosdevices/t:"
[ "$(id -u)" -eq 0 ] || exit 0
case "$action" in
  mount)
    mkdir -p "$folder"
    mountpoint -q "$folder" || mount -t tmpfs -o size=512k,mode=0777 tuckrack-full-disk "$folder"
    rm -f "$link"
    ln -s "$folder" "$link"
    ;;
  unmount)
    rm -f "$link"
    if mountpoint -q "$folder"; then umount "$folder"; fi
    ;;
esac
