// BIBLIOTHEK rows.
#include "TypeBiblio.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "panel/DocumentFile.h"
#include "panel/HandleCodes.h"
#include "panel/Keywords.h"
#include "panel/ObjectDrawing.h"
#include "panel/PanelDrawing.h"
#include "panel/PropertyRows.h"

namespace panel {

namespace {

// The keyword in the type cell that marks a sub-drawing row; every check trims the cell first, so
// blanks around it still match.
constexpr std::string_view kBiblio = "BIBLIOTHEK";
// Biblio_Neu writes the full path into this cell and only the file name into cell 4, so this is
// the cell that is read and loaded.
constexpr int kZellePfad = 5;

// The insertion shift of the contents, set back to 0 however they are left, a stop included.
class InsertionShift {
 public:
  InsertionShift(TMainFormState& form, MmPoint ursprung) : form_(form) {
    form_.Einfuegeversatz = Shift{ursprung.x, ursprung.y};
  }
  // The shift is reset to zero, not to an earlier value, so an inner InsertionShift would leave
  // the outer contents unshifted; this is one reason sub-drawings must not nest.
  ~InsertionShift() { form_.Einfuegeversatz = Shift{}; }
  // Copying is deleted so that a copy's destructor cannot clear the shift while the original is
  // still in use.
  InsertionShift(const InsertionShift&) = delete;
  InsertionShift& operator=(const InsertionShift&) = delete;

