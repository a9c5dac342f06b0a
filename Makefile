# The front door. `make play` runs the game on the stand-in data, `make test` runs every test.
.PHONY: all deps build play test test-default test-asan bench fuzz soak clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

# The stand-in pictures and sounds, written again only when the generator has changed.
build/demo-data/.stamp: build/tools/demo-data/demo-data
	rm -rf build/demo-data
	build/tools/demo-data/demo-data build/demo-data
	touch $@

play: build
	@$(MAKE) --no-print-directory build/demo-data/.stamp
	cd build/demo-data && ../tessivane

test: test-default test-asan

test-default: build
	ctest --preset default

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	ctest --preset asan

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench
	bench/run build-bench

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	fuzz/run build-fuzz

clean:
	rm -rf build build-asan build-bench build-fuzz
