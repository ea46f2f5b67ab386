#include "TextFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cmath>

#include "CDialog.h"
#include "CListCtrlWidget.h"
#include "CTabCtrlWidget.h"
#include "CWnd.h"

namespace kv::textfit {

namespace {

// A push button keeps this much air between its text and its frame.
constexpr int kButtonTextInset = 2;
// A control on a tab control's page keeps this much air to the page's frame.
constexpr int kFrameAir = 3;

// The text as drawn: a mnemonic "&" is not shown ("&&" shows one).
QString WithoutMnemonic(const QString& s) {
  QString out;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('&')) {
      if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&')) out += s[++i];
      continue;
    }
    out += s[i];
  }
  return out;
}

struct Wrapped {
  int lines = 0;
  int widest = 0;  // the widest line, which may be wider than the room (a word that cannot break)
};

// Lays the text out as a word-wrapping label draws it.
Wrapped Wrap(const QFont& font, const QString& text, int width) {
  QString s = text;
  s.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
  s.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(s, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  Wrapped w;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    ++w.lines;
    w.widest = std::max(w.widest, (int)std::ceil(line.naturalTextWidth()));
  }
  layout.endLayout();
  return w;
}

// Lines of text a label of `height` pixels shows whole: every line but the
// last with its full line spacing, the last down to its baseline and one
// pixel (a descender may touch the edge), as the platform's labels do.
int LinesThatFit(const QFontMetrics& fm, int height) {
  int n = 0;
  while ((n * fm.lineSpacing()) + fm.ascent() + 1 <= height) ++n;
  return std::max(n, 1);
}

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace

