// Fuzz target for the panel document readers: any bytes as a document file must open, import and
// load as a library without a crash, never leave the table without its header row, and change
// nothing when they are refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "panel/DocumentFile.h"
#include "panel/NewDocument.h"
#include "platform/UiServices.h"

namespace {

using fuzz::check;

// Every prompt is answered with Ok, both file dialogs return no result and startProgram reports
// failure, so a reader that asks the user anything goes on without waiting.
class SilentUi final : public platform::UiServices {
 public:
  platform::MsgResult messageBox(const std::string&, const std::string&, platform::MsgButtons, platform::MsgIcon,
                                 std::optional<platform::MsgResult>) override {
    return platform::MsgResult::Ok;
  }
  void Beep(unsigned, unsigned) override {}
  std::optional<platform::FileDialogResult> openFileDialog(const platform::FileDialogRequest&) override { return {}; }
  std::optional<platform::FileDialogResult> saveFileDialog(const platform::FileDialogRequest&) override { return {}; }
  bool startProgram(const std::string&) override { return false; }
};

// A function-local static gives one scratch folder for the whole process, made on the first call;
// LLVMFuzzerInitialize makes that call so the folder exists before the first input.
const fuzz::ScratchFolder& scratch() {
  static const fuzz::ScratchFolder folder("veltris-fuzz");
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path path = fuzz::asFile(data, size);
  scratch().enter();

  SilentUi ui;
  panel::TMainFormState form;
  // Start from a new, empty document and keep its written lines, so a refused open can be compared
  // against the exact state it must leave untouched.
  panel::StringGrid_Neu(form);
  const std::vector<std::string> unopened = panel::DateiSchreiben(form);
  const bool opened = panel::DokumentOeffnen(form, path, ui);
  // A refused file changes nothing, header values included.
  check(opened || panel::DateiSchreiben(form) == unopened);
  check(form.DatenStringGrid.RowCount() >= 1);
  check(form.DatenStringGrid.ColCount() == panel::kKonturSpalten);
  // Only a file that was taken has its values checked: both panel counts in 1..kMaxNutzenAnzahl,
  // the radio index in 0..2, and nine written lines plus one per grid row (a 3-row grid writes
  // 12).
  if (opened) {
    check(form.Nutzenfertigung.xNFAnzahl >= 1 && form.Nutzenfertigung.xNFAnzahl <= panel::kMaxNutzenAnzahl);
    check(form.Nutzenfertigung.yNFAnzahl >= 1 && form.Nutzenfertigung.yNFAnzahl <= panel::kMaxNutzenAnzahl);
    check(form.nachBearbeitungRadioGroup.ItemIndex >= 0 && form.nachBearbeitungRadioGroup.ItemIndex <= 2);
    check(panel::DateiSchreiben(form).size() == 9 + static_cast<std::size_t>(form.DatenStringGrid.RowCount()));
  }
  // Row count and text are taken again here, since the open above may have changed them; an import
  // may only add rows, and a refused one must leave the text as it was.
  const int rows = form.DatenStringGrid.RowCount();
  const std::vector<std::string> unimported = panel::DateiSchreiben(form);
  const bool imported = panel::DokumentImportieren(form, path);
  check(imported ? form.DatenStringGrid.RowCount() >= rows : panel::DateiSchreiben(form) == unimported);

  // A library grid starts with kKonturSpalten columns and 3 rows; whatever the loader does with
  // the file, at least one row must remain.
  panel::StringGrid biblio(panel::kKonturSpalten, 3);
  double width = 0.0;
  double height = 0.0;
  panel::BibliothekLaden(biblio, width, height, path);
  check(biblio.RowCount() >= 1);
  panel::DateiVersion(path);
  scratch().leave();
  return 0;
}
