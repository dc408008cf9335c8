# The two commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
PICTURES ?=
PREFIX ?= /usr/local

.PHONY: all deps native test-build test run clean format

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

.PHONY: install
install: native
	cmake --install build/native --prefix "$(PREFIX)"

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
