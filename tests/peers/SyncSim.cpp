// The simulated synchronous module: one thread that reads bytes from the pseudo-terminal's
// master side, answers each command and ends the timed motions and ramps on the line's clock.
#include "SyncSim.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "SimLine.h"
#include "SimMoves.h"

namespace peers {

namespace {

// How long the serving thread sleeps at most before it reads the line's clock again.
constexpr int kClockLookMs = 10;

constexpr char kExecute = 0x01;
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kCr = 0x0D;

const std::string kIdle = std::string(1, kStx) + kCr;
const std::string kBusy = std::string(1, kEtx) + kCr;

std::int64_t micros(std::chrono::milliseconds span) {
  return std::chrono::duration_cast<std::chrono::microseconds>(span).count();
}

}  // namespace

SyncSim::SyncSim(std::string identification, std::chrono::milliseconds moveDuration)
    : identification_(std::move(identification)), moveDuration_(moveDuration) {
  const SimLine line = openSimLine();
  master_ = line.master;
  slave_ = line.slave;
  wakeFd_ = line.wakeFd;
  devicePath_ = line.devicePath;
  masterSeen_.store(master_);
  slaveSeen_.store(slave_);
  clock_.attach(this, LineClock::Line{[this] { return lineBusy(); }, [this] { return due_.load(); }});
  thread_ = std::thread([this] { serve(); });
}

SyncSim::~SyncSim() {
  stop_ = true;
  wakeSimLine(wakeFd_);
  thread_.join();
  clock_.detach(this);
  closeSimLine(master_, slave_, wakeFd_);
}

SyncSim::Time SyncSim::now() { return clock_.nowMicros(); }

bool SyncSim::lineBusy() const {
  if (handling_.load()) return true;
  for (const int fd : {masterSeen_.load(), slaveSeen_.load()}) {
    if (fd < 0) continue;
    // Written bytes reach the other side's queue through the kernel's own worker, a little later:
    // a poll that finds nothing there yet hands them over first, so that none is overlooked.
    pollfd pfd{fd, POLLIN, 0};
    ::poll(&pfd, 1, 0);
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0) return true;
  }
  return false;
}

std::optional<SyncSim::Time> SyncSim::nextDue() const {
  std::optional<Time> due;
  if (target_) due = moveEnd_;
  if (!scheduled_.empty()) due = std::min(due.value_or(scheduled_.front().first), scheduled_.front().first);
  return due;
}

void SyncSim::publishDue() { due_.store(nextDue().value_or(LineClock::kNever)); }

void SyncSim::setMoveDuration(std::chrono::milliseconds duration) {
  std::lock_guard lock(mutex_);
  moveDuration_ = duration;
}

void SyncSim::setRunDown(bool on, bool answerBusy, std::chrono::milliseconds answerDelay) {
  std::lock_guard lock(mutex_);
  runDown_ = on;
  stopAnswerBusy_ = answerBusy;
  stopAnswerDelay_ = answerDelay;
}

void SyncSim::setSilent(bool on) {
  std::lock_guard lock(mutex_);
  silent_ = on;
}

void SyncSim::holdInput(bool on) {
  {
    std::lock_guard lock(mutex_);
    inputHeld_ = on;
  }
  wakeSimLine(wakeFd_);
}

void SyncSim::setNoise(bool on, const std::string& bytes) {
  {
    std::lock_guard lock(mutex_);
    noise_ = on;
    noiseBytes_ = bytes;
  }
  wakeSimLine(wakeFd_);
}

void SyncSim::holdFrom(const std::string& text) {
  std::lock_guard lock(mutex_);
  holdFrom_ = text;
}

void SyncSim::release(int count) {
  std::lock_guard lock(mutex_);
  for (; count > 0 && !held_.empty(); --count) {
    const SyncCommand command = held_.front();
    held_.erase(held_.begin());
    handle(command);
  }
  publishDue();
  changed_.notify_all();
}

void SyncSim::letGo() {
  std::lock_guard lock(mutex_);
  for (const auto& command : held_) handle(command);
  held_.clear();
  holding_ = false;
  holdFrom_.reset();
  publishDue();
  changed_.notify_all();
}

void SyncSim::answerWith(const std::string& command, const std::string& bytes, int times) {
  std::lock_guard lock(mutex_);
  answers_[command] = {bytes, times};
}

void SyncSim::answerNormally(const std::string& command) {
  std::lock_guard lock(mutex_);
  answers_.erase(command);
}

void SyncSim::holdOutput(bool on) {
  std::lock_guard lock(mutex_);
  outputHeld_ = on;
  if (!on && !heldOutput_.empty()) {
    (void)!::write(master_, heldOutput_.data(), heldOutput_.size());
    heldOutput_.clear();
  }
}

void SyncSim::finishMotion() {
  std::lock_guard lock(mutex_);
  moveEnd_ = now();
  settleDue();
  publishDue();
  changed_.notify_all();
}

void SyncSim::setPositions(const Positions& p) {
  std::lock_guard lock(mutex_);
  positions_ = p;
}

