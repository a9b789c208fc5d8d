#!/usr/bin/env bash
# Installs the build into a temporary prefix, puts stand-ins in place of the
# two programs (they record where and how they were started) and starts them
# through the installed launchers as a user would.
# Use: test_launcher.sh CMAKE BUILD_DIR DATA_DIR
set -uo pipefail
cmake=$1 build=$2 data=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0
check() { # DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $what" >&2
    fi
}

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; exit 1; }

# The installed tree.
for file in bin/Pellworth bin/enPellworth libexec/pellworth/Pellworth libexec/pellworth/enPellworth \
    libexec/pellworth/weav1.bmp libexec/pellworth/about_program.jpg libexec/pellworth/about_hidden.jpg \
    libexec/pellworth/about_icon.jpg libexec/pellworth/QUILLMEREHELP.chm libexec/pellworth/libhtmlengine.so \
    share/pellworth/WEAfw.ini share/pellworth/WEApcu.ini \
    share/pellworth/WEAlang.ini share/pellworth/QRV.gif share/pellworth/qrv_logo_s.gif \
    share/pellworth/pellworth-fonts.conf share/applications/pellworth.desktop \
    share/applications/enpellworth.desktop; do
    check "installed: $file" test -f "$prefix/$file"
done
# The programs load the web engine from their module when a report is first
# shown; they link none of it, nor Qt PDF.
for program in Pellworth enPellworth; do
    check "$program links no web engine" \
        bash -c '! ldd "$1" | grep -E "libQt6(WebEngine|Pdf|Quick|Qml)"' _ "$prefix/libexec/pellworth/$program"
done
# The desktop entries name the launcher and the icon by absolute paths that
# exist, also when the prefix was given relative to the folder the install
# ran in (a desktop starts an entry from no particular folder).
mkdir -p "$tmp/here"
(cd "$tmp/here" && "$cmake" --install "$build" --prefix relative/prefix >"$tmp/install-relative.log") ||
    { cat "$tmp/install-relative.log"; exit 1; }
for root in "$prefix" "$tmp/here/relative/prefix"; do
    for program in Pellworth enPellworth; do
        entry=$root/share/applications/$(echo "$program" | tr 'A-Z' 'a-z').desktop
        check "$program's desktop entry under $root starts its launcher" \
            grep -qx "Exec=\"$root/bin/$program\"" "$entry"
        check "$program's desktop entry under $root shows the installed icon" \
            grep -qx "Icon=$root/share/pellworth/pellworth.png" "$entry"
        exec_path=$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$entry")
        icon_path=$(sed -n 's/^Icon=//p' "$entry")
        check "$program's Exec= under $root is an absolute path that exists" \
            bash -c "[[ '$exec_path' = /* ]] && test -x '$exec_path'"
        check "$program's Icon= under $root is an absolute path that exists" \
            bash -c "[[ '$icon_path' = /* ]] && test -f '$icon_path'"
    done
done
rm -rf "$tmp/here"
# The alias of the reports' typeface resolves to the Kai face.
if command -v fc-match >/dev/null; then
    check "標楷體 is AR PL UKai" \
        bash -c "FONTCONFIG_FILE='$prefix/share/pellworth/pellworth-fonts.conf' fc-match -f '%{family}' 標楷體 | grep -q 'AR PL UKai'"
fi

# Stand-ins for the programs: they write down their folder, arguments and
# the environment the launcher set.
for program in Pellworth enPellworth; do
    cat >"$prefix/libexec/pellworth/$program" <<STUB
#!/bin/sh
{ echo "program=$program"; echo "cwd=\$(pwd)"; echo "args=\$*"; echo "argc=\$#"
  echo "sandbox=\${QTWEBENGINE_DISABLE_SANDBOX:-}"; echo "fonts=\${FONTCONFIG_FILE:-}"; } >"$tmp/started"
STUB
    chmod +x "$prefix/libexec/pellworth/$program"
done
started() { grep -qx "$1" "$tmp/started"; }
run() { # ENV... -- LAUNCHER ARGS...: a clean environment, like a desktop's
    local envs=()
    while [ "$1" != -- ]; do envs+=("$1"); shift; done
    shift
    rm -f "$tmp/started"
    env -i PATH="$PATH" "${envs[@]}" "$@"
}

