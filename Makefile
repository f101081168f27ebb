# Entry points for a fresh machine: `make demo` runs the demo program,
# `make check` builds everything and runs every test. Both install the
# missing Debian packages first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup configure build demo check asan bench clean

setup:
	bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	$(BUILD)/bin/qndemo

check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

asan:
	$(MAKE) check BUILD=build-asan CMAKE_FLAGS="-DQN_SANITIZE=ON -DQN_BENCH=OFF"

bench: build
	for b in $(BUILD)/bench/*; do $$b; done

clean:
	rm -rf $(BUILD)
