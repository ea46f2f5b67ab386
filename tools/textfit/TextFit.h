// The text-fit check: measures, with the widgets and the font the dialog
// layer really draws with, whether every text of a window's controls fits
// the room its control gives it. Static texts (wrapped when they wrap, with
// as many lines as their height holds), push buttons, check boxes, radio
// buttons, group box titles, the chosen entry of a closed drop-down list,
// list headers and list cells are measured; a
// control that cuts its text becomes a finding, and so does a control on a
// tab control's page that touches or crosses the page's frame. Child
// dialogs (pages) are measured under their own template id.
#pragma once
#include <QString>
#include <functional>
#include <string>
#include <vector>

class CWnd;
class QWidget;

namespace kv::textfit {

struct Finding {
  int templateId = 0;
  int controlId = 0;
  std::string kind;    // "static", "button", "check box", "radio", "group box", "combo box", "header",
                       // "cell", or "frame" (pixels of air to a tab page's frame)
  std::string text;    // UTF-8, as shown
  int needed = 0;      // pixels: the text's width, or the height of its wrapped lines
  int available = 0;   // pixels the control has for it
  int column = -1;     // list headers and cells
  std::string detail;  // which part: "column 3", "row 2 column 1", "lines" ...
  std::string reason;  // set when the cut is known and accepted (the list of Allowance)
};

// A cut that the sizes themselves make: the text is longer than the room
// the control was given. `controlId` 0 matches any control of the template,
// `column` -1 any column, a null `text` any text (else a UTF-8 beginning).
struct Allowance {
  int templateId;
  int controlId;
  const char* kind;
  int column;
  const char* text;
  const char* reason;
};

class Checker {
 public:
  explicit Checker(std::vector<Allowance> allowed = {}) : m_allowed(std::move(allowed)) {}

  // Measures every control of `window` (and of the dialogs it holds).
  // `templateId` names the window in the findings.
  void Check(CWnd& window, int templateId);
  // Measures one widget as a control `id` of template `templateId`.
  void CheckWidget(QWidget* widget, int templateId, int id);

  // Cuts not accepted / accepted.
  std::vector<Finding> Cuts() const;
  std::vector<Finding> Accepted() const;
  int Measured() const { return m_measured; }

  // "template 130 control 1046 static "95 cm": needs 36 px, has 35 px".
  static std::string Describe(const Finding& f);

 private:
  void Add(Finding f);
  void CheckTabPages(CWnd& window, int templateId);
  std::vector<Allowance> m_allowed;
  std::vector<Finding> m_findings;
  int m_measured = 0;
};

// Width in pixels that `text` takes in `widget`'s font as one line.
int TextWidth(const QWidget* widget, const QString& text);

}  // namespace kv::textfit
