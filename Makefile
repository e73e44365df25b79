# Front door: `make run`, `make test`, `make bench`. Each installs what it needs first.
SHELL := /bin/bash
.DEFAULT_GOAL := test

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# The fake service's loopback address, used by `make run` and every test tier.
FAKE_PORT ?= 8787
export QUILLMARK_API_BASE ?= http://127.0.0.1:$(FAKE_PORT)
export QUILLMARK_UPDATE_FEED ?= https://127.0.0.1:8788/api/desktop-updates

APT_PACKAGES := build-essential cmake pkg-config libwebkit2gtk-4.1-dev webkit2gtk-driver \
  libsecret-1-dev libnotify-dev libcurl4-openssl-dev libsodium-dev libbrotli-dev \
  nlohmann-json3-dev libasio-dev libgtest-dev libgmock-dev xvfb xauth dbus dbus-x11 \
  gnome-keyring minisign openssl chromium librsvg2-bin imagemagick clang libclang-rt-14-dev \
  gstreamer1.0-plugins-good fonts-noto-color-emoji espeak-ng poppler-utils

.PHONY: deps apt-deps npm-deps configure build build-all run run-update test test-native test-web test-e2e bench clean

deps: apt-deps npm-deps

apt-deps:
	@if ! dpkg -s $(APT_PACKAGES) >/dev/null 2>&1; then \
	  echo "Installing system packages..."; \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $(APT_PACKAGES); \
	fi

# npm ci only when the lock file changed since the last install.
npm-deps: web/node_modules/.ci-stamp
web/node_modules/.ci-stamp: web/package-lock.json
	cd web && npm ci --no-audit --no-fund
	touch $@

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DQUILLMARK_WERROR=$${CI:+ON} >/dev/null

# The program alone (what `make run` starts); `build-all` adds the test programs and the bundle icons.
build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quillmark

build-all: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	bash tools/run-local.sh $(BUILD_DIR)

# The self-updater's road locally: a build with a test key, a signed 1.0.12 on an HTTPS stand-in feed.
run-update: build
	bash tools/run-local-update.sh $(BUILD_DIR)

test: build-all
	bash tests/run-all.sh $(BUILD_DIR)

bench: build-all
	bash bench/run.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-update-e2e web-dist
