// Fixture of the tests that drive jobs through the command layer on a Beryl or Kyro connected to
// the simulated module by the connection step, the driver keeping its time on the line's clock:
// a move's duration and a ramp pass for the driver as the unit sees them pass, however loaded the
// machine is.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "SyncRig.h"
#include "machine/CommandLayer.h"
#include "machine/DefaultBackendFactory.h"
#include "machine/MachineParameters.h"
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
    factory = std::make_unique<machine::DefaultBackendFactory>(ui, gui, sim->clock());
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
  // Nothing the unit dropped while it moved, and no position it gave meanwhile.
  void expectNothingDroppedOrReadMoving() {
    EXPECT_EQ(sim->dropped(), std::vector<std::string>{});
    EXPECT_EQ(sim->positionsAnsweredMoving(), 0);
  }

  machine::Maschinenparameter params;
  machine::ControllerBackends backends;
  std::atomic<bool> stop{false};
  machine::CommandLayer layer{params, backends, stop};
  std::unique_ptr<machine::DefaultBackendFactory> factory;
  // For the motion primitives' own pauses, which pass at once.
  testsupport::ManualClock pauses;

 private:
  // The drivers go before the unit whose clock they keep time on.
  void disconnect() {
    layer.Steuerung_trennen();
    backends.Beryl.reset();
    backends.Kyro.reset();
  }
};

}  // namespace machinetest