void SyncSim::sendRaw(const std::string& bytes) {
  std::lock_guard lock(mutex_);
  if (outputHeld_) {
    heldOutput_ += bytes;
  } else {
    (void)!::write(master_, bytes.data(), bytes.size());
  }
}

void SyncSim::hangUp() {
  std::unique_lock lock(mutex_);
  if (hungUp_) return;
  // The serving thread closes the master itself: a descriptor closed under its poll would stay
  // referenced, and the line would not hang up until that poll returned.
  hangUpRequested_ = true;
  wakeSimLine(wakeFd_);
  changed_.wait(lock, [this] { return hungUp_; });
}

void SyncSim::onEvent(std::function<void(const SyncCommand&, const Positions&)> log) {
  std::lock_guard lock(mutex_);
  log_ = std::move(log);
}

bool SyncSim::waitUntilTaken(std::chrono::milliseconds timeout) const {
  // What the unit sent and the program has not read waits in the slave side's queue.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int waiting = 0;
    if (::ioctl(slave_, FIONREAD, &waiting) != 0 || waiting == 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string SyncSim::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<SyncCommand> SyncSim::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<std::string> SyncSim::texts() const {
  std::vector<std::string> out;
  for (const auto& c : commands()) out.push_back(c.text);
  return out;
}

SyncSim::Positions SyncSim::positions() const {
  std::lock_guard lock(mutex_);
  return positions_;
}

SyncSim::Outputs SyncSim::outputs() const {
  std::lock_guard lock(mutex_);
  return outputs_;
}

bool SyncSim::moving() const {
  std::lock_guard lock(mutex_);
  return target_.has_value();
}

std::vector<std::string> SyncSim::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

int SyncSim::positionsAnsweredMoving() const {
  std::lock_guard lock(mutex_);
  return positionsAnsweredMoving_;
}

void SyncSim::clearLog() {
  std::lock_guard lock(mutex_);
  received_.clear();
  commands_.clear();
  dropped_.clear();
  positionsAnsweredMoving_ = 0;
}

bool SyncSim::waitFor(const std::function<bool(const std::vector<SyncCommand>&)>& condition,
                      std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return condition(commands_); });
}

bool SyncSim::waitForMotion(bool moving, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return target_.has_value() == moving; });
}

