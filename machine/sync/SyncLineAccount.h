// Which line from a synchronous interface module (Beryl, Kyro) answers which command, when the
// line counts as quiet, and when the unit may be written to after a decelerated stop: the rules
// alone, without a port or a thread.
//
// The module answers settings, moves, homing runs, outputs and resets with a bare status line (busy
// ETX or idle STX, then CR), a position query with a line of its own text beginning "@L", the
// identification with "@V" and its name; at a move's end it sends an idle line nobody asked for.
// Stray bytes before an '@' are no part of the answer, their busy and idle bytes included: the
// reader starts the line again at every '@'. A line that is neither a status line nor one of the
// unit's own answers ("@V...", "@L...") is garbage: it answers nothing and its status bytes tell
// nothing about the unit. A status line cannot say which command it answers, so the account does
// not count lines. It keeps the line in step instead: once a stop was written or an answer was
// given up or left unread, any line on the way may be one that no command expects, and before the
// next command goes out the identification is asked and every line before its answer is
// discarded. A setting, a move, an output or a reset takes the first status line after it; a query
// the first answer of the unit's own (status lines and garbage are read past); the identification
// the first line beginning "@V". The unit's state follows the status bytes of status lines and of
// its own answers in the order they came; where a line that might have said it was lost or
// garbled, the state is unknown until a status line says it.
//
// A decelerated stop ("@B") lets the unit run down over the ramp last sent; a unit running down
// takes nothing. So after "@B" written while a motion may run, nothing but a stop goes to the unit
// until the ramp and a margin have passed since the stop, or until an idle line follows a busy line
// read after the stop (the unit says it came to rest). An immediate stop, a reset and closing the
// port end that hold.
//
// Thread context: none of its own; the owner serialises every call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace machine {

inline constexpr char kSyncStx = 0x02;      // idle
inline constexpr char kSyncEtx = 0x03;      // busy
inline constexpr char kSyncCr = 0x0D;       // end of an answer, terminator of settings
inline constexpr char kSyncExecute = 0x01;  // terminator that makes the module execute

// How the module answers a command.
enum class SyncAnswer {
  Status,          // a status line
  Query,           // a line of the query's own text: "@L<axis>" and the position
  Identification,  // "@V" and the name: the one answer no other line can pass for
  Stop,            // "@B", "@S": the module answers, but nobody waits for it
};

// By the command's text, without its terminator.
SyncAnswer syncAnswerOf(std::string_view command);

// Only busy, idle and CR: what the module answers to settings, moves and stops and says unasked
// when a motion ends; never the answer to a query.
bool syncStatusOnly(std::string_view line);

// How the read of one line ended.
enum class SyncLineEnd {
  Cr,        // the line is whole
  Silence,   // a second went by without a byte
  Bound,     // bytes kept coming without CR: this line will not end
  WaitOver,  // the wait the line was read for ran out as a whole
  Stopped,   // a stop ended a wait for idle
  Gone,      // the port was closed or the line hung up
};

struct SyncLine {
  // As kept: from the last '@' on, cut where it is longer than the module's answers; the CR that
  // ended it is kept where it fits, but `end` says whether it came.
  std::string text;
  SyncLineEnd end = SyncLineEnd::Gone;
  char status = 0;   // the last busy or idle byte from the last '@' on, kept or not; 0: none
  bool cut = false;  // bytes of it other than its CR were not kept
};

// A line as it came whole, for those who make one: kept from its last '@' on.
SyncLine syncLine(std::string text, SyncLineEnd end);

// What a line is, by its kept text.
enum class SyncLineKind {
  Empty,    // no byte at all
  Status,   // busy and idle bytes alone, none of them cut off
  Own,      // an answer of the unit's own text: "@V" or "@L" and what follows
  Stray,    // begins with '@' but is none of the unit's answers: noise with an '@' in it
  Garbage,  // anything else
};
SyncLineKind syncLineKind(const SyncLine& line);

// When one line's read ends for want of a CR, in milliseconds on the driver's clock.
class SyncLineTimer {
 public:
  // A line ends after a second without a byte.
  static constexpr std::int64_t kSilenceMs = 1000;
  // Bytes that have not ended a line by then never will (a loose cable, a wrong baud rate); a
  // query's wait ends after as long, whatever lines it skipped.
  static constexpr std::int64_t kBoundMs = 3000;

