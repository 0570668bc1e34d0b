# Thin wrapper around CMake. `make run` plays, `make test` runs the tests under the sanitizers.
BUILD      ?= build
TEST_BUILD ?= build-test
REL_BUILD  ?= build-rel
TSAN_BUILD ?= build-tsan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs for in `make fuzz`.
FUZZ_SECONDS ?= 20
JOBS       ?= $(shell nproc)

# Compiles go through ccache when it is there (scripts/install-deps installs it): a machine
# that builds again keeps its cache in ~/.cache/ccache, and paths below this folder are
# hashed relative to it, so another clone of the tree reuses what one clone compiled.
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
CMAKE_LAUNCHER = -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE)
endif
CMAKE_CONFIGURE = cmake -S . -G Ninja $(CMAKE_LAUNCHER)

# How every test run is started: headless drivers, sanitizer findings fail the run.
TEST_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp \
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/support/tsan.supp" \
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
SOURCES = $(shell git ls-files '*.cpp' '*.h')

.PHONY: all deps build run test test-release tsan bench bench-build soak clean format format-check check-includes check-sizes fuzz

all: build

deps:
	bash scripts/install-deps

build: deps
	$(CMAKE_CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGORVANE_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./gorvane

test: deps
	$(CMAKE_CONFIGURE) -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGORVANE_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

# The shipped configuration (RelWithDebInfo: the pools' per-thread caches are compiled in)
# with its tests and the short game run. LONG_GAME_RUNS=1 plays the long game runs (label
# long_game_run) here too, as CI does: the game as it ships runs its threads at other paces
# than the sanitized build, so a run that repeats there is not thereby checked here. The
# benchmarks and the content generator are compiled in the same build (not run), so they
# keep building with the code they use.
LONG_GAME_RUNS ?=
RELEASE_CTEST_FILTER = $(if $(LONG_GAME_RUNS),,--label-exclude long_game_run)
test-release: deps
	$(CMAKE_CONFIGURE) -B $(REL_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGORVANE_BENCH=ON
	cmake --build $(REL_BUILD) -j $(JOBS)
	cd $(REL_BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) $(RELEASE_CTEST_FILTER)

# ThreadSanitizer over the tests and one short game run, the end-to-end one (logo screens,
# menu, a level, back and quit: every thread of the game at work); the long game runs are
# left to the sanitized and shipped builds (label long_game_run, cmake/tests.cmake). Only
# reports inside Mesa's driver are suppressed (tests/support/tsan.supp). The software renderer
# draws on the GL thread (LP_NUM_THREADS=0): its own threads' locking trips the sanitizer's
# deadlock detector inside the driver, which no suppression reaches.
tsan: deps
	$(CMAKE_CONFIGURE) -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGORVANE_TSAN=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && $(TEST_ENV) LP_NUM_THREADS=0 ctest --output-on-failure -j $(JOBS) --label-exclude long_game_run

# The game an hour in a level under random input, in the sanitized test build: no report,
# no script error, memory, pools and frame time flat after the first minute.
SOAK_SECONDS ?= 3600
soak: deps
	$(CMAKE_CONFIGURE) -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGORVANE_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS) --target gorvane test_app
	cd $(TEST_BUILD) && $(TEST_ENV) GORVANE_SOAK_SECONDS=$(SOAK_SECONDS) \
	  ./test_app --gtest_filter='Soak.*'

check-includes:
	scripts/check-includes

check-sizes:
	scripts/check-sizes

format-check:
	clang-format --dry-run -Werror $(SOURCES)

# The benchmarks in the Release configuration they are measured in; CI builds them (GCC
# warns at -O3 of things it does not see at the shipped build's -O2) without running them.
bench-build: deps
	$(CMAKE_CONFIGURE) -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DGORVANE_TESTS=OFF -DGORVANE_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)

bench: bench-build
	@for b in $(BENCH_BUILD)/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

# The fuzz targets of tests/fuzz, built with clang's libFuzzer under ASan and UBSan in their
# own folder, each run over its seed corpus for FUZZ_RUNS inputs from a fixed seed, within
# FUZZ_SECONDS.
fuzz: deps
	$(CMAKE_CONFIGURE) -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DGORVANE_FUZZ=ON -DGORVANE_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	bash scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

format:
	clang-format -i $(SOURCES)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(REL_BUILD) $(TSAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
