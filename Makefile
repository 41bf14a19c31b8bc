# The two commands of the README, plus the web build. Everything else is CMake.
JOBS ?= $(shell nproc)
BUILD ?= build/ci

.PHONY: deps build run test bench web serve clean

deps:
	scripts/install-deps

build: deps
	cmake --preset ci >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/slime

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 300
	@if [ -x scripts/web-test ]; then scripts/web-test; fi

bench: deps
	cmake --preset release >/dev/null
	cmake --build build/release -j $(JOBS) --target grid_bench frame_bench
	build/release/bench/grid_bench
	build/release/bench/frame_bench

web: deps
	scripts/build-web

serve: web
	scripts/serve-web

clean:
	rm -rf build
