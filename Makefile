# The two commands that matter: `make play` and `make test`. Both install what the build needs.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build play test bench format lint clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/bin/pocket-party $(ARGS)

# Every test: unit tests, the layer check, and the tests that draw (under a virtual display).
test: build
	bash scripts/run-tests.sh $(BUILD) $(JOBS)

bench: build
	@for b in $(BUILD)/bin/*_bench; do echo "== $$b"; $$b; done

format:
	find engine game app tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

lint: configure
	find engine game app -name '*.cpp' | xargs clang-tidy -p $(BUILD) --quiet

clean:
	rm -rf $(BUILD)
