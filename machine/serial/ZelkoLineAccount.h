// The account of what a text-protocol controller owes the driver on its two channels, and so whose
// answer each line is that comes in.
//
// The rules, all in one place:
// - The controller answers in the order it reads, on each channel on its own: '@' commands are
//   answered at once, also while a motion runs and ahead of a normal answer still owed, so an '@'
//   answer tells nothing about the normal channel. The driver has at most one command on each
//   channel whose answer it waits for: the next line on that channel is that command's answer.
// - A NAK to a motion, or to a text whose meaning the driver does not know (a command file's line,
//   the program memory's commands), says that a motion has started: the next line on the normal
//   channel is its final answer, and no other normal command goes until it has come. Its taker is
//   the thread that took the NAK; when nobody waits for it, it is dropped when it comes. To the
//   driver's own commands that expect an ACK (settings, outputs) a NAK is a wrong answer that
//   starts nothing; a final answer may still follow it, and is let come (below).
// - A line that no command owes (nothing begun, or its answer already in) is dropped, whatever it
//   holds: an ACK or a NAK nobody asked for starts nothing.
// - The normal channel is brought in step on itself. A wait given up before its answer came leaves
//   that answer owed: the next line is taken for it and dropped (a late NAK to a motion still
//   starts it, and its final answer holds the channel). The next normal command waits for it; if
//   it has not come when that command's send wait runs out, it is forgotten, the command fails
//   unsent, and the one after it goes. A line that may come or not (a second final answer around a
//   stop, a final answer after a NAK to a setting or given up after a stop, a probe's answer) is
//   awaited the same way but forgotten when the send wait has passed since it became possible,
//   and the command that waited for it then goes. What comes later than that passes for a later
//   command's answer.
// - On the '@' channel an answer given up is recognised by its head ("@Lx", "@V", ...) when it
//   comes, and the answers given up before it are lost. Before the next '@' command the driver
//   sends a step query, a query whose answer cannot be mistaken (the identification "@V", or a
//   position query while the identification's own answer is given up), and drops every '@' line
//   before its answer. An '@' answer given up that has not come within the send wait is
//   forgotten, so that the channel needs no step query any more once the controller answers again.
// - A stop goes at once, in step or not, and takes the first stop's answer that comes (a line that
//   begins "@B" or "@R"), before any line is dropped as given up; it takes no other line. A stop
//   sent while a motion runs may cross the motion's end: when the final answer comes before the
//   stop's answer, or a stop's answer ends the wait itself ("@RS"), a second final answer may
//   follow. A final answer that a stop did not bring within its bound is given up as one that may
//   come or not.
// What it cannot tell apart is left to the line: a stray ACK or NAK while a move's answer or its
// final answer is owed is taken for it.
//
// Thread context: none of its own and no lock: the receiver calls it under its mutex. It never
// blocks and reads no clock: the receiver dates what is to be forgotten and tells it the time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace machine {

// Control bytes of the protocol.
inline constexpr char kZelkoStx = 0x02;
inline constexpr char kZelkoEtx = 0x03;
inline constexpr char kZelkoAck = 0x06;
inline constexpr char kZelkoBel = 0x07;
inline constexpr char kZelkoCr = 0x0D;
inline constexpr char kZelkoNak = 0x15;

// Most answers of a series kept for their takers; further ones are dropped.
inline constexpr std::size_t kZelkoSeriesAnswersMax = 65536;

// What a command is to the account, read from its text.
struct ZelkoCommandKind {
  bool priority = false;    // begins with '@'
  bool motion = false;      // a move or homing run ("L", "$H")
  bool series = false;      // answered by a series of lines: the program memory's listing and erasures
  bool stop = false;        // "@B", "@S", "@R": goes at once, whatever the line owes
  bool probe = false;       // the connection's probe, a bare CR
  bool stepQuery = false;   // brings the '@' channel back in step (set by the driver)
  bool expectsAck = false;  // the driver's own setting or output: a NAK starts nothing (set by the driver)
  std::string head;         // the head of an '@' command's answer ("@V", "@Lx", "@B", "@RS"); empty: unknown

  // `command` as written, its CR included.
  static ZelkoCommandKind of(const std::string& command);
};

// A line taken from the normal channel.
struct ZelkoLine {
  std::string text;
  bool finalAnswer = false;  // ends a motion
  bool endedByStop = false;  // the receiver's end of a motion's wait on a stop's answer
};

class ZelkoLineAccount {
 public:
  // The step queries, tried in this order: the first whose answer is not given up is sent.
  static constexpr const char* kStepQueries[] = {"@V", "@Lx", "@Ly", "@Lz", "@Lu"};

