// The port of a synchronous interface module and the traffic on it: commands out, lines in, each
// line paired with its command by SyncLineAccount, the line brought back in step by the
// identification before a command goes out when the account says so, and every command but a stop
// held back while a decelerated stop runs down.
//
// Thread context: one thread at a time sends, reads and waits (a worker during runs, homing and
// jogging; the GUI thread for the connection step and the status bar); each call blocks until its
// line has ended, the line has been brought in step or a stop's hold is over. stop() may come from
// any thread at any moment: it writes at once, never reads and never throws, and it ends a wait
// for idle. close() may come from any thread too: it wakes a read under way, waits until the call
// that reads or writes has left the port and then closes it; from the moment it begins, that call
// writes nothing more, and calls after it find no port. Nothing here shows a box or waits for the
// GUI thread. The clock must outlive the object.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "machine/sync/SyncLineAccount.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"

namespace machine {

class SyncSerialLine {
 public:
  static constexpr int kBaudrate = 19200;
  // At most this much waiting input is discarded when the port is opened.
  static constexpr std::size_t kMaxDrainBytes = 512;
  // How many times in a row the identification is asked before a command, when stops keep
  // coming in between, before the line counts as lost.
  static constexpr int kMaxInStepRounds = 4;

  // `answerBytes`: the longest line kept, its end byte included; `traceName` heads the trace lines.
  SyncSerialLine(platform::Clock& clock, std::size_t answerBytes, std::string traceName);
  ~SyncSerialLine();
  SyncSerialLine(const SyncSerialLine&) = delete;
  SyncSerialLine& operator=(const SyncSerialLine&) = delete;

  // Opens `device` at 19200 baud without modem lines and discards what waits on it, as far as
  // kMaxDrainBytes. A port that was open is closed first. False when it cannot be opened, with
  // the system's error number in `systemError`.
  bool open(const std::string& device, int& systemError);
  void close();
  bool isOpen() const;

  // The stop request a motion is checked against right before it is written, under the lock the
  // stop's own write takes. It must outlive the object.
  void bindStopRequest(std::atomic<bool>& request) { stopRequest_.store(&request); }

  enum class Sent { Done, NoPort, HeldBack };
  // Writes `text` and the terminator byte, once a stop's hold is over and after the lines already
  // waiting have been read (a line that came before the command is not its answer). Unless the
  // command is the identification, the line is brought in step first where it must be: for a
  // motion (`heldByStop`) or a query the identification is asked again even when it went
  // unanswered before (once per call). Where that fails, a motion or a query throws
  // COMMUNICATION_ERROR, anything else is written all the same. With `heldByStop`, a standing stop
  // request keeps the command off the line (HeldBack, the request cleared). A reset ("@R") ends a
  // stop's hold and goes at once. A command held by a stop counts as a motion for the account.
  // NoPort: no link, or the link was closed while the command waited to go.
  Sent send(const std::string& text, char terminator, bool heldByStop);
  // The answer owed to the last command, or the next line when none is owed. A setting's answer
  // is its status line; a query's the next answer of the unit's own; the identification's the next
  // line beginning "@V". COMMUNICATION_ERROR when a line's bytes never end.
  SyncLine answer();
  // Reads while the unit reports busy: silence does not end the wait, a stop since the last
  // command does, and so does a unit that stands by every line read. COMMUNICATION_ERROR when the
  // line goes or its bytes never end, when a second of silence passes while the unit's state is
  // unknown (a line that might have said it was lost or garbled), and when a motion may run and the
  // line cannot be brought in step first: an identification that went unanswered before is asked
  // again (once) only with `askAgain`. Without a port it returns,
  // unless the link was closed while a motion might run (COMMUNICATION_ERROR, once); on a link
  // opened after such a close, the unit's state is unknown until a status line says it. A line
  // begun when a stop comes is read to its end before the wait ends.
  void waitUntilIdle(bool askAgain = true);
  // Writes a stop ("@B" decelerated over `rampMs`, "@S" at once) and its CR at once.
  void stop(const std::string& command, int rampMs);

  bool busy() const;
  // The unit was reset: it stands.
  void markIdle();

 private:
  std::shared_ptr<platform::SerialPort> currentPort() const;
  // Clears the bound stop request if it stands; whether it stood.
  bool takeStopRequest();
  // Asks the identification until the account finds the line in step (false when it stays out of
  // step); `askAgain` as for waitUntilIdle. The caller holds ioMutex_.
  bool bringInStep(platform::SerialPort& port, bool askAgain);
  // Returns once no stop's hold stands, reading the lines that come meanwhile.
  void waitOutHold(platform::SerialPort& port);
  // Reads the lines already waiting, a line begun to its end included.
  void readWaiting(platform::SerialPort& port);
  // Writes under the write lock and tells the account. HeldBack as for send(); nullopt when a stop
  // came since the line was found in step (`inStepFirst`) or since its hold was waited out
  // (unless `duringHold`): the caller waits and brings it in step again.
  std::optional<Sent> writeCommand(platform::SerialPort& port, const std::string& text, char terminator,
                                   bool inStepFirst, bool heldByStop, bool duringHold = false);
  // Reads one line; with `interruptible`, a stop since the last command ends it; `until` bounds
  // the read as a whole besides the owed answer's own bound.
  SyncLine readLine(platform::SerialPort& port, bool interruptible, std::optional<std::int64_t> until = std::nullopt);
  // The answer owed (or an unasked line) read line by line as the account says.
  SyncLine readAnswer(platform::SerialPort& port);
  void trace(const std::string& text) const;

  platform::Clock& clock_;
  std::size_t answerBytes_;
  std::string traceName_;
  std::atomic<std::atomic<bool>*> stopRequest_{nullptr};
  // The link was closed while a motion might run: the wait for its end reports it.
  std::atomic<bool> goneWhileRunning_{false};

  // The port itself, swapped under its own lock.
  mutable std::mutex portMutex_;
  std::shared_ptr<platform::SerialPort> port_;
  // Held by the call that sends, reads or waits; close() takes it to know that call has left.
  std::mutex ioMutex_;
  // Writes come from the reading thread and from a stop on another.
  std::mutex writeMutex_;
  // The account, taken briefly by all of them.
  mutable std::mutex accountMutex_;
  SyncLineAccount account_;
  // The link was closed while a motion might run: the next link begins with the unit's state
  // unknown. Under accountMutex_.
  bool mayRunAtClose_ = false;
};

}  // namespace machine
