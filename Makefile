# The two commands a new player or contributor needs:
#   make play   set up, build and start the game (the game and its data only)
#   make test   set up, build and run every test (plain and sanitizer builds)
# and the Debian packages:
#   make debian        the source package and the packages vorthane and
#                      vorthane-data, in $(DEBIAN_OUT)/
#   make debian-repro  build them twice and compare the two byte for byte
# and the game in a browser:
#   make web        write the static site to $(WEB_BUILD)/site
#   make serve-web  serve it on 127.0.0.1

BUILD        ?= build
SAN_BUILD    ?= build-sanitize
DEBIAN_OUT   ?= build-debian
DEBIAN_REPRO ?= build-debian-repro
WEB_BUILD    ?= build-web
# The desktop build the browser build takes its data from.
WEB_TOOLS ?= $(WEB_BUILD)/tools
WEB_PORT  ?= 8000
# ON builds the browser tests' own programs beside the site.
WEB_TESTS ?= OFF
JOBS      ?= 2
EMSCRIPTEN_TOOLCHAIN ?= /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
# Debian's emscripten runs on the machine's node, which finds the packages
# emscripten needs only there.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs

.PHONY: all setup setup-tests setup-package setup-web game build play test test-plain \
        test-sanitize sanitize-build contact-sheet screenshots soak fuzz bench \
        bench-callgrind bench-web debian debian-repro web serve-web test-web format clean

all: build

# What building and playing the game needs, and what the tests need too.
setup:
	bash scripts/setup

setup-tests:
	bash scripts/setup --tests

setup-package:
	bash scripts/setup --package

setup-web:
	bash scripts/setup --web

# The player's build: the game, its generators and its data, no tests. Every
# option is given, as the folder may hold a test build's cache: a newer
# compiler's new warning must not stop a player's build.
game: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTHANE_TESTS=OFF \
	      -DVORTHANE_PREVIEW=OFF -DVORTHANE_BENCH=OFF -DVORTHANE_WARNINGS_AS_ERRORS=OFF \
	      -DVORTHANE_SANITIZE=OFF -DVORTHANE_HARDENING=ON
	cmake --build $(BUILD) -j$(JOBS)

# Everything: the game, the tests and the tools only they use; a warning
# fails it.
build: setup-tests
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTHANE_TESTS=ON \
	      -DVORTHANE_WARNINGS_AS_ERRORS=ON \
	      -DVORTHANE_WEB_SITE=$(abspath $(WEB_BUILD))/site \
	      -DVORTHANE_WEB_TEST_SITE=$(abspath $(WEB_BUILD))/game/test-site
	cmake --build $(BUILD) -j$(JOBS)

# A quit from the title or closing screen (status 1) is a normal end of play.
play: game
	sh scripts/play $(BUILD)/game

test: test-plain test-web test-sanitize

# Unit and in-process tests in parallel, then the real-window tests one at a
# time (each starts its own X server, and they measure frame rates). A
# real-window test depends on the timing of a desktop it does not control, so
# each gets up to three runs and must pass one of them whole. Last the Debian
# packages, built once from a copy of the tree (tests/install): lintian,
# autopkgtest, and an install with apt that starts the game in a real
# window, which gets a second run for the same reason.
test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -LE 'e2e|bench|web|package'
	cd $(BUILD) && ctest --output-on-failure -L e2e --repeat until-pass:3
	cd $(BUILD) && ctest --output-on-failure -L package --repeat until-pass:2

# The browser build exactly as a newcomer's `make web` makes it (its own
# desktop tools tree, not the test build's, so a step that only works in a
# tree already built is caught), with its test programs, then the browser
# suite in Chromium (node and puppeteer-core from npm, pinned by
# tests/web/package-lock.json). It measures pace on a shared machine, so it
# gets a second run when the first fails.
test-web: build
	$(MAKE) web WEB_TESTS=ON
	cd tests/web && npm ci --no-audit --no-fund
	cd $(BUILD) && ctest --output-on-failure -L web --repeat until-pass:2

# Rewrites the C and C++ sources as .clang-format has them; make test checks
# that nothing is left to rewrite.
format: setup-tests
	bash scripts/format

sanitize-build: setup-tests
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVORTHANE_SANITIZE=ON -DVORTHANE_TESTS=ON \
	      -DVORTHANE_WARNINGS_AS_ERRORS=ON
	cmake --build $(SAN_BUILD) -j$(JOBS)

# The whole in-process suite again under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, then the instrumented game in a real window
# (the scenarios that drive its screens and input).
test-sanitize: sanitize-build
	cd $(SAN_BUILD) && ctest --output-on-failure -j$(JOBS) -LE 'e2e|bench|web'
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

# The browser build's figures in headless Chromium (tools/bench/web.mjs).
bench-web: web
	cd tests/web && npm ci --no-audit --no-fund
	node tools/bench/web.mjs $(WEB_BUILD)/site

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

# The browser build: the desktop tools make and convert the data, Debian's
# sources of SDL 2, libpng and zlib are fetched and built to WebAssembly
# with the game, and the page is written beside them.
web: setup-web
	test -f $(WEB_TOOLS)/CMakeCache.txt || cmake -S . -B $(WEB_TOOLS) \
	      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTHANE_TESTS=OFF -DVORTHANE_PREVIEW=OFF -DVORTHANE_BENCH=OFF
	cmake --build $(WEB_TOOLS) -j$(JOBS) --target web-data
	bash scripts/web-deps $(WEB_BUILD)/deps
	$(EMSCRIPTEN_ENV) cmake -S . -B $(WEB_BUILD)/game -DCMAKE_TOOLCHAIN_FILE=$(EMSCRIPTEN_TOOLCHAIN) \
	      -DCMAKE_BUILD_TYPE=Release -DVORTHANE_TESTS=$(WEB_TESTS) \
	      -DVORTHANE_WEB_DEPS=$(abspath $(WEB_BUILD)/deps) \
	      -DVORTHANE_WEB_DATA=$(abspath $(WEB_TOOLS))/web-data \
	      -DVORTHANE_WEB_ICON=$(abspath $(WEB_TOOLS))/icons/64x64/apps/vorthane.png \
	      -DVORTHANE_WEB_ICONS=$(abspath $(WEB_TOOLS))/web-icons \
	      -DVORTHANE_SITE_DIR=$(abspath $(WEB_BUILD))/site
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD)/game -j$(JOBS)
	@echo "The site is in $(WEB_BUILD)/site; make serve-web serves it."

serve-web: web
	python3 tools/web/serve.py $(WEB_BUILD)/site $(WEB_PORT)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(DEBIAN_OUT) $(DEBIAN_REPRO) $(WEB_BUILD)
