#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing, without questions. Quick when everything is present, so every
# entry point calls it.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qcoro-qt6-dev nlohmann-json3-dev libssl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  libzip-dev
)

# Document import: PDF text through poppler; LibreOffice only remakes the
# real-document fixtures (packages/kestrovale_files/tests/fixtures), so it
# is not installed here.
packages+=(libpoppler-qt6-dev)

# Message catalogs: ICU for the plural rules of the catalog generator and the
# plural selection, and Qt's own translations of its standard controls.
packages+=(libicu-dev qt6-translations-l10n)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "[install-deps] installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
