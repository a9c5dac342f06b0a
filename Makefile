# The targets. `make play` runs the game on the stand-in data, `make test` runs every test; on a
# machine without make, `./run play` and `./run test` install it first and then run these.
.PHONY: all deps deps-play build build-play play test test-default test-asan test-fuzz bench fuzz \
	soak clean

all: build

deps:
	@scripts/install-deps test

deps-play:
	@scripts/install-deps play

# Everything of the default preset, the test programs included.
build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

# Only the game and the stand-in data generator, in the same folder: the tests are left out of the
# configuration (no test framework needed) and test programs already built stay as they are.
build-play: deps-play
	@cmake --preset default -DTESSIVANE_TESTS=OFF >/dev/null
	@cmake --build --preset default --target tessivane demo-data

# The stand-in pictures and sounds, written again only when the generator has changed.
build/demo-data/.stamp: build/tools/demo-data/demo-data
	rm -rf build/demo-data
	build/tools/demo-data/demo-data build/demo-data
	touch $@

play: build-play
	@$(MAKE) --no-print-directory build/demo-data/.stamp
	cd build/demo-data && ../tessivane

# Every suite in the optimised build, again under AddressSanitizer and UndefinedBehaviorSanitizer
# (each stops at its first report), then every fuzz target for a few seconds on its corpus.
# Every part runs even after another has failed, and each failure fails the whole target; a
# preset that finds no tests counts as a failure.
TEST_FUZZ_SECONDS ?= 5

test:
	@$(MAKE) --no-print-directory -k test-default test-asan test-fuzz

test-default: build
	ctest --preset default --no-tests=error

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	ctest --preset asan --no-tests=error

test-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	FUZZ_SECONDS=$(TEST_FUZZ_SECONDS) fuzz/run build-fuzz

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench
	bench/run build-bench

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	fuzz/run build-fuzz

# The whole road a thousand times in one process: roads played, live pictures and memory.
soak: build
	build/tests/reliability/soak

clean:
	rm -rf build build-asan build-bench build-fuzz
