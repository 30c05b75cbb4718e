// The account of what a text-protocol controller owes, driven by orders of lines with no thread
// and no port: each row is what the driver begins, what comes on the line, what the takers take or
// give up, and which lines are dropped on the way.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "machine/serial/ZelkoLineAccount.h"

namespace {

using machine::ZelkoCommandKind;
using machine::ZelkoLineAccount;

// "<ACK>" and the like as their bytes.
std::string bytes(std::string text) {
  const std::pair<const char*, char> names[] = {{"<ACK>", machine::kZelkoAck},
                                                {"<NAK>", machine::kZelkoNak},
                                                {"<BEL>", machine::kZelkoBel},
                                                {"<CR>", machine::kZelkoCr}};
  for (const auto& [name, byte] : names) {
    for (std::size_t at; (at = text.find(name)) != std::string::npos;)
      text.replace(at, std::string(name).size(), 1, byte);
  }
  return text;
}

// One step of a row:
//   ">CMD"   the driver begins CMD (its CR added): the channel is free and in step; ">+CMD" the
//            driver's own setting or output, to which a NAK is a wrong answer
//   ">CMD?"  the '@' channel is free but out of step: a step query must go first; nothing begins
//   ">CMD-"  the channel is not free: the command waits
//   "?Q"     the step query is Q, and the driver begins it; "?-" there is none left
//   "N:L"    line L comes on the normal channel; "N!:L" the receiver ends a motion's wait with L
//            on a stop's answer
//   "@:L"    line L comes on the '@' channel
//   "N=L"    the normal taker takes L; "F=L" takes L as a motion's final answer; "@=L" the '@'
//            taker takes L
//   "N~"     a taker waits for a motion's final answer
//   "N/" "@/" the wait on that channel runs out; "F/" a stop's bound gives the final answer up
//   "W!"     the waiting normal command's send wait runs out with an answer given up still owed:
//            it fails; "W." runs out with nothing of the kind: it may go if the channel is free
//   "date:T" what was given up or became possible is forgotten at T; "now:T" the time is T
//   "stop!"  a stop's answer came since the last normal command began; "stop." none came
//   "D"      the caller refuses the NAK it took: nobody waits for the motion's final answer
//   "x:L"    L is the next line dropped
// Every line dropped is named: a row ends with none left over.
void run(const std::vector<std::string>& steps) {
  ZelkoLineAccount account;
  std::vector<std::string> dropped;
  std::size_t checked = 0;
  const auto collect = [&] {
    for (auto& line : account.takeDropped()) dropped.push_back(std::move(line));
  };
  for (const std::string& step : steps) {
    SCOPED_TRACE(step);
    const std::string op = step.substr(0, 2);
    const std::string arg = step.size() > 2 ? bytes(step.substr(2)) : std::string();
    if (step[0] == '>') {
      const char mark = step.back();
      const bool marked = mark == '?' || mark == '-';
      const bool own = step.size() > 1 && step[1] == '+';
      const std::size_t from = own ? 2 : 1;
      ZelkoCommandKind kind =
          ZelkoCommandKind::of(bytes(step.substr(from, step.size() - from - (marked ? 1 : 0))) + '\r');
      kind.expectsAck = own;
      if (!kind.priority) account.settle();
      if (mark == '-') {
        EXPECT_FALSE(account.mayBegin(kind));
        continue;
      }
      EXPECT_TRUE(account.mayBegin(kind));
      EXPECT_EQ(account.outOfStep(kind), mark == '?');
      if (mark != '?') account.begin(kind);
    } else if (step == "?-") {
      EXPECT_EQ(account.stepQuery(), std::nullopt);
    } else if (step[0] == '?') {
      EXPECT_EQ(account.stepQuery(), step.substr(1));
      ZelkoCommandKind kind = ZelkoCommandKind::of(step.substr(1) + '\r');
      kind.stepQuery = true;
      EXPECT_TRUE(account.mayBegin(kind));
      account.begin(kind);
    } else if (op == "N:") {
      account.normalLine(arg);
    } else if (step.rfind("N!:", 0) == 0) {
      account.normalLine(bytes(step.substr(3)), true);
    } else if (op == "@:") {
      account.priorityLine(arg);
    } else if (op == "N=" || op == "F=") {
      ASSERT_TRUE(account.claimNormal());
      ASSERT_TRUE(account.normalReady());
      const machine::ZelkoLine taken = account.takeNormal();
      EXPECT_EQ(taken.text, arg);
      EXPECT_EQ(taken.finalAnswer, op == "F=");
    } else if (op == "@=") {
      ASSERT_TRUE(account.priorityOwed());
      ASSERT_TRUE(account.priorityReady());
      EXPECT_EQ(account.takePriority(), arg);
    } else if (step == "N~") {
      EXPECT_TRUE(account.claimNormal());
      EXPECT_FALSE(account.normalReady());
    } else if (step == "N/") {
      account.gaveUpNormal();
    } else if (step == "@/") {
      account.gaveUpPriority();
    } else if (step == "F/") {
      account.giveUpFinal();
    } else if (step == "W!" || step == "W.") {
      EXPECT_EQ(account.sendWaitRanOut(), step == "W!");
    } else if (step.rfind("date:", 0) == 0) {
      account.date(std::stoll(step.substr(5)));
    } else if (step.rfind("now:", 0) == 0) {
      account.forgetDue(std::stoll(step.substr(4)));
    } else if (step == "stop!" || step == "stop.") {
      EXPECT_EQ(account.stopAnswered(), step == "stop!");
    } else if (step == "D") {
      account.disownFinal();
    } else if (op == "x:") {
      collect();
      ASSERT_LT(checked, dropped.size()) << "nothing more was dropped";
      EXPECT_EQ(dropped[checked++], arg);
    } else {
      FAIL() << "unknown step";
    }
  }
  collect();
  EXPECT_EQ(dropped.size(), checked) << "dropped and not named: " << (checked < dropped.size() ? dropped[checked] : "");
}

struct Row {
  const char* name;
  std::vector<std::string> steps;
};

TEST(ZelkoLineAccount, PairsEachLineWithItsCommandOrDropsIt) {
  const std::string v = "@:@V Cobalt-Kyro V1.0<ACK>";
  const std::string takeV = "@=@V Cobalt-Kyro V1.0<ACK>";
  const Row rows[] = {
      {"a setting and its ACK", {">+#S100", "N:<ACK>", "N=<ACK>", ">+#S200"}},
      {"a move: its NAK, then its final answer, awaited",
       {">L1,x100", "N:<NAK>", "N=<NAK>", ">+#S100-", "N~", "N:<ACK>", "F=<ACK>", ">+#S100"}},
      {"an ACK nobody asked for is dropped", {"N:<ACK>", "x:<ACK>", ">+A1,1", "N:<ACK>", "N=<ACK>"}},
      {"a NAK nobody asked for is dropped and starts no motion",
       {"N:<NAK>", "x:<NAK>", ">+A1,1", "N:<ACK>", "N=<ACK>"}},
      {"a second answer to a setting is nobody's", {">+#S100", "N:<ACK>", "N:<ACK>", "N=<ACK>", "x:<ACK>", ">+#S200"}},

      // The normal channel in step on itself.
      {"a setting's ACK after its wait gave up: the next command waits for it, and it is dropped",
       {">+#S100", "N/", ">L1,x100-", "N:<ACK>", "x:<ACK>", ">L1,x100", "N:<NAK>", "N=<NAK>"}},
      {"an '@' answer tells nothing of the normal channel: the command still waits for the ACK given up",
       {">+#S100", "N/", ">@V", v, takeV, ">L1,x100-", "N:<ACK>", "x:<ACK>", ">L1,x100"}},
      {"an answer given up that never came fails the command after it unsent; the one after that goes",
       {">+#S100", "N/", ">L1,x100-", "W!", ">L1,x100", "N:<NAK>", "N=<NAK>"}},
      {"a move's NAK after its wait gave up: the motion holds the next command until its final answer",
       {">L1,x100", "N/", ">+#S100-", "N:<NAK>", "x:<NAK>", ">+#S100-", "W.", ">+#S100-", "N:<ACK>", "x:<ACK>",
        ">+#S100"}},
      {"a NAK to a setting is a wrong answer and starts nothing; a final answer after it is let come",
       {">+#S100", "N:<NAK>", "N=<NAK>", ">+#S200-", "N:<ACK>", "x:<ACK>", ">+#S200", "N:<ACK>", "N=<ACK>"}},
      {"... or not: the command after it goes when its send wait runs out, and holds nothing more",
       {">+#S100", "N:<NAK>", "N=<NAK>", ">+#S200-", "W.", ">+#S200", "N:<ACK>", "N=<ACK>", ">+#S300"}},
      {"... and a command long after it does not wait at all",
       {">+#S100", "N:<NAK>", "N=<NAK>", "date:100", ">+#S200-", "now:99", ">+#S200-", "now:100", ">+#S200"}},
      {"a NAK to a setting given up: dropped, and a final answer after it may come",
       {">+#S100", "N/", "N:<NAK>", "x:<NAK>", ">+#S200-", "W.", ">+#S200", "N:<ACK>", "N=<ACK>"}},
      {"a NAK to a command file's line starts a motion: its final answer holds the channel",
       {">#S100", "N:<NAK>", "N=<NAK>", ">#S200-", "N~", "N:<ACK>", "F=<ACK>", ">#S200"}},

      // The '@' channel.
      {"a position answer after its query gave up is known by its head and dropped",
       {">@Lx", "@/", "@:@Lx 400<ACK>", "x:@Lx 400<ACK>", ">@Lx", "@:@Lx 500<ACK>", "@=@Lx 500<ACK>"}},
      {"a position answer that has not come: a step query first; the late one before its answer is dropped",
       {">@Lx", "@/", ">@Lx?", "?@V", "@:@Lx 400<ACK>", "x:@Lx 400<ACK>", v, takeV, ">@Lx", "@:@Lx 500<ACK>",
        "@=@Lx 500<ACK>"}},
      {"an '@' line of another kind before the step query's answer is dropped too",
       {">@Lx", "@/", ">@Ly?", "?@V", "@:@E1<BEL>", "x:@E1<BEL>", v, takeV, ">@Ly"}},
      {"the identification given up: the step query is a position query",
       {">@V", "@/", ">@V?", "?@Lx", v, "x:@V Cobalt-Kyro V1.0<ACK>", "@:@Lx 0<ACK>", "@=@Lx 0<ACK>", ">@V"}},
      {"a step query given up too: the next one differs from both",
       {">@Lx", "@/", ">@Lx?", "?@V", "@/", ">@Lx?", "?@Ly", "@:@Ly 0<ACK>", "@=@Ly 0<ACK>", ">@Lx"}},
      {"the answers given up before one that comes are lost",
       {">@Lx", "@/", ">@Lx?", "?@V", "@/", v, "x:@V Cobalt-Kyro V1.0<ACK>", ">@Lx", "@:@Lx 0<ACK>", "@=@Lx 0<ACK>"}},
      {"an '@' answer given up is forgotten once the send wait has passed: no step query any more",
       {">@Lx", "@/", "date:50", "now:49", ">@Lx?", "now:50", ">@Lx", "@:@Lx 500<ACK>", "@=@Lx 500<ACK>"}},
      {"every step query given up: none is left until they are forgotten, then the channel is in step",
       {">@Lx",    "@/",      "date:10", ">@Lx?",  "?@V",  "@/",           "date:11",     ">@Lx?", "?@Ly",
        "@/",      "date:12", ">@Lx?",   "?@Lz",   "@/",   "date:13",      ">@Lx?",       "?@Lu",  "@/",
        "date:14", ">@Lx?",   "?-",      "now:14", ">@Lx", "@:@Lx 0<ACK>", "@=@Lx 0<ACK>"}},

      // Stops.
      {"a stop goes while out of step and takes only a stop's answer",
       {">@Lx", "@/", ">@B", "@:@Lx 400<ACK>", "x:@Lx 400<ACK>", "@:@B<ACK>", "@=@B<ACK>", ">@Lx"}},
      {"a stop while out of step drops an '@' line of another kind",
       {">@Lx", "@/", ">@B", v, "x:@V Cobalt-Kyro V1.0<ACK>", "@:@B<ACK>", "@=@B<ACK>"}},
      {"a stop takes any stop's answer, right or wrong, for its caller to judge, and no other line",
       {">@B", "@:@E1<BEL>", "x:@E1<BEL>", "@:@RS<ACK>", "@=@RS<ACK>", ">@S", "@:@Lx 0<ACK>", "x:@Lx 0<ACK>",
        "@:@RX<ACK>", "@=@RX<ACK>"}},
      {"a stop whose answer was lost does not make the next stops fail: each takes a stop's answer",
       {">@B", "@/", ">@B", "@:@B<ACK>", "@=@B<ACK>", ">@B", "@:@B<ACK>", "@=@B<ACK>"}},
      {"a stop answered before the motion's end: in step after the final answer",
       {">L1,x100", "N:<NAK>", "N=<NAK>", "N~", ">@B", "@:@B<ACK>", "@=@B<ACK>", "stop!", "N:<ACK>", "F=<ACK>",
        ">+#S100"}},
      {"a stop's answer given up that comes still tells that the stop was answered",
       {">L1,x100", "N:<NAK>", "N=<NAK>", "N~", ">@B", "@/", "stop.", "@:@B<ACK>", "x:@B<ACK>", "stop!"}},
      {"a final answer before the stop's answer: the stop crossed the end, and its own final answer is dropped",
       {">L1,x100", "N:<NAK>", "N=<NAK>", "N~", ">@B", "N:<ACK>", "F=<ACK>", "@:@B<ACK>", "@=@B<ACK>", ">L1,x100-",
        "N:<ACK>", "x:<ACK>", ">L1,x100", "N:<NAK>", "N=<NAK>"}},
      {"a stop that crossed the end and no second final answer: the next command goes when its wait runs out",
       {">L1,x100", "N:<NAK>", "N=<NAK>", "N~", ">@B", "N:<ACK>", "F=<ACK>", "@:@B<ACK>", "@=@B<ACK>", ">L1,x100-",
        "W.", ">L1,x100"}},
      {"a stop's answer that ended the wait itself: a final answer after it is dropped",
       {">L1,x100", "N:<NAK>", "N=<NAK>", "N~", ">@S", "@:@RS<ACK>", "@=@RS<ACK>", "N!:!", "F=!", ">L1,x100-",
        "N:<ACK>", "x:<ACK>", ">L1,x100"}},
      {"a final answer a stop did not bring within its bound: given up; it may still come",
       {">L1,x100", "N:<NAK>", "N=<NAK>", "N~", ">@B", "@:@B<ACK>", "@=@B<ACK>", "F/", ">+#S100-", "N:<ACK>", "x:<ACK>",
        ">+#S100"}},
      {"... or not: the next command goes when its send wait runs out",
       {">L1,x100", "N/", "N:<NAK>", "x:<NAK>", ">@B", "@:@B<ACK>", "@=@B<ACK>", ">+#S100-", "F/", ">+#S100-", "W.",
        ">+#S100"}},
      {"a refused NAK: its final answer is dropped when it comes",
       {">L1,x100", "N:<NAK>", "N=<NAK>", "D", ">+#S200-", "N:<ACK>", "x:<ACK>", ">+#S200"}},

      // Series and probes.
      {"a series: every line kept; what is left when the next command goes is dropped",
       {">*PR2", "N:*PR2<CR>", "N:#PD,2<CR>", "N:L1,X400<CR>", "N=*PR2<CR>", "N=#PD,2<CR>", ">+#S100", "x:L1,X400<CR>",
        "N:<ACK>", "N=<ACK>"}},
      {"a series taken to its end owes nothing, also to a wait after it",
       {">*PR2", "N:*PR2<CR>", "N:<ACK>", "N=*PR2<CR>", "N=<ACK>", "N/", ">+#S100"}},
      {"a series whose wait ran out: its lines are dropped until the one that ends it",
       {">*PR2", "N:*PR2<CR>", "N=*PR2<CR>", "N/", ">+#S100-", "N:L1,X400<CR>", "x:L1,X400<CR>", ">+#S100-", "N:<ACK>",
        "x:<ACK>", ">+#S100"}},
      {"the probes: a late probe's answer passes for the next one's; the command after them waits for the rest",
       {">", "N/", ">", "N:E1<BEL>", "N=E1<BEL>", ">+#S100-", "N:E1<BEL>", "x:E1<BEL>", ">+#S100"}},
      {"... which may not come: the command goes when its send wait runs out",
       {">", "N/", ">", "N:E1<BEL>", "N=E1<BEL>", ">+#S100-", "W.", ">+#S100"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    run(row.steps);
  }
}

}  // namespace
