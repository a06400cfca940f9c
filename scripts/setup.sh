#!/usr/bin/env bash
# Installs what the build and the tests need, only what is missing. The test
# build (run-tests.sh) compiles with clang and its sanitizer runtimes
# (libclang-rt-dev); the other builds with g++.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libsqlite3-dev googletest libgtest-dev libgmock-dev
          libfreetype-dev libjpeg62-turbo-dev libpng-dev libbenchmark-dev nettle-dev fonts-dejavu-core fonts-ipafont-gothic
          snmpd snmp clang libclang-rt-dev clang-format clang-tidy mold)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
