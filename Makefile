# The two commands of a fresh machine: `make run` and `make test`.
MAKEFLAGS += --no-print-directory
BUILD ?= build
JOBS  ?= $(shell nproc)
BIN    = $(BUILD)/app/farbkorn-studio
# WERROR=ON turns compiler warnings into errors (CI builds that way).
WERROR ?= OFF

.PHONY: run test bench build deps configure format lint clean

run: build
	$(BIN)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFARBKORN_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target farbkorn-bench
	build-bench/bench/farbkorn-bench

build: configure
	cmake --build $(BUILD) -j $(JOBS)

configure: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || \
		cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DFARBKORN_WERROR=$(WERROR)

deps:
	@scripts/ensure-deps.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# The format of every source, and the layers' includes; changes nothing.
lint: deps
	clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')
	scripts/check-layers.sh

clean:
	rm -rf $(BUILD) build-bench
