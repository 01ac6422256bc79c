#!/usr/bin/env bash
# Runs the README's first command (scripts/run.sh, without starting the program), its package
# and install commands, and its Windows build in a minimal Debian 12 root that has nothing but
# what scripts/install-deps.sh installs for building (and the cross compiler for Windows). A tool that the build needs but that only the test packages bring, or a preset
# that builds the tests, fails here as it would on a new user's machine.
#
# The minimal root (debootstrap --variant=minbase) and the packages it downloads are kept in
# DEMO_FRESH_ROOT_CACHE (default /var/cache/demoprogramm-fresh-root), so that later runs only
# unpack and install them; each run starts from a new copy of the root. Needs root (chroot,
# mount) and Debian's archive.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
[[ $(id -u) -eq 0 ]] || exec sudo -- "$0" "$@"

suite=bookworm

# The Debian mirror this machine's apt uses for the suite (a local mirror or proxy included),
# from its one-line sources (sources.list, *.list) or its deb822 sources (*.sources);
# DEMO_DEBIAN_MIRROR overrides it.
apt_mirror() {
    python3 - "$suite" /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        /etc/apt/sources.list.d/*.sources <<'PYTHON'
import re, sys
suite, paths = sys.argv[1], sys.argv[2:]
for path in paths:
    try:
        text = open(path, encoding="utf-8").read()
    except OSError:
        continue
    if path.endswith(".sources"):
        for stanza in re.split(r"\n\s*\n", text):
            fields = {}
            for line in stanza.splitlines():
                if line.startswith("#") or ":" not in line:
                    continue
                key, _, value = line.partition(":")
                fields[key.strip().lower()] = value.split()
            if ("deb" in fields.get("types", []) and suite in fields.get("suites", [])
                    and fields.get("enabled", ["yes"])[0].lower() != "no" and fields.get("uris")):
                print(fields["uris"][0].rstrip("/"))
                sys.exit(0)
    else:
        for line in text.splitlines():
            words = re.sub(r"\[[^]]*\]", "", line.split("#", 1)[0]).split()
            if len(words) >= 3 and words[0] == "deb" and words[2] == suite:
                print(words[1].rstrip("/"))
                sys.exit(0)
sys.exit(1)
PYTHON
}
if [[ -n ${DEMO_DEBIAN_MIRROR:-} ]]; then
    mirror=${DEMO_DEBIAN_MIRROR}
elif ! mirror=$(apt_mirror); then
    echo "check-fresh-build.sh: no apt source of Debian ${suite} on this machine;" \
        "set DEMO_DEBIAN_MIRROR" >&2
    exit 1
fi
echo "Debian mirror: ${mirror}"
cache=${DEMO_FRESH_ROOT_CACHE:-/var/cache/demoprogramm-fresh-root}
base="${cache}/${suite}-minbase.tar"
mkdir -p "${cache}/apt-archives"

if [[ ! -f ${base} ]]; then
    echo "Making a minimal Debian ${suite} root (once) in ${cache}"
    staging=$(mktemp -d /var/tmp/demo-minbase.XXXXXX)
    # A root's top folder is readable by everyone; mktemp's 0700 would keep ordinary users out.
    chmod 0755 "${staging}"
    debootstrap --variant=minbase "${suite}" "${staging}" "${mirror}" >"${cache}/debootstrap.log"
    tar -C "${staging}" -cf "${base}.part" .
    mv "${base}.part" "${base}"
    rm -rf "${staging}"
fi

work=$(mktemp -d /var/tmp/demo-fresh-root.XXXXXX)
root="${work}/root"
cleanup() {
    local mount still_mounted=0
    for mount in var/cache/apt/archives dev proc; do
        if mountpoint -q "${root}/${mount}"; then
            umount "${root}/${mount}" || umount -l "${root}/${mount}" || still_mounted=1
        fi
    done
    # Never delete through a mount that is still there: /dev is the machine's own.
    if ((still_mounted)); then
        echo "left ${work} in place: a mount in it could not be undone" >&2
    else
        rm -rf --one-file-system "${work}"
    fi
}
trap cleanup EXIT
mkdir "${root}"
tar -C "${root}" -xf "${base}"
# Also for a root cached before its top folder was made readable.
chmod 0755 "${work}" "${root}"
cp /etc/resolv.conf "${root}/etc/resolv.conf"
mount -t proc proc "${root}/proc"
mount --bind /dev "${root}/dev"
mount --bind "${cache}/apt-archives" "${root}/var/cache/apt/archives"

# The project as a fresh clone holds it: the files git knows of, no build folder.
mkdir "${root}/src"
if git -C "${source_dir}" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "${source_dir}" ls-files -z --cached --others --exclude-standard |
        tar -C "${source_dir}" --null --ignore-failed-read -T - -cf - | tar -C "${root}/src" -xf -
else
    tar -C "${source_dir}" --exclude='./build*' -cf - . | tar -C "${root}/src" -xf -
fi

# Inside: a clean environment, as a login on the new machine has it.
chroot "${root}" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-6}" \
    bash -euo pipefail -c '
        cd /src
        ./scripts/run.sh --no-start
        cmake --install build/release --prefix /tmp/prefix >/dev/null
        test -x /tmp/prefix/bin/Demoprogramm
        # The Debian package as the release builds it, from debian/ with the build packages
        # alone; installed with its dependencies from the archive and started, as an ordinary
        # user, on Qt'"'"'s offscreen platform: still running after 3 s, it found everything.
        cmake --build build/release --target deb >/dev/null
        ls build/release/package/*.deb
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            ./build/release/package/demoprogramm_*_amd64.deb >/dev/null
        status=0
        setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp QT_QPA_PLATFORM=offscreen \
            timeout 3 Demoprogramm || status=$?
        test "${status}" -eq 124
        # The Windows program needs only the cross compiler beside the build packages.
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            g++-mingw-w64-x86-64-posix >/dev/null
        cmake --preset windows-release >/dev/null
        cmake --build --preset windows-release
        ls -l build/windows-release/app/Demoprogramm.exe'
echo "fresh-root build: passed"
