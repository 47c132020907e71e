# Sourced by run.sh and test.sh once the packages are in place.

# Started through sudo by a normal user: go on as that user, so that the
# build folder stays theirs and the windows do not run as root.
continue_as_invoking_user() {
    if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
        echo "Going on as $SUDO_USER (started through sudo)."
        exec runuser -u "$SUDO_USER" -- "$@"
    fi
}

# A build folder left by a run as another user (root, usually) cannot be
# built into; say so instead of failing half-way through the build. The list
# of installed files that "sudo cmake --install" leaves there is root's but
# is never built: it does not count.
require_own_build_folder() {
    local folder=$1 foreign
    [ -e "$folder" ] || return 0
    if [ -w "$folder" ]; then
        foreign=$(find "$folder" -maxdepth 2 ! -user "$(id -u)" ! -path "$folder/install_manifest.txt" -print -quit 2> /dev/null)
    else
        foreign=$folder
    fi
    if [ -n "$foreign" ]; then
        echo "$folder was made by another user ($(stat -c %U "$foreign") owns $foreign), not by $(id -un)." >&2
        echo "Run this as that user, or remove it (sudo rm -rf $folder) and run this again." >&2
        exit 1
    fi
}
