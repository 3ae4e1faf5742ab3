// Child of the kill test: performs the scripted changes one by one and reports the index
// of each acknowledged one on stdout (one small write per line, so a line is whole or
// absent), until it is killed or has done `count`.
//   store_fault_child FOLDER SEED COUNT

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/log.h"
#include "engine/store/pref_store.h"
#include "tests/engine/store/fault_script.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: store_fault_child FOLDER SEED COUNT\n");
    return 2;
  }
  bv::log::setMinLevel(bv::LogLevel::Warning);
  const uint64_t seed = std::strtoull(argv[2], nullptr, 10);
  const uint64_t count = std::strtoull(argv[3], nullptr, 10);
  bv::StoreOpenResult opened = bv::PrefStore::open(argv[1]);
  if (!opened.ok()) {
    std::fprintf(stderr, "store_fault_child: %s\n", opened.message.c_str());
    return 3;
  }
  bv::PrefStore& store = *opened.store;
  for (uint64_t i = 0; i < count; ++i) {
    const bv::test::FaultOp op = bv::test::faultOp(seed, i);
    const bool ok = std::holds_alternative<int64_t>(op.value)
                        ? store.setInt(op.key, std::get<int64_t>(op.value))
                        : store.setString(op.key, std::get<std::string>(op.value));
    if (!ok) return 4;
    const std::string line = std::to_string(i) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 5;
  }
  return 0;
}
