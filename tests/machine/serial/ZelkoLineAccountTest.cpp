// The account of what a text-protocol controller owes, driven by orders of lines with no thread
// and no port: each row is what the driver begins, what comes on the line, what the takers take or
// give up, and which lines are dropped on the way.
#include <gtest/gtest.h>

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
//   ">CMD"   the driver begins CMD (its CR added): the channel is free and in step
//   ">CMD?"  the channel is free but out of step: a step query must go first; nothing begins
//   ">CMD-"  the channel is not free: the command waits
//   "?Q"     the step query is Q, and the driver begins it
//   "N:L"    line L comes on the normal channel; "N!:L" the receiver ends a motion's wait with L
//            on a stop's answer
//   "@:L"    line L comes on the '@' channel
//   "N=L"    the normal taker takes L; "F=L" takes L as a motion's final answer; "@=L" the '@'
//            taker takes L
//   "N~"     a taker waits for a motion's final answer
//   "N/" "@/" the wait on that channel runs out; "F/" a stop's bound gives the final answer up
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
      const ZelkoCommandKind kind =
          ZelkoCommandKind::of(bytes(step.substr(1, step.size() - 1 - (marked ? 1 : 0))) + '\r');
      if (!kind.priority) account.settle();
      if (mark == '-') {
        EXPECT_FALSE(account.mayBegin(kind));
        continue;
      }
      EXPECT_TRUE(account.mayBegin(kind));
      EXPECT_EQ(account.outOfStep(kind), mark == '?');
      if (mark != '?') account.begin(kind);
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
  const Row rows[] = {
      {"a setting and its ACK", {">#S100", "N:<ACK>", "N=<ACK>", ">#S200"}},
      {"a move: its NAK, then its final answer, awaited",
       {">L1,x100", "N:<NAK>", "N=<NAK>", ">#S100-", "N~", "N:<ACK>", "F=<ACK>", ">#S100"}},
      {"an ACK nobody asked for is dropped", {"N:<ACK>", "x:<ACK>", ">A1,1", "N:<ACK>", "N=<ACK>"}},
      {"a NAK nobody asked for is dropped and starts no motion", {"N:<NAK>", "x:<NAK>", ">A1,1", "N:<ACK>", "N=<ACK>"}},
      {"a second answer to a setting is nobody's", {">#S100", "N:<ACK>", "N:<ACK>", "N=<ACK>", "x:<ACK>", ">#S200"}},
      {"a setting's ACK after its wait gave up is dropped, and the line is in step again",
       {">#S100", "N/", "N:<ACK>", "x:<ACK>", ">L1,x100", "N:<NAK>", "N=<NAK>"}},
      {"a setting's ACK that has not come: a step query first, and every normal line before its answer is dropped",
       {">#S100", "N/", ">L1,x100?", "?@V", "N:<ACK>", "x:<ACK>", "@:@V Cobalt-Kyro V1.0<ACK>",
        "@=@V Cobalt-Kyro V1.0<ACK>", ">L1,x100", "N:<NAK>", "N=<NAK>"}},
      {"a step query's answer with the given-up answer lost: in step all the same",
       {">#S100", "N/", ">#S100?", "?@V", "@:@V Cobalt-Kyro V1.0<ACK>", "@=@V Cobalt-Kyro V1.0<ACK>", ">#S100"}},
      {"a late NAK started a motion: the next normal command waits for its end",
       {">L1,x100", "N/", "N:<NAK>", "x:<NAK>", ">#S100-", "N:<ACK>", "x:<ACK>", ">#S100"}},
      {"a late NAK behind a step query: the motion still holds the normal channel",
       {">L1,x100", "N/", ">#S100?", "?@V", "N:<NAK>", "x:<NAK>", "@:@V Cobalt-Kyro V1.0<ACK>",
        "@=@V Cobalt-Kyro V1.0<ACK>", ">#S100-", "N:<ACK>", "x:<ACK>", ">#S100"}},
      {"a position answer after its query gave up is known by its head and dropped",
       {">@Lx", "@/", "@:@Lx 400<ACK>", "x:@Lx 400<ACK>", ">@Lx", "@:@Lx 500<ACK>", "@=@Lx 500<ACK>"}},
      {"a position answer that has not come: a step query first; the late one before its answer is dropped",
       {">@Lx", "@/", ">@Lx?", "?@V", "@:@Lx 400<ACK>", "x:@Lx 400<ACK>", "@:@V Cobalt-Kyro V1.0<ACK>",
        "@=@V Cobalt-Kyro V1.0<ACK>", ">@Lx", "@:@Lx 500<ACK>", "@=@Lx 500<ACK>"}},
      {"an '@' line of another kind before the step query's answer is dropped too",
       {">@Lx", "@/", ">@Ly?", "?@V", "@:@E1<BEL>", "x:@E1<BEL>", "@:@V Cobalt-Kyro V1.0<ACK>",
        "@=@V Cobalt-Kyro V1.0<ACK>", ">@Ly"}},
      {"the identification given up: the step query is a position query",
       {">@V", "@/", ">@V?", "?@Lx", "@:@V Cobalt-Kyro V1.0<ACK>", "x:@V Cobalt-Kyro V1.0<ACK>", "@:@Lx 0<ACK>",
        "@=@Lx 0<ACK>", ">@V"}},
      {"a step query given up too: the next one differs from both",
       {">@Lx", "@/", ">@Lx?", "?@V", "@/", ">@Lx?", "?@Ly", "@:@Ly 0<ACK>", "@=@Ly 0<ACK>", ">@Lx"}},
      {"the answers given up before one that comes are lost",
       {">@Lx", "@/", ">@Lx?", "?@V", "@/", "@:@V Cobalt-Kyro V1.0<ACK>", "x:@V Cobalt-Kyro V1.0<ACK>", ">@Lx",
        "@:@Lx 0<ACK>", "@=@Lx 0<ACK>"}},
      {"a stop goes while out of step and takes only a stop's answer",
       {">@Lx", "@/", ">@B", "@:@Lx 400<ACK>", "x:@Lx 400<ACK>", "@:@B<ACK>", "@=@B<ACK>", ">@Lx"}},
      {"a stop while out of step drops an '@' line of another kind",
       {">@Lx", "@/", ">@B", "@:@V Cobalt-Kyro V1.0<ACK>", "x:@V Cobalt-Kyro V1.0<ACK>", "@:@B<ACK>", "@=@B<ACK>"}},
      {"a stop in step takes whatever answers it, for its caller to judge", {">@B", "@:@RS<ACK>", "@=@RS<ACK>"}},
      {"a stop answered before the motion's end: in step after the final answer",
       {">L1,x100", "N:<NAK>", "N=<NAK>", "N~", ">@B", "@:@B<ACK>", "@=@B<ACK>", "N:<ACK>", "F=<ACK>", ">#S100"}},
      {"a final answer before the stop's answer: the stop crossed the end, and its own final answer is dropped",
       {">L1,x100", "N:<NAK>", "N=<NAK>", "N~", ">@B", "N:<ACK>", "F=<ACK>", "@:@B<ACK>", "@=@B<ACK>", "N:<ACK>",
        "x:<ACK>", ">L1,x100", "N:<NAK>", "N=<NAK>"}},
      {"a stop that crossed the end and no second final answer: a step query first",
       {">L1,x100", "N:<NAK>", "N=<NAK>", "N~", ">@B", "N:<ACK>", "F=<ACK>", "@:@B<ACK>", "@=@B<ACK>", ">L1,x100?",
        "?@V", "@:@V Cobalt-Kyro V1.0<ACK>", "@=@V Cobalt-Kyro V1.0<ACK>", ">L1,x100"}},
      {"a stop's answer that ended the wait itself: a final answer after it is dropped",
       {">L1,x100", "N:<NAK>", "N=<NAK>", "N~", ">@S", "@:@RS<ACK>", "@=@RS<ACK>", "N!:!", "F=!", "N:<ACK>", "x:<ACK>",
        ">L1,x100"}},
      {"a final answer nobody waits for and that a stop did not bring: given up, then a step query",
       {">L1,x100", "N/", "N:<NAK>", "x:<NAK>", ">@B", "@:@B<ACK>", "@=@B<ACK>", ">#S100-", "F/", ">#S100?", "?@V",
        "N:<ACK>", "x:<ACK>", "@:@V Cobalt-Kyro V1.0<ACK>", "@=@V Cobalt-Kyro V1.0<ACK>", ">#S100"}},
      {"a refused NAK: its final answer is dropped when it comes",
       {">#S100", "N:<NAK>", "N=<NAK>", "D", ">#S200-", "N:<ACK>", "x:<ACK>", ">#S200"}},
      {"a series: every line kept; what is left when the next command goes is dropped",
       {">*PR2", "N:*PR2<CR>", "N:#PD,2<CR>", "N:L1,X400<CR>", "N=*PR2<CR>", "N=#PD,2<CR>", ">#S100", "x:L1,X400<CR>",
        "N:<ACK>", "N=<ACK>"}},
      {"a series whose wait ran out: out of step until a step query, whatever number of lines comes",
       {">*PR2", "N:*PR2<CR>", "N=*PR2<CR>", "N/", "N:L1,X400<CR>", "x:L1,X400<CR>", "N:<ACK>", "x:<ACK>", ">#S100?",
        "?@V", "@:@V Cobalt-Kyro V1.0<ACK>", "@=@V Cobalt-Kyro V1.0<ACK>", ">#S100"}},
      {"the probes: a late probe's answer passes for the next one's; until the rest came the line is out of step",
       {">", "N/", ">", "N:E1<BEL>", "N=E1<BEL>", ">#S100?", "N:E1<BEL>", "x:E1<BEL>", ">#S100"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    run(row.steps);
  }
}

}  // namespace
