// Reading the headless runner's trace by column name, so a column added anywhere never shifts
// what a test reads: the values of the registered trace columns for the current step
// (in-process), and the rows of a trace file (end to end).
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/GameHooks.h"

namespace tw::test {

// Every registered trace column's value for the world's current step, by column name.
inline std::map<std::string, std::string> TraceValues(World& world) {
  std::map<std::string, std::string> out;
  for (const TraceColumns& c : GameHooks::traceColumns()) {
    std::vector<std::string> row;
    c.values(world, row);
    for (size_t i = 0; i < c.names.size() && i < row.size(); ++i) out[c.names[i]] = row[i];
  }
  return out;
}

// The names of every registered trace column.
inline std::vector<std::string> TraceColumnNames() {
  std::vector<std::string> names;
  for (const TraceColumns& c : GameHooks::traceColumns())
    names.insert(names.end(), c.names.begin(), c.names.end());
  return names;
}

// A trace file: a header of column names, then one comma-separated row per physics step.
class TraceFile {
 public:
  explicit TraceFile(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
      std::vector<std::string> cells = Split(line);
      if (first) {
        for (size_t i = 0; i < cells.size(); ++i) column_[cells[i]] = i;
        first = false;
      } else {
        rows_.push_back(std::move(cells));
      }
    }
  }
  size_t rows() const { return rows_.size(); }
  bool Has(const std::string& column) const { return column_.count(column) != 0; }
  // The cell of `column` in row `row` (0 is the first step); "" when either is missing.
  std::string At(size_t row, const std::string& column) const {
    auto it = column_.find(column);
    if (it == column_.end() || row >= rows_.size() || it->second >= rows_[row].size()) return "";
    return rows_[row][it->second];
  }

 private:
  static std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
  }
  std::map<std::string, size_t> column_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace tw::test
