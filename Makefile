# make run: set up, build and run the saver (or, with no display, render a preview).
# make test: set up, build and pass every test, also under the sanitizers.
# make check: the quick loop while working, the unit, command-line and
#   layering tests of the default build (about a minute after a build).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

# Where there is no apt-get to install what the build needs, what is missing
# is named in one line before anything runs.
ifneq ($(filter all deps build run install package gallery bench,$(or $(MAKECMDGOALS),all)),)
missing := $(shell tools/install-deps missing 2>&1)
ifneq ($(missing),)
$(error $(missing))
endif
endif

.PHONY: all deps test-deps build run check test unit-test sanitize-test fuzz-test windows windows-test bench clean install uninstall package gallery

all: build

# What building and running the saver need, and what the tests need besides.
deps:
	@tools/install-deps run

test-deps:
	@tools/install-deps test

# The builds are the presets of CMakePresets.json, each in its folder.
$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake --preset default -B $(BUILD)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/run-saver $(BUILD)/bin

# A build made by `make run` before the test packages were there is
# configured again, so that it finds them and builds the tests.
unit-test: test-deps $(BUILD)/build.ninja
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

check: test-deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) -L '^(unit|cli|layers)$$'

sanitize-test: test-deps
	cmake --preset sanitize -B $(SANITIZE_BUILD)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure --no-tests=error -j $(JOBS) -LE e2e

# Each fuzz target for a short, bounded time, after replaying the inputs that once found faults.
fuzz-test: test-deps
	FUZZ_SECONDS=$${FUZZ_SECONDS:-20} tests/fuzz/run

# The Windows version, cross-built: $(WINDOWS_BUILD)/bin/zellvane.scr and the zip.
$(WINDOWS_BUILD)/build.ninja: CMakeLists.txt cmake/mingw-w64-x86_64.cmake | test-deps
	cmake --preset windows -B $(WINDOWS_BUILD)

windows: test-deps $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@echo "Built $(WINDOWS_BUILD)/bin/zellvane.scr and $$(ls $(WINDOWS_BUILD)/zellvane-*-windows-x64.zip)"

# Its unit tests and end-to-end tests, under Wine.
windows-test: windows
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target zellvane_tests e2e_preview_host
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure --no-tests=error

# Each stage in turn, then how long each took.
test:
	@MAKE="$(MAKE)" tools/stages unit-test fuzz-test sanitize-test windows-test

gallery: build
	tools/gallery $(BUILD)/bin docs/gallery

bench: build
	@echo "Benchmarks are in $(BUILD)/bin/bench_*; see README.md."

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(WINDOWS_BUILD)

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	cmake --build $(BUILD) --target uninstall

package: build
	cd $(BUILD) && cpack -G DEB
