# The two commands a new player or contributor needs:
#   make play   set up, build and start the game (the game and its data only)
#   make test   set up, build and run every test (plain and sanitizer builds)
# and the Debian packages:
#   make debian        the source package and the packages vorthane and
#                      vorthane-data, in $(DEBIAN_OUT)/
#   make debian-repro  build them twice and compare the two byte for byte

BUILD        ?= build
SAN_BUILD    ?= build-sanitize
DEBIAN_OUT   ?= build-debian
DEBIAN_REPRO ?= build-debian-repro
JOBS         ?= 2

.PHONY: all setup setup-tests setup-package game build play test test-plain \
        test-sanitize sanitize-build contact-sheet screenshots soak fuzz bench \
        bench-callgrind debian debian-repro clean

all: build

# What building and playing the game needs, and what the tests need too.
setup:
	bash scripts/setup

setup-tests:
	bash scripts/setup --tests

setup-package:
	bash scripts/setup --package

# The player's build: the game, its generators and its data, no tests.
game: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTHANE_TESTS=OFF \
	      -DVORTHANE_PREVIEW=OFF -DVORTHANE_BENCH=OFF
	cmake --build $(BUILD) -j$(JOBS)

# Everything: the game, the tests and the tools only they use; a warning
# fails it.
build: setup-tests
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTHANE_TESTS=ON \
	      -DVORTHANE_WARNINGS_AS_ERRORS=ON
	cmake --build $(BUILD) -j$(JOBS)

# A quit from the title or closing screen (status 1) is a normal end of play.
play: game
	sh scripts/play $(BUILD)/game

test: test-plain test-sanitize

# Unit and in-process tests in parallel, then the real-window tests one at a
# time (each starts its own X server, and they measure frame rates). A
# real-window test depends on the timing of a desktop it does not control, so
# each gets up to three runs and must pass one of them whole. Last the Debian
# packages, built once from a copy of the tree (tests/install): lintian,
# autopkgtest, and an install with apt that starts the game in a real
# window, which gets a second run for the same reason.
test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -LE 'e2e|bench|package'
	cd $(BUILD) && ctest --output-on-failure -L e2e --repeat until-pass:3
	cd $(BUILD) && ctest --output-on-failure -L package --repeat until-pass:2

sanitize-build: setup-tests
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVORTHANE_SANITIZE=ON -DVORTHANE_TESTS=ON \
	      -DVORTHANE_WARNINGS_AS_ERRORS=ON
	cmake --build $(SAN_BUILD) -j$(JOBS)

# The whole in-process suite again under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, then the instrumented game in a real window
# (the scenarios that drive its screens and input).
test-sanitize: sanitize-build
	cd $(SAN_BUILD) && ctest --output-on-failure -j$(JOBS) -LE 'e2e|bench'
	cd $(SAN_BUILD) && ctest --output-on-failure -L e2e --repeat until-pass:3

# Drawn by the game's own code, so it adds the preview programs to the
# player's build.
contact-sheet: game
	cmake -S . -B $(BUILD) -DVORTHANE_PREVIEW=ON
	cmake --build $(BUILD) -j$(JOBS) --target contact-sheet

screenshots: build
	cmake --build $(BUILD) --target screenshots

soak: build
	cmake --build $(BUILD) --target soak-long

fuzz: build
	cmake --build $(BUILD) --target fuzz-font

# Frame cost per wave size beside the floor frame (tools/bench); the second
# counts instructions per frame under callgrind.
bench: build
	cmake --build $(BUILD) --target run-benchmarks

bench-callgrind: build
	cmake --build $(BUILD) --target run-callgrind

# The Debian source package and the binary packages built from it by
# dpkg-buildpackage, which runs the headless tests too unless
# DEB_BUILD_OPTIONS has nocheck (packaging/build-debian).
debian: setup-package
	sh packaging/build-debian $(DEBIAN_OUT) -j$(JOBS)

# The packages built twice from a fresh clone of the last commit, by
# reprotest, which varies the build folder, the time, the locale and more
# between the two, and compared byte for byte (packaging/debian-repro).
debian-repro: setup-package
	sh packaging/debian-repro $(DEBIAN_REPRO)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(DEBIAN_OUT) $(DEBIAN_REPRO)
