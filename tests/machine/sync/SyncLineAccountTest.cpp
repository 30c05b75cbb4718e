// The pairing of a synchronous module's lines with its commands, driven by orders of commands,
// stops and lines as the unit may send them, without a port or a thread; the hold after a
// decelerated stop; and the time rules of one line.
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
// A move or homing run ends in the execute byte; everything else here in CR.
bool motion(const std::string& command) { return !command.empty() && (command[0] == 'L' || command[0] == '$'); }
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
      // Stray bytes before an answer of the unit's own are no part of it.
      {"a stray byte before the identification's answer",
       {write("@V"), line("\xFF" + kName, Use::Answer)},
       false,
       false},
      {"stray bytes before a position", {write("@Lx"), line("\xFF\xFE@Lx5\r", Use::Answer)}, false, false},
      // Nor are the busy and idle bytes among them, and a line begun at an '@' that is none of the
      // unit's answers says nothing of the unit.
      {"an idle byte before an '@' while the unit runs",
       {write("L1,x40"), line(kBusy, Use::Answer), line("x\x02@ab\r", Use::Unasked), line("\x02@\r", Use::Unasked)},
       true,
       true},
      {"a busy byte before an '@' during a query",
       {write("@Lx"), line("ab\x03@cd\r", Use::Skipped), line("@Lx5\r", Use::Answer)},
       false,
       false},
      {"an idle byte after an '@' that is no answer, while the unit runs",
       {write("L1,x40"), line(kBusy, Use::Answer), line("@ab\x02\r", Use::Unasked)},
       true,
       true},
      // A line that is neither a status line nor an answer of the unit's own tells nothing.
      {"garbage with a busy byte during a query",
       {write("@Lx"),
        line("ab\x03"
             "cd\r",
             Use::Skipped),
        line("@Lx5\r", Use::Answer)},
       false,
       false},
      {"garbage without status bytes during a query",
       {write("@Lx"), line("junk\r", Use::Skipped), line("@Lx5\r", Use::Answer)},
       false,
       false},
      {"a status line with a stray byte answers no setting",
       {write("#S300"), line("\xFF\x02\r", Use::Skipped), line(kIdle, Use::Answer)},
       false,
       false},
      {"a stale position answers no setting",
       {write("#S300"), line("@Lx5\r", Use::Skipped), line(kIdle, Use::Answer)},
       false,
       false},
      // The unit's state is unknown until a status line says it: the idle line may be the garbage.
      {"a garbled line while the unit runs",
       {write("L1,x40"), line(kBusy, Use::Answer), line("\xFF\x02\r", Use::Unasked)},
       true,
       true},
      {"a move's answer lost to silence", {write("L1,x40"), line("", Use::Lost, SyncLineEnd::Silence)}, true, true},
      {"a move's answer lost to silence, then its end",
       {write("L1,x40"), line("", Use::Lost, SyncLineEnd::Silence), write("@V"), line(kIdle, Use::Discarded),
        line(kName, Use::Answer)},
       false,
       false},
      {"garbage while the unit stands", {line("junk\r", Use::Unasked)}, true, false},
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order.name);
    SyncLineAccount account;
    std::int64_t now = 0;
    for (const auto& step : order.steps) {
      switch (step.kind) {
        case Step::Kind::Write:
          account.written(machine::syncAnswerOf(step.text), now, motion(step.text));
          break;
        case Step::Kind::Stop:
          account.stopWritten(true, now, 0);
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
  account.stopWritten(false, 0, 0);
  EXPECT_TRUE(account.stopSinceCommand());
  account.written(SyncAnswer::Identification, 0);
  EXPECT_FALSE(account.stopSinceCommand());
}

// An identification that went unanswered counts as such until a whole line has come: the line
// asks it again only for a call that cannot go without it, once.
TEST(SyncLineAccount, AnIdentificationCountsAsUnansweredUntilAWholeLineComes) {
  SyncLineAccount account;
  account.stopWritten(false, 0, 0);
  EXPECT_FALSE(account.identificationUnanswered());
  account.written(SyncAnswer::Identification, 0);
  EXPECT_EQ(account.answerLine(machine::syncLine("", SyncLineEnd::Silence)), Use::Lost);
  EXPECT_TRUE(account.identificationUnanswered());
  account.written(SyncAnswer::Status, 0);
  account.answerLine(machine::syncLine("\x02", SyncLineEnd::Silence));
  EXPECT_TRUE(account.identificationUnanswered());
  account.unaskedLine(machine::syncLine(kIdle, SyncLineEnd::Cr));
  EXPECT_FALSE(account.identificationUnanswered());
}

// After a decelerated stop written while a motion may run, nothing but a stop goes to the unit
// until the ramp and its margin have passed, or an idle line after a busy one says the unit has
// come to rest.
TEST(SyncLineAccount, ADeceleratedStopHoldsTheLineWhileTheUnitRunsDown) {
  struct Event {
    enum class Kind { Write, SlowStop, QuickStop, Reset, Line, Silence } kind;
    std::int64_t at;  // ms on the driver's clock
    std::string text;
    int ramp = 0;
  };
  const auto w = [](std::int64_t at, const std::string& c) { return Event{Event::Kind::Write, at, c}; };
  const auto b = [](std::int64_t at, int ramp) { return Event{Event::Kind::SlowStop, at, "", ramp}; };
  const auto s = [](std::int64_t at) { return Event{Event::Kind::QuickStop, at, ""}; };
  const auto r = [](std::int64_t at) { return Event{Event::Kind::Reset, at, ""}; };
  const auto l = [](std::int64_t at, const std::string& bytes) { return Event{Event::Kind::Line, at, bytes}; };
  const auto silence = [](std::int64_t at) { return Event{Event::Kind::Silence, at, ""}; };
  const struct {
    const char* name;
    std::vector<Event> events;
    std::optional<std::int64_t> holdEnd;  // where the hold ends, as the account knows it at the end
  } cases[] = {
      {"during a move, the stop answered idle", {w(0, "L1,x400"), l(5, kBusy), b(10, 300), l(12, kIdle)}, 410},
      {"the margin is a tenth of a long ramp", {w(0, "L1,x400"), l(5, kBusy), b(10, 2000)}, 2210},
      {"no ramp sent: the margin alone", {w(0, "L1,x400"), l(5, kBusy), b(10, 0)}, 110},
      {"the stop answered busy, then the unit's idle line",
       {w(0, "L1,x400"), l(5, kBusy), b(10, 300), l(12, kBusy), l(200, kIdle)},
       std::nullopt},
      {"the move's busy answer read after the stop says nothing",
       {w(0, "L1,x400"), b(10, 300), l(12, kBusy), l(14, kIdle)},
       410},
      {"a motion's answer owed counts as a motion", {w(0, "L1,x400"), b(10, 300)}, 410},
      {"a line lost before the stop: only time tells",
       {w(0, "L1,x400"), silence(5), b(10, 300), l(12, kBusy), l(200, kIdle)},
       410},
      {"nothing runs: nothing is held", {w(0, "#S300"), l(5, kIdle), b(10, 300)}, std::nullopt},
      {"a second stop holds on from its own time", {w(0, "L1,x400"), l(5, kBusy), b(10, 300), b(200, 300)}, 600},
      {"an immediate stop ends the hold", {w(0, "L1,x400"), l(5, kBusy), b(10, 300), s(20)}, std::nullopt},
      {"a reset ends the hold", {w(0, "L1,x400"), l(5, kBusy), b(10, 300), w(20, "@R"), r(20)}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SyncLineAccount account;
    std::int64_t now = 0;
    for (const auto& e : c.events) {
      now = e.at;
      switch (e.kind) {
        case Event::Kind::Write:
          account.written(machine::syncAnswerOf(e.text), now, motion(e.text));
          break;
        case Event::Kind::SlowStop:
          account.stopWritten(true, now, e.ramp);
          break;
        case Event::Kind::QuickStop:
          account.stopWritten(false, now, 0);
          break;
        case Event::Kind::Reset:
          account.resetWritten();
          break;
        case Event::Kind::Line:
          account.answerLine(machine::syncLine(e.text, SyncLineEnd::Cr));
          break;
        case Event::Kind::Silence:
          account.answerLine(machine::syncLine("", SyncLineEnd::Silence));
          break;
      }
    }
    EXPECT_EQ(account.holdEnd(now), c.holdEnd);
    if (c.holdEnd) {
      // Until its end, and no longer; the unit stands then, whatever its last line said.
      EXPECT_EQ(account.holdEnd(*c.holdEnd - 1), c.holdEnd);
      EXPECT_EQ(account.holdEnd(*c.holdEnd), std::nullopt);
      EXPECT_FALSE(account.busy());
    }
  }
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
