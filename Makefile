# The two commands a new player or contributor needs:
#   make play   set up, build and start the game
#   make test   set up, build and run every test (plain and sanitizer builds)

BUILD     ?= build
SAN_BUILD ?= build-sanitize
JOBS      ?= 2

.PHONY: all setup build play test test-plain test-sanitize sanitize-build \
        contact-sheet screenshots soak fuzz bench clean

all: build

setup:
	bash scripts/setup

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

play: build
	cd $(BUILD)/game && ./vorthane

test: test-plain test-sanitize

# Unit and in-process tests in parallel, then the real-window tests one at a
# time (each starts its own X server, and they measure frame rates). A
# real-window test depends on the timing of a desktop it does not control, so
# each gets up to three runs and must pass one of them whole.
test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -LE 'e2e|bench'
	cd $(BUILD) && ctest --output-on-failure -L e2e --repeat until-pass:3

sanitize-build: setup
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVORTHANE_SANITIZE=ON
	cmake --build $(SAN_BUILD) -j$(JOBS)

# The whole in-process suite again under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, then the instrumented game in a real window
# (the scenarios that drive its screens and input).
test-sanitize: sanitize-build
	cd $(SAN_BUILD) && ctest --output-on-failure -j$(JOBS) -LE 'e2e|bench'
	cd $(SAN_BUILD) && ctest --output-on-failure -L e2e --repeat until-pass:3

contact-sheet: build
	cmake --build $(BUILD) --target contact-sheet

screenshots: build
	cmake --build $(BUILD) --target screenshots

soak: build
	cmake --build $(BUILD) --target soak-long

fuzz: setup
	cmake --build $(BUILD) --target fuzz-font

bench: build
	cmake --build $(BUILD) --target run-benchmarks

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
