// The cancel of the homing and the jogging dialog pressed while the unit still answers the setting
// that goes out before the motion: the motion never reaches the line, and the dialog ends the run
// as a stop.
#include <functional>
#include <string>
#include <vector>

#include "MachineDialogRig.h"
#include "machine/dialogs/HomingDialog.h"
#include "machine/dialogs/JoggingDialog.h"

namespace machinetest {
namespace {

using MachineDialogCancel = MachineDialogRig;

TEST_F(MachineDialogCancel, ACancelWhileTheSettingBeforeTheMotionIsAnsweredKeepsTheMotionOffTheLine) {
  machine::TReferenzfahrtForm homing{services()};
  machine::TManuelleFahrtForm jogging{services()};
  const struct {
    const char* name;
    std::function<void()> show;
    std::function<void()> start;
    std::function<void()> cancel;
    std::function<bool()> running;
    std::string setting;  // the setting before the motion
    std::string stop;
    std::vector<std::string> texts;  // all the unit received
  } cases[] = {
      // The working speed goes back into slot 1 after the stopped run.
      {"homing",
       [&] { homing.OnActivate(); },
       [&] { homing.StartenBitBtnOnClick(); },
       [&] { homing.AbbrechenBitBtnClick(); },
       [&] { return homing.referenzfahrtLaeuft(); },
       "#E1,400",
       "@S",
       {"#E1,400", "@S", "@V", "#E1,400"}},
      {"jogging",
       [&] {
         jogging.OnActivate();
         jogging.SpeedScrollBar_OnChange(450);
         jogging.SchrittweiteRadioGroup_OnClick(2);
       },
       [&] { jogging.xPosBitBtn_OnClick(); },
       [&] { jogging.AbbrechenBitBtn_OnClick(); },
       // After the stop the position is read and shown.
       [&] { return jogging.faehrt(); },
       "#E8,450",
       "@B",
       {"#E8,450", "@B", "@V", "@Lx", "@Ly", "@Lz"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    sim->clearLog();
    sim->holdFrom(c.setting);
    c.start();
    ASSERT_TRUE(sim->waitForCommand(c.setting, 10s));
    c.cancel();
    ASSERT_TRUE(sim->waitForCommand(c.stop, 10s));
    sim->letGo();
    ASSERT_TRUE(until([&] { return !c.running(); }));
    EXPECT_EQ(sim->texts(), c.texts);
    EXPECT_FALSE(sim->moving());
    EXPECT_FALSE(store.bAbbruch);
    EXPECT_TRUE(ui.messageBoxes().empty());
  }
  EXPECT_TRUE(homing.OnClose());
  EXPECT_TRUE(jogging.OnClose());
}

}  // namespace
}  // namespace machinetest
