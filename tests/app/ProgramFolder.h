// A fresh temporary folder that serves as the program folder (and so holds the trace log) for
// one test, removed with everything in it afterwards. It is in place from the fixture's
// construction to its end, so that nothing a derived fixture or its members write lands beside
// the executable, shared by every test process of the suite.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempFolder.h"

namespace apptest {

class ProgramFolderTest : public ::testing::Test {
 protected:
  const std::filesystem::path& folder() const { return folder_.path(); }

 private:
  // Made before, and removed after, everything of a derived fixture.
  testsupport::ProgramFolder folder_;
};

}  // namespace apptest
