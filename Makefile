# Two entry points for a fresh machine: `make demo` and `make test` (plain `make` builds what the demo
# runs, without running it). JOBS=N sets how many compilers run at once (all the machine's cores
# unless given).
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build demo-build test sanitize-test demo bench bench-scale corpus-check clean

# Plain `make`: builds what `make demo` runs, without running it, and says what runs next.
all: demo-build
	@echo "Built qvide, the add-in, qvreg and qvhhc in $(BUILD)/. make demo runs the demo; make test builds and runs every test."

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B '$(BUILD)' -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build '$(BUILD)' -j $(JOBS)

test: build
	@cd '$(BUILD)' && ctest --output-on-failure -j $(JOBS)

# The line store's and the code module's tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# built in a folder of their own: only the layers they link.
SANITIZE_BUILD ?= $(BUILD)-sanitize
sanitize-test: deps
	@cmake -S . -B '$(SANITIZE_BUILD)' -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON >/dev/null
	@cmake --build '$(SANITIZE_BUILD)' -j $(JOBS) --target test_vbide
	@cd '$(SANITIZE_BUILD)' && ctest --output-on-failure -j $(JOBS) -R '^(LineStorageTest|CodeModuleTest|CodeModuleBlocks)\.'

# Only what the demo runs: qvide, the add-in, qvreg and the help compiler's stand-in.
demo-build: configure
	@cmake --build '$(BUILD)' -j $(JOBS) --target qvide Qorvanette qvreg qvhhc

demo: demo-build
	@scripts/demo '$(BUILD)'

# Every benchmark runs, a failing one too; the failing ones are named at the end.
bench: build
	@failed=; for b in '$(BUILD)'/bench/bench_* '$(BUILD)'/bench/*/bench_*; do \
	  if [ -x "$$b" ]; then "$$b" || failed="$$failed $${b##*/}"; fi; done; \
	if [ -n "$$failed" ]; then echo "make bench: these failed:$$failed" >&2; exit 1; fi

# Whole-project tools on generated groups of 0.5, 2 and 5 million lines (SIZES="0.5 2" for fewer).
bench-scale: build
	@'$(BUILD)/bench/scale/qv_scale_bench' $(SIZES)

# Every code-rewriting command through qvide over a folder of real projects, each on a temporary copy
# (see docs/corpus-check.md), then every record its designers point at in their .frx/.ctx read by
# the designer's reader (qv_record_check). Not part of `make test`: it needs the folder.
CORPUS ?= ../shared/corpus
corpus-check: build
	@'$(BUILD)/tests/corpus/qv_corpus_check' --known tests/corpus/known-failures.txt '$(CORPUS)'
	@'$(BUILD)/tests/corpus/qv_record_check' '$(CORPUS)'

clean:
	@rm -rf '$(BUILD)'
