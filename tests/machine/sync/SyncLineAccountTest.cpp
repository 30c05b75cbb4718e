// The pairing of a synchronous module's lines with its commands, driven by orders of commands,
// stops and lines as the unit may send them, without a port or a thread; and the time rules of
// one line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "machine/sync/SyncLineAccount.h"

namespace machinetest {
namespace {

using machine::SyncAnswer;
using machine::SyncLineAccount;
using machine::SyncLineEnd;
using Use = SyncLineAccount::Use;

const std::string kIdle = "\x02\r";
const std::string kBusy = "\x03\r";
const std::string kName = "@V Korund-Beryl V2.4\r";

// One thing that happens on the line, and for a line what the account must make of it.
struct Step {
  enum class Kind { Write, Stop, Line } kind;
  std::string text;
  SyncLineEnd end = SyncLineEnd::Cr;
  std::optional<Use> use;
};

Step write(const std::string& command) { return {Step::Kind::Write, command, SyncLineEnd::Cr, std::nullopt}; }
Step stop() { return {Step::Kind::Stop, "", SyncLineEnd::Cr, std::nullopt}; }
Step line(const std::string& bytes, Use use, SyncLineEnd end = SyncLineEnd::Cr) {
  return {Step::Kind::Line, bytes, end, use};
}

struct Order {
  const char* name;
  std::vector<Step> steps;
  bool outOfStep;  // afterwards
  bool busy;
};

TEST(SyncLineAccount, PairsEachLineWithItsCommandWhateverTheUnitAddsOrLeavesOut) {
  const Order orders[] = {
      {"a setting and its answer", {write("#S300"), line(kIdle, Use::Answer)}, false, false},
      {"a move, its busy answer and the idle line at its end",
       {write("L1,x40"), line(kBusy, Use::Answer), line(kIdle, Use::Unasked)},
       false,
       false},
      {"a move still under way", {write("L1,x40"), line(kBusy, Use::Answer)}, false, true},
      {"a stop, answered or not: nothing is owed for it, but the line is out of step",
       {write("L1,x40"), line(kBusy, Use::Answer), stop()},
       true,
       false},
      // The move ended as the stop came: its idle line and the stop's answer, where nothing is owed.
      {"the move's end, then the stop's answer",
       {write("L1,x40"), line(kBusy, Use::Answer), stop(), write("@V"), line(kIdle, Use::Discarded),
        line(kIdle, Use::Discarded), line(kName, Use::Answer)},
       false,
       false},
      {"the stop's answer, then an idle line",
       {write("L1,x40"), line(kBusy, Use::Answer), stop(), line(kIdle, Use::Unasked), write("@V"),
        line(kIdle, Use::Discarded), line(kName, Use::Answer)},
       false,
       false},
      {"the move's end in place of the stop's answer, read as the end of the wait",
       {write("L1,x40"), line(kBusy, Use::Answer), line(kIdle, Use::Unasked), stop(), write("@V"),
        line(kName, Use::Answer)},
       false,
       false},
      {"a stop never answered",
       {write("L1,x40"), line(kBusy, Use::Answer), stop(), write("@V"), line(kName, Use::Answer)},
       false,
       false},
      {"two stops",
       {stop(), stop(), write("@V"), line(kIdle, Use::Discarded), line(kIdle, Use::Discarded),
        line(kName, Use::Answer)},
       false,
       false},
      // The move's busy answer came only after the stop was written: the unit stands all the same.
      {"the move's busy answer after the stop",
       {write("L1,x40"), stop(), line(kBusy, Use::Answer), write("@V"), line(kIdle, Use::Discarded),
        line(kName, Use::Answer)},
       false,
       false},
      // The move's busy answer was still on its way when the next command asked the identification.
      {"the move's busy answer read past after the stop",
       {write("L1,x40"), stop(), write("@V"), line(kBusy, Use::Discarded), line(kName, Use::Answer)},
       false,
       false},
      {"a stop while the identification is awaited",
       {stop(), write("@V"), stop(), line(kIdle, Use::Discarded), line(kName, Use::Answer)},
       true,
       false},
      // Without a stop, the lines read past tell whether the unit still runs.
      {"a move's answer lost to silence, then late",
       {write("L1,x40"), line("", Use::Lost, SyncLineEnd::Silence), write("@V"), line(kBusy, Use::Discarded),
        line(kName, Use::Answer)},
       false,
       true},
      {"a query reads past status lines",
       {write("@Lx"), line(kBusy, Use::Skipped), line(kIdle, Use::Skipped), line("@Lx12\r", Use::Answer)},
       false,
       false},
      {"a query answered by another line", {write("@Lx"), line("@Ly7\r", Use::Answer)}, false, false},
      {"a query whose answer silence cut off",
       {write("@Lx"), line("@Lx1", Use::Answer, SyncLineEnd::Silence)},
       true,
       false},
      {"a query whose wait ran out",
       {write("@Lx"), line(kBusy, Use::Skipped), line("", Use::Lost, SyncLineEnd::WaitOver)},
       true,
       true},
      {"an answer nobody read", {write("#S300"), write("#R200")}, true, false},
      {"bytes that never end a line", {write("#S300"), line("xxxx", Use::Lost, SyncLineEnd::Bound)}, true, false},
      {"an unasked line that is no status line", {line("@Lx5\r", Use::Unasked)}, true, false},
      {"the identification reads past anything else",
       {write("@V"), line("junk\r", Use::Discarded), line("@Lx5\r", Use::Discarded), line(kName, Use::Answer)},
       false,
       false},
      {"the line goes during a move",
       {write("L1,x40"), line(kBusy, Use::Answer), line("", Use::Unasked, SyncLineEnd::Gone)},
       false,
       false},
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order.name);
    SyncLineAccount account;
    std::int64_t now = 0;
    for (const auto& step : order.steps) {
      switch (step.kind) {
        case Step::Kind::Write:
          account.written(machine::syncAnswerOf(step.text), now);
          break;
        case Step::Kind::Stop:
          account.stopWritten();
          break;
        case Step::Kind::Line: {
          const auto read = machine::syncLine(step.text, step.end);
          const Use use = account.answerOwed() ? account.answerLine(read) : account.unaskedLine(read);
          EXPECT_EQ(use, *step.use);
          break;
        }
      }
      now += 10;
    }
    EXPECT_EQ(account.outOfStep(), order.outOfStep);
    EXPECT_EQ(account.busy(), order.busy);
  }
}

TEST(SyncLineAccount, AStopEndsTheWaitOfTheCommandBeforeItOnly) {
  SyncLineAccount account;
  account.written(SyncAnswer::Status, 0);
  account.answerLine(machine::syncLine(kBusy, SyncLineEnd::Cr));
  EXPECT_FALSE(account.stopSinceCommand());
  account.stopWritten();
  EXPECT_TRUE(account.stopSinceCommand());
  account.written(SyncAnswer::Identification, 0);
  EXPECT_FALSE(account.stopSinceCommand());
}

// Once the identification went unanswered, it is not asked again before a whole line has come:
// a silent or noisy line would otherwise cost its bound before every command.
TEST(SyncLineAccount, AnUnansweredIdentificationIsAskedAgainOnlyAfterAWholeLine) {
  SyncLineAccount account;
  account.stopWritten();
  EXPECT_TRUE(account.identificationWorthAsking());
  account.written(SyncAnswer::Identification, 0);
  EXPECT_EQ(account.answerLine(machine::syncLine("", SyncLineEnd::Silence)), Use::Lost);
  EXPECT_FALSE(account.identificationWorthAsking());
  account.written(SyncAnswer::Status, 0);
  account.answerLine(machine::syncLine("\x02", SyncLineEnd::Silence));
  EXPECT_FALSE(account.identificationWorthAsking());
  account.unaskedLine(machine::syncLine(kIdle, SyncLineEnd::Cr));
  EXPECT_TRUE(account.identificationWorthAsking());
}

TEST(SyncLineAccount, CommandsAreKnownByTheirAnswer) {
  EXPECT_EQ(machine::syncAnswerOf("@V"), SyncAnswer::Identification);
  EXPECT_EQ(machine::syncAnswerOf("@Lz"), SyncAnswer::Query);
  EXPECT_EQ(machine::syncAnswerOf("@B"), SyncAnswer::Stop);
  EXPECT_EQ(machine::syncAnswerOf("@S"), SyncAnswer::Stop);
  for (const char* status : {"@R", "#S300", "L1,x4", "$Hzxy", "A1", "", "U1"})
    EXPECT_EQ(machine::syncAnswerOf(status), SyncAnswer::Status) << status;
}

TEST(SyncLineTimer, ALineEndsAfterASecondWithoutAByteOrAtTheBoundOrTheEndOfItsWait) {
  const struct {
    const char* name;
    std::optional<std::int64_t> waitEnd;
    std::vector<std::int64_t> bytes;  // when bytes came
    std::int64_t now;
    std::optional<SyncLineEnd> end;
    std::int64_t waitMs;  // when it does not end
  } cases[] = {
      {"quiet for less than a second", std::nullopt, {}, 999, std::nullopt, 1},
      {"quiet for a second", std::nullopt, {}, 1000, SyncLineEnd::Silence, 0},
      {"a byte starts the second again", std::nullopt, {900}, 1800, std::nullopt, 100},
      {"bytes without end", std::nullopt, {900, 1800, 2700}, 3000, SyncLineEnd::Bound, 0},
      {"the bound is nearer than the silence", std::nullopt, {900, 1800, 2700}, 2800, std::nullopt, 200},
      {"no bytes, no bound", std::nullopt, {}, 900, std::nullopt, 100},
      {"the wait as a whole ends first", 500, {}, 500, SyncLineEnd::WaitOver, 0},
      {"the wait as a whole is near", 500, {}, 400, std::nullopt, 100},
  };
  for (const auto& c : cases) {
    machine::SyncLineTimer timer(0, c.waitEnd);
    for (std::int64_t at : c.bytes) timer.byteAt(at);
    const auto next = timer.next(c.now);
    EXPECT_EQ(next.end, c.end) << c.name;
    if (!c.end) {
      EXPECT_EQ(next.waitMs, c.waitMs) << c.name;
    }
  }
}

}  // namespace
}  // namespace machinetest
