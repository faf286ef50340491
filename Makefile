# The two commands that matter: `make play` and `make test`. Both install what the build needs.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The sanitizer build: address and undefined-behaviour checks, lightly optimised.
SANITIZE_BUILD ?= $(BUILD)-sanitize
SANITIZE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DPOCKET_SANITIZE=ON \
  -DPOCKET_BENCHMARKS=OFF
# The benchmarks measure a release build.
BENCH_BUILD ?= $(BUILD)-release
# The fuzz targets need clang; each runs FUZZ_SECONDS.
FUZZ_BUILD ?= $(BUILD)-fuzz
FUZZ_SECONDS ?= 60
# The soaks: matches played under the sanitizers, and restarts killed at random moments.
SOAK_MATCHES ?= 300
SOAK_RESTARTS ?= 200
# The browser build: the page goes into WEB_BUILD; Recast/Detour is compiled from RECAST_SRC.
WEB_BUILD ?= build-web
RECAST_SRC ?= $(abspath ../shared/vendor/recastnavigation-e75adf8)
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8080

.PHONY: deps configure build play test test-normal test-sanitize asan bench fuzz soak web web-serve test-web format lint \
  clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	bash scripts/build.sh $(BUILD) $(JOBS)

play: build
	$(BUILD)/bin/pocket-party $(ARGS)

# Every test: unit tests, the layer check, the tests that draw (under a virtual display), then
# the same suite again built with the sanitizers, then the browser build played in Chromium.
test: test-normal test-sanitize test-web

test-normal: build
	bash scripts/run-tests.sh $(BUILD) $(JOBS)

# Targets the normal build had to build file by file (scripts/build.sh) go the same way here at once.
asan: deps
	cmake -S . -B $(SANITIZE_BUILD) $(SANITIZE_FLAGS) $(EXTRA_FLAGS) \
	  -DPOCKET_UNITY_OFF="$$(sed -n 's/^POCKET_UNITY_OFF:STRING=//p' $(BUILD)/CMakeCache.txt 2>/dev/null)"
	bash scripts/build.sh $(SANITIZE_BUILD) $(JOBS)

test-sanitize: asan
	bash scripts/run-tests.sh $(SANITIZE_BUILD) $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks
	bash bench/run-all.sh $(BENCH_BUILD)

fuzz:
	bash scripts/install-deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DPOCKET_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1"
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The kills use the normal build: under the sanitizers the start alone outlasts most waits.
soak: asan build
	bash scripts/soak.sh $(SANITIZE_BUILD) $(SOAK_MATCHES)
	bash scripts/soak-kill.sh $(BUILD) $(SOAK_RESTARTS)

# The game in the browser (WebAssembly, WebGL 2): WEB_BUILD/index.html and what it loads.
web:
	bash scripts/install-deps.sh web
	bash scripts/web-build.sh $(WEB_BUILD) 4 $(RECAST_SRC)

# Serves the page on WEB_HOST:WEB_PORT; WEB_HOST=0.0.0.0 lets a phone on the same network open it.
web-serve: web
	@echo "web-serve: open http://$(WEB_HOST):$(WEB_PORT)/ (Ctrl+C stops)"
	/usr/bin/python3 -m http.server --bind $(WEB_HOST) $(WEB_PORT) --directory $(WEB_BUILD)

# The page in headless Chromium, held in portrait and played by touch; pictures in WEB_BUILD/shots.
test-web: web
	/usr/bin/python3 tests/web/browser_test.py $(WEB_BUILD)

format:
	find engine game app tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

lint: configure
	find engine game app -name '*.cpp' | xargs clang-tidy -p $(BUILD) --quiet

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
