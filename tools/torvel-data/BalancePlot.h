#pragma once
// BalancePlot: the level sweep of `torvel-data balance --plot FILE.png`, drawn with cairo: the
// win rate (0 to 100 %) against the party's level, one line and colour per troop, with the 50 %
// and 95 % marks and a legend.

#include <string>
#include <vector>

struct BalanceCurve {
  std::string name;             // the troop's name in UTF-8
  std::vector<int> levels;      // ascending
  std::vector<double> winRate;  // 0 to 1, one per level
};

// Writes the picture; raises std::runtime_error when cairo cannot write the file.
void WriteBalancePlot(const std::vector<BalanceCurve>& curves, const std::string& path);
