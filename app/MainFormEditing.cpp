// Editing a panel document in the main window: the paint box's mouse, the object buttons, the
// properties grid with its editors and popup menu, and the order grid with its buttons.
#include <filesystem>
#include <string>

#include "MainForm.h"
#include "machine/TraceLog.h"
#include "panel/HandleDrag.h"
#include "panel/OrderGrid.h"
#include "panel/PanelDrawing.h"
#include "panel/PropertyGrid.h"
#include "panel/RowCells.h"
#include "panel/Selection.h"
#include "panel/types/TypeBiblio.h"
#include "panel/types/TypeHpgl.h"

namespace app {

namespace {

// Each filter is a description, a '|', its patterns separated by ';', and a closing '|'; the
// description text is what the user sees in the open dialog.
constexpr const char* kHpglFilter = "HPGL-Dateien (*.hpgl, *.plt)|*.hpgl;*.plt|";
constexpr const char* kTvxFilter = "Tessaly (*.tvx)|*.tvx|";
// Column of DatenStringGrid that esgButtonOnClick reads as the current row's file path, to start
// the file dialog in that file's folder.
constexpr int kPfadZelle = 5;

// std::filesystem returns the extension with its dot, so "Teile/Deckel.TVX" gives ".tvx" and a
// name without an extension gives an empty string; the cast to unsigned char keeps tolower defined
// for bytes above 127.
std::string lowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Maps each object button to the contour type its new row gets; Linie becomes Linie1 and
// Kreisbogen becomes Kbogen. The return after the switch is reached only for a value outside the
// enumerators.
panel::KonturTyp typOf(ObjektKnopf knopf) {
  switch (knopf) {
    case ObjektKnopf::Plan:
      return panel::KonturTyp::Plan;
    case ObjektKnopf::Punkt:
      return panel::KonturTyp::Punkt;
    case ObjektKnopf::Linie:
      return panel::KonturTyp::Linie1;
    case ObjektKnopf::Rechteck1:
      return panel::KonturTyp::Rechteck1;
    case ObjektKnopf::Rechteck2:
      return panel::KonturTyp::Rechteck2;
    case ObjektKnopf::Rechteck3:
      return panel::KonturTyp::Rechteck3;
    case ObjektKnopf::Vieleck:
      return panel::KonturTyp::Vieleck;
    case ObjektKnopf::Kreis:
      return panel::KonturTyp::Kreis;
    case ObjektKnopf::Kreisbogen:
      return panel::KonturTyp::Kbogen;
    case ObjektKnopf::Text:
      return panel::KonturTyp::Text;
    case ObjektKnopf::Hpgl:
      return panel::KonturTyp::Hpgl;
    case ObjektKnopf::Hinweis:
      return panel::KonturTyp::Hinweis;
    case ObjektKnopf::Biblio:
      return panel::KonturTyp::Biblio;
  }
  return panel::KonturTyp::Hinweis;
}

}  // namespace

// Most editing handlers below check this first, so nothing in the panel changes while a run is
// active or another document kind is open.
bool TMainForm::bearbeitbar() const { return !laeuft_ && Dokumenttyp == panel::DocumentKind::Panel; }

// The repaint callback does nothing while no view exists, and the page-control callback redraws
// only while SGPageControl is visible.
panel::DrawContext TMainForm::zeichenKontext() {
  panel::DrawContext context{*this, services_.canvas, services_.objectTypes, [this] {
                               if (view_ != nullptr) view_->PaintBoxOnPaint();
                             }};
  context.DrawPageControlOnChange = [this] {
    if (SGPageControl.Visible) DrawPageControlOnChange();
  };
  return context;
}

void TMainForm::panelNeuZeichnen() {
  // Before the initialisation the window has no size to lay the panel out in.
  if (!bInitFertig) return;
  panel::DrawContext context = zeichenKontext();
  panel::DrawTVXFormat(context);
}

// The panel is drawn before the properties grid is refilled.
void TMainForm::EigenschaftenAktualisieren() {
  panelNeuZeichnen();
  panel::EigenschaftenFuellen(*this, services_.objectTypes);
}

// The order buttons are set last, once the order grid has been rebuilt and the properties
// refilled.
void TMainForm::ReihenfolgeSG_Neu_Aufbauen() {
  machine::Protokoll_schreiben("ReihenfolgeSG_Neu_Aufbauen()");
  RightPageControlSeite = RightPage::Einstellungen;
  // The rows changed: an editor left open would write into whatever row now stands there.
  panel::esgKomponentenVisible(*this, false);
  ToolPanel.Visible = false;
  RechteckPanel.Visible = false;
  panel::ReihenfolgeAufbauen(*this);
  EigenschaftenAktualisieren();
  panel::ReihenfolgeKnoepfe(*this);
  machine::Protokoll_schreiben("ReihenfolgeSG_Neu_Aufbauen() : End");
}

// ---- Paint box

void TMainForm::PaintBoxOnMouseDown(MouseButton button, int x, int y) {
  // The held flag is set before the in-panel test, so a press outside the panel still counts as
  // held until the release. The strict bounds leave out the border: with x0=10, width=200, y0=300
  // and height=150, the point (50,200) is inside and (50,150) is not.
  if (!bearbeitbar() || button != MouseButton::Left || bMaustasteGedrueckt) return;
  bMaustasteGedrueckt = true;
  const panel::PanelAnsicht& v = Ansicht;
  const bool imPanel = v.x0 < x && x < v.x0 + v.width && v.y0 - v.height < y && y < v.y0;
  if (!imPanel) return;
  // In rubber-band mode a press only starts the band as a zero-size rectangle at the press point;
  // nothing is selected.
  if (bGummiRect) {
    GummiRect = panel::RubberBand{x, y, x, y};
    return;
  }
  // Editors are hidden before the selection moves. The handle search runs after the rebuild, at
  // the same press point.
  panel::esgKomponentenVisible(*this, false);
  panel::SelectiereObject(*this, services_.objectTypes, x, y);
  ReihenfolgeSG_Neu_Aufbauen();
  panel::GriffpunktSuchen(*this, services_.objectTypes, x, y);
}

void TMainForm::PaintBoxOnMouseMove(int x, int y) {
  if (!bearbeitbar()) return;
  const panel::PanelAnsicht& v = Ansicht;
  // Moves outside the panel are ignored, also while the button is held.
  if (!(v.x0 < x && x < v.x0 + v.width && v.y0 - v.height < y && y < v.y0)) return;
  // The band's second corner follows the mouse even while a handle is dragged. A handle found at
  // the press takes precedence over the band.
  if (bMaustasteGedrueckt) {
    GummiRect.x2 = x;
    GummiRect.y2 = y;
    if (Griffpunkt != panel::kKeinGriff) {
      panel::DrawContext context = zeichenKontext();
      if (panel::esgDragDrop(context, x, y)) bGeaendert = true;
    } else if (bGummiRect) {
      // The band follows the mouse.
      panelNeuZeichnen();
    }
    return;
  }
  // With no button held, handles are looked for only while the last selected row is still the
  // current row, and the panel is redrawn only when the search reports a change.
  if (iTrefferZeile == iAktZeile && panel::GriffpunktSuchen(*this, services_.objectTypes, x, y)) panelNeuZeichnen();
}

void TMainForm::PaintBoxOnMouseUp(MouseButton button) {
  // The release checks only the document kind, not bearbeitbar(), so the held flag and the handle
  // are cleared even if a run has started since the press.
  if (Dokumenttyp != panel::DocumentKind::Panel || button != MouseButton::Left || !bMaustasteGedrueckt) return;
  bMaustasteGedrueckt = false;
  Griffpunkt = panel::kKeinGriff;
}

// ---- Object buttons

void TMainForm::GummiRectSpeedButtonClick(bool down) { bGummiRect = down; }

void TMainForm::ToolSpeedButtonClick() {
  if (!bearbeitbar()) return;
  ToolPanel.Visible = true;
  RechteckPanel.Visible = false;
}

void TMainForm::RechteckSpeedButtonClick() {
  if (!bearbeitbar()) return;
  ToolPanel.Visible = false;
  RechteckPanel.Visible = true;
}

// A type without a new-row role gives the error beep. A negative result from the role means no row
// was added, and nothing else happens.
void TMainForm::objektAnhaengen(panel::KonturTyp typ, const panel::NewRowRequest& request) {
  const panel::NewRole& neu = services_.objectTypes[typ].newRow;
  if (!neu) {
    if (FehlerSignal) FehlerSignal();
    return;
  }
  if (neu(*this, request) < 0) return;
  // The sub-panel a row was chosen from stays open for the next choice.
  const bool tools = ToolPanel.Visible;
  const bool rechtecke = RechteckPanel.Visible;
  // The added row is taken to be the last one and is made current before the rebuild, so the
  // rebuild shows its properties.
  iAktZeile = DatenStringGrid.RowCount() - 1;
  ReihenfolgeSG_Neu_Aufbauen();
  ToolPanel.Visible = tools && typ == panel::KonturTyp::Tool;
  RechteckPanel.Visible = rechtecke && (typ == panel::KonturTyp::Rechteck1 || typ == panel::KonturTyp::Rechteck2 ||
                                        typ == panel::KonturTyp::Rechteck3);
  bGeaendert = true;
}

void TMainForm::TSpeedButtonClick(int slot) {
  // Slots outside 0 to kToolCount-1 are ignored.
  if (!bearbeitbar() || slot < 0 || slot >= panel::kToolCount) return;
  objektAnhaengen(panel::KonturTyp::Tool, panel::NewRowRequest{slot, {}});
}

// Returns an empty string when the dialog is cancelled, std::nullopt after warning about a path
// that cannot be stored, and otherwise the chosen path. An empty initialDir starts the dialog in
// Dialogordner.
std::optional<std::string> TMainForm::dateiWaehlen(const char* filter, const char* fileName,
                                                   const std::string& initialDir) {
  platform::FileDialogRequest request;
  request.filter = filter;
  request.fileName = fileName;
  request.initialDir = initialDir.empty() ? Dialogordner : initialDir;
  const auto chosen = services_.ui.openFileDialog(request);
  if (!chosen) return std::string();
  // The document file separates its cells with ';' and has no escape for it: the row would come
  // back broken when the document is opened again.
  if (!panel::cellTextAllowed(chosen->path, panel::kZelleMaxZeichen)) {
    services_.ui.messageBox(chosen->path +
                                "\nDieser Pfad kann nicht im Dokument gespeichert werden: er enthält ein ';' oder ein "
                                "Zeichen, das die Datei nicht aufnehmen kann.",
                            kProgrammname, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    return std::nullopt;
  }
  return chosen->path;
}

void TMainForm::ObjektSpeedButtonClick(ObjektKnopf knopf) {
  if (!bearbeitbar()) return;
  const panel::KonturTyp typ = typOf(knopf);
  panel::NewRowRequest request;
  // The role is checked before the dialog opens, so the user is never asked for a file that no row
  // could take.
  if (knopf == ObjektKnopf::Hpgl || knopf == ObjektKnopf::Biblio) {
    // Without a new-row role there is nothing to choose a file for.
    if (!services_.objectTypes[typ].newRow) {
      if (FehlerSignal) FehlerSignal();
      return;
    }
    const bool plot = knopf == ObjektKnopf::Hpgl;
    const auto path = dateiWaehlen(plot ? kHpglFilter : kTvxFilter, plot ? "*.plt" : "*.tvx", {});
    if (!path) return;
    if (!plot) {
      std::error_code ec;
      // A library document has to be an existing regular file ending in ".tvx" in any letter case;
      // the error_code stops is_regular_file from throwing.
      if (path->empty() || !std::filesystem::is_regular_file(*path, ec) || lowerExtension(*path) != ".tvx") return;
    }
    request.path = *path;
  }
  // The row count before appending shows afterwards whether a row was really added.
  const int rows = DatenStringGrid.RowCount();
  objektAnhaengen(typ, request);
  // What is wrong with a chosen plot or library document is said once, here; every redraw and
  // milling pass reads it silently.
  if (request.path.empty() || DatenStringGrid.RowCount() <= rows) return;
  if (typ == panel::KonturTyp::Hpgl) panel::hpglReportFile(*this, request.path, services_.ui);
  if (typ == panel::KonturTyp::Biblio) panel::biblioReportFile(request.path, services_.ui);
}

// ---- Properties grid

void TMainForm::esgOnSelectCell(int column, int row) {
  machine::Protokoll_schreiben("esgOnSelectCell(" + std::to_string(column) + ", " + std::to_string(row) + ")");
  // Only records the cell; esgOnClick opens its editor.
  esgSpalte = column;
  esgZeile = row;
  machine::Protokoll_schreiben("esgOnSelectCell() : End");
}

void TMainForm::esgOnClick() {
  if (!bearbeitbar() || !EigenschaftenStringGridControl.Enabled) return;
  machine::Protokoll_schreiben("esgOnClick()");
  panel::esgEditorVorbereiten(*this, esgZeile);
  panel::DrawContext context = zeichenKontext();
  // esgGoEditing returns true when the click itself changed the document.
  if (panel::esgGoEditing(context, esgSpalte, esgZeile)) bGeaendert = true;
  machine::Protokoll_schreiben("esgOnClick() :: End");
}

void TMainForm::esgMaskEditOnExit(const std::string& text) {
  if (!bearbeitbar()) return;
  // A refused text gives the error beep and leaves the change flag as it was.
  switch (panel::esgTextUebernehmen(*this, text)) {
    case panel::EditResult::Changed:
      bGeaendert = true;
      break;
    case panel::EditResult::Refused:
      if (FehlerSignal) FehlerSignal();
      break;
    case panel::EditResult::Unchanged:
      break;
  }
}

void TMainForm::esgComboBoxOnChange(int index) {
  if (!bearbeitbar()) return;
  machine::Protokoll_schreiben("esgComboBoxOnChange()");
  if (panel::esgAuswahlUebernehmen(*this, index) == panel::EditResult::Changed) bGeaendert = true;
  // The panel is redrawn even when the choice changed nothing.
  panelNeuZeichnen();
  machine::Protokoll_schreiben("esgComboBoxOnChange() :: End");
}

void TMainForm::esgButtonOnClick() {
  if (!bearbeitbar() || esgEditor.shown != panel::EditorKind::File) return;
  const std::string bisher = DatenStringGrid.Cells(kPfadZelle, iAktZeile);
  // With no current path, the empty folder makes dateiWaehlen start in Dialogordner.
  const std::string ordner = bisher.empty() ? std::string() : std::filesystem::path(bisher).parent_path().string();
  // A sub-drawing is a panel document; only a plot row chooses plot files.
  const bool biblio = esgTyp == static_cast<int>(panel::KonturTyp::Biblio);
  const auto path = dateiWaehlen(biblio ? kTvxFilter : kHpglFilter, biblio ? "*.tvx" : "*.plt", ordner);
  // Both a cancelled dialog (empty string) and a path that cannot be stored (nullopt) end here.
  if (!path || path->empty()) return;
  // The report and the redraw happen only when the row really took the new path.
  if (panel::esgDateiUebernehmen(*this, *path) == panel::EditResult::Changed) {
    bGeaendert = true;
    if (biblio) {
      panel::biblioReportFile(*path, services_.ui);
    } else {
      panel::hpglReportFile(*this, *path, services_.ui);
    }
    panelNeuZeichnen();
  }
}

void TMainForm::epumAlleTiefenNeuSetzenClick() {
  if (!bearbeitbar()) return;
  // The rows change under the editor, which would write its old text back on leaving.
  panel::esgKomponentenVisible(*this, false);
  if (panel::alleTiefenNeuSetzen(*this)) bGeaendert = true;
  EigenschaftenAktualisieren();
}

void TMainForm::epumDisablenClick() {
  if (!bearbeitbar()) return;
  // The rows change under the editor, which would write its old text back on leaving.
  panel::esgKomponentenVisible(*this, false);
  // Switches rows from kModusJa to kModusNein; the enable command below uses the reverse pair. The
  // properties are refreshed even when no row changed.
  if (panel::alleKonturenUmschalten(*this, panel::kModusJa, panel::kModusNein)) bGeaendert = true;
  EigenschaftenAktualisieren();
}

void TMainForm::epumEnablenClick() {
  if (!bearbeitbar()) return;
  // The rows change under the editor, which would write its old text back on leaving.
  panel::esgKomponentenVisible(*this, false);
  if (panel::alleKonturenUmschalten(*this, panel::kModusNein, panel::kModusJa)) bGeaendert = true;
  EigenschaftenAktualisieren();
}

// ---- Order grid

void TMainForm::rsgOnSelectCell(int row) {
  if (!bearbeitbar()) return;
  panel::esgKomponentenVisible(*this, false);
  // If the row cannot be chosen, the selection, the handle and the grids stay as they were.
  if (!panel::ReihenfolgeWaehlen(*this, row)) return;
  EigenschaftenAktualisieren();
  panel::ReihenfolgeKnoepfe(*this);
  // Recording the row makes the handle hover in PaintBoxOnMouseMove apply to this row.
  iTrefferZeile = row;
  Griffpunkt = panel::kKeinGriff;
}

void TMainForm::NachObenSpeedButtonClick() { reihenfolgeAendern(panel::KonturNachOben); }

void TMainForm::NachUntenSpeedButtonClick() { reihenfolgeAendern(panel::KonturNachUnten); }

// Shared body of the up and down buttons. A mover that returns false leaves the grid and the
// change flag untouched.
void TMainForm::reihenfolgeAendern(bool (*verschieben)(panel::TMainFormState&)) {
  if (!bearbeitbar()) return;
  panel::esgKomponentenVisible(*this, false);
  if (!verschieben(*this)) return;
  ReihenfolgeSG_Neu_Aufbauen();
  bGeaendert = true;
}

void TMainForm::DelSpeedButtonClick() {
  if (!bearbeitbar()) return;
  panel::esgKomponentenVisible(*this, false);
  // Development mode deletes without asking.
  if (!bEntwicklungsmodus &&
      services_.ui.messageBox("Möchten Sie die Kontur wirklich löschen?\n", kProgrammname, platform::MsgButtons::YesNo,
                              platform::MsgIcon::Question) != platform::MsgResult::Yes) {
    return;
  }
  if (panel::KonturLoeschen(*this)) bGeaendert = true;
  // The grid is rebuilt even when nothing was deleted.
  ReihenfolgeSG_Neu_Aufbauen();
}

}  // namespace app
