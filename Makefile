# The project's commands; each installs what it needs first.
BUILD ?= build
CMAKE_FLAGS ?=
# Where `make install` puts tarrowin-build and its kit.
PREFIX ?= /usr/local
# How long `make fuzz` runs each fuzz target, in seconds (CI runs them for less).
FUZZ_SECONDS ?= 300

.PHONY: deps configure build test demo bench sanitize fuzz install dist clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j2

# tarrowin-build, its kit and the publisher's guide, into PREFIX (bin/, lib/tarrowin/, share/doc/tarrowin/).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# dist/tarrowin_VERSION_amd64.deb and dist/tarrowin-VERSION-windows.zip.
dist: build
	@cmake --build $(BUILD) --target dist

# The demo builds only the programs it runs; the tests and benchmarks wait for `make test`.
demo: configure
	@cmake --build $(BUILD) --target demo_programs
	@scripts/demo $(BUILD)

bench: build
	@scripts/bench $(BUILD)

sanitize: deps
	@$(MAKE) --no-print-directory test BUILD=build-sanitize CMAKE_FLAGS="-DTARROWIN_SANITIZE=ON -DTARROWIN_BENCH=OFF -DTARROWIN_WINE_TESTS=OFF -DTARROWIN_WINDOWS_TOOL=OFF"

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTARROWIN_FUZZ=ON -DTARROWIN_BENCH=OFF -DTARROWIN_WINE_TESTS=OFF -DTARROWIN_WINDOWS_TOOL=OFF >/dev/null
	@cmake --build build-fuzz --target fuzz_targets
	@scripts/fuzz build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-sanitize build-fuzz dist