home=$tmp/home
mkdir -p "$home"
xdg=$tmp/xdg
work=$xdg/MXPL/work

# First start: the working folder is made with copies of the tables and the
# pictures, and an empty history; the program starts there with the arguments.
run HOME="$home" XDG_DATA_HOME="$xdg" -- "$prefix/bin/Pellworth" one "two words"
check "first start ran the program" test -f "$tmp/started"
check "Pellworth started" started "program=Pellworth"
check "started in the working folder" started "cwd=$work"
check "arguments passed on" started "argc=2"
check "arguments passed on whole" started "args=one two words"
for file in WEAfw.ini WEApcu.ini WEAlang.ini QRV.gif qrv_logo_s.gif; do
    check "work/$file is the installed one" cmp -s "$data/$file" "$work/$file"
done
check "work/WEAfile.ini exists and is empty" bash -c "test -f '$work/WEAfile.ini' && ! test -s '$work/WEAfile.ini'"
for file in QRV.gif qrv_logo_s.gif; do
    check "Img/$file is the installed one" cmp -s "$data/$file" "$xdg/MXPL/Img/$file"
done
check "the copies are the user's to edit" test -w "$work/WEAfw.ini"
check "the reports' font configuration is handed on" started "fonts=$prefix/share/pellworth/pellworth-fonts.conf"
if [ "$(id -u)" = 0 ]; then
    check "as root the browser runs without its sandbox" started "sandbox=1"
else
    check "an ordinary user keeps the browser's sandbox" started "sandbox="
fi

# Second start: what the user changed stays, what is missing comes back.
printf '1 2 3\r\n' >"$work/WEAfw.ini"
printf '/home/u/a.WEA?\r\n??' >"$work/WEAfile.ini"
printf 'mine' >"$xdg/MXPL/Img/QRV.gif"
rm "$work/WEApcu.ini"
run HOME="$home" XDG_DATA_HOME="$xdg" FONTCONFIG_FILE=/etc/fonts/fonts.conf -- "$prefix/bin/enPellworth"
check "enPellworth started" started "program=enPellworth"
check "second start in the same folder" started "cwd=$work"
check "an edited table is kept" bash -c "[ \"\$(cat '$work/WEAfw.ini')\" = \$'1 2 3\\r' ]"
check "the history is kept" cmp -s <(printf '/home/u/a.WEA?\r\n??') "$work/WEAfile.ini"
check "the user's own picture is kept" cmp -s <(printf 'mine') "$xdg/MXPL/Img/QRV.gif"
check "a removed table comes back" cmp -s "$data/WEApcu.ini" "$work/WEApcu.ini"
check "a font configuration of the user's stays" started "fonts=/etc/fonts/fonts.conf"

# Without XDG_DATA_HOME, or with a relative one, the folder is under HOME.
run HOME="$home" -- "$prefix/bin/Pellworth"
check "no XDG_DATA_HOME: under ~/.local/share" started "cwd=$home/.local/share/MXPL/work"
(cd "$tmp" && run HOME="$home" XDG_DATA_HOME=relative -- "$prefix/bin/Pellworth")
check "a relative XDG_DATA_HOME is ignored" started "cwd=$home/.local/share/MXPL/work"
check "nothing made in a relative folder" test ! -e "$tmp/relative"

# The installed tree works from another place as a whole, also through a link.
mv "$prefix" "$tmp/moved"
ln -s "$tmp/moved/bin/Pellworth" "$tmp/Pellworth"
run HOME="$home" XDG_DATA_HOME="$xdg" -- "$tmp/Pellworth"
check "a moved installation started through a link" started "program=Pellworth"

# A launcher called by another name refuses.
cp "$tmp/moved/bin/Pellworth" "$tmp/moved/bin/other"
run HOME="$home" XDG_DATA_HOME="$xdg" -- "$tmp/moved/bin/other" 2>/dev/null
check "another name is refused" test ! -e "$tmp/started"

# A working folder that cannot be made is told, and nothing starts.
printf 'x' >"$tmp/file"
run HOME="$home" XDG_DATA_HOME="$tmp/file" -- "$tmp/moved/bin/Pellworth" 2>"$tmp/err"
check "no program without a working folder" test ! -e "$tmp/started"
check "the user is told" grep -q "cannot create the working folder" "$tmp/err"

echo "launcher: $passed passed, $failed failed"
[ "$failed" = 0 ]
