# The two commands of a fresh machine: `make run` and `make test`.
MAKEFLAGS += --no-print-directory
BUILD ?= build
JOBS  ?= $(shell nproc)
BIN    = $(BUILD)/app/farbkorn-studio
# WERROR=ON turns compiler warnings into errors (CI builds that way).
WERROR ?= OFF
# Seconds each fuzz target runs in `make fuzz`.
FUZZ_SECONDS ?= 60
FUZZ_CXX ?= clang++-14

.PHONY: run test bench build deps configure format lint clean check-sanitize fuzz package check-package

run: build
	$(BIN)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFARBKORN_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target farbkorn-bench farbkorn-batch
	build-bench/bench/farbkorn-bench

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (g++), leak detection included; scripts/lsan.supp would hold leaks of the
# libraries below us. The sanitizer runtimes of g++ 12 and clang 14 misread
# the thread-local blocks of libraries loaded at run time (Qt's plugins and
# theirs) and the leak check then crashes; without intercepting
# __tls_get_addr it scans them as the heap blocks they are.
SANITIZER_ENV = \
	ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1

check-sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFARBKORN_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) \
		ctest --output-on-failure -j $(JOBS)

# libFuzzer targets (clang, fuzz/) each run FUZZ_SECONDS on a copy of their
# seed corpus; fails when one finds a crash, a leak or a runaway.
fuzz:
	@scripts/ensure-deps.sh fuzz
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DFARBKORN_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz-targets
	scripts/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)

# The Debian package, $(BUILD)/farbkorn-studio_<version>_<arch>.deb, of
# everything `cmake --install` puts in place.
package: build
	@scripts/ensure-deps.sh package
	cmake --build $(BUILD) -j $(JOBS) --target package

# Validates the menu entry and the metadata, unpacks the package and starts
# its program (offscreen) the way the menu entry does, with a picture.
check-package: package
	scripts/check-package.sh $(BUILD)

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
	rm -rf $(BUILD) build-bench build-sanitize build-fuzz