bool SyncSim::waitForBytes(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

bool SyncSim::waitForCommand(const std::string& text, std::chrono::milliseconds timeout, int count) const {
  return waitFor(
      [&](const std::vector<SyncCommand>& commands) {
        int seen = 0;
        for (const auto& c : commands) seen += c.text == text ? 1 : 0;
        return seen >= count;
      },
      timeout);
}

void SyncSim::write(const std::string& bytes) {
  if (silent_ || bytes.empty()) return;
  if (outputHeld_) {
    heldOutput_ += bytes;
  } else {
    (void)!::write(master_, bytes.data(), bytes.size());
  }
}

void SyncSim::reply(const std::optional<std::string>& own, const std::string& bytes) { write(own.value_or(bytes)); }

void SyncSim::startMotion(const Positions& target, const std::optional<std::string>& own) {
  target_ = target;
  runningDown_ = false;
  moveEnd_ = now() + micros(moveDuration_);
  reply(own, kBusy);
}

void SyncSim::stopMotion(const std::string& text, const std::optional<std::string>& own) {
  stored_.clear();
  if (text == "@B" && runDown_ && target_) {
    // The axes run down over the ramp from where they are; a second stop changes nothing.
    if (!runningDown_) {
      runningDown_ = true;
      Positions rest = positions_;
      for (std::size_t i = 0; i < rest.size(); ++i) rest[i] += ((*target_)[i] - positions_[i]) / 2;
      target_ = rest;
      moveEnd_ = now() + micros(std::chrono::milliseconds(rampMs_));
    }
    const std::string answer = own.value_or(stopAnswerBusy_ ? kBusy : kIdle);
    if (stopAnswerDelay_.count() > 0) {
      scheduled_.emplace_back(now() + micros(stopAnswerDelay_), answer);
    } else {
      write(answer);
    }
    return;
  }
  // The motion ends where it is; the simulated unit keeps its start position.
  target_.reset();
  runningDown_ = false;
  reply(own, kIdle);
}

void SyncSim::settleDue() {
  // In the order they fall due: a late answer to a stop and the end of the ramp it began.
  const Time current = now();
  for (;;) {
    const bool motionDue = target_ && moveEnd_ <= current;
    const bool answerDue = !scheduled_.empty() && scheduled_.front().first <= current;
    if (answerDue && (!motionDue || scheduled_.front().first <= moveEnd_)) {
      write(scheduled_.front().second);
      scheduled_.pop_front();
    } else if (motionDue) {
      positions_ = *target_;
      target_.reset();
      runningDown_ = false;
      write(kIdle);
      if (log_) log_(SyncCommand{"", 0}, positions_);
    } else {
      return;
    }
  }
}

void SyncSim::handle(const SyncCommand& command) {
  const std::string& text = command.text;
  std::optional<std::string> own;
  if (const auto found = answers_.find(text); found != answers_.end()) {
    own = found->second.first;
    if (found->second.second > 0 && --found->second.second == 0) answers_.erase(found);
  }
  if (text == "@V") {
    reply(own, "@V " + identification_ + kCr);
  } else if (text.size() == 3 && text.compare(0, 2, "@L") == 0) {
    const int axis = simAxisIndex(text[2]);
    const int value = axis < 0 ? 0 : positions_[static_cast<std::size_t>(axis)];
    if (target_) ++positionsAnsweredMoving_;
    reply(own, text + std::to_string(value) + kCr);
  } else if (text == "@B" || text == "@S" || text == "@R") {
    stopMotion(text, own);
  } else if (target_) {
    dropped_.push_back(text);
    reply(own, kBusy);
  } else if (!text.empty() && text[0] == 'L' && command.terminator == kCr) {
    stored_.push_back(text);
    reply(own, kIdle);
  } else if (!text.empty() && text[0] == 'L') {
    const auto target = simVectorTarget(text, positions_);
    if (target) {
      startMotion(*target, own);
    } else {
      reply(own, kIdle);
    }
  } else if (text.compare(0, 2, "$H") == 0 && command.terminator == kExecute) {
    Positions target = positions_;
    for (char letter : text.substr(2)) {
      const int axis = simAxisIndex(letter);
      if (axis >= 0) target[static_cast<std::size_t>(axis)] = 0;
    }
    startMotion(target, own);
  } else if (text.empty() && command.terminator == kExecute && !stored_.empty()) {
    Positions target = positions_;
    for (const auto& move : stored_)
      if (auto next = simVectorTarget(move, target)) target = *next;
    stored_.clear();
    startMotion(target, own);
  } else {
    if (text.compare(0, 2, "#R") == 0) rampMs_ = std::max(0, std::atoi(text.c_str() + 2));
    // Beryl's one output "A1"/"A0", Kyro's "A<n>,<0|1>".
    if (text.size() == 2 && text[0] == 'A' && (text[1] == '0' || text[1] == '1')) outputs_[1] = text[1] == '1';
    if (text.size() == 4 && text[0] == 'A' && text[1] >= '1' && text[1] <= '8' && text[2] == ',')
      outputs_[static_cast<std::size_t>(text[1] - '0')] = text[3] == '1';
    reply(own, kIdle);
  }
}

void SyncSim::serve() {
  while (!stop_.load()) {
    int timeoutMs = -1;
    short inputEvents = POLLIN;
    {
      std::lock_guard lock(mutex_);
      if (hangUpRequested_) {
        masterSeen_.store(-1);
        ::close(master_);
        master_ = -1;
        hungUp_ = true;
        target_.reset();
        scheduled_.clear();
        publishDue();
        changed_.notify_all();
        break;
      }
      if (inputHeld_) inputEvents = 0;
      // A pseudo-terminal does not always wake a writer when its reader has made room: the noise
      // looks again every few milliseconds.
      if (noise_) {
        inputEvents = static_cast<short>(inputEvents | POLLOUT);
        timeoutMs = 5;
      }
      // Read at every turn: the line's clock learns that it may go on.
      const Time current = now();
      if (const auto due = nextDue(); due && !noise_) {
        // The clock is read again well before then: time that passed while the line was busy at
        // the last reading does not count, so a long sleep would push what is due back by as much.
        timeoutMs = static_cast<int>(std::clamp<Time>((*due - current + 999) / 1000, 0, kClockLookMs));
      }
    }
    pollfd fds[2] = {{master_, inputEvents, 0}, {wakeFd_, POLLIN, 0}};
    ::poll(fds, 2, timeoutMs);
    // From here to the next poll the unit has what it read in hand.
    handling_.store(true);
    std::lock_guard lock(mutex_);
    if ((fds[1].revents & POLLIN) != 0 && !stop_.load()) {
      // A wake for a changed setting is taken, so that the next poll waits again.
      std::uint64_t count = 0;
      (void)!::read(wakeFd_, &count, sizeof count);
    }
    if ((fds[0].revents & POLLIN) != 0 && !inputHeld_) {
      char buf[256];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      for (ssize_t i = 0; i < n; ++i) {
        const char c = buf[i];
        received_ += c;
        if (c == kCr || c == kExecute) {
          commands_.push_back(SyncCommand{partial_, c});
          const SyncCommand command = commands_.back();
          if (log_) log_(command, positions_);
          partial_.clear();
          if (holdFrom_ && command.text == *holdFrom_) {
            holding_ = true;
            holdFrom_.reset();
          }
          if (holding_) {
            held_.push_back(command);
          } else {
            // A motion whose time is up has ended before the unit takes the next command.
            settleDue();
            handle(command);
          }
        } else {
          partial_ += c;
        }
      }
    }
    if ((fds[0].revents & POLLOUT) != 0 && noise_) {
      // The master side does not block: the line takes what fits.
      (void)!::write(master_, noiseBytes_.data(), noiseBytes_.size());
    }
    settleDue();
    publishDue();
    handling_.store(false);
    changed_.notify_all();
  }
  handling_.store(false);
}

}  // namespace peers
