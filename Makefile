# The two commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
PICTURES ?=
PREFIX ?= /usr/local

.PHONY: all deps native test-build test desktops run clean format fuzz bench

all: native

deps:
	@scripts/install-deps

native: deps
	cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DMURIVANE_TESTS=OFF -DMURIVANE_DESKTOP=ON
	cmake --build build/native -j$(JOBS)

test-build: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMURIVANE_SANITIZE=ON -DMURIVANE_DESKTOP=ON
	cmake --build build/test -j$(JOBS)

test: native test-build
	cd build/test && ctest --output-on-failure -j$(JOBS)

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
# or memory figures), otherwise the binary runs alone.
bench: native
	for binary in build/native/bench/*_bench; do \
	  name=$$(basename $$binary); \
	  if [ -x bench/$$name.sh ]; then bench/$$name.sh build/native; else $$binary; fi || exit 1; \
	done

run: native
	@scripts/run-demo "$(PICTURES)"

.PHONY: install
install: native
	cmake --install build/native --prefix "$(PREFIX)"

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
