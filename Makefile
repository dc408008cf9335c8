# The two commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
PICTURES ?=

.PHONY: all deps native test-build test run fuzz clean format

all: native

deps:
	@scripts/install-deps

native: deps
	cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DMURIVANE_TESTS=OFF
	cmake --build build/native -j$(JOBS)

test-build: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMURIVANE_SANITIZE=ON
	cmake --build build/test -j$(JOBS)

test: native test-build
	cd build/test && ctest --output-on-failure -j$(JOBS)

run: native
	@scripts/run-demo "$(PICTURES)"

# Each fuzz target runs FUZZ_SECONDS on its corpus (build/fuzz/corpus/NAME, seeded from
# fuzz/seeds/NAME); a crashing input is left in build/fuzz/ and stops the run.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMURIVANE_SANITIZE=ON -DMURIVANE_FUZZ=ON \
	  -DMURIVANE_TESTS=OFF -DMURIVANE_DESKTOP=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
	cmake --build build/fuzz -j$(JOBS)
	@for target in build/fuzz/fuzz/*_fuzz; do \
	  name=$$(basename $$target _fuzz); mkdir -p build/fuzz/corpus/$$name; \
	  $$target -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/$$name- \
	    build/fuzz/corpus/$$name $$(ls -d fuzz/seeds/$$name 2>/dev/null) || exit 1; \
	done

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
