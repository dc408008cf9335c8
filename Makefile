# The two commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
PICTURES ?=
PREFIX ?= /usr/local

.PHONY: all deps native test-build win32 package test check desktops run clean format fuzz bench

all: native

deps:
	@scripts/install-deps

native: deps
	cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DMURIVANE_TESTS=OFF -DMURIVANE_DESKTOP=ON \
	  -DMURIVANE_BENCH=OFF
	cmake --build build/native -j$(JOBS)

test-build: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMURIVANE_SANITIZE=ON -DMURIVANE_DESKTOP=ON \
	  -DMURIVANE_WERROR=ON
	cmake --build build/test -j$(JOBS)

# The Windows program and its tests, cross-built with mingw-w64; the libraries it needs are
# cross-built once into build/win32-deps. Its tests run under wine.
WIN32_DEPS := $(CURDIR)/build/win32-deps
win32: deps
	scripts/build-win32-deps $(WIN32_DEPS) $(JOBS)
	cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake \
	  -DMURIVANE_WIN32_DEPS=$(WIN32_DEPS)/install -DCMAKE_BUILD_TYPE=Release \
	  -DMURIVANE_PACKAGE_DIR=$(CURDIR)/build/package -DMURIVANE_WERROR=ON
	cmake --build build/win32 -j$(JOBS)

# What a user installs, into build/package/: the Debian package (packaging/debian/) and the
# Windows zip (packaging/win32/).
package: deps win32
	packaging/debian/build-package build/package $(JOBS)
	cmake --build build/win32 --target package_zip

# Both test trees and the packages' checks run to the end, so one failing does not hide the
# others' results.
test: native test-build win32 package
	status=0; \
	(cd build/test && ctest --output-on-failure -j$(JOBS)) || status=1; \
	(cd build/win32 && ctest --output-on-failure -j$(JOBS)) || status=1; \
	packaging/check-packages build/package || status=1; \
	exit $$status

# The fast tiers for everyday work: the logic on the fake platform, real files, the decoders,
# the Qt widgets offscreen, and the checks of the sources (layers, format, artwork, tools).
check: test-build
	cd build/test && ctest --output-on-failure -j$(JOBS) -L '^(logic|offscreen|checks)$$'

# The tier on real desktop components alone (XFCE, MATE, sway, GNOME Shell), one at a time.
desktops: native test-build
	cd build/test && ctest --output-on-failure -L desktop-real

# Each fuzz target runs FUZZ_SECONDS with address and undefined behaviour sanitizers.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
	  -DMURIVANE_SANITIZE=ON -DMURIVANE_FUZZ=ON -DMURIVANE_TESTS=OFF -DMURIVANE_DESKTOP=OFF
	cmake --build build/fuzz -j$(JOBS)
	scripts/run-fuzzers build/fuzz $(FUZZ_SECONDS)

# Every benchmark on the release build: bench/<name>.sh runs <name> where it exists (for peers
# or memory figures), otherwise the binary runs alone; then the Windows build's conversion under
# wine beside the Linux one.
# They have a release build of their own, so that the benchmarks' options never reach the
# build that `make run` and `make install` use.
bench: deps win32
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMURIVANE_TESTS=OFF -DMURIVANE_DESKTOP=ON \
	  -DMURIVANE_BENCH=ON
	cmake --build build/bench -j$(JOBS)
	for binary in build/bench/bench/*_bench; do \
	  name=$$(basename $$binary); \
	  if [ -x bench/$$name.sh ]; then bench/$$name.sh build/bench; else $$binary; fi || exit 1; \
	done
	bench/win32_convert_bench.sh build/bench build/win32

run: native
	@scripts/run-demo "$(PICTURES)"

# Both honour DESTDIR and PREFIX; uninstall removes what the last install put, and nothing else.
.PHONY: install uninstall
install: native
	packaging/linux/install build/native "$(DESTDIR)" "$(PREFIX)"

uninstall:
	packaging/linux/uninstall build/native/install_manifest.txt "$(DESTDIR)$(PREFIX)"

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
