# Entry points for a fresh machine: `make demo` builds only what the demo
# run needs (the library, qnnames, the fonts and tables, qnrun; the demo
# views are committed) and runs it; `make check` builds everything, runs
# every test, then replays the fuzz inputs (seeds and regressions) through
# the fuzz programs. All install the missing Debian packages first.
# `make fuzz` fuzzes every program for FUZZ_SECONDS seconds each.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: setup configure build demo-build demo demo-tcl test check asan bench fuzz-build fuzz fuzz-replay clean

setup:
	bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The targets the demo run needs, and nothing else: no tests, no benchmarks.
DEMO_TARGETS = qnkit qnnames qn_fonts qn_tables qnrun

demo-build: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)

demo: demo-build
	mkdir -p $(BUILD)/demo-frames
	$(BUILD)/bin/qnrun demo/views/plant.v --frames $(BUILD)/demo-frames \
		--rate 3 --pick details_button --pick back_button --pick pump_button --pick mode_toggle \
		--pick details_button --pick graphs_button

# The plant in a Tk window through the Brixa package's scene widget: a
# window on DISPLAY, else under xvfb-run, where the demo clicks through its
# views by itself and saves a PPM frame after each step.
DEMO_TCL_TARGETS = qnkit qnnames qn_fonts qn_tables brixa42

demo-tcl: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TCL_TARGETS)
	if [ -n "$$DISPLAY" ]; then \
		TCLLIBPATH=$(abspath $(BUILD))/lib wish demo/scene_demo.tcl; \
	else \
		mkdir -p $(BUILD)/demo-tcl-frames && \
		TCLLIBPATH=$(abspath $(BUILD))/lib xvfb-run -a -s "-screen 0 1280x1024x24" \
			wish demo/scene_demo.tcl --frames $(BUILD)/demo-tcl-frames; \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

check: test
	$(MAKE) fuzz-replay

asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DQN_SANITIZE=ON -DQN_BENCH=OFF"

# The fuzz build: clang, libFuzzer, AddressSanitizer and UBSan.
fuzz-build: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DQN_FUZZ=ON -DQN_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	bash scripts/fuzz.sh run $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-replay: fuzz-build
	bash scripts/fuzz.sh replay $(FUZZ_BUILD)

bench: build
	for b in $(BUILD)/bench/*; do $$b; done

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
