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
# built into; say so instead of failing half-way through the build.
require_own_build_folder() {
    local folder=$1
    if [ -e "$folder" ] && { [ ! -w "$folder" ] || [ -n "$(find "$folder" -maxdepth 2 ! -user "$(id -u)" -print -quit 2> /dev/null)" ]; }; then
        echo "$folder was made by another user ($(stat -c %U "$folder")), not by $(id -un)." >&2
        echo "Run this as that user, or remove it (sudo rm -rf $folder) and run this again." >&2
        exit 1
    fi
}
