// The simulated controller: one thread that reads commands from the pseudo-terminal's master
// side, answers them (now, later, or as a fault says) and runs the timed moves.
#include "ZelkoSim.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "SimLine.h"
#include "SimMoves.h"

namespace peers {

namespace {

// How long the serving thread sleeps at most before it reads the line's clock again.
constexpr int kClockLookMs = 10;

// Control bytes of the line protocol: STX and ETX end a recording's header and body, ACK and NAK
// answer commands, BEL ends an error answer, CR ends ordinary commands and answers.
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kAck = 0x06;
constexpr char kBel = 0x07;
constexpr char kCr = 0x0D;
constexpr char kNak = 0x15;
// Bytes of one command past this many are dropped, so an endless stream with no terminator cannot
// grow the buffer without limit; the terminator still ends the cut-short command.
constexpr std::size_t kMaxCommandBytes = 1024;
// Error numbers used with errorAnswer for program-memory refusals.
constexpr int kMemoryEmpty = 3;  // "E3" BEL: the slot (or the memory) holds no program
constexpr int kMemoryFull = 4;   // "E4" BEL: the program memory is full

// The number is written in decimal: errorAnswer(4) gives "E4" then BEL, and errorAnswer(12) gives
// "E12" then BEL.
std::string errorAnswer(int n) { return "E" + std::to_string(n) + kBel; }

bool beginsWith(const std::string& text, const std::string& prefix) {
  // A prefix longer than the text compares unequal, so the result is false; an empty prefix
  // matches every text.
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The slot number of "*PE3", "*FR7" and the like: 1-7, 0 for 'a' (all), -1 for anything else.
int slotOf(const std::string& command) {
  // The slot must be the fourth and last character: "*PE3" gives 3, "*PEa" gives 0, and "*PE0" or
  // "*PE12" gives -1; the upper bound follows kProgramSlots.
  if (command.size() != 4) return -1;
  if (command[3] == 'a') return 0;
  if (command[3] < '1' || command[3] > '0' + ZelkoSim::kProgramSlots) return -1;
  return command[3] - '0';
}

// `current` is taken by value; each character from the third on names an axis that is set to 0,
// and one unknown character rejects the whole command, so "$H" alone returns the position
// unchanged.
std::optional<ZelkoSim::Positions> homingTarget(const std::string& command, ZelkoSim::Positions current) {
  for (std::size_t i = 2; i < command.size(); ++i) {
    const int axis = simAxisIndex(command[i]);
    if (axis < 0) return std::nullopt;
    current[static_cast<std::size_t>(axis)] = 0;
  }
  return current;
}

}  // namespace

ZelkoSim::ZelkoSim() : ZelkoSim(Options{}) {}

// The clock is attached before started_ is read, because now() reads that clock; the serving
// thread starts last, so it sees every field already set.
ZelkoSim::ZelkoSim(Options options) : options_(std::move(options)) {
  const SimLine line = openSimLine();
  master_ = line.master;
  slave_ = line.slave;
  wakeFd_ = line.wakeFd;
  devicePath_ = line.devicePath;
  masterSeen_.store(master_);
  slaveSeen_.store(slave_);
  // Both callbacks read only atomics and poll descriptors, never mutex_, so the clock can ask them
  // from any thread while the serving thread holds the lock.
  clock_.attach(this, LineClock::Line{[this] { return lineBusy(); }, [this] { return due_.load(); }});
  started_ = now();
  thread_ = std::thread([this] { serve(); });
}

ZelkoSim::~ZelkoSim() {
  // The stop flag is set, then the poll is woken; the thread is joined before the clock is
  // detached and the descriptors closed, so the serving thread never uses a closed descriptor.
  stop_.store(true);
  wake();
  thread_.join();
  clock_.detach(this);
  closeSimLine(master_, slave_, wakeFd_);
}

ZelkoSim::Time ZelkoSim::now() { return clock_.nowMicros(); }

ZelkoSim::Time ZelkoSim::later(Time from, std::chrono::milliseconds span) {
  // A span is added in microseconds: from 1000 with 20 ms gives 21000.
  return from + std::chrono::duration_cast<std::chrono::microseconds>(span).count();
}

bool ZelkoSim::lineBusy() const {
  // The line counts as busy while the serving thread has bytes in hand, while held commands wait,
  // or while either side of the terminal holds unread bytes; a descriptor stored as -1 (the master
  // after hang-up) is skipped.
  if (handling_.load() || inputWaiting_.load()) return true;
  for (const int fd : {masterSeen_.load(), slaveSeen_.load()}) {
    if (fd < 0) continue;
    // Written bytes reach the other side's queue through the kernel's own worker, a little later:
    // a poll that finds nothing there yet hands them over first, so that none is overlooked.
    pollfd pfd{fd, POLLIN, 0};
    ::poll(&pfd, 1, 0);
    int waiting = 0;
    // A failed FIONREAD counts as nothing waiting.
    if (::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0) return true;
  }
  return false;
}

// pending_ is kept sorted by time in schedule, so its front is the earliest due answer.
void ZelkoSim::publishDue() { due_.store(pending_.empty() ? LineClock::kNever : pending_.front().at); }

void ZelkoSim::wake() { wakeSimLine(wakeFd_); }

void ZelkoSim::addFault(SimFault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(std::move(fault));
}

void ZelkoSim::clearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

void ZelkoSim::setMoveDuration(std::chrono::milliseconds duration) {
  std::lock_guard lock(mutex_);
  options_.moveDuration = duration;
}

void ZelkoSim::setStopDuration(std::chrono::milliseconds duration) {
  std::lock_guard lock(mutex_);
  stopDuration_ = duration;
}

void ZelkoSim::setStoreMode(bool on) {
  std::lock_guard lock(mutex_);
  storeMode_ = on;
}

void ZelkoSim::setNotRecording(bool on) {
  std::lock_guard lock(mutex_);
  notRecording_ = on;
}

void ZelkoSim::setInput(char input, bool set) {
  std::lock_guard lock(mutex_);
  // The input character is masked to its low seven bits, so characters above 127 share the entry
  // of their low-bit twin.
  inputs_[static_cast<unsigned char>(input) & 0x7F] = set;
}

void ZelkoSim::setProbe(char input, int zSteps) {
  std::lock_guard lock(mutex_);
  // There is one probe; a later call replaces the earlier one.
  probe_ = Probe{input, zSteps};
}

void ZelkoSim::setProgramMemory(std::size_t lines, std::chrono::milliseconds erase,
                                std::chrono::milliseconds eraseAll) {
  std::lock_guard lock(mutex_);
  // Takes effect for later commands only; an erase already scheduled keeps its time.
  options_.programMemoryLines = lines;
  options_.eraseDuration = erase;
  options_.eraseAllDuration = eraseAll;
}

std::optional<ZelkoSim::StoredProgram> ZelkoSim::program(int slot) const {
  std::lock_guard lock(mutex_);
  // A slot out of range reads the same as an empty slot.
  if (slot < 1 || slot > kProgramSlots) return std::nullopt;
  return programs_[static_cast<std::size_t>(slot - 1)];
}

void ZelkoSim::storeProgram(int slot, StoredProgram program) {
  std::lock_guard lock(mutex_);
  // A slot out of range is ignored without notice.
  if (slot >= 1 && slot <= kProgramSlots) programs_[static_cast<std::size_t>(slot - 1)] = std::move(program);
}

bool ZelkoSim::runProgram(int slot) {
  std::lock_guard lock(mutex_);
  // Replays the stored moves straight into positions_, with no timing, answers or log entries;
  // returns false for a slot out of range or empty.
  if (slot < 1 || slot > kProgramSlots || !programs_[static_cast<std::size_t>(slot - 1)]) return false;
  const StoredProgram& stored = *programs_[static_cast<std::size_t>(slot - 1)];
  for (int pass = 0; pass < stored.passes; ++pass) {
    for (const auto& line : stored.lines) {
      // Only "L" and "$H" lines move; every other line, and a line whose target cannot be worked
      // out, is skipped. With passes 0 nothing runs, yet the result is true.
      const bool vector = beginsWith(line, "L");
      if (!vector && !beginsWith(line, "$H")) continue;
      if (const auto target = vector ? simVectorTarget(line, positions_) : homingTarget(line, positions_)) {
        positions_ = *target;
        history_.push_back(positions_);
      }
    }
  }
  return true;
}

std::string ZelkoSim::receivedBytes() const {
  std::lock_guard lock(mutex_);
  return receivedBytes_;
}

void ZelkoSim::setSilent(bool on) {
  std::lock_guard lock(mutex_);
  silent_ = on;
}

void ZelkoSim::sendRaw(const std::string& bytes) {
  std::lock_guard lock(mutex_);
  // Written at once whatever is pending or ordered, and logged as an answer on channel 'N'.
  writeNow(bytes, 'N');
}

bool ZelkoSim::waitUntilRead(std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checked every millisecond until the slave side holds nothing unread, or the slave is gone
    // (-1); an ioctl that fails counts as not yet read.
    const int fd = slaveSeen_.load();
    // A poll hands over what the terminal still holds on its way, as lineBusy does.
    pollfd pfd{fd, POLLIN, 0};
    ::poll(&pfd, 1, 0);
    int waiting = 0;
    if (fd < 0 || (::ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void ZelkoSim::setAnswersInOrder(bool on) {
  std::lock_guard lock(mutex_);
  // Affects schedule and sendInOrder: later answers on a channel never overtake earlier ones still
  // pending on it.
  inOrder_ = on;
}

int ZelkoSim::releaseHeld() {
  std::lock_guard lock(mutex_);
  const int count = static_cast<int>(held_.size());
  // Held answers go out in the order they were held, ahead of anything still pending.
  for (const auto& kept : held_) writeNow(kept.bytes, kept.channel);
  held_.clear();
  return count;
}

void ZelkoSim::holdInput() {
  std::lock_guard lock(mutex_);
  // While set, received() keeps complete commands instead of handling them; they are logged only
  // when released.
  holdingInput_ = true;
}

int ZelkoSim::releaseInput() {
  std::lock_guard lock(mutex_);
  holdingInput_ = false;
  // The member is moved out and then cleared, so it is a valid empty vector again before the
  // commands are handled.
  const std::vector<std::string> waiting = std::move(heldInput_);
  heldInput_.clear();
  // Held commands are handled in arrival order as if they had just come, so their log times are
  // the release time.
  for (const auto& command : waiting) handleCommand(command);
  // Cleared only after handling, so lineBusy keeps reporting busy through the released commands.
  inputWaiting_.store(false);
  return static_cast<int>(waiting.size());
}

std::vector<std::string> ZelkoSim::heldInput() const {
  std::lock_guard lock(mutex_);
  return heldInput_;
}

bool ZelkoSim::waitForHeldInput(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // Woken by received() each time a command is held.
  return logChanged_.wait_for(lock, timeout, [&] { return heldInput_.size() >= count; });
}

bool ZelkoSim::finishMove() {
  std::lock_guard lock(mutex_);
  if (!move_) return false;
  // The move's own final answer is taken out of the schedule and written at once through endMove;
  // when none is pending the move ends silently. Returns false when nothing moves.
  const auto end = std::find_if(pending_.begin(), pending_.end(), [](const Pending& p) { return p.moveEnd; });
  const std::string final = end == pending_.end() ? std::string() : end->bytes;
  if (end != pending_.end()) pending_.erase(end);
  publishDue();
  endMove(final);
  return true;
}

void ZelkoSim::hangUp() {
  std::unique_lock lock(mutex_);
  // A second call returns at once; otherwise the call blocks until the serving thread has closed
  // the master and set hungUp_.
  if (hungUp_) return;
  // The serving thread closes the master itself: a descriptor closed under its poll would stay
  // referenced, and the line would not hang up until that poll returned.
  hangUpRequested_ = true;
  wake();
  logChanged_.wait(lock, [this] { return hungUp_; });
}

std::vector<SimLogEntry> ZelkoSim::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<SimLogEntry> ZelkoSim::log(std::size_t from) const {
  std::lock_guard lock(mutex_);
  // A start at or past the end gives an empty list, so a caller can pass a size it saved earlier.
  if (from >= log_.size()) return {};
  return {log_.begin() + static_cast<long>(from), log_.end()};
}

std::size_t ZelkoSim::logSize() const {
  std::lock_guard lock(mutex_);
  return log_.size();
}

std::vector<std::string> ZelkoSim::commands() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  // Held commands appear only once released, since they are logged then.
  for (const auto& e : log_)
    if (e.kind == SimLogEntry::Kind::Command) out.push_back(e.text);
  return out;
}

ZelkoSim::Positions ZelkoSim::positions() const {
  std::lock_guard lock(mutex_);
  return positions_;
}

std::vector<ZelkoSim::Positions> ZelkoSim::positionHistory() const {
  std::lock_guard lock(mutex_);
  return history_;
}

bool ZelkoSim::moving() const {
  std::lock_guard lock(mutex_);
  // A move runs from startMotion or a Motion fault until endMove or stopMotion resets move_.
  return move_.has_value();
}

std::vector<ZelkoSim::Motion> ZelkoSim::motions(std::size_t from) const {
  std::lock_guard lock(mutex_);
  if (from >= motions_.size()) return {};
  return {motions_.begin() + static_cast<long>(from), motions_.end()};
}

std::size_t ZelkoSim::motionCount() const {
  std::lock_guard lock(mutex_);
  return motions_.size();
}

std::vector<ZelkoSim::Positions> ZelkoSim::positionHistory(std::size_t from) const {
  std::lock_guard lock(mutex_);
  if (from >= history_.size()) return {};
  return {history_.begin() + static_cast<long>(from), history_.end()};
}

std::size_t ZelkoSim::historySize() const {
  std::lock_guard lock(mutex_);
  return history_.size();
}

bool ZelkoSim::waitUntilQuiet(std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    bool quiet = false;
    {
      std::lock_guard lock(mutex_);
      // Quiet means nothing scheduled, nothing held either way, and no move; lineBusy is asked
      // outside the lock as it needs no lock.
      quiet = pending_.empty() && held_.empty() && heldInput_.empty() && !move_;
    }
    if (quiet && !lineBusy()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::array<bool, 9> ZelkoSim::outputs() const {
  std::lock_guard lock(mutex_);
  return outputs_;
}

bool ZelkoSim::waitFor(const std::function<bool(const std::vector<SimLogEntry>&)>& condition,
                       std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The condition runs under mutex_ on every log change, so it must not call this object's locking
  // methods: std::mutex is not recursive and the call would deadlock.
  return logChanged_.wait_for(lock, timeout, [&] { return condition(log_); });
}

bool ZelkoSim::waitForCommand(const std::string& command, std::chrono::milliseconds timeout, int count) const {
  return waitFor(
      [&](const std::vector<SimLogEntry>& log) {
        return std::count_if(log.begin(), log.end(), [&](const SimLogEntry& e) {
                 // The whole command text must match, so "@L" does not count "@LX"; held commands
                 // count only once released.
                 return e.kind == SimLogEntry::Kind::Command && e.text == command;
               }) >= count;
      },
      timeout);
}

bool ZelkoSim::waitForAnswer(const std::string& bytes, std::chrono::milliseconds timeout, int count) const {
  return waitFor(
      [&](const std::vector<SimLogEntry>& log) {
        return std::count_if(log.begin(), log.end(), [&](const SimLogEntry& e) {
                 // The text must equal one whole write: a split answer is logged piece by piece
                 // and matches only piece by piece.
                 return e.kind == SimLogEntry::Kind::Answer && e.text == bytes;
               }) >= count;
      },
      timeout);
}

void ZelkoSim::serve() {
  std::string chunk(256, '\0');
  while (!stop_.load()) {
    // -1 lets poll wait without limit when nothing is due; the wake descriptor ends that wait.
    int timeoutMs = -1;
    int master = -1;
    {
      std::lock_guard lock(mutex_);
      if (hungUp_) break;
      master = master_;
      // Read at every turn, with nothing in hand: the line's clock learns that it may go on.
      const Time current = now();
      if (const auto due = nextDue()) {
        // The clock is read again well before then: time that passed while the line was busy at
        // the last reading does not count, so a long sleep would push what is due back by as much.
        const Time left = *due - current;
        // Rounded up to whole milliseconds and capped: 2500 µs left gives 3 ms, 40000 µs gives 10,
        // an overdue answer gives 0.
        timeoutMs = static_cast<int>(std::clamp<Time>((left + 999) / 1000, 0, kClockLookMs));
      }
    }
    pollfd pfds[2] = {{master, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int polled = ::poll(pfds, 2, timeoutMs);
    // From here to the next poll the device has what it read in hand.
    handling_.store(true);
    // An interrupted poll just goes round again with both revents still zero.
    if (polled < 0 && errno != EINTR) break;
    if ((pfds[1].revents & POLLIN) != 0) {
      // The wake descriptor is drained so the next poll blocks again instead of returning at once.
      std::uint64_t count = 0;
      (void)!::read(wakeFd_, &count, sizeof count);
    }
    std::unique_lock lock(mutex_);
    if (hangUpRequested_) {
      // Cleared before the close, so lineBusy stops polling the descriptor; answers still pending
      // are dropped and the waiting hangUp is released.
      masterSeen_.store(-1);
      ::close(master_);
      master_ = -1;
      hungUp_ = true;
      pending_.clear();
      publishDue();
      handling_.store(false);
      logChanged_.notify_all();
      break;
    }
    if ((pfds[0].revents & POLLIN) != 0) {
      // Reads up to 256 bytes per turn; every byte is kept in receivedBytes_ before splitting into
      // commands.
      const ssize_t n = ::read(master_, chunk.data(), chunk.size());
      if (n > 0) receivedBytes_.append(chunk.data(), static_cast<std::size_t>(n));
      for (ssize_t i = 0; i < n; ++i) {
        const char c = chunk[static_cast<std::size_t>(i)];
        // CR ends a command and is not part of its text; ETX or STX ends one and stays in it;
        // other bytes accumulate up to kMaxCommandBytes.
        if (c == kCr) {
          const std::string command = received_;
          received_.clear();
          received(command);
        } else if (c == kEtx || c == kStx) {
          // A program header ends in STX, a recording in ETX alone; neither has a CR.
          const std::string command = received_ + c;
          received_.clear();
          received(command);
        } else if (received_.size() < kMaxCommandBytes) {
          received_.push_back(c);
        }
      }
    }
    // Runs after the read, so answers and move ends due by now go out in the same turn.
    runDue();
    handling_.store(false);
  }
  handling_.store(false);
}

void ZelkoSim::received(const std::string& command) {
  // With input held, the command is kept and neither logged nor answered until releaseInput.
  if (!holdingInput_) {
    handleCommand(command);
    return;
  }
  heldInput_.push_back(command);
  inputWaiting_.store(true);
  logChanged_.notify_all();
}

void ZelkoSim::handleCommand(const std::string& command) {
  // Commands starting with '@' are logged and answered on channel '@', all others on 'N'.
  const bool priority = !command.empty() && command.front() == '@';
  record(SimLogEntry::Kind::Command, priority ? '@' : 'N', command);
  // The index of this command's log entry, which Motion records and queued commands keep.
  commandEntry_ = log_.size() - 1;
  if (priority) {
    handlePriority(command);
  } else if (move_) {
    // Normal commands wait for the running move; only '@' commands are served during it.
    queued_.emplace_back(command, commandEntry_);
  } else {
    handleNormal(command);
  }
}

void ZelkoSim::handleNormal(const std::string& command) {
  // A Motion fault answers NAK and runs a move that stays in place for the fault's delay, ending
  // with ACK, whatever the command was.
  if (const auto motion = takeFault(command, false, SimFault::Kind::Motion)) {
    const Time start = now();
    sendInOrder(std::string(1, kNak), 'N');
    move_ = Move{positions_, positions_, start, later(start, motion->delay)};
    motions_.push_back(Motion{command, commandEntry_, 0, false});
    schedule(move_->end, std::string(1, kAck), 'N', true);
    return;
  }
  // Program-memory commands and recordings come before moves, so an "L" line during a recording is
  // stored, not run.
  if (handleProgramMemory(command)) return;
  const bool vector = beginsWith(command, "L");
  const bool homing = beginsWith(command, "$H");
  if (vector || homing) {
    const auto target = vector ? simVectorTarget(command, positions_) : homingTarget(command, positions_);
    if (!target) {
      answer(command, errorAnswer(1), 'N');
      return;
    }
    // In store mode a move is acknowledged at once and nothing runs; the position stays.
    if (storeMode_) {
      answer(command, std::string(1, kAck), 'N');
      return;
    }
    const auto fault = takeFault(command, false);
    // The NAK goes before the final answer is scheduled, which answers in order keep behind it. An
    // answer other than NAK means the controller did not take the move: nothing starts.
    deliver(std::string(1, kNak), 'N', fault);
    // Faults such as Late or Silence still start the move; only Error and Wrong keep it from
    // starting.
    if (!fault || (fault->kind != SimFault::Kind::Error && fault->kind != SimFault::Kind::Wrong))
      startMotion(command, *target);
    return;
  }
  // Output commands have the form "A<n>,<0|1>" of exactly four characters: "A3,1" sets output 3;
  // digits outside 1-8 are answered but switch nothing.
  if (beginsWith(command, "A") && command.size() == 4 && command[2] == ',') {
    // An output the controller takes is switched, also when its answer is lost on the way.
    if (answerTaken(command, std::string(1, kAck), 'N') && command[1] >= '1' && command[1] <= '8')
      outputs_[static_cast<std::size_t>(command[1] - '0')] = command[3] == '1';
    return;
  }
  // These settings are acknowledged and have no effect; "A" here catches A commands not shaped as
  // outputs.
  static const char* const kSettings[] = {"#", "T", "F", "A", "c,", "D,"};
  for (const char* prefix : kSettings) {
    if (beginsWith(command, prefix)) {
      answer(command, std::string(1, kAck), 'N');
      return;
    }
  }
  // The bare CR and every command the controller does not know.
  answer(command, errorAnswer(1), 'N');
}

void ZelkoSim::handlePriority(const std::string& command) {
  const std::string ack(1, kAck);
  if (command == "@V") {
    // The version text comes from the options, followed by ACK.
    answer(command, "@V " + options_.version + ack, '@');
  } else if (command.size() == 3 && beginsWith(command, "@L") && simAxisIndex(command[2]) >= 0) {
    answer(command,
           command + " " + std::to_string(positions_[static_cast<std::size_t>(simAxisIndex(command[2]))]) + ack, '@');
  } else if (command.size() == 3 && beginsWith(command, "@I")) {
    // The probe's input reads set once z has reached the probe depth or beyond; otherwise the
    // input's own setting counts.
    const bool probed = probe_ && probe_->input == command[2] && positions_[2] >= probe_->zSteps;
    const bool set = probed || inputs_[static_cast<unsigned char>(command[2]) & 0x7F];
    answer(command, command + " " + (set ? "1" : "0") + ack, '@');
  } else if (command == "@B") {
    // "@B" is followed by one final answer by default, "@S" and "@R" by none; faults may change
    // the count.
    stopMotion(command, "@B" + ack, 1);
  } else if (command == "@S" || command == "@R") {
    stopMotion(command, "@RS" + ack, 0);
  } else {
    answer(command, "@E1" + std::string(1, kBel), '@');
  }
}

std::size_t ZelkoSim::storedLines() const {
  // A recording in progress counts too, so the limit applies to the whole memory across all slots.
  std::size_t lines = recording_ ? recording_->program.lines.size() : 0;
  for (const auto& stored : programs_)
    if (stored) lines += stored->lines.size();
  return lines;
}

bool ZelkoSim::handleProgramMemory(const std::string& command) {
  const std::string ack(1, kAck);
  const std::string cr(1, kCr);
  // ETX alone ends a recording; the job replaces the slot's program only if a header came, memory
  // never ran full, and the recording is not live. ETX with no recording is still acknowledged.
  if (command == std::string(1, kEtx)) {
    // The end of a recording: a complete job goes into its slot.
    if (recording_ && recording_->headerReceived && !recording_->full && !recording_->live)
      programs_[static_cast<std::size_t>(recording_->slot - 1)] = std::move(recording_->program);
    recording_.reset();
    answer(command, ack, 'N');
    return true;
  }
  if (recording_ && !recording_->headerReceived) {
    // Until the header arrives, anything not ending in STX falls through to normal handling.
    if (command.empty() || command.back() != kStx) return false;
    // A refused header is not kept; the recording still waits for one.
    if (!answerTaken(command, ack, 'N')) return true;
    recording_->program.header = command;
    recording_->headerReceived = true;
    return true;
  }
  const bool memoryCommand = beginsWith(command, "*FR") || beginsWith(command, "*PR") || beginsWith(command, "*PE") ||
                             beginsWith(command, "*PW");
  if (!memoryCommand) {
    // A live recording (not recording set) lets its commands run as usual.
    if (!recording_ || recording_->live) return false;
    // Everything of the job is recorded, answered ACK and not executed.
    if (beginsWith(command, "#PD,")) {
      // atoi reads the number after "#PD,": "#PD,3" sets 3 passes; text with no leading number
      // gives 0.
      recording_->program.passes = std::atoi(command.c_str() + 4);
      answer(command, ack, 'N');
    } else if (storedLines() >= options_.programMemoryLines) {
      // Once full, the flag stays, so the closing ETX throws the whole job away.
      recording_->full = true;
      answer(command, errorAnswer(kMemoryFull), 'N');
    } else {
      recording_->program.lines.push_back(command);
      answer(command, ack, 'N');
    }
    return true;
  }
  const int slot = slotOf(command);
  const bool all = slot == 0;
  // The 'a' slot is accepted only for erase; "*FRa" and the like get E1.
  if (slot < 0 || (all && !beginsWith(command, "*PE"))) {
    answer(command, errorAnswer(1), 'N');
    return true;
  }
  std::optional<StoredProgram>* stored = all ? nullptr : &programs_[static_cast<std::size_t>(slot - 1)];
  if (beginsWith(command, "*FR")) {
    // With 12 lines in 2 passes slot 3 answers "*FR3 12,2" and CR; an empty slot answers "*FR3
    // -,-" and CR.
    answer(command,
           (*stored ? command + " " + std::to_string((*stored)->lines.size()) + "," + std::to_string((*stored)->passes)
                    : command + " -,-") +
               cr,
           'N');
  } else if (beginsWith(command, "*PR")) {
    if (!*stored) {
      answer(command, errorAnswer(kMemoryEmpty), 'N');
      return true;
    }
    // The program is sent back as echo, header, passes line, each line, then ACK; each goes
    // through sendInOrder so they keep their order.
    answer(command, command + cr, 'N');
    sendInOrder((*stored)->header, 'N');
    sendInOrder("#PD," + std::to_string((*stored)->passes) + cr, 'N');
    for (const auto& line : (*stored)->lines) sendInOrder(line + cr, 'N');
    sendInOrder(ack, 'N');
  } else if (beginsWith(command, "*PE")) {
    // The echo at once, the result once the memory is erased.
    const auto fault = takeFault(command, false);
    deliver(command + cr, 'N', fault);
    // Late and Split faults still erase; any other fault on the echo, Silence included, leaves the
    // memory as it was.
    if (fault && fault->kind != SimFault::Kind::Late && fault->kind != SimFault::Kind::Split) return true;
    const Time start = now();
    if (all) {
      for (auto& p : programs_) p.reset();
      schedule(later(start, options_.eraseAllDuration), ack, 'N');
    } else {
      const bool used = stored->has_value();
      stored->reset();
      // After the erase time a used slot answers ACK, an empty one E3.
      schedule(later(start, options_.eraseDuration), used ? ack : errorAnswer(kMemoryEmpty), 'N');
    }
  } else if (answerTaken(command, ack, 'N')) {
    // A refused program-write opens no recording.
    recording_ = Recording{slot, false, false, notRecording_, {}};
  }
  return true;
}

void ZelkoSim::startMotion(const std::string& command, const Positions& target) {
  const Time start = now();
  // The target is reached at once when the move ends; nothing updates positions_ while it runs.
  move_ = Move{positions_, target, start, later(start, options_.moveDuration)};
  motions_.push_back(Motion{command, commandEntry_, 0, false});
  std::string final(1, kAck);
  // A final-answer fault may turn the ACK into an error, other bytes or nothing; other kinds keep
  // ACK.
  if (const auto fault = takeFault(command, true)) {
    switch (fault->kind) {
      case SimFault::Kind::Error:
        final = errorAnswer(fault->errorNumber);
        break;
      case SimFault::Kind::Wrong:
        final = fault->text;
        break;
      case SimFault::Kind::Silence:
        final.clear();
        break;
      default:
        break;
    }
  }
  // Even an empty final answer is scheduled, because this entry is what ends the move in runDue.
  schedule(move_->end, final, 'N', true);
}

void ZelkoSim::stopMotion(const std::string& stop, const std::string& stopAnswer, int finals) {
  // With no move, a stop is only answered, with no final answers.
  if (!move_) {
    answer(stop, stopAnswer, '@');
    return;
  }
  const auto cross = takeFault(stop, false, SimFault::Kind::Cross);
  // A Cross fault wins over Finals; either one's count replaces the default when it is 0 or more.
  const auto counted = cross ? cross : takeFault(stop, false, SimFault::Kind::Finals);
  if (counted && counted->count >= 0) finals = counted->count;
  const Time stopped = now();
  const auto end = std::find_if(pending_.begin(), pending_.end(), [](const Pending& p) { return p.moveEnd; });
  const std::string ownFinal = end == pending_.end() ? std::string() : end->bytes;
  // Every move-end entry is removed, so the move's own final answer never arrives unless a Cross
  // fault resends it.
  std::erase_if(pending_, [](const Pending& p) { return p.moveEnd; });
  publishDue();
  if (cross) {
    // The move reached its target as the stop came: its own final answer goes first.
    positions_ = move_->to;
    history_.push_back(positions_);
    motionEnded(false);
    move_.reset();
    if (!ownFinal.empty()) sendInOrder(ownFinal, 'N');
  } else {
    // The axes stop where they are: as far along as the elapsed share of the move.
    const double total = static_cast<double>(move_->end - move_->start);
    // The share done is elapsed over total time: a move from 0 to 1000 steps over 20000 µs stopped
    // after 5000 µs gives 0.25, so 250; truncation toward zero gives -250 going to -1000. A
    // zero-length move counts as done.
    const double done = total <= 0.0 ? 1.0 : std::clamp(static_cast<double>(stopped - move_->start) / total, 0.0, 1.0);
    for (std::size_t i = 0; i < positions_.size(); ++i)
      positions_[i] = move_->from[i] + static_cast<int>((move_->to[i] - move_->from[i]) * done);
    history_.push_back(positions_);
    motionEnded(true);
    move_.reset();
  }
  answer(stop, stopAnswer, '@');
  for (int n = 0; n < finals; ++n) {
    // The controller answers in order: an answer still on its way (a late one) comes first.
    const auto onItsWay =
        std::find_if(pending_.rbegin(), pending_.rend(), [](const Pending& p) { return p.channel == 'N'; });
    // Each final ACK falls due after the stop duration, but not before the latest answer still
    // pending on 'N'.
    auto at = later(stopped, stopDuration_);
    if (onItsWay != pending_.rend() && onItsWay->at > at) at = onItsWay->at;
    // With nothing pending on 'N' and no stop duration, the ACK is written at once; two finals
    // then give two ACKs at once.
    if (onItsWay == pending_.rend() && stopDuration_.count() == 0) {
      writeNow(std::string(1, kAck), 'N');
    } else {
      schedule(at, std::string(1, kAck), 'N');
    }
  }
  // Normal commands that waited for the move now run, after the stop's answers.
  runQueued();
}

void ZelkoSim::motionEnded(bool stopped) {
  if (motions_.empty()) return;
  // `ended` is the log size now, the index the next entry takes, so entries before it came during
  // the move.
  motions_.back().ended = log_.size();
  motions_.back().stopped = stopped;
}

void ZelkoSim::runQueued() {
  // Stops as soon as a queued command starts a new move; the rest wait for that one. Each restores
  // its own log index first.
  while (!move_ && !queued_.empty()) {
    const auto [next, entry] = queued_.front();
    queued_.erase(queued_.begin());
    commandEntry_ = entry;
    handleNormal(next);
  }
}

bool ZelkoSim::answerTaken(const std::string& command, const std::string& bytes, char channel) {
  const auto fault = takeFault(command, false);
  deliver(bytes, channel, fault);
  // Counts as taken unless an Error or Wrong fault replaced the answer; a silent or late answer
  // still counts.
  return !fault || (fault->kind != SimFault::Kind::Error && fault->kind != SimFault::Kind::Wrong);
}

void ZelkoSim::answer(const std::string& command, const std::string& bytes, char channel) {
  deliver(bytes, channel, takeFault(command, false));
}

void ZelkoSim::deliver(const std::string& bytes, char channel, const std::optional<SimFault>& fault) {
  if (!fault) {
    sendInOrder(bytes, channel);
    return;
  }
  // Late answers and split pieces fall due relative to this moment.
  const Time start = now();
  switch (fault->kind) {
    case SimFault::Kind::Silence:
      break;
    case SimFault::Kind::Late:
      schedule(later(start, fault->delay), bytes, channel);
      break;
    case SimFault::Kind::Held:
      // Held answers wait in held_ until releaseHeld, outside the schedule.
      held_.push_back(Pending{start, bytes, channel, false});
      break;
    case SimFault::Kind::Wrong:
      sendInOrder(fault->text, channel);
      break;
    case SimFault::Kind::Noise:
      sendInOrder(fault->text + bytes, channel);
      break;
    case SimFault::Kind::Error:
      sendInOrder(errorAnswer(fault->errorNumber), channel);
      break;
    case SimFault::Kind::Twice:
      sendInOrder(bytes + bytes, channel);
      break;
    case SimFault::Kind::Motion:
    case SimFault::Kind::Finals:
    case SimFault::Kind::Cross:
      sendInOrder(bytes, channel);
      break;
    case SimFault::Kind::Split: {
      // The fault's text, when given, replaces the answer; 5 bytes in 2 pieces give size 3: "abc"
      // at once and "de" one delay later.
      const std::string whole = fault->text.empty() ? bytes : fault->text;
      const std::size_t pieces = static_cast<std::size_t>(std::max(1, fault->pieces));
      const std::size_t size = (whole.size() + pieces - 1) / pieces;
      for (std::size_t k = 0; k * size < whole.size(); ++k) {
        // With hold set, every piece after the first waits for releaseHeld.
        if (fault->hold && k > 0) {
          held_.push_back(Pending{start, whole.substr(k * size, size), channel, false});
        } else {
          schedule(later(start, fault->delay * static_cast<int>(k)), whole.substr(k * size, size), channel);
        }
      }
      break;
    }
  }
}

std::optional<SimFault> ZelkoSim::takeFault(const std::string& command, bool finalAnswer,
                                            std::optional<SimFault::Kind> kind) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    // An empty fault pattern matches only the empty command (a bare CR); otherwise the fault's
    // text is a prefix of the command.
    const bool matches = it->command.empty() ? command.empty() : beginsWith(command, it->command);
    if (!matches || it->finalAnswer != finalAnswer) continue;
    const bool special =
        it->kind == SimFault::Kind::Motion || it->kind == SimFault::Kind::Finals || it->kind == SimFault::Kind::Cross;
    // Motion, Finals and Cross are returned only when asked for by kind; asking by kind returns
    // only that kind.
    if (kind ? it->kind != *kind : special) continue;
    SimFault fault = *it;
    // A positive count goes down with each use and the fault is removed at zero; 0 or less keeps
    // it for good.
    if (it->times > 0 && --it->times == 0) faults_.erase(it);
    return fault;
  }
  return std::nullopt;
}

void ZelkoSim::schedule(Time at, std::string bytes, char channel, bool moveEnd) {
  // With ordering on, the time is raised to that of the latest pending answer on the same channel.
  if (inOrder_) {
    for (const auto& p : pending_)
      if (p.channel == channel) at = std::max(at, p.at);
  }
  pending_.push_back(Pending{at, std::move(bytes), channel, moveEnd});
  // The stable sort keeps answers with equal times in the order they were scheduled.
  std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) { return a.at < b.at; });
  publishDue();
  // The wake makes the serving thread work out its poll time again for the new earliest answer.
  wake();
}

std::optional<ZelkoSim::Time> ZelkoSim::nextDue() const {
  if (pending_.empty()) return std::nullopt;
  return pending_.front().at;
}

void ZelkoSim::runDue() {
  // now() is read each turn, so answers falling due during the loop go out too.
  while (!pending_.empty() && pending_.front().at <= now()) {
    const Pending due = pending_.front();
    pending_.erase(pending_.begin());
    publishDue();
    // A move-end entry ends the running move through endMove; any other entry, or a move-end entry
    // when no move runs, only writes its bytes.
    if (due.moveEnd && move_) {
      endMove(due.bytes);
    } else if (!due.bytes.empty()) {
      writeNow(due.bytes, due.channel);
    }
  }
}

void ZelkoSim::endMove(const std::string& bytes) {
  // The axes jump to the target; the history records each position a motion ends at.
  positions_ = move_->to;
  history_.push_back(positions_);
  motionEnded(false);
  move_.reset();
  if (!bytes.empty()) writeNow(bytes, 'N');
  // Queued commands run after the final answer is written, so their answers follow it.
  runQueued();
}

void ZelkoSim::sendInOrder(const std::string& bytes, char channel) {
  // With ordering on and something pending on this channel, the bytes are scheduled for now, which
  // schedule lifts to behind those answers.
  const bool behind = inOrder_ && std::any_of(pending_.begin(), pending_.end(),
                                              [channel](const Pending& p) { return p.channel == channel; });
  if (behind) {
    schedule(now(), bytes, channel);
  } else {
    writeNow(bytes, channel);
  }
}

void ZelkoSim::writeNow(const std::string& bytes, char channel) {
  // A closed master, empty bytes or a silent unit write nothing and log nothing; the write's
  // result is not checked and a short write is not retried.
  if (master_ < 0 || bytes.empty() || silent_) return;
  (void)!::write(master_, bytes.data(), bytes.size());
  record(SimLogEntry::Kind::Answer, channel, bytes);
}

void ZelkoSim::record(SimLogEntry::Kind kind, char channel, const std::string& text) {
  // Log times are milliseconds since construction on the line's clock: 1500 µs gives 1.5.
  const double ms = static_cast<double>(now() - started_) / 1000.0;
  log_.push_back(SimLogEntry{kind, ms, channel, text});
  // onLog runs under mutex_ on whatever thread logged, so it must not call back into this object's
  // locking methods.
  if (options_.onLog) options_.onLog(log_.back());
  logChanged_.notify_all();
}

}  // namespace peers
