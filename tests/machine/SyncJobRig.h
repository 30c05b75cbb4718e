// Fixture of the tests that drive jobs through the command layer on a Beryl or Kyro connected to
// the simulated module by the connection step, the driver keeping its time on the line's clock:
// a move's duration and a ramp pass for the driver as the unit sees them pass, however loaded the
// machine is. The test may stop the driver's time or speed it up (`time`).
#pragma once

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DriverClock.h"
#include "SyncRig.h"
#include "machine/CommandLayer.h"
#include "machine/DefaultBackendFactory.h"
#include "machine/MachineParameters.h"
#include "machine/sync/SyncSerialModule.h"
#include "support/ManualClock.h"

namespace machinetest {

class SyncJobRig : public SyncRig {
 protected:
  SyncJobRig() {
    machine::Parameter_Vorbelegen(params);
    params.ComPort = 9;
  }
  ~SyncJobRig() override { disconnect(); }

  // Connects type `modul` (2 Beryl, 3 Kyro) to a new simulated unit standing at `at`, as the
  // connection step does, and sends the machine parameters with a ramp of `rampMs`. False when
  // it does not connect.
  bool connect(int modul, int rampMs, const peers::SyncSim::Positions& at = {}) {
    disconnect();
    attach(modul == 2 ? kBerylKennung : kKyroKennung);
    sim->setPositions(at);
    time = std::make_unique<DriverClock>(sim->clock());
    factory = std::make_unique<machine::DefaultBackendFactory>(ui, gui, *time);
    params.Modul = modul;
    params.Rampenlaenge = rampMs;
    try {
      layer.Steuerung_erzeugen(*factory);
      layer.Schnittstelle_anzeigen();
      if (!layer.Steuerung_verbinden(params.Schnittstellentext)) return false;
      layer.Version_abfragen();
      layer.InitializeSteuerung(false);
    } catch (int) {
      return false;
    }
    stop = false;
    return true;
  }
  // The driver in use.
  machine::SyncSerialBackend& driver() { return params.Modul == 2 ? *backends.Beryl : *backends.Kyro; }
  machine::SyncSerialModule& module() { return static_cast<machine::SyncSerialModule&>(driver()); }
  const char* spindleOff() const { return params.Modul == 2 ? "A0" : "A1,0"; }
  static std::string modelName(int modul) { return modul == 2 ? "Beryl: " : "Kyro: "; }
  // Nothing the unit dropped while it moved, and no position it gave meanwhile.
  void expectNothingDroppedOrReadMoving() {
    EXPECT_EQ(sim->dropped(), std::vector<std::string>{});
    EXPECT_EQ(sim->positionsAnsweredMoving(), 0);
  }
  // Every command that moves the unit, of those it received since its log was cleared.
  std::vector<std::string> motions() const {
    std::vector<std::string> found;
    for (const auto& c : sim->commands())
      if ((!c.text.empty() && c.text[0] == 'L') || c.text.rfind("$H", 0) == 0 ||
          (c.text.empty() && c.terminator == machine::kSyncExecute))
        found.push_back(c.text);
    return found;
  }
  // The outcome once the call has returned. Should it hang, the unit's line hangs up and the
  // driver's time runs on by ten minutes, which ends whatever it waits for: the test fails
  // instead of waiting for ever.
  template <typename T>
  std::optional<Outcome<T>> finished(std::future<Outcome<T>>& call) {
    if (call.wait_for(kGuard) == std::future_status::ready) return call.get();
    sim->hangUp();
    time->thaw(600'000'000);
    call.wait();
    return std::nullopt;
  }

  machine::Maschinenparameter params;
  machine::ControllerBackends backends;
  std::atomic<bool> stop{false};
  machine::CommandLayer layer{params, backends, stop};
  std::unique_ptr<DriverClock> time;
  std::unique_ptr<machine::DefaultBackendFactory> factory;
  // For the motion primitives' own pauses, which pass at once.
  testsupport::ManualClock pauses;

 private:
  // The drivers go before the clock they keep time on, and that before the unit.
  void disconnect() {
    layer.Steuerung_trennen();
    backends.Beryl.reset();
    backends.Kyro.reset();
    factory.reset();
    time.reset();
  }
};

}  // namespace machinetest
