#pragma once
// The save helper program (save_helper.cpp) as a real child process with its standard input and
// output as pipes, for tests of the lock and the save file across processes.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

inline std::unique_ptr<zib::test::ChildProcess> StartSaveHelper(std::vector<std::string> args) {
  args.insert(args.begin(), ZIB_SAVE_HELPER_PATH);
  auto child = std::make_unique<zib::test::ChildProcess>();
  if (!child->StartWithPipes(args))
    throw std::runtime_error("cannot start the save helper");
  return child;
}
