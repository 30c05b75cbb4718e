// Which line from a synchronous interface module (Beryl, Kyro) answers which command, and when the
// line counts as quiet: the rules alone, without a port or a thread.
//
// The module answers settings, moves, homing runs, outputs and resets with a bare status line (busy
// ETX or idle STX, then CR), a position query with a line of its own text, the identification with
// "@V" and its name; at a move's end it sends an idle line nobody asked for. A status line cannot
// say which command it answers, so the account does not count lines. It keeps the line in step
// instead: once a stop was written or an answer was given up or left unread, any line on the way may
// be one that no command expects, and before the next command goes out the identification is asked
// and every line before its answer is discarded. Where no identification comes, the line stays out
// of step: no motion and no query goes out then, while settings and outputs still do, so that the
// spindle can always be switched off. A query skips status lines and takes the next
// line as its answer; the identification skips everything up to a line that begins "@V". The busy
// flag follows the status bytes of every line in the order they came; once the line is in step
// again after a stop, the unit counts as idle.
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
  WaitOver,  // a query's wait as a whole ran out
  Stopped,   // a stop ended a wait for idle
  Gone,      // the port was closed or the line hung up
};

struct SyncLine {
  std::string text;  // as kept: a line longer than the module's answers is cut
  SyncLineEnd end = SyncLineEnd::Gone;
  char status = 0;  // the last busy or idle byte of the line, kept or not; 0: none
};

// A line as it came whole, for those who make one.
SyncLine syncLine(std::string text, SyncLineEnd end);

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
    Skipped,    // a status line a query reads past
    Discarded,  // a line before the identification's answer
    Unasked,    // a line read while no answer is owed
    Lost,       // the answer owed will not come: the read gives it up
  };

  // The port was opened: nothing is owed and the line is in step.
  void reset();
  // A command other than a stop was written at `now` (milliseconds on the driver's clock).
  void written(SyncAnswer answer, std::int64_t now);
  // A stop was written: the unit stops and is idle, and its answer, like any line a motion it cut
  // short still sends, is for nobody.
  void stopWritten();

  // Whether the line must be brought back in step before a command other than the identification
  // or a stop is written.
  bool outOfStep() const;
  // Whether the identification is worth asking to bring the line in step: not once it went
  // unanswered, until a whole line has come since (a silent or noisy line would cost its bound
  // before every command).
  bool identificationWorthAsking() const { return !identificationUnanswered_; }
  // Whether a stop was written since the last command: it ends a wait for idle.
  bool stopSinceCommand() const;
  bool answerOwed() const { return owed_.has_value(); }
  // Where the wait for the owed answer ends as a whole (a query's, the identification's).
  std::optional<std::int64_t> answerWaitEnd() const;

  // A line read for the answer owed: Answer and Lost end the read, the others read on.
  Use answerLine(const SyncLine& line);
  // A line read while no answer is owed.
  Use unaskedLine(const SyncLine& line);

  bool busy() const { return busy_; }
  // The unit was reset: it stands.
  void idle() { busy_ = false; }

 private:
  void applyStatus(const SyncLine& line);
  void giveUp();

  std::optional<SyncAnswer> owed_;
  std::optional<std::int64_t> waitEnd_;
  std::uint64_t stops_ = 0;           // stops written since the port was opened
  std::uint64_t stopsAtCommand_ = 0;  // of these, the ones written before the last command
  std::uint64_t stopsInStep_ = 0;     // the ones the line was last brought in step after
  bool lost_ = false;                 // an answer was given up or left unread since
  bool identificationUnanswered_ = false;
  bool busy_ = false;
};

}  // namespace machine
