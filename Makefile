# The two commands that matter: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# The test build: sanitizers on, assertions kept, unoptimised (quick to compile), warnings fatal.
CMAKE_FLAGS ?= -DORVANE_SANITIZE=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
FUZZ_SECONDS ?= 60

WINDOWS_DIR ?= build-windows

.PHONY: deps configure build test run bench fuzz clean windows test-windows bench-windows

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

# The engine cross-compiled for 32-bit Windows (the "windows" preset: no sanitizers, which mingw
# lacks, warnings fatal, no debug information to spare the disk), over the libraries that
# scripts/build-windows-deps builds once into a prefix outside the tree.
windows:
	scripts/install-deps windows
	prefix=$$(scripts/build-windows-deps) && \
	  ORVANE_WINDOWS_DEPS_PREFIX=$$prefix cmake --preset windows -B $(WINDOWS_DIR)
	cmake --build $(WINDOWS_DIR) -j $(JOBS)

# Its tests under Wine, in Wine prefixes made anew for the run (cmake/wine-run makes each when first
# asked; the window, file dialog, clipboard and native layer tests have one each). A test program
# that cannot start (a DLL missing) lists no tests and fails the run. Wine's servers of an earlier
# run are stopped first and this run's last: a program one of them still ran could hold a test's
# output, or its desktop. Under Wine, a test program now and then crashes as it exits after its test passed,
# when many run at once (never alone): a test that fails is run once more.
WINE_PREFIXES = $(abspath $(WINDOWS_DIR))/wine $(abspath $(WINDOWS_DIR))/wine-window \
  $(abspath $(WINDOWS_DIR))/wine-file-dialog $(abspath $(WINDOWS_DIR))/wine-clipboard \
  $(abspath $(WINDOWS_DIR))/wine-layers
STOP_WINE = for prefix in $(WINE_PREFIXES); do [ ! -d $$prefix ] || WINEPREFIX=$$prefix wineserver -k 2>/dev/null || true; done
test-windows: windows
	$(STOP_WINE)
	rm -rf $(WINE_PREFIXES)
	cd $(WINDOWS_DIR) && ctest --output-on-failure --no-tests=error --repeat until-pass:2 -j $(JOBS); status=$$?; \
	  $(STOP_WINE); exit $$status

# The peers job with the Windows program under Wine beside this host's, each an optimised build
# of the engine program alone (not part of CI).
WINDOWS_BENCH_DIR ?= build-windows-bench
bench-windows:
	scripts/install-deps bench windows
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_SANITIZE=OFF -DORVANE_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target orvane
	prefix=$$(scripts/build-windows-deps) && \
	  ORVANE_WINDOWS_DEPS_PREFIX=$$prefix cmake --preset windows -B $(WINDOWS_BENCH_DIR) -DCMAKE_BUILD_TYPE=Release && \
	  cmake --build $(WINDOWS_BENCH_DIR) -j $(JOBS) --target orvane && \
	  bench/peers/run-peers --build build-bench --windows-program $(WINDOWS_BENCH_DIR)/orvane.exe \
	    --emulator "$(abspath cmake/wine-run) $(abspath $(WINDOWS_BENCH_DIR))/wine $$prefix/bin"

clean:
	rm -rf $(BUILD_DIR) build-bench build-fuzz $(WINDOWS_DIR) $(WINDOWS_BENCH_DIR)
