#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# Makes the Debian package from a build tree with CPack and checks it as a
# user meets it: the files it holds and its Depends, the programs run from an
# unpacked copy (a real conversion included, so the builder carried inside
# the programs works from the installed layout), one version everywhere, man
# pages that cover every option, and the desktop entry, AppStream file and
# package passing desktop-file-validate, appstreamcli and lintian.
#
# CheckPackage.sh CPACK BUILD_DIR WORK_DIR VERSION
# Exit status 0 when all passed, 1 on a failure, 77 (skipped) when a checking
# tool is missing and nothing else failed. The work folder stays after a
# failure, for a look at what went wrong.
set -uo pipefail
cpack=$1 build=$2 work=$3 version=$4

failures=0
missing=()
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
have() { # have COMMAND DEBIAN-PACKAGE
  command -v "$1" >/dev/null && return 0
  missing+=("$2")
  return 1
}

rm -rf "$work"
mkdir -p "$work"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not make the package"
  exit 1
fi
deb=$work/cpack/folvara_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
  ls "$work/cpack"
  echo "FAIL: no $(basename "$deb")"
  exit 1
fi
echo "package: $deb ($(du -k "$deb" | cut -f1) KB)"
# MuPDF and its fonts are in the package once, in the engine library.
max_package_kb=$((35 * 1024))
[ "$(du -k "$deb" | cut -f1)" -le "$max_package_kb" ] || fail "the package is larger than $max_package_kb KB"

# What the package holds.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/folvara /usr/bin/folvara-cli /usr/bin/mobibuild \
  /usr/share/folvara/skin/add_pdf.png /usr/share/folvara/skin/Remove.png /usr/share/folvara/skin/RemoveAll.png \
  /usr/share/folvara/skin/Convert_to_kindle.png /usr/share/folvara/skin/Setting.png \
  /usr/share/folvara/skin/Output.png /usr/share/folvara/skin/Cancel.png \
  /usr/share/folvara/UserGuide.html /usr/share/folvara/translations/folvara_de.qm \
  "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/folvara/libfolvara-engine.so" \
  /usr/share/applications/com.vantrelle.Folvara.desktop \
  /usr/share/metainfo/com.vantrelle.Folvara.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/folvara.svg \
  /usr/share/icons/hicolor/256x256/apps/folvara.png \
  /usr/share/icons/hicolor/48x48/apps/folvara.png \
  /usr/share/man/man1/folvara.1.gz /usr/share/man/man1/folvara-cli.1.gz /usr/share/man/man1/mobibuild.1.gz \
  /usr/share/doc/folvara/copyright /usr/share/doc/folvara/changelog.gz; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done

# The control fields: the project's version, and Depends found by
# dpkg-shlibdeps from the libraries the programs link.
[ "$(dpkg-deb -f "$deb" Package)" = folvara ] || fail "Package is '$(dpkg-deb -f "$deb" Package)'"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is '$(dpkg-deb -f "$deb" Version)'"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depends_names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6; do
  grep -qxF "$library" <<<"$depends_names" || fail "Depends names no $library"
done

# The programs from an unpacked copy, under a throw-away home.
root=$work/root
dpkg -x "$deb" "$root"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/home/run XDG_DOCUMENTS_DIR=$work/home/Documents
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
for program in folvara folvara-cli mobibuild; do
  output=$("$root/usr/bin/$program" --version 2>&1 | head -1)
  [ "$output" = "$program $version" ] || fail "$program --version says '$output'"
  "$root/usr/bin/$program" --help >"$work/$program.help" 2>&1 || fail "$program --help exits with $?"
done
grep -q -- --mobi6 "$work/mobibuild.help" || fail "mobibuild --help does not list --mobi6"

if have mutool mupdf-tools; then
  printf '%%%%MediaBox 0 0 300 200\n%%%%Font F1 Times-Roman\nBT /F1 18 Tf 30 120 Td (Hello from the package) Tj ET\n' \
    >"$work/page.txt"
  mutool create -o "$work/hello.pdf" "$work/page.txt"
  if "$root/usr/bin/folvara-cli" -q -o "$work/books" "$work/hello.pdf" >"$work/cli.log" 2>&1; then
    [ -s "$work/books/hello.mobi" ] || fail "folvara-cli made no books/hello.mobi"
    head -c 68 "$work/books/hello.mobi" | tail -c 8 | grep -q BOOKMOBI || fail "hello.mobi is no MOBI book"
  else
    cat "$work/cli.log"
    fail "folvara-cli from the package could not convert a one-page PDF"
  fi
fi

# The man pages: the version in their footer, and every option that a
# program's --help lists.
for program in folvara folvara-cli mobibuild; do
  page=$root/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || continue
  text=$(zcat "$page" | sed 's/\\f[BIRP]//g; s/\\-/-/g')
  grep -q "^\.TH \"$program\" \"1\" .*\"Folvara $version\"" <<<"$text" || fail "$program.1 names no version $version"
  for option in $(grep -oE -- '(^|[ ,])--?[a-z][a-z0-9-]*' "$work/$program.help" | tr -d ' ,' | sort -u); do
    grep -qE -- "(^|[^a-z0-9-])$option([^a-z0-9-]|$)" <<<"$text" || fail "$program.1 does not mention $option"
  done
done
zcat "$root/usr/share/doc/folvara/changelog.gz" | head -1 | grep -qF "folvara ($version)" ||
  fail "changelog.gz does not begin with version $version"
grep -qF "<release version=\"$version\"" "$root/usr/share/metainfo/com.vantrelle.Folvara.metainfo.xml" ||
  fail "the AppStream file has no release $version"

# The freedesktop and Debian validators.
if have desktop-file-validate desktop-file-utils; then
  desktop-file-validate "$root/usr/share/applications/com.vantrelle.Folvara.desktop" ||
    fail "desktop-file-validate"
fi
if have appstreamcli appstream; then
  appstreamcli validate --no-net --explain "$root/usr/share/metainfo/com.vantrelle.Folvara.metainfo.xml" ||
    fail "appstreamcli validate"
fi
if have lintian lintian; then
  # Errors fail; warnings and the rest are listed for a reader of the log,
  # and so are the package's own overrides.
  lintian --fail-on error --display-info --tag-display-limit 0 "$deb" || fail "lintian reports errors"
fi
# The package overrides none of lintian's findings, and states its licence.
[ ! -e "$root/usr/share/lintian/overrides/folvara" ] || fail "the package carries lintian overrides"
grep -q '^License: AGPL-3+$' "$root/usr/share/doc/folvara/copyright" ||
  fail "the copyright file states no AGPL-3.0-or-later licence"
grep -qF '<project_license>AGPL-3.0-or-later</project_license>' \
  "$root/usr/share/metainfo/com.vantrelle.Folvara.metainfo.xml" || fail "the AppStream file states no licence"

if [ "$failures" -gt 0 ]; then
  echo "$failures checks failed; the work folder $work stays"
  exit 1
fi
rm -rf "$work"
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED in part: install ${missing[*]} for the full check"
  exit 77
fi
echo "package checks passed"
