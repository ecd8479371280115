#!/usr/bin/env bash
# Screenshots of the login and of the main window after it, under a virtual X server.
#
#   login_screenshots.sh [BUILD_DIR] [OUT_DIR]
#
# Builds a throw-away demo installation (its own settings folder, so the real one is not touched),
# starts the program, captures the login, types the demo administrator's password, captures the main
# window. Writes OUT_DIR/login.png and OUT_DIR/principal.png (default OUT_DIR: BUILD_DIR/screenshots).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
out=${2:-$build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)

need=()
command -v xvfb-run >/dev/null || need+=(xvfb xauth)
command -v import >/dev/null || need+=(imagemagick)
command -v xdotool >/dev/null || need+=(xdotool)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
password=$(head -c 12 /dev/urandom | base64 | tr -d '/+=')
KELVARO_ADMIN_PASSWORD=$password KELVARO_ADMIN_TOOL=$build/kelvaro-admin \
  bash "$here/db/create.sh" --app "$work/app" --company DEMO --demo >/dev/null
"$build/kelvaro-admin" directorio "$work/app"
printf '%s\r\n' "$work/app" >"$work/app/SERVIDORES.cfg"

cat >"$work/session.sh" <<EOF
#!/usr/bin/env bash
set -e
"$build/pos" 1 &
pid=\$!
sleep 4
import -window root "$out/login.png"
xdotool type --delay 40 admin
xdotool key Tab
xdotool type --delay 40 "$password"
xdotool key Tab
sleep 3
import -window root "$out/login_lleno.png"
xdotool key F2
sleep 3
import -window root "$out/principal.png"
kill \$pid 2>/dev/null || true
EOF
chmod +x "$work/session.sh"
xvfb-run -a -s '-screen 0 1280x800x24' "$work/session.sh"
echo "capturas en $out"