  // --- Commands ---
  // The channel is free for the command: nothing of it still owed or untaken, and for a normal
  // command no motion running and no line still to come.
  bool mayBegin(const ZelkoCommandKind& command) const;
  // A step query must go before the '@' command.
  bool outOfStep(const ZelkoCommandKind& command) const;
  // The step query to send; nullopt when the answers of all of them are given up.
  std::optional<std::string> stepQuery() const;
  // The command is about to be written.
  void begin(const ZelkoCommandKind& command);
  // The command begun last on the channel was not written after all.
  void unwritten(bool priority);
  // A normal command's send wait ran out while lines were still to come: they are forgotten. True
  // when one of them was a given-up answer, which fails the command unsent.
  bool sendWaitRanOut();

  // --- Lines ---
  // A line completed on the normal channel (a NAK ends one). `endedByStop`: the receiver's own end
  // of a motion's wait on a stop's answer, the answer so far with "!".
  void normalLine(const std::string& line, bool endedByStop = false);
  // A line completed on the '@' channel.
  void priorityLine(const std::string& line);

  // --- Takes ---
  // Lines ready for the takers.
  bool normalReady() const { return !normalReady_.empty(); }
  bool priorityReady() const { return priorityReady_.has_value(); }
  // A taker may wait on the normal channel: a command's answer is owed or in, or a motion's final
  // answer is owed, which the caller then claims.
  bool claimNormal();
  // A taker may wait on the '@' channel.
  bool priorityOwed() const;
  ZelkoLine takeNormal();
  std::string takePriority();
  // A wait ran out before its line came: the line is given up.
  void gaveUpNormal();
  void gaveUpPriority();
  // The NAK that started a motion was refused: nobody waits for its final answer.
  void disownFinal();
  // No taker waits on the normal channel and a normal command is about to go: a final answer that
  // came and that nobody took any more, or what is left of a series, is dropped.
  void settle();

  // --- Time ---
  // What was given up or became possible since the last call is forgotten at `forgetAt` (on the
  // receiver's clock): '@' answers given up, normal lines that may come or not.
  void date(std::int64_t forgetAt);
  // Forgets what is due by `now`.
  void forgetDue(std::int64_t now);

  // --- Motion ---
  bool finalOwed() const { return finalOwed_; }
  bool unclaimedFinalOwed() const { return finalOwed_ && !finalClaimed_; }
  // A motion may be running or about to start: a stop bounds the wait for its final answer.
  bool motionPending() const;
  // A stop's answer came since the last normal command began, whoever took it.
  bool stopAnswered() const { return stopAnswered_; }
  // A motion's final answer that a stop did not bring in time is given up.
  void giveUpFinal();

  // --- State for the receiver ---
  // No normal line is still to come that no command waits for.
  bool normalLinesDone() const { return late_.empty(); }
  bool priorityInStep() const { return priorityGivenUp_.empty(); }
  // The lines dropped since the last call, in order.
  std::vector<std::string> takeDropped();

 private:
  enum class Phase { Free, Answer, Final, Series };
  // A normal line still to come that no command waits for.
  struct Late {
    enum class Kind { Answer, SeriesEnd, Final };
    Kind kind = Kind::Answer;
    bool nakStartsMotion = false;  // an Answer: a NAK in its place started a motion
    bool mayNotCome = false;
    std::optional<std::int64_t> forgetAt;  // set by date() for those that may not come
  };
  struct GivenUp {
    std::string head;
    std::optional<std::int64_t> forgetAt;
  };
  static constexpr std::size_t kLateMax = 64;

  void drop(const std::string& line);
  void expectLate(Late late);
  // A final answer may still follow: after a NAK to a setting, or a second one after a stop.
  void finalMayFollow();
  // The line comes in place of the oldest line still to come.
  void lateLine(const std::string& line);
  // Drops `line` as the answer given up that it answers; false when it answers none.
  bool droppedAsGivenUp(const std::string& line);
  void noteStopAnswer();

  Phase normalPhase_ = Phase::Free;
  ZelkoCommandKind normalCommand_;
  std::deque<ZelkoLine> normalReady_;
  bool finalOwed_ = false;     // a motion started and its final answer has not come yet
  bool finalClaimed_ = false;  // somebody waits for that final answer
  std::deque<Late> late_;

  Phase priorityPhase_ = Phase::Free;
  ZelkoCommandKind priorityCommand_;
  std::optional<std::string> priorityReady_;
  std::deque<GivenUp> priorityGivenUp_;  // the '@' answers given up, oldest first

  bool stopMetMotion_ = false;  // the stop owed on the '@' channel was sent while a motion ran
  bool stopAnswered_ = false;
  std::vector<std::string> dropped_;
};

}  // namespace machine
