# The two commands a newcomer needs: `make run` and `make test`.
PRESETS := default asan

.PHONY: deps build run test test-windows dist-windows test-fuzz package test-package test-bare bench clean

deps:
	./scripts/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default

# Builds the editor and the demo databases' generator only, writes the demo
# databases into build/default/samples and starts the editor (under xvfb-run
# when there is no display).
run: deps
	cmake --preset default
	cmake --build --preset default --target zebedit make_demo_databases
	./scripts/run-editor.sh build/default

# Checks the layout of the sources, then builds and runs every test in every
# preset.
test: deps
	./scripts/check-format.sh
	@set -e; for p in $(PRESETS); do \
	  echo "=== preset $$p"; \
	  cmake --preset $$p; \
	  cmake --build --preset $$p; \
	  ctest --preset $$p; \
	done
	@$(MAKE) --no-print-directory test-windows
	@$(MAKE) --no-print-directory test-fuzz
	@$(MAKE) --no-print-directory test-package

# zebcore.dll for 32-bit and 64-bit Windows: 64-bit tests under wine64, the
# 32-bit library checked by its export table and import library. With the Qt
# SDK for Windows (ZEB_QT_WIN64, or ../shared/windows/qt6-mingw64.tar.xz) also
# zebedit.exe: its Qt suites under wine64, the package, a real window on Xvfb.
test-windows: deps
	./scripts/test-windows.sh

# build/dist/zeb-<version>-windows-x64.zip: unzip and double-click zebedit.exe.
dist-windows: deps
	./scripts/dist-windows.sh

# Builds the fuzz targets (clang) and runs each for about a minute. The fixed
# seed makes a run from a fresh clone try the same inputs on every machine,
# so the result depends on the code, not on luck; long runs by hand explore.
test-fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	./scripts/run-fuzz.sh build/fuzz 60 -seed=1

# The Debian packages libzebcore1, libzebcore-dev, zebtool, zebedit and
# python3-zeb in build/dist/, from the package preset (build/package).
package: deps
	./scripts/make-packages.sh

# lintian over the packages, then the packages installed into a fresh
# Debian root, used and purged (scripts/test-packages.sh says what is
# checked). Needs root or sudo.
test-package: package
	./scripts/lint-packages.sh
	./scripts/test-packages-root.sh

# Before each release: `make test` from a copy of this checkout inside a
# fresh minimal Debian 12 root (debootstrap --variant=minbase), as on a bare
# machine. Needs root, debootstrap and an hour or more.
test-bare:
	./scripts/test-bare-debian.sh

bench: build
	./scripts/run-benchmarks.sh build/default

clean:
	rm -rf build
