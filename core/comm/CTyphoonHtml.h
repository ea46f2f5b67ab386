// The markup of the typhoon information block, reduced to plain formatting
// before it is saved for the page's browser view. The block is copied from a
// downloaded page, so it is taken apart tag by tag and only what formats text
// and tables is written back:
//  - kept: div, span, p, br, hr, table parts, lists, headings, pre, center,
//    nobr, font and the inline text styles, each with no attribute but class,
//    colspan, rowspan, align and valign, and those only with values of
//    letters, digits, blanks, "-" and "_" (the saved style sheet works on
//    the classes);
//  - dropped with everything inside: script, style, head, title, iframe,
//    frameset, object, embed, applet, svg, math, template, noscript, noembed,
//    noframes, form controls (select, option, textarea, button), xmp,
//    audio, video, canvas;
//  - dropped, their text kept: every other tag (links, images, forms, ...);
//  - comments, declarations and processing instructions are dropped;
//  - a "<" that starts no tag becomes "&lt;", a ">" outside a tag "&gt;";
//    a tag or comment that the line does not close drops the rest of it.
// So the saved file names no resource to fetch, carries no script, event
// handler or style attribute, and cannot open an element that swallows the
// lines written after it. Text and character references stay as they are.
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CTyphoonHtml {
 public:
  // One line of markup in its plain form (see above).
  static CString Plain(const CString& line);
};
