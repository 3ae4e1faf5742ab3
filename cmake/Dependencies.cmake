# Every dependency is a Debian package installed by scripts/install-deps.sh.
# A missing one stops the configure step with one line naming the package.
find_package(PkgConfig QUIET)

macro(bv_require found package)
  if(NOT ${found})
    message(FATAL_ERROR "Missing Debian package ${package}: run scripts/install-deps.sh")
  endif()
endmacro()

find_package(Threads REQUIRED)
find_package(GTest QUIET)
bv_require(GTest_FOUND libgtest-dev)
if(BV_BENCH)
  find_package(benchmark QUIET)
  bv_require(benchmark_FOUND libbenchmark-dev)
endif()
