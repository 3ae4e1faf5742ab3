# Front door: every target installs what is missing, then builds.
#   make play        build and start the game
#   make test        build and run every test
#   make test SAN=1  the same under AddressSanitizer + UndefinedBehaviorSanitizer
#   make bench       build and run the benchmarks
#   make soak        long bot runs (not part of make test)
#   make tidy        clang-tidy over engine/, game/, app/, tools/ (files unchanged since they passed are skipped)
#   make format-check  every tracked source against .clang-format, changing nothing
#   make install     install under PREFIX (default /usr/local), honouring DESTDIR
#   make package     build the Debian package brightvale_<version>_<arch>.deb in build/

SAN ?= 0
JOBS ?= $(shell nproc)
ARGS ?=
TIDY = python3 scripts/tidy.py --build $(BUILD) -j $(JOBS)
PREFIX ?= /usr/local

ifeq ($(SAN),1)
BUILD := build-san
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DBV_SANITIZE=ON
else
BUILD := build
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif

.PHONY: deps configure build play test bench soak install package clean format format-check tidy

deps:
	@./scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/bin/brightvale $(ARGS)

# Format and tidy first, so that ctest's summary closes the run.
test: build format-check
	$(TIDY)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE soak

tidy: build
	$(TIDY)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBV_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target benchmarks
	@for b in build-bench/bin/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

soak: build
	ctest --test-dir $(BUILD) --output-on-failure -L soak

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

package: build
	cd $(BUILD) && cpack -G DEB

format:
	clang-format-14 -i $$(git ls-files '*.cpp' '*.h')

format-check: deps
	clang-format-14 --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-san build-bench
