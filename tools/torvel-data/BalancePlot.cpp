/*
 * Draws the win-rate curves into an RGB image and saves it as a PNG with cairo. WriteBalancePlot
 * first finds the lowest and highest level over all curves to build a Frame. The Frame maps a
 * level to x and a rate from 0 to 1 to y inside the box left by the margins. DrawAxes then draws
 * the box, ticks, labels and the dashed 50 % and 95 % marks, and DrawCurve draws each curve in
 * turn with its dots and legend entry. All drawing shares one cairo context, whose colour, font
 * size and dash each function sets for itself.
 */
#include "BalancePlot.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kWidth = 720, kHeight = 420;
// Margins around the plotting box; the wide right margin holds the legend.
constexpr double kLeft = 60, kRight = 200, kTop = 40, kBottom = 50;

// Colours that stay apart from each other, also for readers with a red-green weakness.
constexpr double kColours[][3] = {{0.00, 0.45, 0.70}, {0.90, 0.62, 0.00}, {0.00, 0.62, 0.45}, {0.80, 0.40, 0.00},
                                  {0.35, 0.70, 0.90}, {0.80, 0.47, 0.65}, {0.94, 0.89, 0.26}, {0.30, 0.30, 0.30}};

struct Frame {
  int minLevel, maxLevel;
  double X(double level) const {
    // Clamping the span to 1 keeps a single level (min equal to max) from dividing by zero, and
    // then every point sits at the left edge.
    const double span = std::max(1, maxLevel - minLevel);
    // The box is 720 - 60 - 200 = 460 wide, so with levels 1 to 11, level 6 lands at 60 + 5 / 10 *
    // 460 = 290.
    return kLeft + (level - minLevel) / span * (kWidth - kLeft - kRight);
  }
  // Rate 0 is the box's bottom at 370 and rate 1 its top at 40, since y grows downward in cairo.
  double Y(double rate) const { return kHeight - kBottom - rate * (kHeight - kTop - kBottom); }
};

// alignX picks the anchor: 0 puts the text's left edge at x, 0.5 centres it and 1 puts its right
// edge there. Subtracting x_bearing places the ink rather than the text origin.
void Text(cairo_t* cr, double x, double y, const std::string& text, double alignX) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_move_to(cr, x - extents.width * alignX - extents.x_bearing, y);
  cairo_show_text(cr, text.c_str());
}

void DrawAxes(cairo_t* cr, const Frame& f) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, kLeft, kTop, kWidth - kLeft - kRight, kHeight - kTop - kBottom);
  cairo_stroke(cr);
  cairo_set_font_size(cr, 11);
  // Labels at 0, 25, 50, 75 and 100 %, right-aligned 6 units left of the box; the +4 lowers the
  // baseline so the digits sit about level with the mark.
  for (int percent = 0; percent <= 100; percent += 25) {
    Text(cr, kLeft - 6, f.Y(percent / 100.0) + 4, std::to_string(percent) + "%", 1);
  }
  // Aims at about ten ticks: levels 1 to 50 give a step of (49 + 9) / 10 = 5, so ticks fall at 1,
  // 6, ..., 46. The last level gets a tick only when it falls on a step.
  const int step = std::max(1, (f.maxLevel - f.minLevel + 9) / 10);
  for (int level = f.minLevel; level <= f.maxLevel; level += step) {
    cairo_move_to(cr, f.X(level), kHeight - kBottom);
    cairo_line_to(cr, f.X(level), kHeight - kBottom + 4);
    cairo_stroke(cr);
    Text(cr, f.X(level), kHeight - kBottom + 17, std::to_string(level), 0.5);
  }
  Text(cr, (kLeft + kWidth - kRight) / 2, kHeight - 12, "party level", 0.5);
  cairo_set_font_size(cr, 14);
  Text(cr, (kLeft + kWidth - kRight) / 2, 24, "Win rate against the party's level", 0.5);
  // The 50 % and 95 % marks.
  const double dashes[] = {4, 4};
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  for (double mark : {0.5, 0.95}) {
    cairo_move_to(cr, kLeft, f.Y(mark));
    cairo_line_to(cr, kWidth - kRight, f.Y(mark));
    cairo_stroke(cr);
  }
  // Dashing is reset so that the labels and the later curves draw solid.
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_set_font_size(cr, 10);
  Text(cr, kWidth - kRight - 4, f.Y(0.5) - 4, "won half the time", 1);
  Text(cr, kWidth - kRight - 4, f.Y(0.95) + 12, "won 95 % of the time", 1);
}

// Earlier curves are drawn wider, so that where curves lie on each other (at 0 % or 100 %)
// every colour still shows at the edges of the later ones.
void DrawCurve(cairo_t* cr, const Frame& f, const BalanceCurve& curve, const double* rgb, int index, int count) {
  cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]);
  // With three curves the widths are 8, 5 and 2, so the curve drawn first is the widest.
  const double width = 2 + 3 * (count - 1 - index);
  cairo_set_line_width(cr, width);
  for (size_t i = 0; i < curve.levels.size(); ++i) {
    const double x = f.X(curve.levels[i]), y = f.Y(curve.winRate[i]);
    // The first point starts the path and the rest extend it, so one stroke draws the whole line.
    i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
  }
  cairo_stroke(cr);
  for (size_t i = 0; i < curve.levels.size(); ++i) {
    // A dot slightly wider than the line marks each measured level; 6.2832 is a full turn in
    // radians.
    cairo_arc(cr, f.X(curve.levels[i]), f.Y(curve.winRate[i]), width / 2 + 1.5, 0, 6.2832);
    cairo_fill(cr);
  }
  // The legend entry.
  const double y = kTop + 10 + 20 * index;
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, kWidth - kRight + 14, y);
  cairo_line_to(cr, kWidth - kRight + 34, y);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_font_size(cr, 11);
  Text(cr, kWidth - kRight + 40, y + 4, curve.name, 0);
}

}  // namespace

void WriteBalancePlot(const std::vector<BalanceCurve>& curves, const std::string& path) {
  // {1, 2} stays when no curve has any level, so the axes still draw.
  Frame frame{1, 2};
  bool first = true;
  for (const BalanceCurve& curve : curves)
    for (int level : curve.levels) {
      // first makes the first level seen set both ends, whatever the starting values.
      frame.minLevel = first ? level : std::min(frame.minLevel, level);
      frame.maxLevel = first ? level : std::max(frame.maxLevel, level);
      first = false;
    }
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight), cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  DrawAxes(cr.get(), frame);
  constexpr int kColourCount = sizeof(kColours) / sizeof(kColours[0]);
  // Colours repeat after the eight in the table, so the ninth curve takes the first colour again.
  for (size_t i = 0; i < curves.size(); ++i)
    DrawCurve(cr.get(), frame, curves[i], kColours[i % kColourCount], static_cast<int>(i),
              static_cast<int>(curves.size()));
  // Flushing makes all pending drawing reach the image before it is written.
  cairo_surface_flush(surface.get());
  const cairo_status_t written = cairo_surface_write_to_png(surface.get(), path.c_str());
  // The context and surface are destroyed before cairo's static data is reset, so no cairo object
  // is still alive at that point.
  cr.reset();
  surface.reset();
  // The font caches of cairo and fontconfig live until they are released: release them, so
  // that the tool frees everything it took.
  cairo_debug_reset_static_data();
  FcFini();
  // The write status is checked only after cleanup, so a failed write still releases everything
  // before the throw.
  if (written != CAIRO_STATUS_SUCCESS) throw std::runtime_error("Cannot write the plot " + path + ".");
}
