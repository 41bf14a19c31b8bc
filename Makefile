# The two commands of the README, plus the web build and the long
# reliability runs. Everything else is CMake.
JOBS ?= $(shell nproc)
BUILD ?= build/ci
# The long runs; `make test` runs each briefly (the kill test's 300 kills are
# a ctest test).
FUZZ_SECONDS ?= 600
KILLS ?= 5000
SOAK_FRAMES ?= 1000000

.PHONY: deps build run test bench web serve clean fuzz kill soak package

deps:
	scripts/install-deps

build: deps
	cmake --preset ci >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/slime

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 300
	BUILD_JOBS=$(JOBS) JOBS=2 scripts/fuzz --seconds 30
	BUILD_JOBS=$(JOBS) scripts/soak --frames 30000
	@if [ -x scripts/web-test ]; then scripts/web-test; fi

# Every fuzz target for FUZZ_SECONDS each, under the sanitizers.
fuzz: deps
	BUILD_JOBS=$(JOBS) scripts/fuzz --seconds $(FUZZ_SECONDS)

# KILLS kills of a writer in the middle of its saves.
kill: build
	SLIME_KILLS=$(KILLS) SLIME_KILL_REPORT=$(BUILD)/kill-report.json \
	  $(BUILD)/tests/reliability/reliability_kill_tests

# SOAK_FRAMES frames of random play under the sanitizers.
soak: deps
	BUILD_JOBS=$(JOBS) scripts/soak --frames $(SOAK_FRAMES)

bench: deps
	cmake --preset release >/dev/null
	cmake --build build/release -j $(JOBS) --target grid_bench frame_bench
	build/release/bench/grid_bench
	build/release/bench/frame_bench

# The Debian package, build/package/package/slime_VERSION_ARCH.deb (install it
# with `sudo apt-get install ./build/package/package/slime_*.deb`).
package: deps
	cmake --preset package >/dev/null
	cmake --build build/package -j $(JOBS)
	cd build/package && cpack -G DEB

web: deps
	scripts/build-web

serve: web
	scripts/serve-web

clean:
	rm -rf build
