// Test fixture that points the program folder at a fresh temporary folder, so the trace log of
// a test can be read back on its own. The folder is in place from the fixture's construction to
// its end: whatever a derived fixture or its members write while they are made or destroyed
// lands in the test's own folder, never beside the executable, where every test process of the
// suite would share it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/TraceLog.h"
#include "platform/TextFile.h"
#include "support/TempFolder.h"

namespace paneltest {

class TraceLogFolder : public ::testing::Test {
 protected:
  static std::vector<std::string> traceLines() {
    return platform::readTextLines(machine::Protokolldatei(), platform::FileText::Windows1252).lines;
  }

 private:
  // Made before, and removed after, everything of a derived fixture.
  testsupport::ProgramFolder folder_;
};

}  // namespace paneltest