int TextWidth(const QWidget* widget, const QString& text) {
  QFontMetrics fm(widget->font());
  int w = 0;
  for (const QString& line : QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n')))
    w = std::max(w, fm.horizontalAdvance(line));
  return w;
}

void Checker::Add(Finding f) {
  for (const Allowance& a : m_allowed) {
    if (a.templateId != f.templateId) continue;
    if (a.controlId != 0 && a.controlId != f.controlId) continue;
    if (a.kind && f.kind != a.kind) continue;
    if (a.column >= 0 && f.column != a.column) continue;
    if (a.text && f.text.rfind(a.text, 0) != 0) continue;
    f.reason = a.reason;
    break;
  }
  m_findings.push_back(std::move(f));
}

void Checker::CheckTabPages(CWnd& window, int templateId) {
  for (CWnd* tab : window.GetChildren()) {
    auto* bar = dynamic_cast<CTabCtrlWidget*>(tab->GetWidget());
    if (!bar) continue;
    // The page area inside the frame (one line at the top and left, two at
    // the right and bottom), in the parent's coordinates.
    QRect g = bar->geometry();
    QRect area(g.left() + 1, g.top() + bar->TabsBottom() + 1, g.width() - 3, g.height() - bar->TabsBottom() - 3);
    auto inside = [&](CWnd* c, QRect r) {
      int air = std::min({r.left() - area.left(), r.top() - area.top(), area.right() - r.right(), area.bottom() - r.bottom()});
      if (air >= kFrameAir) return;
      CString text;
      c->GetWindowText(text);
      int id = dynamic_cast<CDialog*>(c) ? (int)static_cast<CDialog*>(c)->GetTemplateId() : c->GetDlgCtrlID();
      Add(Finding{templateId, id, "frame", Utf8(AfxToQt(text)), kFrameAir, air, -1,
                  "air to the frame of tab control " + std::to_string(tab->GetDlgCtrlID()), {}});
    };
    // Controls of the dialog that stand on the tab control, and windows
    // (pages) that are the tab control's own.
    for (CWnd* c : window.GetChildren())
      if (c != tab && c->GetWidget() && c->GetWidget()->geometry().intersects(g)) inside(c, c->GetWidget()->geometry());
    for (CWnd* c : tab->GetChildren())
      if (c->GetWidget()) inside(c, c->GetWidget()->geometry().translated(g.topLeft()));
  }
}

void Checker::Check(CWnd& window, int templateId) {
  CheckTabPages(window, templateId);
  for (CWnd* child : window.GetChildren()) {
    if (auto* page = dynamic_cast<CDialog*>(child)) {
      Check(*page, (int)page->GetTemplateId());
      continue;
    }
    CheckWidget(child->GetWidget(), templateId, child->GetDlgCtrlID());
    Check(*child, templateId);  // a control that holds windows (pages on a tab control)
  }
}

void Checker::CheckWidget(QWidget* widget, int templateId, int id) {
  if (!widget) return;
  auto cut = [&](const char* kind, const QString& text, int needed, int available, std::string detail = {},
                 int column = -1) {
    Add(Finding{templateId, id, kind, Utf8(text), needed, available, column, std::move(detail), {}});
  };

  if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return;
    ++m_measured;
    QRect room = label->contentsRect();
    QFontMetrics fm(label->font());
    if (!label->wordWrap()) {
      int need = TextWidth(label, label->text());
      if (need > room.width()) cut("static", label->text(), need, room.width());
      return;
    }
    int lines = LinesThatFit(fm, room.height());
    Wrapped w = Wrap(label->font(), label->text(), room.width());
    if (w.widest > room.width()) {
      cut("static", label->text(), w.widest, room.width());
    } else if (w.lines > lines) {
      // One line of room: the width the text needs tells most; more lines:
      // the height its wrapped lines take.
      if (lines == 1)
        cut("static", label->text(), TextWidth(label, label->text()), room.width());
      else
        cut("static", label->text(), (w.lines - 1) * fm.lineSpacing() + fm.ascent() + 1, room.height(),
            std::to_string(w.lines) + " lines in " + std::to_string(lines));
    }
    return;
  }

  if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    if (group->title().isEmpty()) return;
    ++m_measured;
    QStyleOptionGroupBox o;
    o.initFrom(group);
    o.text = group->title();
    o.lineWidth = 1;
    o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    o.textAlignment = group->alignment();
    QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, group);
    // The title sits on the frame with the same indent at both ends.
    int inset = std::max(label.left(), 0);
    int available = group->width() - 2 * inset;
    int need = TextWidth(group, WithoutMnemonic(group->title()));
    if (need > available) cut("group box", group->title(), need, available);
    return;
  }

  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    QString text = WithoutMnemonic(button->text());
    if (text.isEmpty()) return;
    ++m_measured;
    QStyleOptionButton o;
    o.initFrom(button);
    o.text = button->text();
    const char* kind = "button";
    QRect room;
    if (qobject_cast<QCheckBox*>(button)) {
      kind = "check box";
      room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, button);
      room.setRight(button->width() - 1);
    } else if (qobject_cast<QRadioButton*>(button)) {
      kind = "radio";
      room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &o, button);
      room.setRight(button->width() - 1);
    } else {
      room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &o, button)
                 .adjusted(kButtonTextInset, 0, -kButtonTextInset, 0);
    }
    int need = TextWidth(button, text);
    if (need > room.width()) cut(kind, text, need, room.width());
    return;
  }

  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // The closed list shows the chosen entry in its field beside the arrow.
    QString text = combo->currentText();
    if (text.trimmed().isEmpty()) return;
    ++m_measured;
    QStyleOptionComboBox o;
    o.initFrom(combo);
    o.editable = combo->isEditable();
    o.frame = combo->hasFrame();
    o.currentText = text;
    o.subControls = QStyle::SC_All;
    QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, combo);
    int available = field.width() - 2;
    int need = TextWidth(combo, text);
    if (need > available) cut("combo box", text, need, available);
    return;
  }

  if (auto* list = dynamic_cast<CListCtrlWidget*>(widget)) {
    QTreeWidgetItem* head = list->headerItem();
    for (int c = 0; c < list->columnCount(); ++c) {
      const std::string column = "column " + std::to_string(c);
      if (!list->isHeaderHidden() && !head->text(c).isEmpty()) {
        ++m_measured;
        int need = QFontMetrics(list->header()->font()).horizontalAdvance(head->text(c));
        int available = list->HeaderTextRoom(c);
        if (need > available) cut("header", head->text(c), need, available, column, c);
      }
      for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QString text = list->topLevelItem(r)->text(c);
        if (text.isEmpty()) continue;
        ++m_measured;
        int need = QFontMetrics(list->font()).horizontalAdvance(text);
        int available = list->CellTextRoom(c);
        if (need > available) cut("cell", text, need, available, "row " + std::to_string(r) + " " + column, c);
      }
    }
    return;
  }
}

std::vector<Finding> Checker::Cuts() const {
  std::vector<Finding> out;
  for (const Finding& f : m_findings)
    if (f.reason.empty()) out.push_back(f);
  return out;
}

std::vector<Finding> Checker::Accepted() const {
  std::vector<Finding> out;
  for (const Finding& f : m_findings)
    if (!f.reason.empty()) out.push_back(f);
  return out;
}

std::string Checker::Describe(const Finding& f) {
  std::string s = "template " + std::to_string(f.templateId) + " control " + std::to_string(f.controlId) + " " + f.kind +
                  " \"" + f.text + "\"";
  if (!f.detail.empty()) s += " (" + f.detail + ")";
  s += ": needs " + std::to_string(f.needed) + " px, has " + std::to_string(f.available) + " px";
  if (!f.reason.empty()) s += " -- " + f.reason;
  return s;
}

}  // namespace kv::textfit
