# Kelvaro desktop client. `make run` plays against a local game server;
# `make test` runs every test. Both install what they need first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
WERROR ?= OFF
JOBS ?= 2

.PHONY: all deps ui build run test test-format test-ui test-native test-e2e package bench lint format clean fuzz

all: build

deps:
	@tools/deps.sh

ui: deps
	cd ui && npm run build --silent

build: ui
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKELVARO_WERROR=$(WERROR) \
	  $(if $(KELVARO_VERSION),-DKELVARO_VERSION=$(KELVARO_VERSION)) \
	  $(if $(KELVARO_SIGNING_KEY),-DKELVARO_SIGNING_KEY=$(abspath $(KELVARO_SIGNING_KEY))) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	tools/run.sh $(BUILD_DIR)

test: build package test-format test-ui test-native test-e2e

# C++ layout is checked where CI looks, so an unformatted file cannot land.
test-format:
	git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror

test-ui:
	cd ui && npm run lint --silent && npx vitest run

test-native:
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Every journey under Xvfb, then a set of them again natively on Wayland
# (headless Weston): the window, a new player, the update, a desktop notice.
test-e2e:
	cmake --build $(BUILD_DIR) --target update_journey_installers >/dev/null
	cd tests/e2e && KELVARO_BUILD_DIR=$(abspath $(BUILD_DIR)) npm test --silent
	cd tests/e2e && KELVARO_BUILD_DIR=$(abspath $(BUILD_DIR)) npm run test:wayland --silent

# The per-user installer kelvaro-{version}-linux-x86_64.run and the Debian
# package kelvaro_{version}_amd64.deb in $(BUILD_DIR); the installer is signed
# when KELVARO_SIGNING_KEY names the publisher's secret key file.
package: build
	cmake --build $(BUILD_DIR) --target installer
	cd $(BUILD_DIR) && cpack -G DEB >/dev/null

bench: build
	bench/run.sh $(BUILD_DIR)

# Every fuzz target for FUZZ_SECONDS each (FUZZ_TARGETS picks some), built with clang,
# libFuzzer and the sanitizers in their own build folder; new coverage is merged into
# fuzz/corpus/. fuzz/README.md tells more.
FUZZ_SECONDS ?= 60
FUZZ_BUILD_DIR ?= build-fuzz
fuzz: deps
	@tools/fuzz_deps.sh
	cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DKELVARO_FUZZ=ON -DKELVARO_WERROR=$(WERROR) \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None \
	  -DCMAKE_C_FLAGS=-O1 -DCMAKE_CXX_FLAGS=-O1 >/dev/null
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS)
	fuzz/run.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

lint: test-format
	cd ui && npm run lint --silent

format:
	cd ui && npm run format --silent
	git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_BUILD_DIR) ui/dist