 private:
  TMainFormState& form_;
};

// The type of a content row; empty for sub-drawings, notes and unknown keywords, which a
// sub-drawing passes over.
std::optional<KonturTyp> contentType(const StringGrid& grid, int row) {
  // keywordTypeNumber gives a negative number for an unknown keyword, so such rows are passed over
  // rather than cast to a KonturTyp.
  const int typ = keywordTypeNumber(trimBlanks(grid.Cells(kZelleTyp, row)));
  if (typ < 0) return std::nullopt;
  const auto kind = static_cast<KonturTyp>(typ);
  // Excluding BIBLIOTHEK rows here is what keeps sub-drawings from nesting. Notes are neither
  // drawn nor milled.
  if (kind == KonturTyp::Biblio || kind == KonturTyp::Hinweis) return std::nullopt;
  return kind;
}

}  // namespace

// For example, a path ending in "front.doc" gives the row origin (0.00, 0.00), the default depth,
// "front.doc" in cell 4 and the whole path in cell 5.
int Biblio_Neu(TMainFormState& form, const std::string& path) {
  const int row = appendObjectRow(form, std::string(kBiblio),
                                  {{1, "0.00"},
                                   {2, "0.00"},
                                   {3, defaultDepthCell(form)},
                                   {4, std::filesystem::path(path).filename().string()},
                                   {kZellePfad, path}});
  Biblio_EigenschaftenAnzeigen(form, row);
  return row;
}

void biblioReportFile(const std::string& path, platform::UiServices& ui) {
  StringGrid inhalt(kKonturSpalten, 1);
  double breite = 0.0;
  double hoehe = 0.0;
  std::string reason;
  // A document that loads shows nothing. Only a refusal beeps and shows the path with the loader's
  // reason.
  if (BibliothekLaden(inhalt, breite, hoehe, path, &reason)) return;
  ui.Beep(880, 100);
  ui.messageBox(path + "\n" + reason, "Tessaly", platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

void biblioReportDocumentFiles(const TMainFormState& form, platform::UiServices& ui) {
  const StringGrid& grid = form.DatenStringGrid;
  // Keyed by the untrimmed path text, so two rows that name one file with different blanks are
  // reported twice.
  std::set<std::string> reported;
  for (int row = 1; row < grid.RowCount(); ++row) {
    if (trimBlanks(grid.Cells(kZelleTyp, row)) != kBiblio) continue;
    // The path as the parse takes it, untrimmed.
    const std::string& path = grid.Cells(kZellePfad, row);
    // insert returns false in its second value for a path already reported, which skips it.
    if (path.empty() || !reported.insert(path).second) continue;
    biblioReportFile(path, ui);
  }
}

// Returns no record when the row is not BIBLIOTHEK or its file is absent. A filesystem error also
// counts as absent. A file that exists but fails to load still gives a record.
std::optional<BiblioRecord> Biblio_Lesen(const TMainFormState& form, const StringGrid& grid, int row) {
  if (trimBlanks(grid.Cells(kZelleTyp, row)) != kBiblio) return std::nullopt;
  BiblioRecord biblio;
  static_cast<RowBasis&>(biblio) = readRowBasis(grid, row);
  biblio.ursprung = {cellNumber(grid, 1, row), cellNumber(grid, 2, row)};
  biblio.tiefe = cutDepth(grid, 3, row);
  biblio.Pfad = grid.Cells(kZellePfad, row);
  std::error_code ec;
  if (biblio.Pfad.empty() || !std::filesystem::exists(biblio.Pfad, ec)) return std::nullopt;
  auto inhalt = std::make_shared<StringGrid>(kKonturSpalten, 1);
  // The load's result is ignored here, because failures are reported only by biblioReportFile.
  BibliothekLaden(*inhalt, biblio.breite, biblio.hoehe, biblio.Pfad);
  biblio.inhalt = std::move(inhalt);
  // The pixel values come from the current view at parse time; the hit and handle tests use only
  // these.
  biblio.o = toPixel(form.Ansicht, biblio.ursprung);
  biblio.breitePx = mm2PixelLength(form.Ansicht, biblio.breite);
  biblio.hoehePx = mm2PixelLength(form.Ansicht, biblio.hoehe);
  return biblio;
}

void Biblio_ZeichneLeerfahrt(DrawContext& context, const BiblioRecord& biblio) {
  drawTravel(context, biblio.Modus, biblio.o);
}

void Biblio_ZeichneKontur(DrawContext& context, const BiblioRecord& biblio) {
  platform::Canvas& canvas = context.canvas;
  const platform::Point before = canvas.penPos();
  clearBrush(canvas);
  canvas.setPen(outlinePen(context.form.Farben, biblio.Modus));
  // The whole contents are copied into the window's library grid on every draw.
  context.form.BiblioStringGrid = *biblio.inhalt;
  Biblio_InhaltZeichnen(context, biblio);
  if (biblio.selektiert) {
    const platform::Point o = biblio.o;
    drawHandles(canvas, {{o.x - 15, o.y + 15}, {o.x + 15, o.y + 15}, {o.x + 15, o.y - 15}, {o.x - 15, o.y - 15}});
    if (context.form.Griffpunkt == kGriffBiblioUrsprung) AktivGriffZeichnen(canvas, o.x, o.y);
  }
  // The pen position is put back for an unmilled row, so the next row's travel line starts where
  // it would have without this row.
  if (!isMilled(biblio.Modus)) canvas.moveTo(before.x, before.y);
}

void Biblio_ZeichneNummer(DrawContext& context, const BiblioRecord& biblio, int row) {
  NummerZeichnen(context, biblio.o.x, biblio.o.y, row);
}

void Biblio_AusdehnungErweitern(Extent& extent, const BiblioRecord& biblio) {
  extent.include(0.0, 0.0, biblio.breite, biblio.hoehe);
}

void Biblio_InhaltZeichnen(DrawContext& context, const BiblioRecord& biblio) {
  TMainFormState& form = context.form;
  // Numbers are turned off so that only the row's own number appears, through
  // Biblio_ZeichneNummer; the saved flag is restored afterwards.
  const bool drawNummer = form.DrawNummer;
  form.DrawNummer = false;
  {
    const InsertionShift shift(form, biblio.ursprung);
    // Each content row is drawn in the sub-drawing's mode and unselected.
    StringGrid inhalt = *biblio.inhalt;
    for (int row = 1; row < inhalt.RowCount(); ++row) {
      inhalt.setCells(kZelleModus, row, biblio.Modus);
      inhalt.setCells(kZelleSelektiert, row, "false");
      const std::optional<KonturTyp> kind = contentType(inhalt, row);
      // TOOL rows draw nothing; they matter only when milling.
      if (!kind || *kind == KonturTyp::Tool) continue;
      const DrawRole& role = context.objectTypes[*kind].drawRow;
      if (role) role(context, inhalt, row);
    }
  }
  form.DrawNummer = drawNummer;
}

void Biblio_Fraesen(MillContext& context, const BiblioRecord& biblio) {
  if (!isMilled(biblio.Modus)) return;
  // The travel to the origin happens before the shift is set, so it uses the origin unshifted.
  context.motion.cncMoveTo(biblio.ursprung.x, biblio.ursprung.y);
  Biblio_InhaltFraesen(context, biblio);
}

void Biblio_InhaltFraesen(MillContext& context, const BiblioRecord& biblio) {
  const InsertionShift shift(context.form, biblio.ursprung);
  // The contents mill by their own stored modes; a TOOL row switches the speeds from there on.
  const StringGrid& inhalt = *biblio.inhalt;
  for (int row = 1; row < inhalt.RowCount(); ++row) {
    const std::optional<KonturTyp> kind = contentType(inhalt, row);
    if (!kind) continue;
    const MillRole& role = context.objectTypes[*kind].millRow;
    if (role) role(context, inhalt, row);
  }
}

bool Biblio_Selektieren(const TMainFormState&, const BiblioRecord& biblio, int x, int y) {
  const platform::Point o = biblio.o;
  // The origin is the lower-left corner and screen y grows downward. With o = (100, 200) and a
  // size of 50 by 30 px, a hit is x 100..150 and y 170..200, edges included.
  return o.x <= x && x <= o.x + biblio.breitePx && o.y - biblio.hoehePx <= y && y <= o.y;
}

void Biblio_GriffTesten(TMainFormState& form, const BiblioRecord& biblio, int x, int y) {
  const platform::Point o = biblio.o;
  // The inequalities are strict: a click on the rectangle's edge selects the row but does not grab
  // the origin handle.
  if (o.x < x && x < o.x + biblio.breitePx && o.y - biblio.hoehePx < y && y < o.y)
    form.Griffpunkt = kGriffBiblioUrsprung;
}

void Biblio_EigenschaftenAnzeigen(TMainFormState& form, int row) {
  showPropertyRows(form, row, fileAtOriginLayout("Bibliothek-Eigenschaften:", KonturTyp::Biblio));
}

void Biblio_EigenschaftenUebernehmen(TMainFormState& form, int row) { takeNumericPropertyRows(form, row, 3, -1, 3); }

}  // namespace panel
