#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a Linux desktop reads from it: both
# desktop entries and the software-centre description pass their validators, the file types
# compile into a MIME database, and files are recognised by their content even when renamed.
# Usage: check_install.sh BUILD_DIR VANTRELLE_CLI VANTRELLE_GENERATE MIME_TYPE_CHECK
set -euo pipefail
build_dir=$1 cli=$2 generate=$3 mime_check=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
share="$prefix/share"

fail() { echo "FAIL: $*" >&2; exit 1; }

for entry in vantrelle vantrelle-reader; do
    desktop-file-validate "$share/applications/$entry.desktop" || fail "$entry.desktop"
done
grep -q '^MimeType=application/x-vantrelle-project;application/x-vantrelle-workspace;$' \
    "$share/applications/vantrelle.desktop" || fail "the Editor opens both file types"
grep -q '^MimeType=application/x-vantrelle-project;$' "$share/applications/vantrelle-reader.desktop" ||
    fail "the Reader opens projects only"
appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml >/dev/null ||
    fail "metainfo: $(appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml)"
for type in project workspace; do
    for size in 16 24 32 48 64 128 256; do
        icon="$share/icons/hicolor/${size}x${size}/mimetypes/application-x-vantrelle-$type.png"
        [ -s "$icon" ] || fail "missing $icon"
    done
done
# One database with the distribution's types, as an install into /usr gives: Qt takes a magic
# match from the last data folder that has one, not the highest priority across folders.
cp /usr/share/mime/packages/freedesktop.org.xml "$share/mime/packages/"
update-mime-database "$share/mime" || fail "update-mime-database"

# A real project and a real workspace under names that say nothing, beside look-alikes.
"$generate" --rows 4 --blocks 6 >"$work/state.json"
"$cli" pack "$work/state.json" "$work/project.vt" >/dev/null
"$cli" workspace export "$work/project.vt" "$work/workspace.vtw" >/dev/null
cp "$work/project.vt" "$work/project_renamed.bin"
cp "$work/workspace.vtw" "$work/workspace_renamed.dat"
cp "$work/state.json" "$work/legacy.vantrelle.json"
echo '{"type": "something else"}' >"$work/other.dat"
(cd "$work" && ziptool -n plain.bin add hello.txt hello)

expected=(
    "project.vt application/x-vantrelle-project"
    "project_renamed.bin application/x-vantrelle-project"
    "legacy.vantrelle.json application/x-vantrelle-project"
    "workspace.vtw application/x-vantrelle-workspace"
    "workspace_renamed.dat application/x-vantrelle-workspace"
    "plain.bin application/zip"
)
files=()
for row in "${expected[@]}"; do files+=("$work/${row%% *}"); done
files+=("$work/other.dat")
mapfile -t got < <(XDG_DATA_DIRS="$share" XDG_DATA_HOME="$work/home" QT_QPA_PLATFORM=offscreen "$mime_check" "${files[@]}")
for i in "${!expected[@]}"; do
    want=${expected[$i]#* }
    [ "${got[$i]}" = "$want" ] || fail "${expected[$i]%% *}: $want expected, got ${got[$i]}"
done
case "${got[${#expected[@]}]}" in
    application/x-vantrelle-*) fail "other.dat taken for a Vantrelle file" ;;
esac
echo "install into a fresh prefix: entries, metainfo, icons and file types check out"
