#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it the way a
# distribution would: its name and layout, its dependencies found from the
# linked libraries, the desktop entry (desktop-file-validate), the AppStream
# metainfo (appstreamcli), the package as a whole (lintian, no error), a
# launcher that runs, and a manual page that names every option of --help.
#
#   packaging/check-package.sh BUILD_DIR GENERATED_DIR
set -euo pipefail
build="$1"
generated="$2"
app_id="jp.ironharvester.IronHarvester"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/cpack/iron-harvester_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single iron-harvester_*_amd64.deb: ${debs[*]}"
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
[ "$(basename "$deb")" = "iron-harvester_${version}_amd64.deb" ] || fail "package file name $(basename "$deb")"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libsqlite3-0 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/lib/iron-harvester/RVMain usr/lib/iron-harvester/RVView.exe usr/lib/iron-harvester/DeRuz.exe \
         usr/lib/iron-harvester/ZUVeru.exe usr/lib/iron-harvester/rv-sql usr/lib/iron-harvester/rv-sntp \
         usr/lib/iron-harvester/RVAnalyze_init.mdb usr/lib/iron-harvester/RV.html usr/bin/iron-harvester \
         "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
         "usr/share/icons/hicolor/scalable/apps/$app_id.svg" "usr/share/icons/hicolor/48x48/apps/$app_id.png" \
         "usr/share/icons/hicolor/256x256/apps/$app_id.png" usr/share/man/man1/iron-harvester.1.gz \
         usr/share/doc/iron-harvester/copyright usr/share/doc/iron-harvester/changelog.gz; do
  [ -e "$root/$f" ] || fail "missing /$f"
done

desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
lintian --fail-on error "$deb" || fail "lintian reports an error"

# The launcher runs from the unpacked tree (no display needed) and every
# option of its help is in the manual page.
"$root/usr/bin/iron-harvester" --version | grep -qx "iron-harvester $version" || fail "--version"
help="$("$root/usr/bin/iron-harvester" --help)"
for option in $(grep -oE '(^|[ ,])(--[a-z-]+|-h|/DEBUG)' <<<"$help" | tr -d ' ,' | sort -u); do
  grep -qF -- "${option//-/\\-}" "$generated/iron-harvester.1" || fail "manual page lacks $option"
done
echo "package checks passed: $(basename "$deb")"