  // `waitEnd`: the point at which the wait this line belongs to ends as a whole, if it has one.
  SyncLineTimer(std::int64_t now, std::optional<std::int64_t> waitEnd);
  void byteAt(std::int64_t now);
  // How long the reader may still wait for a byte (more than 0), or how the line ends at `now`.
  struct Next {
    std::int64_t waitMs = 0;
    std::optional<SyncLineEnd> end;
  };
  Next next(std::int64_t now) const;

 private:
  std::int64_t begun_;
  std::int64_t lastByte_;
  bool bytes_ = false;
  std::optional<std::int64_t> waitEnd_;
};

class SyncLineAccount {
 public:
  // What a line read was.
  enum class Use {
    Answer,     // the answer owed to the last command
    Skipped,    // a line the owed answer's read passes over
    Discarded,  // a line before the identification's answer
    Unasked,    // a line read while no answer is owed
    Lost,       // the answer owed will not come: the read gives it up
  };

  // What the unit does, as far as its lines tell.
  enum class State { Idle, Busy, Unknown };

  // Beyond the ramp, a decelerated stop is given a tenth of it, and at least this long.
  static constexpr std::int64_t kMinStopMarginMs = 100;

  // The port was opened or closed: nothing is owed, the line is in step and nothing is held. With
  // `unitMayRun` (a motion may have been running when the last link closed) the unit's state is
  // unknown until a status line says it.
  void reset(bool unitMayRun = false);
  // A command other than a stop was written at `now` (milliseconds on the driver's clock);
  // `motion`: it was ended by the execute byte and may start a motion.
  void written(SyncAnswer answer, std::int64_t now, bool motion = false);
  // A stop was written at `now`: its answer, like any line a motion it cut short still sends, is
  // for nobody. An immediate stop ends any hold and the unit stands. A decelerated one, written
  // while a motion may run, holds every other command until the ramp of `rampMs` and its margin
  // have passed (or the unit says it came to rest); the unit counts as idle once the hold is over.
  void stopWritten(bool decelerated, std::int64_t now, int rampMs);
  // The unit was reset: the hold ends and the unit stands.
  void resetWritten();

  // Where the hold after a decelerated stop ends, while it stands at `now`; nullopt once it is
  // over (it is then forgotten).
  std::optional<std::int64_t> holdEnd(std::int64_t now);
  // Whether a motion may run: the unit said busy, a line that might have said otherwise was lost,
  // or the answer of a motion is owed.
  bool motionMayRun() const;

  // Whether the line must be brought back in step before a command other than the identification
  // or a stop is written.
  bool outOfStep() const;
  // Whether the last identification asked went unanswered and no whole line has come since.
  bool identificationUnanswered() const { return identificationUnanswered_; }
  // Whether a stop was written since the last command: it ends a wait for idle.
  bool stopSinceCommand() const;
  bool answerOwed() const { return owed_.has_value(); }
  // Where the wait for the owed answer ends as a whole (a query's, the identification's).
  std::optional<std::int64_t> answerWaitEnd() const;

  // A line read for the answer owed: Answer and Lost end the read, the others read on.
  Use answerLine(const SyncLine& line);
  // A line read while no answer is owed.
  Use unaskedLine(const SyncLine& line);

  State state() const { return state_; }
  bool busy() const { return state_ != State::Idle; }
  // The unit was reset or a stop ended the wait for it: it stands.
  void idle() { state_ = State::Idle; }

 private:
  // `answer`: the line is the answer owed to a command written before the latest stop, which
  // says nothing about how the unit ran down.
  void applyStatus(const SyncLine& line, bool answer);
  void giveUp();

  std::optional<SyncAnswer> owed_;
  bool owedMotion_ = false;
  std::optional<std::int64_t> waitEnd_;
  std::uint64_t stops_ = 0;           // stops written since the port was opened
  std::uint64_t stopsAtCommand_ = 0;  // of these, the ones written before the last command
  std::uint64_t stopsInStep_ = 0;     // the ones the line was last brought in step after
  bool lost_ = false;                 // an answer was given up or left unread since
  bool identificationUnanswered_ = false;
  State state_ = State::Idle;
  // The hold after a decelerated stop.
  std::optional<std::int64_t> holdUntil_;
  bool holdBusySeen_ = false;  // a busy line came after the stop
  bool holdMayEndEarly_ = false;
};

}  // namespace machine
