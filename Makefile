# The two commands of the README: `make play` and `make test`. Everything else is a helper.
JOBS      ?= $(shell nproc)
BUILD     ?= build
ASAN      ?= build-asan
FUZZBUILD ?= build-fuzz
WEB       ?= build-web
GAME      ?= $(BUILD)/demo
PREFIX    ?= /usr/local
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
SOAK_FRAMES ?= 216000
SOAK_SEED ?= 1
SOAK_SEEDS ?= 3
# Every scene of the demo and the boss's troop, which the soak must reach (the boss is also
# fought in battle tests), and the fixture games it plays too.
SOAK_SCENES ?= title field menu save load shop name battle gameover debug
SOAK_BOSS_TROOP ?= 3
SOAK_FIXTURES ?= battle_game field_game generator_game save_game scenario_game
CMAKE_GEN = -G Ninja
# Clones in other folders (CI's) share compiled objects through ccache.
export CCACHE_BASEDIR := $(CURDIR)
# Debug information then names paths relative to the clone; objects match across clones.
export CCACHE_NOHASHDIR := true

.PHONY: all deps deps-play build play test test-release test-asan test-web web bench fuzz soak install package clean

all: build

# Everything: the player's packages, the web toolchain and the browser (make test, make web).
deps:
	scripts/install-deps

# Only what the player needs to build and play (and the larger SoundFont for playing): playing,
# installing and packaging need no web toolchain.
deps-play:
	scripts/install-deps --play

# The unit tests run in the sanitizer build, which finds more than an optimised run of the same
# tests; the optimised build runs the whole-program scenarios. `cmake -B build
# -DTORVEL_UNIT_TESTS=ON` adds the unit tests to it for a quick loop.
$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVEL_UNIT_TESTS=OFF -DTORVEL_BENCH=OFF

$(ASAN)/build.ninja:
	cmake -S . -B $(ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTORVEL_SANITIZE=ON -DTORVEL_BENCH=OFF

build: deps-play $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/bin/torvel-rt --game $(GAME) Normal ShowTitle Window

test: deps
	$(MAKE) test-release
	$(MAKE) test-asan
	$(MAKE) test-web

# make bench turns the benchmarks on in the same tree; the tests never run them, so they are
# switched off again here rather than built for nothing.
test-release: $(BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DTORVEL_BENCH=OFF > /dev/null
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The web build (docs/web.md): the player compiled with Emscripten into a static site in
# $(WEB)/site, with the demo game the desktop build made. Emscripten's linker needs Debian's
# Node.js modules on NODE_PATH.
$(WEB)/build.ninja:
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DTORVEL_WEB_DEPS="$$(scripts/build-web-deps | tail -n 1)" -DTORVEL_WEB_DEMO=$(CURDIR)/$(BUILD)/demo \
	  -DTORVEL_WEB_CODE_PAGES=$(CURDIR)/$(BUILD)/code-pages

web: deps $(BUILD)/build.ninja $(WEB)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target demo_game code_page_tables
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB) -j $(JOBS)

# The web build played in headless Chromium against the desktop player's pictures.
test-web: web
	cmake --build $(BUILD) -j $(JOBS) --target torvel-rt
	node tests/web/browser_test.mjs $(WEB)/site $(BUILD)/bin/torvel-rt $(BUILD)/demo $(WEB)/browser-test

test-asan: $(ASAN)/build.ninja
	cmake --build $(ASAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

# The benchmarks are built here only: make test runs none of them.
bench: $(BUILD)/build.ninja
	scripts/install-deps --play
	cmake -S . -B $(BUILD) -DTORVEL_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	scripts/run-benchmarks $(BUILD)

fuzz: deps
	cmake -S . -B $(FUZZBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DTORVEL_FUZZ=ON -DTORVEL_BENCH=OFF
	cmake --build $(FUZZBUILD) -j $(JOBS)
	scripts/run-fuzzers $(FUZZBUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# An hour of game time on the demo for each of three seeds with random input, battle tests of the
# boss, and a shorter soak of each fixture game, under the sanitizers: fails on a crash, a
# sanitizer report, a leak, a hang, or a scene of the demo (or the boss's battle) never reached.
soak: deps $(ASAN)/build.ninja
	cmake --build $(ASAN) -j $(JOBS) --target torvel-rt torvel-data demo_game
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  SOAK_REQUIRE="$(SOAK_SCENES)" SOAK_FIXTURES="$(SOAK_FIXTURES)" \
	  SOAK_BATTLE_TESTS="$(SOAK_BOSS_TROOP)" SOAK_REQUIRE_TROOPS="$(SOAK_BOSS_TROOP)" \
	  bash tests/scenarios/scenario_soak_short.sh $(ASAN)/bin/torvel-rt $(ASAN)/demo $(ASAN)/bin/torvel-data \
	  $(SOAK_FRAMES) $(SOAK_SEED) $(SOAK_SEEDS)

# The programs, the demo, the docs, the desktop entry, icons and man pages under PREFIX (a staged
# install: make install DESTDIR=/tmp/stage).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, in $(BUILD)/package/.
package: build
	cpack -G DEB --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/package

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZBUILD) $(WEB)
