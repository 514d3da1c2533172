# The two commands that matter: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# The test build: sanitizers on, assertions kept, unoptimised (quick to compile), warnings fatal.
CMAKE_FLAGS ?= -DORVANE_SANITIZE=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
FUZZ_SECONDS ?= 60

.PHONY: deps configure build test run bench fuzz clean

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: build
	scripts/run-example $(BUILD_DIR)

bench:
	scripts/install-deps bench
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_SANITIZE=OFF -DORVANE_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	for b in build-bench/bench/*_bench; do $$b; done
	bench/peers/run-peers --build build-bench

fuzz:
	tools/run-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) build-bench build-fuzz
