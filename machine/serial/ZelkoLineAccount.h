// The account of what a text-protocol controller owes the driver on its two channels, and so whose
// answer each line is that comes in.
//
// The rules, all in one place:
// - The controller answers in the order it reads, on each channel; '@' commands are answered at
//   once also while a motion runs. The driver has at most one command on each channel whose answer
//   it waits for: the next line on that channel is that command's answer.
// - A NAK says that a motion has started, whatever the command; the next line on the normal channel
//   is that motion's final answer, and no other normal command goes until it has come. Its taker is
//   the thread that took the NAK; when nobody waits for it, it is dropped when it comes.
// - A line that no command owes (nothing begun, or its answer already in) is dropped, whatever it
//   holds: an ACK or a NAK nobody asked for starts nothing.
// - A wait given up before its answer came leaves the channel out of step: that answer may still
//   come, late, or never. A normal line that comes then is taken for it and dropped (a NAK still
//   starts a motion whose final answer the next normal command awaits); an '@' line is recognised by
//   its head ("@Lx", "@V", ...), and the answers given up before it are lost. Before the next command
//   on an out-of-step channel the driver sends a step query, a query whose answer cannot be mistaken
//   (the identification "@V", or a position query while the identification's own answer is given
//   up), and drops every line of that channel before the step query's answer; the controller answers
//   in order, so nothing given up comes after it. A stop goes at once all the same, and takes only a
//   stop's answer while the '@' channel is out of step. The connection's probes need no step query:
//   every probe is answered alike.
// - A stop sent while a motion runs may cross the motion's own end: when the final answer comes
//   before the stop's answer, or a stop's answer ends the wait itself ("@RS"), a second final answer
//   may follow, and the normal channel is out of step until it came or a step query was answered.
// - A final answer nobody waits for that a stop did not bring within its bound is given up the
//   same way. (One that a thread waits for ends that wait; the driver then closes the link.)
// What it cannot tell apart is left to the line: a stray ACK or NAK while a move's answer or its
// final answer is owed is taken for it.
//
// Thread context: none of its own and no lock: the receiver calls it under its mutex. It never
// blocks and reads no clock; the waits and their bounds are the receiver's.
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
  bool priority = false;   // begins with '@'
  bool motion = false;     // a move or homing run ("L", "$H")
  bool series = false;     // answered by a series of lines: the program memory's listing and erasures
  bool stop = false;       // "@B", "@S", "@R": goes at once, whatever the line owes
  bool probe = false;      // the connection's probe, a bare CR
  bool stepQuery = false;  // brings the line back in step (set by the driver)
  std::string head;        // the head of an '@' command's answer ("@V", "@Lx", "@B", "@RS"); empty: unknown

  // `command` as written, its CR included.
  static ZelkoCommandKind of(const std::string& command);
};

// A line taken from the normal channel.
struct ZelkoLine {
  std::string text;
  bool finalAnswer = false;  // ends a motion
};

class ZelkoLineAccount {
 public:
  // The step queries, tried in this order: the first whose answer is not given up is sent.
  static constexpr const char* kStepQueries[] = {"@V", "@Lx", "@Ly", "@Lz", "@Lu"};

  // --- Commands ---
  // The channel is free for the command: nothing of it still owed or untaken, and for a normal
  // command no motion running.
  bool mayBegin(const ZelkoCommandKind& command) const;
  // A step query must go before the command.
  bool outOfStep(const ZelkoCommandKind& command) const;
  // The step query to send; nullopt when the answers of all of them are given up.
  std::optional<std::string> stepQuery() const;
  // Nothing owed on either channel and nothing given up: the line may be cleared before a command.
  bool quiet() const;
  // The command is about to be written.
  void begin(const ZelkoCommandKind& command);
  // The command begun last on the channel was not written after all.
  void unwritten(bool priority);

  // --- Lines ---
  // A line completed on the normal channel (a NAK ends one). `endedByStop`: the receiver's own end
  // of a motion's wait on a stop's answer, the answer so far with "!".
  void normalLine(const std::string& line, bool endedByStop = false);
  // A line completed on the '@' channel. True when a step query's answer brought the normal channel
  // back in step: what the receiver holds of a normal line is stale.
  bool priorityLine(const std::string& line);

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

  // --- Motion ---
  bool finalOwed() const { return finalOwed_; }
  bool unclaimedFinalOwed() const { return finalOwed_ && !finalClaimed_; }
  // A motion may be running or about to start: a stop bounds the wait for its final answer.
  bool motionPending() const;
  // A motion's final answer that a stop did not bring in time is given up.
  void giveUpFinal();

  // --- State for the receiver ---
  bool normalInStep() const { return normalLate_ == 0; }
  bool priorityInStep() const { return priorityGivenUp_.empty(); }
  // The lines dropped since the last call, in order.
  std::vector<std::string> takeDropped();

 private:
  enum class Phase { Free, Answer, Final, Series };
  // Lines still to come of normal answers given up; kAnyLines: a series, any number.
  static constexpr int kAnyLines = -1;
  static constexpr std::size_t kGivenUpMax = 64;

  void drop(const std::string& line);
  void owesOneMoreLine();
  // Drops `line` as the answer given up that it answers; false when it answers none.
  bool droppedAsGivenUp(const std::string& line);
  void takeStopAnswer();

  Phase normalPhase_ = Phase::Free;
  ZelkoCommandKind normalCommand_;
  std::deque<ZelkoLine> normalReady_;
  bool finalOwed_ = false;     // a motion started and its final answer has not come yet
  bool finalClaimed_ = false;  // somebody waits for that final answer
  int normalLate_ = 0;

  Phase priorityPhase_ = Phase::Free;
  ZelkoCommandKind priorityCommand_;
  std::optional<std::string> priorityReady_;
  std::deque<std::string> priorityGivenUp_;  // heads of the '@' answers given up, oldest first

  bool stopMetMotion_ = false;   // the stop owed on the '@' channel was sent while a motion ran
  bool stepQueryFrees_ = false;  // the step query owed brings the normal channel back in step too
  std::vector<std::string> dropped_;
};

}  // namespace machine
